// The caption and list-row painters.
#include "toolkit/textpaint.h"

#include <algorithm>
#include <vector>

#include "foundation/general.h"
#include "foundation/misc.h"
#include "toolkit/colorsets.h"
#include "toolkit/fontmap.h"

namespace {

// Every tab splits, and empty parts are kept: "a\t\tb" gives "a", "", "b"; text without a tab,
// even empty text, gives one part. The parts view the text, so it must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t tab = text.find('\t', start);
    parts.push_back(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return parts;
    start = tab + 1;
  }
}

// A tab stop's position, or the stand-in where the control has no such stop.
int32_t StopAt(const tvirtualcontrol& control, int i, int32_t missing, uint8_t* alignment = nullptr) {
  TabStop stop;
  // A missing stop also reports alignment 0, which AlignOf draws as left.
  if (!control.GetTab(i, stop)) {
    if (alignment) *alignment = 0;
    return missing;
  }
  if (alignment) *alignment = stop.alignment;
  return stop.position;
}

ShortenedTextListener& Listener() {
  // One listener for the whole process, made on first use; SetShortenedTextListener replaces it.
  static ShortenedTextListener listener;
  return listener;
}

// The text as it fits the room, told to the listener when it had to be shortened. measure
// gives the width the text draws in; fit shortens it. drawn, when given, takes the width of
// the text returned, so that a caller aligning it measures it once.
template <class Measure, class Fit>
std::string_view Fitted(const tvirtualcontrol& control, std::string_view text, int32_t room, std::string& kept,
                        Measure measure, Fit fit, int32_t* drawn = nullptr) {
  // A text of several lines is the painter's caller's to lay out.
  if (text.empty() || text.find_first_of("\r\n") != std::string_view::npos) {
    if (drawn) *drawn = text.empty() ? 0 : measure(text);
    return text;
  }
  // Fitted returns a view into kept, and the next call overwrites it, so each caller draws a
  // column before fitting the next.
  const int32_t need = measure(text);
  if (drawn) *drawn = need;
  if (need <= room) return text;
  if (Listener()) Listener()(control, text, need, room);
  // A negative room is fitted as 0, which leaves just the ellipsis.
  kept = fit(text, std::max(room, 0));
  if (drawn) *drawn = measure(kept);
  return kept;
}

platform::TextAlign AlignOf(uint8_t alignment) {
  // 1 is right, 2 centre, any other value left.
  return alignment == 1 ? platform::TextAlign::Right : alignment == 2 ? platform::TextAlign::Centre
                                                                      : platform::TextAlign::Left;
}

}  // namespace

void DrawCaptionTabbed(const tvirtualcontrol& control, platform::Canvas& canvas, std::string_view text,
                       int32_t inset) {
  const int32_t w = control.ClientWidth(), h = control.ClientHeight();
  // Text is centred vertically by the height of "#".
  const int32_t y = (h - canvas.TextHeight("#")) / 2;
  std::string kept;
  const auto fitted = [&](std::string_view column, int32_t room) {
    return Fitted(
        control, column, room, kept, [&](std::string_view t) { return canvas.TextWidth(platform::StripPrefix(t)); },
        [&](std::string_view t, int32_t width) { return FitCaption(canvas, t, width); });
  };
  if (control.TabCount() == 0) {
    // Captions are measured with their marks stripped, so an '&' takes no width.
    canvas.DrawText({inset, y, inset + w, h}, fitted(text, w - inset));
    return;
  }
  const std::vector<std::string_view> columns = SplitTabs(text);
  for (size_t i = 0; i < columns.size(); ++i) {
    uint8_t alignment = 0;
    // Column i spans stop i to stop i + 1 less the spacing; a missing stop falls at the client
    // width. Example: width 200, stops 0 and 80, spacing 4, inset 2: column 0 has room min(78,
    // 200) - 2 = 76, column 1 min(198, 200) - 82 = 116, and any third column starts at 200 and is
    // skipped.
    const int32_t left = StopAt(control, int(i), w, &alignment);
    const int32_t right = std::max(StopAt(control, int(i) + 1, w) - control.TabSpacing(), left);
    if (left >= right) continue;
    platform::TextFormat format;
    format.align = AlignOf(alignment);
    // The last column ends at the client's edge, not at the inset past it.
    const int32_t room = std::min(inset + right, w) - (inset + left);
    canvas.DrawText({inset + left, y, inset + right, h}, fitted(columns[i], room), format);
  }
}

namespace {

std::string FitWith(platform::Canvas& canvas, std::string_view text, int32_t width, bool marks) {
  const auto drawn = [&](std::string_view t) { return canvas.TextWidth(marks ? platform::StripPrefix(t) : std::string(t)); };
  // Characters come off the end until the rest plus the ellipsis fits; then trailing spaces go.
  // "Hello world" cut back to "Hello " gives "Hello" plus the ellipsis; when nothing fits, only
  // the ellipsis is left.
  if (drawn(text) <= width) return std::string(text);
  constexpr char kEllipsis[] = "\x85";  // Windows-1252
  std::string cut(text);
  while (!cut.empty()) {
    cut.pop_back();
    // A cut right after a mark would underline the ellipsis.
    if (marks && !cut.empty() && cut.back() == '&') continue;
    if (drawn(cut + kEllipsis) <= width) break;
  }
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + kEllipsis;
}

}  // namespace

