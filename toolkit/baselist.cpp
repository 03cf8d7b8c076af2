// The base list: its state setter, scrolling, painting and the rows' texts.
#include "toolkit/baselist.h"

#include <algorithm>
#include <cmath>

#include "foundation/general.h"
#include "foundation/storage.h"
#include "imaging/virtualimage.h"
#include "platform/text.h"
#include "toolkit/colorsets.h"
#include "toolkit/fontmap.h"
#include "toolkit/scheme.h"
#include "toolkit/scrolllink.h"
#include "toolkit/textpaint.h"
#include "translation/multilingual.h"

namespace {

// Room between a fitted column's widest text and the next column, beyond the tab spacing.
constexpr int32_t kColumnGap = 5;
// The sideways bar's arrow step, in pixels.
constexpr int32_t kSideStep = 8;

// The item glyph as a row picture: white is transparent; the other pixels take the font
// colour unless the list keeps the picture's colours.
class GlyphPicture final : public RowPicture {
 public:
  // The picture keeps a reference to the list's item bitmap, so it must be dropped no later than
  // that bitmap.
  explicit GlyphPicture(const tvirtualbitmap& image) : image_(image) {}
  platform::Size PictureSize() const override { return {image_.Width(), image_.Height()}; }
  void DrawFiltered(platform::Canvas& canvas, int x, int y, tvirtualcontrol::GlyphFilterKind filter,
                    bool keepColours) const override {
    for (int32_t row = 0; row < image_.Height(); ++row) {
      for (int32_t col = 0; col < image_.Width(); ++col) {
        const platform::Colour c = image_.GetPixel(col, row);
        // White is the clear colour and is never drawn.
        if (c == platform::kWhite) continue;
        const platform::Colour from = keepColours ? c : canvas.font.colour;
        // TPixel takes red from bits 16–23 while the canvas colour below puts red in the low byte,
        // so 0x3060C0 is written as 0xC06030.
        TPixel p{uint8_t(from >> 16), uint8_t(from >> 8), uint8_t(from)};
        if (filter == tvirtualcontrol::GlyphFilterKind::Grey) GreyOutPixel(p);
        else if (filter == tvirtualcontrol::GlyphFilterKind::Lighten) LightenPixel(p);
        canvas.SetPixel(x + col, y + row, platform::Colour(p.red) | platform::Colour(p.green) << 8 |
                                              platform::Colour(p.blue) << 16);
      }
    }
  }

 private:
  const tvirtualbitmap& image_;
};

}  // namespace

tvirtualbaselist::tvirtualbaselist() = default;

// Detaching first takes the list out of its form before its members go.
tvirtualbaselist::~tvirtualbaselist() { Detach(); }

bool tvirtualbaselist::Create(tformlink* form) {
  if (!tvirtualcontrol::Create(form)) return false;
  ControlRequest request;
  request.kind = "scrollbar";
  request.alignment = ControlAlignment::None;
  // A form whose factory serves no scroll bar leaves this null, and the list then runs without a
  // vertical bar.
  scrollBar_ = AddChild(request);
  if (tvirtualcontrol* bar = ScrollBar()) {
    bar->Behaviour().helpLine1 = RecordHelpText("Scroll list vertically");
    if (auto* link = dynamic_cast<tscrolllink*>(bar)) link->SetVertical(true);
    // Only the width is set here, to the scheme's bar size; Realign places the bar later.
    bar->SetBoundsNoRepaint(bar->Left(), bar->Top(), Appearance().controlScrollBarSize, bar->Height());
    bar->SetInteractionFlags(0);
    bar->Behaviour().inheritState = true;
    bar->Events().OnChange = [this](tvirtualcontrol*) { ScrollBarChanged(); };
  }
  SetInteractionFlags(3);
  Behaviour().inheritState = true;
  // The list starts with anchor 0, no cursor, a 16-pixel row, no rows and top 0, without firing
  // events.
  SetState(0, -1, false, 16, 0, 0);
  SetCursorKind(CursorLink);
  Look().underline = false;
  Look().stateBackground = false;
  Look().focusMark = true;
  Behaviour().hotTracking = false;
  Placement().fill = 1;
  Refresh();
  return true;
}

