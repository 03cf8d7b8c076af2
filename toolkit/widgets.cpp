// The glyph, tick, labels, titles, links, panels, the flashing panel and the separator.
#include "toolkit/widgets.h"

#include <algorithm>
#include <optional>

#include "foundation/general.h"
#include "foundation/misc.h"
#include "foundation/storage.h"
#include "platform/region.h"
#include "toolkit/fontmap.h"
#include "toolkit/controlscheme.h"
#include "toolkit/textpaint.h"
#include "toolkit/wraptext.h"

// These are the two pictures the tick swaps between; the cursor chooser uses them too, as its
// customised mark.
const char tvirtualtick::kTickedPicture[] = "T1900900))))0000~uW8wglzjlwY8uu#";
const char tvirtualtick::kEmptyPicture[] = "T1900900))))0000~uW82AW1CW2Y8uu#";

tvirtualglyph::tvirtualglyph() { glyphLayout = Above; }

int32_t tvirtualglyph::WidthAuto() {
  // With no picture to show, the width follows the auto height.
  if (!ShowsGlyph()) return HeightAuto();
  // The picture's width plus a 1-pixel margin each side, and never less than 2.
  return std::max(GlyphSize().width + 2, 2);
}

tvirtualtick::tvirtualtick() {
  SetBorderWidth(0);
  glyphLayout = Left;
  SetGlyph(kEmptyPicture);
}

void tvirtualtick::SetChecked(bool checked) {
  // Setting the same state again does nothing, so OnCheck fires only on a real change.
  if (checked == checked_) return;
  checked_ = checked;
  // The picture changes before OnCheck fires, so a handler sees the new picture along with
  // Checked().
  SetGlyph(checked ? kTickedPicture : kEmptyPicture);
  Fire(OnCheck);
}

void tvirtualtick::Click() {
  // A disabled tick refuses the click as every control does, and keeps its state.
  if (!IsEnabled()) return;
  // The state flips before the base click, so click handlers already see the new state.
  SetChecked(!checked_);
  tvirtualbutton::Click();
}

void tvirtualtick::StorageEvent(uint8_t code) {
  tvirtualstorage* store = StorageSlot.Get();
  // Without storage or a settings index, the tick neither saves nor loads.
  if (!store || SettingsIndex() < 0) return;
  if (code == StorageEventSave) {
    store->SetBoolean(SettingsIndex(), checked_);
  } else if (code == StorageEventLoad) {
    const bool stored = store->GetBoolean(SettingsIndex());
    // A load changes the state, and so fires OnCheck, only when the stored value differs.
    if (stored != checked_) SetChecked(stored);
  }
}

tvirtuallabel::tvirtuallabel() {
  SetHeightMode(HeightMode::Font);
  SetInteractionFlags(0);
  SetBorderWidth(0);
  SetCursorKind(0);
}

std::vector<std::string> tvirtuallabelb::CaptionLines() {
  std::string caption = DisplayCaption();
  const tfontmap& map = FontMap();
  // The room matches where painting puts the text: textInset + 2 from the left edge.
  const int32_t room = ClientWidth() - textInset - 2;
  if (!wraps || room <= 0 || TabCount() > 0 ||
      tfontmap::CaptionWidth(map, caption, '&', 1, int32_t(caption.size())) <= room)
    return {std::move(caption)};
  // The lines are drawn as they stand: a hot letter mark would show as an "&".
  const std::string text = platform::StripPrefix(caption);
  std::vector<std::string> lines;
  // MeasureBreak takes a 1-based start and returns the length of the next piece that fits in room,
  // or 0 at the end. Each pass advances p by that length.
  for (int32_t p = 1, n = 0; (n = MeasureBreak(text, room, p, map.Widths())) > 0; p += n) {
    std::string piece = text.substr(size_t(p - 1), size_t(n));
    // The blank each piece broke at is dropped, and a piece left empty is skipped.
    if (!piece.empty() && piece.back() == ' ') piece.pop_back();
    if (!piece.empty()) lines.push_back(std::move(piece));
  }
  // When the text yields no piece at all, the caption itself is the one line.
  if (lines.empty()) lines.push_back(std::move(caption));
  return lines;
}

int32_t tvirtuallabelb::PreferredHeight() {
  const int32_t one = tvirtuallabel::PreferredHeight();
  if (!wraps) return one;
  // Each line beyond the first adds one line height. For example, a single-line height of 20 and
  // three lines of 16 give 20 + 2 × 16 = 52.
  return one + (int32_t(CaptionLines().size()) - 1) * ControlLineFontHeight();
}

