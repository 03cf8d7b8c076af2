// The multi-line text displays' shared lines, scrolling, painting and input, and the plain
// (unwrapped) one with its horizontal scroll bar.
#include "toolkit/multiline.h"

#include <algorithm>

#include "platform/keys.h"
#include "toolkit/colorsets.h"
#include "toolkit/controlscheme.h"
#include "toolkit/fontmap.h"
#include "toolkit/scheme.h"
#include "toolkit/scrolllink.h"
#include "translation/multilingual.h"

namespace {

tscrolllink* Link(tvirtualcontrol* bar) { return dynamic_cast<tscrolllink*>(bar); }

bool Inside(const tvirtualcontrol* bar, platform::Point p) {
  return bar && bar->Visible() && p.x >= bar->Left() && p.x < bar->Left() + bar->Width() && p.y >= bar->Top() &&
         p.y < bar->Top() + bar->Height();
}

}  // namespace

// Every edit command but select all is allowed by default.
tvirtualtextlines::tvirtualtextlines() { EditCommandMask = kMask; }

tvirtualtextlines::~tvirtualtextlines() { Detach(); }

// The bar has no alignment, so Realign places it; its changes reach ScrollChanged.
tvirtualcontrol* tvirtualtextlines::MakeBar(const char* help, bool vertical) {
  ControlRequest request;
  request.kind = "scrollbar";
  request.alignment = ControlAlignment::None;
  tvirtualcontrol* bar = AddChild(request);
  if (!bar) return nullptr;
  bar->Behaviour().helpLine1 = RecordHelpText(help);
  bar->SetInteractionFlags(0);
  bar->Behaviour().inheritState = true;
  if (tscrolllink* link = Link(bar)) link->SetVertical(vertical);
  bar->Events().OnChange = [this](tvirtualcontrol*) { ScrollChanged(); };
  return bar;
}

bool tvirtualtextlines::Create(tformlink* form) {
  if (!tvirtualbasetext::Create(form)) return false;
  SetHeightMode(HeightMode::Fixed);
  SetCursorKind(CursorArrow);
  vertical_ = MakeBar("Scroll text vertically", true);
  Behaviour().inheritState = true;
  Placement().fill = 1;
  TypingAllowed = false;
  SetMargin(2);
  // No caret in a display of lines.
  SetTimer(0);
  SetLineCount(0);
  // The height is set without a repaint; SetLineCount(0) leaves no lines.
  SetBoundsNoRepaint(Left(), Top(), Width(), 200);
  return true;
}

// A bar that is no longer a child is treated as absent.
tvirtualcontrol* tvirtualtextlines::VerticalBar() const { return vertical_ && HasChild(vertical_) ? vertical_ : nullptr; }

// At least 1, so VisibleLines never divides by zero.
int32_t tvirtualtextlines::LineHeightPx() const { return std::max(ControlLineFontHeight(), 1); }

// The bar's width is always reserved, even when nothing needs scrolling.
int32_t tvirtualtextlines::ViewWidth() const {
  return std::max(ClientWidth() - Appearance().controlScrollBarSize, 0);
}

// Without a bar the top line is kept in topFallback_.
int32_t tvirtualtextlines::TopLine() const {
  if (tscrolllink* link = Link(VerticalBar())) return link->ScrollPosition();
  return topFallback_;
}

// Ten lines with four visible give a maximum of 6; fewer lines than fit give 0. Both the fallback
// and the bar are clamped to it.
void tvirtualtextlines::UpdateVerticalRange() {
  verticalMax_ = std::max(display_.Count() - VisibleLines(), 0);
  topFallback_ = std::clamp(topFallback_, 0, verticalMax_);
  if (tscrolllink* link = Link(VerticalBar()))
    link->SetScrollRange(0, verticalMax_, std::clamp(link->ScrollPosition(), 0, verticalMax_));
}

// Out-of-range values are clamped; an unchanged top neither repaints nor fires OnViewChange.
void tvirtualtextlines::SetTopLine(int32_t n) {
  n = std::clamp(n, 0, verticalMax_);
  if (n == TopLine()) return;
  topFallback_ = n;
  if (tscrolllink* link = Link(VerticalBar())) link->SetScrollRange(0, verticalMax_, n);
  Invalidate();
  Fire(OnViewChange);
}

// Keeps the fallback equal to the bar's position, so TopLine does not jump if the bar goes away.
void tvirtualtextlines::ScrollChanged() {
  topFallback_ = TopLine();
  Invalidate();
  Fire(OnViewChange);
}