tvirtualcontrol* tvirtualbaselist::ScrollBar() const {
  // HasChild keeps a bar that was removed from the children from being used.
  return scrollBar_ && HasChild(scrollBar_) ? scrollBar_ : nullptr;
}

tvirtualcontrol* tvirtualbaselist::SideBar() const { return sideBar_ && HasChild(sideBar_) ? sideBar_ : nullptr; }

int32_t tvirtualbaselist::SideOffset() const {
  tvirtualcontrol* bar = SideBar();
  auto* link = dynamic_cast<tscrolllink*>(bar);
  // A hidden sideways bar counts as no offset, so the rows draw from their left edge.
  return link && bar->Visible() ? link->ScrollPosition() : 0;
}

void tvirtualbaselist::SetFitColumns(bool on) {
  if (on == fitColumns_) return;
  fitColumns_ = on;
  // The sideways bar is made the first time fitting is turned on and stays hidden until PlaceBars
  // shows it.
  if (on && !SideBar()) {
    ControlRequest request;
    request.kind = "scrollbar";
    request.alignment = ControlAlignment::None;
    sideBar_ = AddChild(request);
    if (tvirtualcontrol* bar = SideBar()) {
      bar->SetInteractionFlags(0);
      bar->Behaviour().inheritState = true;
      bar->Behaviour().repaintParent = false;
      bar->SetVisible(false);
      bar->Events().OnChange = [this](tvirtualcontrol*) {
        // Changes the list makes inside its own state update are ignored here.
        if (updating_) return;
        Invalidate();
        FireList(listEvents_.OnViewChange);
      };
    }
  }
  // With fitting off this only empties the fitted stops, so GetTab falls back to the declared
  // stops.
  MeasureColumns(count_);
  if (!on) {
    sideHeight_ = 0;
    if (tvirtualcontrol* bar = SideBar()) bar->SetVisible(false);
  }
  forceLayout_ = true;
  Realign();
  Invalidate();
}

bool tvirtualbaselist::GetTab(int i, TabStop& stop) const {
  if (!tvirtualcontrol::GetTab(i, stop)) return false;
  // A fitted stop is never left of the declared stop; stops beyond the measured ones keep their
  // declared place.
  if (fitColumns_ && i >= 0 && i < int(fitted_.size())) stop.position = std::max(stop.position, fitted_[size_t(i)]);
  return true;
}

void tvirtualbaselist::MeasureColumns(int32_t count) {
  fitted_.clear();
  contentWidth_ = 0;
  const tfontmap* map = Colors().fontMap;
  if (!fitColumns_ || !map) return;
  // What stands before the first column's text: the row picture and the number.
  int32_t leading = itemGlyph_ && !listEvents_.OnGetItemGlyph ? itemGlyph_->Width() + 5 : 0;
  if (Look().numbered) leading += tfontmap::NumberColumnWidth(UsesStandardColors(), count);
  const int stops = TabCount();
  // At least one slot exists, so a list without tab stops still measures its first column.
  std::vector<int32_t> widest(size_t(std::max(stops, 1)), 0);
  struct End {
    int column;
    int32_t width;
  };
  std::vector<End> ends;
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    GetItemText(i, text);
    if (TitleCase) text = tgeneral::TitleCase(text);
    size_t start = 0;
    // Each row is cut at its tabs; only the last part's column and width are kept for the content
    // width.
    for (int column = 0;; ++column) {
      const size_t tab = text.find('\t', start);
      const std::string_view part = std::string_view(text).substr(start, tab == std::string::npos ? tab : tab - start);
      const int32_t w = map->TextWidth(std::string(part));
      // Parts past the tab stops widen no column; they count only as a row's last part.
      if (column < int(widest.size())) widest[size_t(column)] = std::max(widest[size_t(column)], w);
      if (tab == std::string::npos) {
        ends.push_back({column, w});
        break;
      }
      start = tab + 1;
    }
  }
  fitted_.resize(size_t(stops));
  for (int k = 0; k < stops; ++k) {
    TabStop stop;
    const int32_t least = tvirtualcontrol::GetTab(k, stop) ? stop.position : 0;
    // With a tab spacing of 6, a first column 80 wide and a leading of 21, a declared second stop
    // at 50 moves to 0+80+21+6+5 = 112; only the first column carries the leading.
    fitted_[size_t(k)] =
        k == 0 ? least
               : std::max(least, fitted_[size_t(k - 1)] + widest[size_t(k - 1)] + (k == 1 ? leading : 0) +
                                     TabSpacing() + kColumnGap);
  }
  int32_t content = 0;
  // A last part past the tab stops adds nothing to the content width.
  for (const End& e : ends) {
    if (stops == 0) content = std::max(content, leading + e.width);
    else if (e.column == 0) content = std::max(content, fitted_[0] + leading + e.width);
    else if (e.column < stops) content = std::max(content, fitted_[size_t(e.column)] + e.width);
  }
  // The row's text starts 2 pixels in; as much room follows its end.
  contentWidth_ = content > 0 ? content + 4 : 0;
}