void tvirtuallabelb::PaintContent(platform::Canvas& canvas) {
  if (Events().contentPainter) {
    Events().contentPainter(this, canvas);
    return;
  }
  canvas.FillRect(GetClientRect());
  canvas.brush.style = platform::BrushStyle::Clear;
  // Only a label set to wrap can show more than one line.
  const std::vector<std::string> lines = wraps ? CaptionLines() : std::vector<std::string>();
  if (lines.size() > 1) {
    // Each line where the one line of an unwrapped caption stands, one line height lower.
    const int32_t first = (tvirtuallabel::PreferredHeight() - 2 * BorderWidth() - canvas.TextHeight("#")) / 2;
    platform::TextFormat plain;
    // The lines are already stripped of marks, so prefix handling is off and any "&" left draws as
    // it stands.
    plain.prefix = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      const int32_t top = first + int32_t(i) * ControlLineFontHeight();
      canvas.DrawText({textInset + 2, top, ClientWidth(), ClientHeight()}, lines[i], plain);
    }
  } else {
    DrawCaptionTabbed(*this, canvas, DisplayCaption(), textInset + 2);
  }
  // The brush style goes back to solid, as the canvas goes on to paint other controls.
  canvas.brush.style = platform::BrushStyle::Solid;
}

tvirtualtitle::tvirtualtitle() {
  SetHeightMode(HeightMode::Tall);
  SetInteractionFlags(0);
  SetCursorKind(0);
  SetBorderWidth(1);
  SetStandardColors(false);
}

namespace {

// Only visible, not held children aligned left or right count as flowing beside the caption.
bool HasFlowingChildren(const tvirtualcontrol& c) {
  for (int i = 0; i < c.Children().Count(); ++i) {
    const tvirtualcontrol* child = c.Children().Item(i);
    if (child && child->Visible() && !child->Held() && (child->Placement().alignment == ControlAlignment::Left ||
                                                        child->Placement().alignment == ControlAlignment::Right))
      return true;
  }
  return false;
}

}  // namespace

int32_t tvirtualtitle::LineClientHeight() { return std::max(tvirtuallabel::PreferredHeight() - 2 * BorderWidth(), 0); }

bool tvirtualtitle::MeasuresAfterPlacement() const { return HasFlowingChildren(*this); }

int32_t tvirtualtitle::PreferredHeight() {
  const int32_t line = tvirtuallabel::PreferredHeight();
  if (!HasFlowingChildren(*this)) return line;
  // The children are laid out first, so the bottom child's position is current before it is
  // measured.
  Realign();
  const tvirtualcontrol* last = BottomChild();
  if (!last) return line;
  // The title grows to hold its lowest child plus both borders, but never shrinks below one line.
  return std::max(line, last->Top() + last->Height() + 2 * BorderWidth());
}

// The links start right of the caption, so they never stand on it; what does not fit there
// goes to the next line.
void tvirtualtitle::Realign() {
  int32_t offset = 0;
  if (const std::string caption = DisplayCaption(); !caption.empty() && HasFlowingChildren(*this)) {
    platform::Font font = CaptionFont();
    const int32_t picture = ShowsGlyph() ? 2 + GlyphSize().width : 0;
    // For example, with no picture and a caption 80 pixels wide, the links start at 0 + 2 + 80 + 5
    // = 87.
    offset = picture + 2 + tmisc::TextWidthFont(&font, platform::StripPrefix(caption)) + 5;
  }
  LayoutChildren(offset);
}

platform::Font tvirtualtitle::CaptionFont() {
  const tfontmap* map = Colors().fontMap;
  platform::Font font = map ? map->Font() : platform::Font{};
  // The caption's height is two pixels less than the line's client height, and at least 1.
  font.height = std::max(LineClientHeight() - 2, 1);
  font.bold = bold;
  return font;
}

int32_t tvirtualtitle::WholeCaptionWidth() {
  const std::string caption = platform::StripPrefix(DisplayCaption());
  if (caption.empty()) return 0;
  platform::Font font = CaptionFont();
  const int32_t picture = ShowsGlyph() ? 2 + GlyphSize().width : 0;
  return 2 * BorderWidth() + picture + textInset + 2 + tmisc::TextWidthFont(&font, caption);
}

void tvirtualtitle::ApplyTitleFont(platform::Canvas& canvas) {
  const platform::Font font = CaptionFont();
  canvas.font.height = font.height;
  canvas.font.bold = bold;
  // The caption is underlined on focus or hover only when neither a state border nor a state
  // background shows it.
  canvas.font.underline = (IsFocused() || IsHovered()) && !Look().stateBorder && !Look().stateBackground;
}

