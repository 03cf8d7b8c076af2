// The help strip, the percentage bar, the strip chart, the rows table and the screen rectangle.
#include "toolkit/infobars.h"

#include <algorithm>
#include <cmath>

#include "foundation/general.h"
#include "foundation/programstate.h"
#include "foundation/screen.h"
#include "imaging/ccs.h"
#include "toolkit/controlscheme.h"
#include "toolkit/fontmap.h"
#include "toolkit/scheme.h"
#include "translation/multilingual.h"

namespace {

// A control without a font map of its own measures with the standard one.
const tfontmap& MapOf(const tvirtualcontrol& c) {
  const tfontmap* map = c.Colors().fontMap;
  return map ? *map : StandardFontMap();
}

// Line font height plus 2, never below 16: a 12-high font gives 16, an 18-high font gives 20.
int32_t RowHeightOf() { return std::max(ControlLineFontHeight() + 2, 16); }

}  // namespace

// ---- The help strip ---------------------------------------------------------------------------

tvirtualhelp::tvirtualhelp() {
  SetHeightMode(HeightMode::Font);
  SetBorderWidth(0);
  Look().roundedMode = 2;
  Look().doubleBuffered = true;
  Look().pressColour = false;
  Look().underline = false;
  Look().disabledColours = false;
  Look().stateBackground = false;
}

tvirtualhelp::~tvirtualhelp() { Detach(); }

bool tvirtualhelp::Create(tformlink* form) {
  if (!tvirtualpage::Create(form)) return false;
  SetStandardColors(false);
  defaultText_ = RecordHelpText(kDefaultHelp);
  position_ = 1;
  link_ = AddLinkLeft("", "", nullptr, "");
  if (link_) {
    link_->Look().stateBackground = false;
    link_->Look().pressOffset = false;
    link_->SetCursorKind(GetCursorKind());
    // It shows no picture or caption and does nothing: no stop for Tab, which would leave
    // the focus where nobody sees it.
    link_->Behaviour().tabStop = false;
  }
  // The timer only drives TimerTick; how fast the marquee steps comes from nextStep_.
  SetTimer(250);
  // A text of only an empty line yields no parts, so the strip starts on the translated default
  // text, and raw_ becomes non-empty, which TimerTick needs before it steps.
  SetText("\r\n");
  return true;
}

void tvirtualhelp::SetText(const std::string& text) {
  // Repeating the current text returns here, so the marquee does not restart while the pointer
  // stays on one part. If anything throws, the previous text stays.
  if (text == raw_ && !display_.empty()) return;
  try {
    std::string result;
    int32_t position = 1;
    std::string line;
    while (tgeneral::NextLine(position, text, line)) {
      if (line.empty()) continue;
      if (!result.empty()) result += "  |  ";
      result += Translate(line);
    }
    if (result.empty()) result = Translate(defaultText_);
    raw_ = text;
    display_ = result;
    // A new text waits 2000 ms at its start before the marquee first moves.
    nextStep_ = TickTime() + Fixed4::Ms(2000);
    position_ = 1;
    Invalidate();
  } catch (...) {
  }
}

// Each step moves 3 characters, 500 ms apart; reaching the end jumps back to 1 and waits 2000 ms
// again. For a 10-character text the position runs 1, 4, 7, then 10 wraps to 1.
void tvirtualhelp::TimerTick() {
  if (raw_.empty() || TickTime() <= nextStep_ || display_.empty()) return;
  position_ += 3;
  if (position_ >= int32_t(display_.size())) position_ = 1;
  nextStep_ = TickTime() + Fixed4::Ms(position_ == 1 ? 2000 : 500);
  Invalidate();
}

void tvirtualhelp::PaintContent(platform::Canvas& canvas) {
  if (!link_) return;
  std::string error;
  if (!(Appearance().enhanced && tccs::DrawGradient(&canvas, canvas.brush.colour, 12, 12, true, error)))
    canvas.FillRect(GetClientRect());
  canvas.brush.style = platform::BrushStyle::Clear;
  // position_ counts from 1, so the visible tail starts at index position_ - 1.
  const size_t from = size_t(std::max(position_ - 1, 0));
  if (from < display_.size()) canvas.TextOut(link_->Left() + link_->Width() + 1, 0, std::string_view(display_).substr(from));
}

// ---- The percentage bar -----------------------------------------------------------------------

tvirtualprogress::tvirtualprogress() { SetHeightMode(HeightMode::Line); }
tvirtualprogress::~tvirtualprogress() { Detach(); }

bool tvirtualprogress::Create(tformlink* form) {
  if (!tvirtualpanel::Create(form)) return false;
  Look().doubleBuffered = true;
  ShowText = true;
  SetInteractionFlags(0);
  // Set to 1 first so that SetPosition(0) does not return early on an equal value and text_
  // receives the 0 text.
  position_ = 1;
  SetPosition(0);
  SetTimer(100);
  return true;
}