void tvirtualbaselist::PlaceBars(int32_t count) {
  const int32_t s = Appearance().controlScrollBarSize;
  const int32_t w = ClientWidth(), h = ClientHeight();
  const int32_t line = std::max(lineHeight_, 1);
  tvirtualcontrol* bar = ScrollBar();
  tvirtualcontrol* side = SideBar();
  // Each bar takes room from the other's view: two rounds settle both.
  int32_t height = 0;
  bool vertical = false;
  for (int round = 0; round < 2; ++round) {
    vertical = bar && (count > std::max(h - height, 0) / line || !AutoHideScrollBar);
    height = side && fitColumns_ && contentWidth_ > w - (vertical ? s : 0) ? s : 0;
  }
  // The vertical need is taken once more from the settled height.
  vertical = bar && (count > std::max(h - height, 0) / line || !AutoHideScrollBar);
  // A changed bar height forces SetState past its no-change return.
  if (height != sideHeight_) forceLayout_ = true;
  sideHeight_ = height;
  // The vertical bar stops above the sideways one.
  if (bar) bar->SetBoundsNoRepaint(w - s, 0, s, h - height);
  if (!side) return;
  const int32_t view = w - (vertical ? s : 0);
  side->SetBoundsNoRepaint(0, h - height, std::max(view, 0), height);
  if (auto* link = dynamic_cast<tscrolllink*>(side)) {
    side->BeginUpdate();  // painted by whoever placed it, as the vertical bar
    // The range ends where the view shows the content's right edge, keeping the current position.
    link->SetScrollRange(0, std::max(contentWidth_ - view, 0), link->ScrollPosition());
    // Arrows step 8 pixels; a page is nine tenths of the view but never below 8.
    link->SetScrollSteps(kSideStep, std::max(view * 9 / 10, kSideStep), kSideStep);
    side->FinishUpdate(false);
  }
  side->SetVisible(height > 0);
}

// ---- Rows ---------------------------------------------------------------------------------

void tvirtualbaselist::GetItemText(int32_t index, std::string& text) {
  if (listEvents_.OnGetItemText) {
    // The handler starts from an empty text; without a handler every row gets a sample text with
    // tabs.
    text.clear();
    listEvents_.OnGetItemText(this, index, text);
    return;
  }
  text = "Example\tItem - \t" + std::to_string(index);
}

uint16_t tvirtualbaselist::GetItemFlags(int32_t index) {
  uint16_t value = 0;
  if (listEvents_.OnGetItemFlags) listEvents_.OnGetItemFlags(this, index, value);
  return value;
}

std::string tvirtualbaselist::GetAllText() { return RowsText(0, count_); }

std::string tvirtualbaselist::RowsText(int32_t first, int32_t end) {
  std::string out;
  if (const int64_t size = RowsTextSize(first, end); size > 0) out.reserve(size_t(size));
  AppendRowsText(out, first, end);
  return out;
}