std::string tvirtualtextlines::SelectedText() {
  const int32_t line = SelectedLine();
  // Empty when no line is selected (-1) or the index is past the lines.
  return line >= 0 && line < display_.Count() ? display_[line] : std::string();
}

std::string tvirtualtextlines::CutToMax(const std::string& text) const {
  const int32_t max = EffectiveMaxLength();
  // Only a text longer than the maximum is cut, to its first max bytes.
  return int64_t(text.size()) > max ? text.substr(0, size_t(max)) : text;
}

std::string tvirtualtextlines::AsLines(const std::string& text) {
  platform::TStringList lines;
  lines.SetText(text);
  return lines.Text();
}

// An out-of-range line means none (-1). The result tells whether the selection changed, and
// nothing is notified here.
bool tvirtualtextlines::ApplyLine(int32_t line) {
  if (line < -1 || line >= LineCount()) line = -1;
  if (line == SelectedLine()) return false;
  SetSelectedLineQuiet(line);
  return true;
}

// The scroll bars repaint together with the text.
void tvirtualtextlines::Invalidate() {
  tvirtualbasetext::Invalidate();
  if (tvirtualcontrol* bar = VerticalBar()) bar->Invalidate();
  if (tvirtualcontrol* bar = HorizontalBar()) bar->Invalidate();
}

void tvirtualtextlines::PaintContent(platform::Canvas& canvas) {
  // A read-only text shows no caret: the window's focus ring shows its focus instead.
  Look().focusMark = ReadOnly;
  const int32_t h = LineHeightPx();
  const int32_t view = ViewWidth();
  const int32_t x0 = TextLeft();
  const ColorSet& set = Colors();
  // A disabled display shows no selected line.
  const int32_t selected = IsEnabled() ? SelectedLine() : -1;
  const platform::Colour background = canvas.brush.colour, font = canvas.font.colour;
  const int32_t top = TopLine();
  int32_t y = 0;
  // Every visible row is filled, including rows past the last line, so old content is cleared.
  for (int32_t i = top; i <= LastLine(); ++i, y += h) {
    const platform::Rect row{0, y, view, y + h};
    const bool isSelected = i == selected;
    canvas.brush.colour = isSelected ? set.highlight : background;
    canvas.font.colour = isSelected ? set.fontHighlight : font;
    canvas.brush.style = platform::BrushStyle::Solid;
    canvas.FillRect(row);
    if (i < display_.Count()) {
      canvas.brush.style = platform::BrushStyle::Clear;
      canvas.TextRect(row, x0, y, display_[i]);
    }
  }
  canvas.brush.colour = background;
  canvas.font.colour = font;
  canvas.brush.style = platform::BrushStyle::Solid;
  // The column right of the view, under the vertical bar, is filled down to the last row; the area
  // below the rows is filled across the full width.
  canvas.FillRect({view, 0, ClientWidth(), std::min(y, ClientHeight())});
  if (y < ClientHeight()) canvas.FillRect({0, y, ClientWidth(), ClientHeight()});
}

void tvirtualtextlines::HandleInput(tformlink* form) {
  if (!form) return;
  const FormInput& in = form->Input();
  if (in.source == FormInput::KeyDown || in.source == FormInput::KeyPress) {
    // Key presses are consumed without action; only key downs scroll.
    if (in.source != FormInput::KeyDown) return;
    const platform::Key key = platform::KeyOf(in.buttonOrKey);
    tvirtualcontrol* bar = nullptr;
    // Left and Right go to the horizontal bar; the wrapping display has none, so they do nothing
    // there.
    if (key == platform::Key::Left || key == platform::Key::Right) bar = HorizontalBar();
    else if ((key >= platform::Key::PageUp && key <= platform::Key::Home) || key == platform::Key::Up ||
             key == platform::Key::Down)
      bar = VerticalBar();
    if (bar) bar->HandleInput(form);
    return;
  }
  if (in.source != FormInput::Mouse) return;
  const platform::Point p = PointerClient();
  // The bar under the pointer at press keeps every mouse event until release, even after the
  // pointer leaves it.
  if (in.phase == FormInput::Press) {
    captured_ = Inside(VerticalBar(), p) ? VerticalBar() : Inside(HorizontalBar(), p) ? HorizontalBar() : nullptr;
  }
  if (captured_) {
    SetCursorKind(captured_->GetCursorKind());
    captured_->HandleInput(form);
    if (in.phase == FormInput::Release) captured_ = nullptr;
    return;
  }
  SetCursorKind(CursorArrow);
  if (in.phase != FormInput::Release) return;
  // Releasing button 0 edits the text when that is allowed; otherwise it toggles the line under
  // the pointer. Button 2 opens the edit menu.
  if (in.buttonOrKey == 0) {
    if (CanEditText()) EditText();
    else SelectLine(ToggleLineAtPoint(TopLine(), false));
  } else if (in.buttonOrKey == 2) {
    PopupEditMenu();
  }
}