void tvirtualtitle::PaintContent(platform::Canvas& canvas) {
  if (Events().contentPainter) {
    Events().contentPainter(this, canvas);
    return;
  }
  // The canvas goes on to paint other controls: the title's font stays with the title.
  const platform::Font font = canvas.font;
  ApplyTitleFont(canvas);
  canvas.FillRect(GetClientRect());
  // A caption longer than its room ends there rather than running on behind the links.
  const std::optional<platform::Region> clip = canvas.Clip();
  const platform::Point o = canvas.Origin();
  // The clip uses canvas coordinates, so the room is shifted by the canvas origin and ends where
  // the links begin.
  const platform::Region room = platform::Region::FromRect(o.x, o.y, o.x + CaptionRight(), o.y + ClientHeight());
  // Any clip already set is kept by intersecting it with the caption's room.
  canvas.SetClip(clip ? clip->And(room) : room);
  PaintTitle(canvas);
  // The previous clip, or its absence, is put back before the next control paints.
  if (clip) canvas.SetClip(*clip);
  else canvas.RemoveClip();
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.font = font;
}

int32_t tvirtualtitle::CaptionRight() const {
  constexpr int32_t kGap = 2;
  // The room ends 2 pixels before the leftmost visible, attached, right-aligned child. For
  // example, a link at 200 ends it at 198.
  int32_t right = ClientWidth();
  for (int32_t i = 0; i < Children().Count(); ++i) {
    const tvirtualcontrol* c = Children().Item(i);
    if (c && c != this && c->Visible() && !c->Detached() && c->Placement().alignment == ControlAlignment::Right)
      right = std::min(right, c->Left() - kGap);
  }
  // The width is never negative, even when the links reach the title's left edge.
  return std::max(right, 0);
}

void tvirtualtitle::PaintTitle(platform::Canvas& canvas) {
  int32_t x = 0;
  // The picture is drawn only when it has cells, vertically centred 2 pixels from the left edge.
  if (ShowsGlyph() && Glyph()->Info().CellCount > 0) {
    const platform::Size picture = GlyphSize();
    DrawGlyph(canvas, 2, (ClientHeight() - picture.height) / 2, canvas.font.colour);
    x = 2 + picture.width;
  }
  canvas.brush.style = platform::BrushStyle::Clear;
  DrawCaptionTabbed(*this, canvas, DisplayCaption(), x + 2);
}

void tvirtualtitleb::PaintTitle(platform::Canvas& canvas) {
  canvas.brush.style = platform::BrushStyle::Clear;
  DrawCaptionTabbed(*this, canvas, DisplayCaption(), textInset + 2);
}

tvirtuallink::tvirtuallink() {
  SetBorderWidth(0);
  SetCursorKind(1);
  // A link is right-aligned by default, so inside a title it flows at the right, beside the
  // caption.
  Placement().alignment = ControlAlignment::Right;
  Look().stateBorder = false;
  Look().stateBackground = false;
  Look().pressOffset = true;
  Behaviour().activationKey = 13;
}

int32_t tvirtuallink::WidthAuto() {
  // With a caption, the width is the button's; with a picture alone, the picture plus 2; otherwise
  // 2.
  if (!DisplayCaption().empty()) return tvirtualbutton::WidthAuto();
  if (ShowsGlyph()) return std::max(GlyphSize().width + 2, 2);
  return 2;
}

tvirtualpanel::tvirtualpanel() {
  SetInteractionFlags(0);
  SetCursorKind(0);
}

void tvirtualflash::SetTimer(int32_t ms) {
  // An unchanged interval returns early. A new one restarts in the normal colours and repaints.
  if (ms == TimerInterval()) return;
  tvirtualpanel::SetTimer(ms);
  phase_ = false;
  Invalidate();
}

void tvirtualflash::TimerTick() {
  // The phase alternates only while an interval is set; at zero it stays in the normal colours.
  phase_ = TimerInterval() != 0 && !phase_;
  Invalidate();
}

void tvirtualflash::PaintContent(platform::Canvas& canvas) {
  // The highlight colours apply only in the flashing phase, and, when disabled colours are in use,
  // only while enabled.
  if (phase_ && (IsEnabled() || !Look().disabledColours)) {
    if (Look().pressColour) canvas.font.colour = Colors().fontHighlight;
    if (Look().stateBackground) canvas.brush.colour = Colors().highlight;
  }
  tvirtualpanel::PaintContent(canvas);
}

tvirtualsep::tvirtualsep() {
  SetHeightMode(HeightMode::Fixed);
  // A separator is one pixel high, with its height held fixed.
  SetBoundsNoRepaint(Left(), Top(), Width(), 1);
  SetInteractionFlags(0);
  SetCursorKind(0);
}

void tvirtualsep::PaintContent(platform::Canvas& canvas) {
  const ColorSet& colours = Colors();
  const bool disabled = !IsEnabled() && Look().disabledColours;
  // The line takes the border colour, or the disabled border colour, passed through ShiftColour by
  // 20.
  canvas.brush.colour = tgeneral::ShiftColour(disabled ? colours.disableBorder : colours.border, 20);
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.FillRect(GetClientRect());
}