void tvirtualbaselist::AppendRowsText(std::string& out, int32_t first, int32_t end) {
  std::string row;
  // The range is clipped to the rows that exist; each row ends with CRLF, and an empty range gives
  // an empty text.
  for (int32_t i = std::max(first, 0); i < end && i < count_; ++i) {
    GetItemText(i, row);
    out += row;
    out += "\r\n";
  }
}

void tvirtualbaselist::SetAllText(const std::string&) {
  // New texts may be wider or narrower, in the same number of rows.
  if (fitColumns_) {
    // Texts change width but not count, so the columns are measured again and the layout is forced
    // past SetState's no-change check.
    MeasureColumns(count_);
    forceLayout_ = true;
    Refresh();
    // The bars may have moved or come: their rectangles and the rows are painted anew.
    if (Form()) Form()->RecomputeRects(this, true, false);
  }
  Changed();
}

void tvirtualbaselist::DeleteItem(int32_t index) {
  if (listEvents_.OnDeleteItem) listEvents_.OnDeleteItem(this, index);
  // Inside a batch the one notification comes once all rows are gone.
  SetState(extend_ ? anchor_ : cursor_, cursor_, !deletingRows_, rowHeight_, std::max(count_ - 1, 0), TopIndex());
}

void tvirtualbaselist::DeleteRows(int32_t first, int32_t count) {
  // Rows go from the last one back, so the indexes still to delete stay put: first 2 and count 3
  // delete 4, 3, then 2.
  for (int32_t j = first + count - 1; j >= first; --j) DeleteItem(j);
}

// ---- State --------------------------------------------------------------------------------

int32_t tvirtualbaselist::TopIndex() const {
  if (tvirtualcontrol* bar = ScrollBar())
    if (auto* link = dynamic_cast<tscrolllink*>(bar)) return link->ScrollPosition();
  // Without a bar the top row is the one SetState last stored.
  return fallbackTop_;
}

int32_t tvirtualbaselist::LastVisible() const {
  if (count_ == 0) return -1;
  // An empty list has no visible row, -1.
  return std::clamp(FirstVisible() + VisibleRows() - 1, 0, count_ - 1);
}

int32_t tvirtualbaselist::FirstSelected() const {
  // A cursor of -1 gives 0.
  return std::max(multiSelect_ ? std::min(cursor_, anchor_) : cursor_, 0);
}

int32_t tvirtualbaselist::SelectedCount() const {
  if (count_ == 0 || cursor_ < 0 || anchor_ < 0) return 0;
  if (!multiSelect_) return 1;
  // Cursor 7 and anchor 3 select 5 rows.
  return std::abs(cursor_ - anchor_) + 1;
}

bool tvirtualbaselist::IsSelected(int32_t i) const {
  if (i < 0 || i >= count_) return false;
  if (i == cursor_) return true;
  if (!multiSelect_) return false;
  const int32_t first = FirstSelected();
  // In multi-select the rows between anchor and cursor count, both included.
  return i >= first && i < first + SelectedCount();
}