void tvirtualtextlines::HeldRepeat() {
  // Held-button repeats drive only the captured bar.
  if (captured_) captured_->HeldRepeat();
}

void tvirtualtextlines::MouseWheel() {
  tvirtualcontrol::MouseWheel();
  // Text that fits leaves the notches to the page it stands on.
  if (!Form() || verticalMax_ <= 0) return;
  // Each notch moves one line: top 5 with 2 notches becomes 3.
  if (const int32_t notches = Form()->TakeWheelNotches(); notches != 0) SetTopLine(TopLine() - notches);
}

// ---- The unwrapped display ----------------------------------------------------------------

bool tvirtualtext::Create(tformlink* form) {
  if (!tvirtualtextlines::Create(form)) return false;
  horizontal_ = MakeBar("Scroll text horizontally", false);
  // The unit is 1 until UpdateScrollRanges measures the font.
  unit_ = 1;
  return true;
}

tvirtualcontrol* tvirtualtext::HorizontalBar() const {
  return horizontal_ && HasChild(horizontal_) ? horizontal_ : nullptr;
}

int32_t tvirtualtext::ViewHeight() const {
  return std::max(ClientHeight() - Appearance().controlScrollBarSize, 0);
}

int32_t tvirtualtext::TextLeft() const {
  const tscrolllink* link = Link(HorizontalBar());
  // Scrolling moves the text left: margin 2, position 3 and unit 4 give 2 - 12 = -10.
  return Margin() - (link ? link->ScrollPosition() : 0) * unit_;
}

// The maximum counts characters, and the text itself decides whether it changed: its
// length in characters says nothing against a count of lines.
void tvirtualtext::SetTextAndLine(int32_t line, const std::string& text, bool notify) {
  const std::string cut = CutToMax(text);
  bool changed = false;
  // Compared in the lines' own form, so giving the same lines again, even with other line breaks,
  // changes nothing.
  if (AsLines(cut) != GetText()) {
    Display().SetText(cut);
    SetLineCount(Display().Count());
    UpdateScrollRanges();
    changed = true;
  }
  // ApplyLine runs first so the line is always applied; a text change and a line change together
  // notify once.
  changed = ApplyLine(line) || changed;
  if (changed && notify) {
    Invalidate();
    Changed();
  }
}

void tvirtualtext::UpdateScrollRanges() {
  const tfontmap& map = FontMap();
  int32_t longest = 0;
  for (const std::string& line : Display()) longest = std::max(longest, map.TextWidth(line));
  // Longest 300, margin 2 and view 200 leave w = 104 pixels to scroll.
  const int32_t w = std::max(longest + 2 * Margin() - ViewWidth(), 0);
  // One step is half the widest character; with MaxWidth 8 the unit is 4 and the maximum 104 / 4 =
  // 26, rounded up.
  unit_ = std::max<int32_t>(map.MaxWidth() / 2, 1);
  horizontalMax_ = (w + unit_ - 1) / unit_;
  if (tscrolllink* link = Link(HorizontalBar()))
    link->SetScrollRange(0, horizontalMax_, std::clamp(link->ScrollPosition(), 0, horizontalMax_));
  UpdateVerticalRange();
}

bool tvirtualtext::CanRealign() const { return tvirtualtextlines::CanRealign(); }

void tvirtualtext::Realign() {
  if (!CanRealign()) return;
  const int32_t s = Appearance().controlScrollBarSize;
  const int32_t cw = ClientWidth(), ch = ClientHeight();
  if (tvirtualcontrol* bar = VerticalBar()) {
    // The vertical bar fills the right column above the corner square, and the horizontal bar the
    // bottom row left of it.
    bar->SetBoundsNoRepaint(cw - s, 0, s, ch - s);
    // Arrows step one line; a page is one line less than fits, but never less than 1.
    if (tscrolllink* link = Link(bar)) link->SetScrollSteps(1, std::max(VisibleLines() - 1, 1), 1);
  }
  tvirtualcontrol* bar = HorizontalBar();
  if (bar) bar->SetBoundsNoRepaint(0, ch - s, cw - s, s);
  // Recomputed after the bars are placed and before the horizontal steps, which need the new
  // unit_.
  UpdateScrollRanges();
  if (tscrolllink* link = Link(bar)) link->SetScrollSteps(unit_, std::max(ViewWidth() / unit_, 1), unit_);
}