std::string FitCaption(platform::Canvas& canvas, std::string_view text, int32_t width) {
  return FitWith(canvas, text, width, true);
}

std::string FitPlainText(platform::Canvas& canvas, std::string_view text, int32_t width) {
  return FitWith(canvas, text, width, false);
}

void SetShortenedTextListener(ShortenedTextListener listener) { Listener() = std::move(listener); }

void DrawListRow(const tvirtualcontrol& control, const ListRowSource* source, platform::Canvas& canvas,
                 const RowPictureFor& picture, const RowTextFor& textFor, uint8_t flags, const platform::Rect& r,
                 int32_t n) {
  if (!source) return;
  const int32_t home = r.left + 2;
  int32_t x = home;
  const int32_t y = r.top + (r.Height() - canvas.TextHeight("#")) / 2;

  const bool rows = source->kind == ListRowSource::Kind::Rows;
  // Rows-kind sources limit text by the client width and skip title-casing and indent; other
  // sources stop at the rectangle's right edge.
  const int32_t columnWidth = rows ? control.ClientWidth() : r.right;
  std::string text = textFor ? textFor(n) : source->itemText ? source->itemText(n) : std::string();
  int32_t indent = 0;
  if (!rows) {
    if (source->titleCase) text = tgeneral::TitleCase(text);
    if (source->indentOf) indent = source->indentOf(n);
  }
  const RowPicture* pic = picture ? picture(n) : nullptr;

  const ColorSet& set = control.UsesStandardColors() ? StandardColorSet() : TitleColorSet();
  const bool selected = flags & RowSelected;
  // Selected even rows take the highlight shifted by 10, odd ones the plain highlight; unselected
  // odd rows shift the background, or the disabled colour on a disabled control, and unselected
  // even rows keep the canvas's current brush.
  if (selected) {
    canvas.brush.colour = n % 2 == 0 ? tgeneral::ShiftColour(set.highlight, 10) : set.highlight;
    canvas.font.colour = set.fontHighlight;
  } else if (n % 2 == 1) {
    canvas.brush.colour = tgeneral::ShiftColour(control.IsEnabled() ? set.background : set.disable, 10);
  }
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.FillRect(r);
  canvas.brush.style = platform::BrushStyle::Clear;
  x += indent;

  int32_t leading = 0;
  if (pic) {
    using Filter = tvirtualcontrol::GlyphFilterKind;
    // A disabled control or either greyed flag greys the picture; otherwise a selected row
    // lightens it.
    const Filter filter = (!control.IsEnabled() || (flags & (RowGreyed1 | RowGreyed2))) ? Filter::Grey
                          : selected                                                  ? Filter::Lighten
                                                                                      : Filter::None;
    const platform::Size size = pic->PictureSize();
    pic->DrawFiltered(canvas, x, r.top + (r.Height() - size.height) / 2, filter, source->glyphMode == 1);
    x += size.width + 5;
    leading += size.width + 5;
  }
  if (source->numbered) {
    canvas.TextOut(x, y, tgeneral::IntToStrGrouped(int64_t(n) + 1) + ".");
    // The number column's width comes from the item count, so the text after the numbers lines up
    // on every row.
    const int32_t number = tfontmap::NumberColumnWidth(control.UsesStandardColors(), source->itemCount);
    x += number;
    leading += number;
  }
  std::string kept;
  const auto fitted = [&](std::string_view column, int32_t room, int32_t* drawn = nullptr) {
    return Fitted(
        control, column, room, kept, [&](std::string_view t) { return canvas.TextWidth(t); },
        [&](std::string_view t, int32_t width) { return FitPlainText(canvas, t, width); }, drawn);
  };
  if (control.TabCount() == 0) {
    // Without tabs the text may run from x to the column limit.
    canvas.TextOut(x, y, fitted(text, columnWidth - x));
    return;
  }
  const std::vector<std::string_view> columns = SplitTabs(text);
  for (size_t i = 0; i < columns.size(); ++i) {
    uint8_t alignment = 0;
    const int32_t left = StopAt(control, int(i), columnWidth, &alignment);
    int32_t right = StopAt(control, int(i) + 1, columnWidth) - control.TabSpacing();
    // x already holds the picture and number widths, so the first column's right edge gives them
    // up.
    if (i == 0) right -= leading;
    if (left < right) {
      int32_t width = 0;
      const std::string_view column = fitted(columns[i], right - left, &width);
      // The width measured by Fitted sets the alignment offset between left and right, so no
      // column is measured twice.
      const int32_t at = tmisc::AlignOffset(alignment, left, right, width);
      canvas.TextRect({x + left, y, x + right, r.bottom}, x + at, y, column);
    }
    // After the first column x goes back to the row's start, so later stops are measured without
    // the indent, picture or number.
    if (i == 0) x = home;
  }
}