// Every state change goes through here: the inputs are clamped, bars and events are updated, and
// false means nothing changed.
bool tvirtualbaselist::SetState(int32_t anchor, int32_t cursor, bool notify, int32_t rowHeight, int32_t count,
                                int32_t top) {
  rowHeight = std::max(rowHeight, 6);
  // A row is at least 6 pixels and never lower than the font plus 2: a 16-pixel row with an
  // 18-pixel font gives lines of 20.
  const int32_t line = std::max(rowHeight, HeightFont() + 2);
  count = std::max(count, 0);
  const int32_t last = std::max(count - 1, 0);
  if (fitColumns_) {
    if (count != count_) MeasureColumns(count);
    const int32_t kept = lineHeight_;
    // PlaceBars reads lineHeight_, so it sees the new line height, then the old one returns so the
    // check below still sees the change.
    lineHeight_ = line;
    PlaceBars(count);
    lineHeight_ = kept;
  }
  // The scroll bar holds the top row: it cannot lie past the last page.
  const int32_t visible = RowsHeight() / line;
  // With 10 rows and 4 visible, the top row goes no further than 6.
  top = std::clamp(top, 0, std::min(last, std::max(count - visible, 0)));
  anchor = std::clamp(anchor, 0, last);
  cursor = std::clamp(cursor, -1, last);
  // An empty list has no cursor.
  if (count == 0) cursor = -1;
  const int32_t clientHeight = ClientHeight();
  if (anchor == anchor_ && cursor == cursor_ && top == TopIndex() && count == count_ && rowHeight == rowHeight_ &&
      line == lineHeight_ && clientHeight == lastClientHeight_ && !forceLayout_)
    return false;
  forceLayout_ = false;
  // While this is set, scroll bar changes made below are not taken as user scrolling.
  updating_ = true;
  lineHeight_ = line;
  rowHeight_ = rowHeight;
  lastClientHeight_ = clientHeight;
  anchor_ = anchor;
  count_ = count;
  const bool cursorChanged = cursor != cursor_;
  cursor_ = cursor;

  barMaximum_ = std::max(count - VisibleRows(), 0);
  fallbackTop_ = top;
  tvirtualcontrol* bar = ScrollBar();
  if (auto* link = dynamic_cast<tscrolllink*>(bar)) {
    // Without notification this is a step of a layout run, at sizes the list only passes
    // through: the bar shows once the run has placed it.
    if (!notify) bar->BeginUpdate();
    link->SetScrollRange(0, barMaximum_, top);
    link->SetScrollSteps(1, std::max(VisibleRows() - 1, 1), 1);
    if (!notify) bar->FinishUpdate(false);
  }
  if (bar) {
    const bool repaintParent = bar->Behaviour().repaintParent;
    // Showing or hiding the bar does not repaint the list; the flag is restored afterwards.
    bar->Behaviour().repaintParent = false;
    bar->SetVisible(barMaximum_ > 0 || !AutoHideScrollBar);
    bar->Behaviour().repaintParent = repaintParent;
  }
  if (notify) {
    Invalidate();
    if (bar) bar->Invalidate();
    if (tvirtualcontrol* side = SideBar()) side->Invalidate();
    FireList(listEvents_.OnViewChange);
    // The index event fires only when the cursor moved.
    if (cursorChanged) FireList(listEvents_.OnIndexChange);
  }
  updating_ = false;
  return true;
}

void tvirtualbaselist::SetCount(int32_t n) { RowsChanged(extend_ ? anchor_ : cursor_, n); }

void tvirtualbaselist::RowsChanged(int32_t anchor, int32_t count) {
  // The state may be as it was (as many rows, the same cursor), the texts are not: new rows
  // in place of as many old ones are measured and painted all the same. A new count is
  // measured by SetState itself.
  if (fitColumns_ && std::max(count, 0) == count_) MeasureColumns(count_);
  // New texts in as many rows must still repaint, so the no-change return is skipped.
  forceLayout_ = true;
  SetState(anchor, cursor_, true, rowHeight_, count, TopIndex());
}

void tvirtualbaselist::SetTopIndex(int32_t t) {
  // Without an extending selection the anchor follows the cursor.
  SetState(extend_ ? anchor_ : cursor_, cursor_, true, rowHeight_, count_, t);
}

void tvirtualbaselist::SetRowHeight(int32_t h) {
  SetState(extend_ ? anchor_ : cursor_, cursor_, true, h, count_, TopIndex());
}

// Refresh puts the current state through again without events, to apply layout and size changes.
void tvirtualbaselist::Refresh() { SetState(anchor_, cursor_, false, rowHeight_, count_, TopIndex()); }

void tvirtualbaselist::SetMultiSelect(bool on) {
  if (on == multiSelect_) return;
  multiSelect_ = on;
  Invalidate();
}

void tvirtualbaselist::TakeSnapshot() {
  const int32_t top = TopIndex();
  snapshot_.assign(4, '\0');
  // The top row is stored as 4 little-endian bytes, so 258 becomes 02 01 00 00; a '1' or '0'
  // follows for each visible row's selection.
  for (int k = 0; k < 4; ++k) snapshot_[k] = char((uint32_t(top) >> (8 * k)) & 0xFF);
  const int32_t last = LastVisible();
  for (int32_t i = FirstVisible(); i <= last; ++i) snapshot_ += IsSelected(i) ? '1' : '0';
}