void tvirtualprogress::SetPosition(float p) {
  // A NaN fails the comparison and becomes 0.
  if (!(p >= 0)) p = 0;  // also not a number
  if (p > 100) p = 100;
  if (p == position_) return;
  position_ = p;
  const std::string text = tgeneral::PercentText(p, true);
  // Only a changed text marks the bar; the repaint waits for the next timer tick, so many calls
  // between ticks cost one paint.
  if (text != text_) {
    text_ = text;
    textChanged_ = true;
  }
}

void tvirtualprogress::TimerTick() {
  // A hidden bar keeps the flag until it shows and ticks again.
  if (textChanged_ && IsShowing()) Invalidate();
}

void tvirtualprogress::PaintContent(platform::Canvas& canvas) {
  textChanged_ = false;
  canvas.FillRect(GetClientRect());
  const int32_t cw = ClientWidth(), ch = ClientHeight();
  if (position_ > 0) {
    // Width is the rounded cw * position, divided by 100 as integers: cw 200 at 12.34 gives 2468 /
    // 100 = 24.
    const platform::Rect bar{0, 0, int32_t(std::lround(double(cw) * position_)) / 100, ch};
    tccs::DrawBox(&canvas, tccs::InflateRectBy(bar, 1), IsRounded(), Colors().highlight, Colors().highlight);
  }
  if (ShowText) {
    const tfontmap& map = MapOf(*this);
    const int32_t w = map.TextWidth(text_);
    tccs::DrawInvertedText(&canvas, (cw - w) / 2, (ch - map.MaxHeight()) / 2, w, map.MaxHeight(), text_);
  }
}

// ---- The strip chart --------------------------------------------------------------------------

tvirtualchart::tvirtualchart() { SetHeightMode(HeightMode::Fixed); }
tvirtualchart::~tvirtualchart() { Detach(); }

bool tvirtualchart::Create(tformlink* form) {
  if (!tvirtualpanel::Create(form)) return false;
  Look().doubleBuffered = true;
  // 15 turns on the grid, the cursor lines, the tick marks and the area; the side bar stays off.
  ChartFlags = 15;
  Direction = 0;
  Suffix.clear();
  LastIndex = kSamples - 1;
  Samples.fill(0);
  Cursor = 0;
  Maximum = 100;
  return true;
}

void tvirtualchart::PaintContent(platform::Canvas& canvas) {
  const int32_t h = ClientHeight(), cw = ClientWidth();
  const int32_t s = (ChartFlags & SideBar) ? 16 : 0;
  const int32_t w = s ? std::max(cw - 16, 1) : cw;
  const int32_t o = Direction == 1 ? s : 0;
  // Point k holds sample n - k, so with Direction 0 point n, at the right, shows sample 0, and
  // Direction 1 mirrors only the x values. With w 118 and n 59, f is 2 and point k sits at x 2k
  // (plus o).
  const int32_t n = std::clamp(LastIndex, 1, kSamples - 1);
  const int32_t maximum = std::max(Maximum, 1);
  text_ = DisplayCaption() + Suffix;
  canvas.FillRect(GetClientRect());
  const double f = double(w) / n;
  auto point = [&](int32_t k) -> platform::Point& { return points_[size_t(k + 1)]; };
  for (int32_t k = 0; k <= n; ++k) {
    const int32_t v = std::clamp(Samples[size_t(n - k)], 0, maximum);
    const int32_t x = int32_t(std::lround(f * k)) + o;
    point(Direction == 1 ? n - k : k).x = x;
    point(k).y = h - int32_t(std::lround(double(v) / maximum * h));
  }
  // Point 0 sits one pixel left of the client area.
  if (Direction != 1) point(0).x = -1;
  // Points -1 and n + 1 lie at the bottom, below the first and last points, so the area and
  // outline close down to the baseline.
  point(-1) = {point(0).x, h};
  point(n + 1) = {point(n).x, h};
  const platform::Colour pen = canvas.pen.colour;
  auto vline = [&](int32_t x, int32_t y0, int32_t y1) {
    canvas.MoveTo(x, y0);
    canvas.LineTo(x, y1);
  };
  if (ChartFlags & QuarterGrid) {
    // For h 40 these are y 20, 10 and 30.
    for (const int32_t y : {h / 2, h / 4, int32_t(std::lround(h * 0.75))}) {
      canvas.MoveTo(0, y);
      canvas.LineTo(cw, y);
    }
  }
  if (ChartFlags & SampleArea) {
    // The area under the outline, column by column between neighbouring points, then the
    // outline itself.
    canvas.brush.colour = Colors().highlight;
    for (int32_t k = -1; k <= n; ++k) {
      const platform::Point a = point(k), b = point(k + 1);
      const int32_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
      for (int32_t x = x0; x <= x1; ++x) {
        // Pairs sharing an x, such as a corner and its neighbour, fill from the higher point, the
        // smaller y.
        const int32_t y = x1 == x0 ? std::min(a.y, b.y)
                                   : a.y + int32_t(std::lround(double(b.y - a.y) * (x - a.x) / (b.x - a.x)));
        // A sample at 0 reaches the bottom, so its column draws nothing.
        if (y < h) canvas.FillRect({x, y, x + 1, h});
      }
    }
    canvas.pen.colour = pen;
    canvas.MoveTo(point(-1).x, point(-1).y);
    for (int32_t k = 0; k <= n + 1; ++k) canvas.LineTo(point(k).x, point(k).y);
  }
  if (ChartFlags & TickMarks) {
    // Each point gets a tick 5 pixels high at the bottom.
    for (int32_t k = 0; k <= n; ++k) vline(point(k).x, h - 5, h);
  }
  if (ChartFlags & CursorLines) {
    if (Cursor >= 0 && Cursor <= n) vline(point(Cursor).x, 0, h);
    // The second line sits half a period on, wrapped by n: with n 59 and Cursor 40 it is 40 + 30 =
    // 70, minus 59 gives 11. A Cursor outside 0..n hides only the first line.
    int32_t c2 = Cursor + (n + 1) / 2;
    if (c2 < 0) c2 += n;
    if (c2 > n) c2 -= n;
    if (c2 >= 0 && c2 <= n) vline(point(c2).x, 0, h);
  }
  if ((ChartFlags & SideBar) && s >= 1) {
    const int32_t separator = Direction == 1 ? s : w;
    const int32_t left = Direction == 1 ? 0 : w + 1;
    const int32_t right = Direction == 1 ? s : w + s;
    vline(separator, 0, h);
    canvas.brush.colour = pen;
    const int32_t c = std::clamp(CurrentValue, 0, maximum);
    // CurrentValue is clamped to 0..maximum; with h 40, Maximum 100 and value 25 the bar starts at
    // y 30.
    const int32_t y = h - int32_t(std::lround(double(c) / maximum * h));
    canvas.FillRect({left, y, right, h});
    canvas.MoveTo(left, y);
    canvas.LineTo(right, y);
  }
  if (!text_.empty()) {
    canvas.brush.style = platform::BrushStyle::Clear;
    canvas.TextOut(1, 0, text_);
  }
}