void tvirtualbaselist::SetItemIndex(int32_t i) {
  TakeSnapshot();
  const int32_t oldCursor = cursor_;
  const int32_t oldTop = TopIndex();
  // The first call moves the cursor at the old top; the scrolling below then brings it into view.
  bool changed = SetState(extend_ ? anchor_ : i, i, false, rowHeight_, count_, oldTop);
  int32_t top = oldTop;
  if (cursor_ < oldCursor && (cursor_ < FirstVisible() || cursor_ > LastVisible())) top = cursor_;
  else if (cursor_ > oldCursor && (cursor_ < FirstVisible() || cursor_ > LastVisible()))
    top = std::max(cursor_ - VisibleRows() + 1, 0);
  if (top != oldTop) changed = SetState(anchor_, cursor_, false, rowHeight_, count_, top) || changed;
  if (!changed) return;
  // PaintContent reads this flag to skip rows whose selection matches the snapshot, and only while
  // the top row still matches the snapshot's.
  changedRowsOnly_ = true;
  Invalidate();
  changedRowsOnly_ = false;
  if (tvirtualcontrol* bar = ScrollBar(); bar && TopIndex() != oldTop) bar->Invalidate();
  FireList(listEvents_.OnViewChange);
  if (cursor_ != oldCursor) FireList(listEvents_.OnIndexChange);
}

void tvirtualbaselist::ScrollBarChanged() {
  if (updating_) return;
  // Scrolling by the user keeps the fallback top in step with the bar.
  fallbackTop_ = TopIndex();
  Invalidate();
  FireList(listEvents_.OnViewChange);
}

bool tvirtualbaselist::SetTopQuiet(int32_t top) {
  // The top row is moved without repainting or firing events; the result tells whether it moved.
  top = std::clamp(top, 0, barMaximum_);
  if (top == TopIndex()) return false;
  fallbackTop_ = top;
  if (auto* link = dynamic_cast<tscrolllink*>(ScrollBar())) link->SetScrollRange(0, barMaximum_, top);
  return true;
}

// ---- Searching ----------------------------------------------------------------------------

int32_t tvirtualbaselist::IndexOfText(const std::string& text) {
  std::string row;
  for (int32_t i = 0; i < count_; ++i) {
    GetItemText(i, row);
    // The whole row, tabs included, is compared with ASCII case folding, and the first match wins.
    if (platform::AsciiSameText(row, text)) return i;
  }
  return -1;
}

// The search runs from start to the end, then, with wrap, from 0 up to start-1: start 5 of 8 rows
// tries 5, 6, 7, then 0 to 4.
int32_t tvirtualbaselist::FindPrefix(int32_t start, const std::string& text, bool wrap) {
  if (count_ == 0) return -1;
  std::string row;
  auto matches = [&](int32_t i) {
    GetItemText(i, row);
    // An empty text matches the first row searched.
    return row.size() >= text.size() && platform::AsciiSameText(std::string_view(row).substr(0, text.size()), text);
  };
  for (int32_t i = std::max(start, 0); i < count_; ++i)
    if (matches(i)) return i;
  if (wrap) {
    const int32_t end = std::min(start - 1, count_ - 1);
    for (int32_t i = 0; i <= end; ++i)
      if (matches(i)) return i;
  }
  return -1;
}

int32_t tvirtualbaselist::ItemAtPoint(int32_t, int32_t y, bool clamp) const {
  // x is not used; a y above the rows counts as the first visible row.
  const int32_t i = FirstVisible() + std::max(y, 0) / std::max(lineHeight_, 1);
  if (i >= 0 && i < count_) return i;
  if (!clamp || count_ == 0) return -1;
  return std::clamp(i, 0, count_ - 1);
}

void tvirtualbaselist::SetItemGlyph(const std::string& pictureText) {
  itemGlyphText_ = pictureText;
  if (pictureText.empty()) {
    // The picture goes before the bitmap it refers to.
    itemGlyphPicture_.reset();
    itemGlyph_.reset();
  } else {
    if (!itemGlyph_) itemGlyph_ = std::make_unique<tvirtualbitmap>();
    // An existing bitmap is reloaded in place, and a new picture is made for it.
    itemGlyph_->LoadFromText(pictureText);
    itemGlyphPicture_ = std::make_unique<GlyphPicture>(*itemGlyph_);
  }
  Invalidate();
}

int32_t tvirtualbaselist::WidthForWidestRow() {
  const tfontmap* map = Colors().fontMap;
  if (!map) return 0;
  int32_t widest = 0;
  for (int32_t i = 0; i < count_; ++i) {
    std::string text;
    GetItemText(i, text);
    widest = std::max(widest, map->TextWidth(TitleCase ? tgeneral::TitleCase(text) : text));
  }
  // As the row painter places them: two pixels in, the picture and a gap, the number column.
  int32_t leading = 2;
  if (itemGlyphPicture_) leading += itemGlyphPicture_->PictureSize().width + 5;
  if (Look().numbered) leading += tfontmap::NumberColumnWidth(UsesStandardColors(), count_);
  // The border's width is added, so the result is an outer width that fits the widest row.
  return leading + widest + 2 + std::max(Width() - ClientWidth(), 0);
}

// ---- Painting -----------------------------------------------------------------------------

void tvirtualbaselist::PaintContent(platform::Canvas& canvas) {
  if (!IsEnabled() && Look().disabledColours) {
    // The canvas already carries the disabled font colour.
  } else {
    canvas.font.colour = Colors().font;
  }
  const bool offscreen = PaintBitmap() != nullptr;
  const int32_t width = ClientWidth();
  platform::Bitmap24* rowBitmap = nullptr;
  // A row bitmap is used only when painting straight to the control and not into an offscreen
  // bitmap.
  if (!offscreen && RowBuffered && width > 0) {
    if (rowBitmap_.Width() != width || rowBitmap_.Height() != lineHeight_) rowBitmap_.SetSize(width, lineHeight_);
    rowBitmap = &rowBitmap_;
  }
  uint32_t snapTop = 0;
  for (int k = 0; k < 4 && k < int(snapshot_.size()); ++k) snapTop |= uint32_t(uint8_t(snapshot_[k])) << (8 * k);
  const bool changedMode =
      changedRowsOnly_ && !offscreen && snapshot_.size() >= 4 && int32_t(snapTop) == TopIndex();
  rowsPainted_ = 0;
  const int32_t first = FirstVisible();
  const int32_t last = LastVisible();
  for (int32_t i = first; i <= last; ++i) {
    const size_t at = 4 + size_t(i - first);
    if (changedMode && at < snapshot_.size() && (snapshot_[at] == '1') == IsSelected(i)) continue;
    PaintRow(canvas, i, (i - first) * lineHeight_, rowBitmap);
  }
  // The area below the last row is filled with the current brush; an empty list fills the whole
  // client area.
  const int32_t below = last < 0 ? 0 : (last - first + 1) * lineHeight_;
  if (below < ClientHeight()) {
    canvas.brush.style = platform::BrushStyle::Solid;
    canvas.FillRect({0, below, width, ClientHeight()});
  }
}