// ---- The rows table ---------------------------------------------------------------------------

tvirtualrows::tvirtualrows() { SetHeightMode(HeightMode::Auto); }
tvirtualrows::~tvirtualrows() {
  // Cleared before Detach so that a list change during teardown no longer calls Invalidate on this
  // control.
  lines_.OnChange = nullptr;
  Detach();
}

bool tvirtualrows::Create(tformlink* form) {
  if (!tvirtualcontrol::Create(form)) return false;
  Look().doubleBuffered = true;
  SetInteractionFlags(0);
  lines_.OnChange = [this] { Invalidate(); };
  return true;
}

void tvirtualrows::SetRowCount(int32_t n) {
  // The count is at least 1; an unchanged count skips the relayout.
  n = std::max(n, 1);
  if (n == rowCount_) return;
  rowCount_ = n;
  RequestLayout(true);
}

int32_t tvirtualrows::RowHeight() const { return RowHeightOf(); }

// Five 16-high rows with a border of 1 give 82.
int32_t tvirtualrows::HeightAuto() { return RowHeight() * rowCount_ + 2 * BorderWidth(); }

void tvirtualrows::PaintContent(platform::Canvas& canvas) {
  canvas.FillRect(GetClientRect());
  const int32_t rh = RowHeight();
  // Lines past rowCount_ are never painted; with fewer lines the remaining rows stay plain
  // background.
  const int32_t count = std::min(lines_.Count(), rowCount_);
  ListRowSource source;
  source.kind = ListRowSource::Kind::Rows;
  source.itemCount = lines_.Count();
  source.itemText = [this](int32_t i) { return i >= 0 && i < lines_.Count() ? lines_[i] : std::string(); };
  // OnPaintRow replaces a row's whole drawing; otherwise OnGetRowText, when set, supplies the text
  // in place of the line itself.
  const RowTextFor text = OnGetRowText ? OnGetRowText : RowTextFor(source.itemText);
  for (int32_t i = 0; i < count; ++i) {
    const platform::Rect row{0, i * rh, ClientWidth(), (i + 1) * rh};
    if (OnPaintRow) OnPaintRow(this, canvas, i, row);
    else DrawListRow(*this, &source, canvas, OnGetItemGlyph, text, 0, row, i);
  }
}

// ---- The screen -------------------------------------------------------------------------------

void GetScreenRect(platform::Rect& rect) {
  try {
    const int32_t w = ScreenWidth(), h = ScreenHeight();
    // A width or height that is not positive also leaves rect unchanged.
    if (w <= 0 || h <= 0) return;
    rect = {0, 0, w, h};
  } catch (...) {
  }
}