void tvirtualbaselist::PaintRow(platform::Canvas& target, int32_t i, int32_t y, platform::Bitmap24* rowBitmap) {
  ++rowsPainted_;
  const bool selected = IsSelected(i);
  ListRowSource source;
  source.itemCount = count_;
  source.itemText = [this](int32_t n) {
    std::string t;
    GetItemText(n, t);
    return t;
  };
  source.titleCase = TitleCase;
  // With IndentFlag set, a row's flags give its indent.
  if (IndentFlag) source.indentOf = [this](int32_t n) { return int32_t(GetItemFlags(n)); };
  source.glyphMode = Look().glyphMode;
  source.numbered = Look().numbered;
  RowPictureFor picture;
  if (listEvents_.OnGetItemGlyph) {
    picture = [this](int32_t n) { return listEvents_.OnGetItemGlyph(this, n); };
  } else if (itemGlyphPicture_) {
    picture = [this](int32_t n) -> const RowPicture* {
      return n >= 0 && n < count_ ? itemGlyphPicture_.get() : nullptr;
    };
  }
  // Rows that scroll sideways start left of the view and reach past it: the last column is
  // as wide as its widest text.
  const int32_t offset = SideOffset();
  // With fitted columns the row reaches past the view to the content's right end, so the last
  // column shows in full.
  const int32_t right = fitColumns_ ? std::max(ClientWidth(), contentWidth_ + TabSpacing()) : ClientWidth();
  auto draw = [&](platform::Canvas& canvas, const platform::Rect& r) {
    RowTextFor text;
    if (listEvents_.OnGetRowText)
      text = [this, &canvas](int32_t n) {
        std::string t;
        listEvents_.OnGetRowText(this, canvas, t, n);
        return t;
      };
    if (listEvents_.OnBeforePaintItem) listEvents_.OnBeforePaintItem(this, canvas, i, r, selected);
    if (listEvents_.OnPaintItem) listEvents_.OnPaintItem(this, canvas, i, r, selected);
    else DrawListRow(*this, &source, canvas, picture, text, selected ? RowSelected : 0, r, i);
  };
  if (rowBitmap) {
    platform::Canvas rowCanvas(*rowBitmap);
    rowCanvas.font = target.font;
    rowCanvas.brush = target.brush;
    rowCanvas.pen = target.pen;
    // The row is drawn at the top of its bitmap and copied to its place, shifted left by the
    // sideways offset.
    draw(rowCanvas, {-offset, 0, std::max(right, rowBitmap->Width()), lineHeight_});
    target.Draw(0, y, *rowBitmap);
    return;
  }
  // Drawing a row may change the brush and font colour; they are restored for the next rows and
  // the fill below.
  const platform::Brush brush = target.brush;
  const platform::Colour font = target.font.colour;
  draw(target, {-offset, y, right, y + lineHeight_});
  target.brush = brush;
  target.font.colour = font;
}

// ---- Layout and appearance ----------------------------------------------------------------

void tvirtualbaselist::StorageEvent(uint8_t code) {
  // Only appearance changes concern the list.
  if (code != StorageEventAppearance) return;
  if (fitColumns_) {
    // Another font gives the columns other widths.
    MeasureColumns(count_);
    forceLayout_ = true;
    Realign();
    return;
  }
  // Without fitted columns the layout is redone only when the scheme's bar size changed.
  if (tvirtualcontrol* bar = ScrollBar(); bar && bar->Width() != Appearance().controlScrollBarSize) {
    forceLayout_ = true;
    Realign();
  }
}

// Without a scroll bar (no factory serves one) the rows still follow the new size.
bool tvirtualbaselist::CanRealign() const { return tvirtualcontrol::CanRealign(); }

void tvirtualbaselist::Realign() {
  if (!CanRealign()) return;
  const int32_t s = Appearance().controlScrollBarSize;
  // Fitted columns place both bars; otherwise the vertical bar fills the right edge.
  if (fitColumns_) PlaceBars(count_);
  else if (tvirtualcontrol* bar = ScrollBar()) bar->SetBoundsNoRepaint(ClientWidth() - s, 0, s, ClientHeight());
  Refresh();
}

void tvirtualbaselist::BeginUpdate() {
  tvirtualcontrol::BeginUpdate();
  if (tvirtualcontrol* bar = ScrollBar()) bar->BeginUpdate();
  if (tvirtualcontrol* side = SideBar()) side->BeginUpdate();
}

void tvirtualbaselist::EndUpdate() {
  tvirtualcontrol* bar = ScrollBar();
  tvirtualcontrol* side = SideBar();
  // The bars leave their update without repainting before the list's own EndUpdate, then are
  // invalidated once after it.
  if (bar) bar->FinishUpdate(false);
  if (side) side->FinishUpdate(false);
  tvirtualcontrol::EndUpdate();
  if (bar) bar->Invalidate();
  if (side) side->Invalidate();
}

void tvirtualbaselist::FireList(const ListEvent& event) {
  if (!event) return;
  // A failing handler is swallowed, so the list's state update still finishes.
  try {
    event(this);
  } catch (...) {
  }
}
