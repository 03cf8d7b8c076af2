// tvirtualmemo: the multi-line editor.
#include "toolkit/dlgmemo.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "foundation/programstate.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "toolkit/fontmap.h"
#include "toolkit/scheme.h"
#include "toolkit/scrollbar.h"
#include "translation/multilingual.h"

namespace {

// Measures with the control's own font map, or with the standard one when the control has none.
const tfontmap& MapOf(const tvirtualcontrol& c) {
  const tfontmap* map = c.Colors().fontMap;
  return map ? *map : StandardFontMap();
}

// Pixels left empty at the left and right of the text.
constexpr int32_t kMargin = 3;
// Rows moved per wheel notch; also the vertical bar's wheel step.
constexpr int32_t kWheelRows = 3;
// Room kept right of the longest row for the caret.
constexpr int32_t kCaretRoom = 2;

// CR LF, LF and CR each end a line.
std::vector<std::string> SplitLines(const std::string& text) {
  // Starts with one empty line, so the result is never empty: "" gives {""} and "a\r\nb\n" gives
  // {"a", "b", ""}. The memo relies on lines_ holding at least one line, as in SetCaret's clamp
  // and SelectAll.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR followed by LF counts as one break, not two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

tvirtualmemo::tvirtualmemo() {
  SetHeightMode(HeightMode::Fixed);
  SetCursorKind(CursorText);
  Behaviour().tabStop = true;
  Behaviour().editMenuAllowed = true;
}

tvirtualmemo::~tvirtualmemo() { Detach(); }

bool tvirtualmemo::Create(tformlink* form) {
  if (!tvirtualcontrol::Create(form)) return false;
  // The timer's ticks blink the caret. The bars need the form, so they are made only after the
  // base Create succeeds.
  SetTimer(500);
  vertical_ = MakeBar(true);
  horizontal_ = MakeBar(false);
  // Wrapped text never scrolls sideways, so the horizontal bar is hidden then.
  if (horizontal_) horizontal_->SetVisible(!wordWrap_);
  return true;
}

tvirtualscrollbar* tvirtualmemo::MakeBar(bool vertical) {
  auto* bar = NewControl<tvirtualscrollbar>(Form());
  if (!bar) return nullptr;
  bar->Attach(this, ControlAlignment::None);
  bar->SetVertical(vertical);
  // The memo takes the bars' input and hands it on, so a drag that leaves a bar stays its own.
  bar->SetInteractionFlags(0);
  bar->Behaviour().inheritState = true;
  bar->Behaviour().tabStop = false;
  bar->Behaviour().helpLine1 = RecordHelpText(vertical ? "Scroll text vertically" : "Scroll text horizontally");
  // A bar's move goes straight into the view: the vertical bar counts rows and the horizontal bar
  // counts pixels.
  bar->Events().OnChange = [this, vertical](tvirtualcontrol* sender) {
    const int32_t position = static_cast<tvirtualscrollbar*>(sender)->Position();
    if (vertical) topRow_ = position;
    else leftPx_ = position;
    Invalidate();
  };
  return bar;
}

void tvirtualmemo::SetText(const std::string& text) {
  // Caret, selection and view return to the top left; UpdateBars then fits the bars to the new
  // rows.
  lines_ = SplitLines(text);
  caret_ = anchor_ = {};
  topRow_ = leftPx_ = 0;
  UpdateBars();
  Invalidate();
}

std::string tvirtualmemo::GetText() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Lines are joined with CR LF whatever breaks came in, so "a\nb" comes back as "a\r\nb".
    if (i) text += "\r\n";
    text += lines_[i];
  }
  return text;
}

std::string tvirtualmemo::SelectedText() const {
  const Place s = SelectionStart(), e = SelectionEnd();
  const std::string& first = lines_[size_t(s.line)];
  if (s.line == e.line) return first.substr(size_t(s.column), size_t(e.column - s.column));
  std::string text = first.substr(size_t(s.column));
  for (int32_t l = s.line + 1; l < e.line; ++l) text += "\r\n" + lines_[size_t(l)];
  return text + "\r\n" + lines_[size_t(e.line)].substr(0, size_t(e.column));
}

void tvirtualmemo::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  // A sideways shift means nothing when wrapped. Realign then gives the vertical bar the full
  // height and refits the bars.
  leftPx_ = 0;
  if (horizontal_) horizontal_->SetVisible(!wrap);
  Realign();
  Invalidate();
}

void tvirtualmemo::SetCaret(int32_t line, int32_t column, bool extend) {
  // Both parts are clamped, so column 99 on "abc" becomes 3. Without extend the anchor follows the
  // caret and the selection is gone.
  caret_.line = std::clamp(line, 0, int32_t(lines_.size()) - 1);
  caret_.column = std::clamp(column, 0, int32_t(lines_[size_t(caret_.line)].size()));
  if (!extend) anchor_ = caret_;
  ScrollToCaret();
}

// ---- Editing ------------------------------------------------------------------------------

void tvirtualmemo::RemoveSelection() {
  if (!HasSelection()) return;
  const Place s = SelectionStart(), e = SelectionEnd();
  // The head of the first line is joined to the tail of the last, and the lines between are
  // erased. "abcd" and "efg" with a selection from (0,2) to (1,1) become "abfg".
  lines_[size_t(s.line)] = lines_[size_t(s.line)].substr(0, size_t(s.column)) + lines_[size_t(e.line)].substr(size_t(e.column));
  lines_.erase(lines_.begin() + s.line + 1, lines_.begin() + e.line + 1);
  caret_ = anchor_ = s;
}

// The inserted lines go in at once, so a long pasted text costs one move of the lines after it.
void tvirtualmemo::Insert(const std::string& text) {
  if (ReadOnly) return;
  RemoveSelection();
  std::vector<std::string> pieces = SplitLines(text);
  // For example, "x\ny" inserted at column 2 of "abcd" leaves "abx", adds "ycd" after it and puts
  // the caret on the next line at column 1.
  std::string& line = lines_[size_t(caret_.line)];
  const std::string rest = line.substr(size_t(caret_.column));
  line.erase(size_t(caret_.column));
  line += pieces.front();
  if (pieces.size() == 1) {
    caret_.column = int32_t(line.size());
    line += rest;
  } else {
    caret_.column = int32_t(pieces.back().size());
    pieces.back() += rest;
    lines_.insert(lines_.begin() + caret_.line + 1, std::make_move_iterator(pieces.begin() + 1),
                  std::make_move_iterator(pieces.end()));
    caret_.line += int32_t(pieces.size()) - 1;
  }
  anchor_ = caret_;
  Edited();
}

void tvirtualmemo::Backspace() {
  if (ReadOnly) return;
  if (HasSelection()) {
    RemoveSelection();
  } else if (caret_.column > 0) {
    lines_[size_t(caret_.line)].erase(size_t(caret_.column - 1), 1);
    --caret_.column;
  } else if (caret_.line > 0) {
    // At the start of a line that line joins the one above, and the caret lands where the upper
    // line used to end.
    caret_.column = int32_t(lines_[size_t(caret_.line - 1)].size());
    lines_[size_t(caret_.line - 1)] += lines_[size_t(caret_.line)];
    lines_.erase(lines_.begin() + caret_.line);
    --caret_.line;
  } else {
    return;
  }
  anchor_ = caret_;
  Edited();
}

void tvirtualmemo::DeleteForward() {
  if (ReadOnly) return;
  std::string& line = lines_[size_t(caret_.line)];
  if (HasSelection()) {
    RemoveSelection();
  } else if (caret_.column < int32_t(line.size())) {
    line.erase(size_t(caret_.column), 1);
  } else if (caret_.line + 1 < int32_t(lines_.size())) {
    // At the end of a line the next line is pulled up. At the very end of the text nothing changes
    // and no change is reported.
    line += lines_[size_t(caret_.line + 1)];
    lines_.erase(lines_.begin() + caret_.line + 1);
  } else {
    return;
  }
  anchor_ = caret_;
  Edited();
}

void tvirtualmemo::Edited() {
  // Each edit brings the caret into view before the change is reported.
  ScrollToCaret();
  Changed();
}

// ---- Edit commands ------------------------------------------------------------------------

bool tvirtualmemo::Cut() {
  // The selection is removed only after the clipboard has taken it, so a failed write loses
  // nothing.
  if (!CanCut() || !WriteClipboardText(SelectedText())) return false;
  RemoveSelection();
  Edited();
  return true;
}

bool tvirtualmemo::Copy() { return CanCopy() && WriteClipboardText(SelectedText()); }

bool tvirtualmemo::CopyAll() { return CanCopyAll() && WriteClipboardText(GetText()); }

bool tvirtualmemo::CanPaste() { return !ReadOnly && ClipboardOffersText(); }

bool tvirtualmemo::Paste() {
  if (!CanPaste()) return false;
  std::string clip;
  if (!ReadClipboardText(clip)) return false;
  // Insert replaces any selection and does nothing when read-only.
  Insert(clip);
  return true;
}

bool tvirtualmemo::DeleteSelection() {
  if (!CanDelete()) return false;
  RemoveSelection();
  Edited();
  return true;
}

bool tvirtualmemo::SelectAll() {
  if (!CanSelectAll()) return false;
  // The anchor goes to the very start and the caret to the end of the last line, so the view
  // scrolls to the bottom.
  anchor_ = {};
  caret_ = {int32_t(lines_.size()) - 1, int32_t(lines_.back().size())};
  ScrollToCaret();
  return true;
}

bool tvirtualmemo::UpperCase() {
  if (!CanUpperCase()) return false;
  TurnSelection(platform::Cp1252UpperCase);
  return true;
}

bool tvirtualmemo::LowerCase() {
  if (!CanLowerCase()) return false;
  TurnSelection(platform::Cp1252LowerCase);
  return true;
}

// Each line is turned only between the selection's columns on that line; lines wholly inside the
// selection are turned whole.
void tvirtualmemo::TurnSelection(std::string (*turn)(std::string_view)) {
  const Place from = SelectionStart(), to = SelectionEnd();
  for (int32_t line = from.line; line <= to.line; ++line) {
    std::string& text = lines_[size_t(line)];
    const size_t start = line == from.line ? size_t(from.column) : 0;
    const size_t end = line == to.line ? size_t(to.column) : text.size();
    if (end > start) text.replace(start, end - start, turn(std::string_view(text).substr(start, end - start)));
  }
  Edited();
}

uint16_t tvirtualmemo::ShortcutCommands() const {
  using C = EditMenuCommand;
  // The edit commands this control offers, one bit each.
  return EditMenuBit(C::Cut) | EditMenuBit(C::Copy) | EditMenuBit(C::CopyAll) | EditMenuBit(C::Paste) |
         EditMenuBit(C::Delete) | EditMenuBit(C::SelectAll) | EditMenuBit(C::UpperCase) | EditMenuBit(C::LowerCase);
}

// ---- Moving the caret ---------------------------------------------------------------------

// Without Shift, a selection collapses to the end the arrow points to.
void tvirtualmemo::MoveLeft(bool extend) {
  if (!extend && HasSelection()) {
    const Place s = SelectionStart();
    SetCaret(s.line, s.column);
  } else if (caret_.column > 0) {
    SetCaret(caret_.line, caret_.column - 1, extend);
  } else if (caret_.line > 0) {
    // At the start of a line the caret moves to the end of the line above.
    SetCaret(caret_.line - 1, int32_t(lines_[size_t(caret_.line - 1)].size()), extend);
  }
}

void tvirtualmemo::MoveRight(bool extend) {
  if (!extend && HasSelection()) {
    const Place e = SelectionEnd();
    SetCaret(e.line, e.column);
  } else if (caret_.column < int32_t(lines_[size_t(caret_.line)].size())) {
    SetCaret(caret_.line, caret_.column + 1, extend);
  } else if (caret_.line + 1 < int32_t(lines_.size())) {
    // At the end of a line the caret moves to the start of the next.
    SetCaret(caret_.line + 1, 0, extend);
  }
}

void tvirtualmemo::MoveHome(bool extend) {
  // Home and End work on the screen row, not the whole line, so with wrapping they stop at the
  // row's ends.
  const std::vector<Row> rows = Rows();
  SetCaret(caret_.line, rows[size_t(CaretRow(rows))].start, extend);
}

void tvirtualmemo::MoveEnd(bool extend) {
  const std::vector<Row> rows = Rows();
  const Row& r = rows[size_t(CaretRow(rows))];
  SetCaret(caret_.line, r.start + r.length, extend);
}

// The page keys scroll the view by a page and take the caret along, so it keeps its place on
// the screen.
void tvirtualmemo::PageUp(bool extend) {
  // A page is one row less than the view, but at least 1. SetTopRow clamps the new top and
  // MoveRows keeps the caret within the first and last rows.
  const int32_t page = std::max(VisibleRows() - 1, 1);
  SetTopRow(topRow_ - page);
  MoveRows(-page, extend);
}

void tvirtualmemo::PageDown(bool extend) {
  const int32_t page = std::max(VisibleRows() - 1, 1);
  SetTopRow(topRow_ + page);
  MoveRows(page, extend);
}

// Up and down keep the caret's distance from the row's start as near as the characters allow;
// a move past the first or last row stops there.
void tvirtualmemo::MoveRows(int32_t delta, bool extend) {
  const std::vector<Row> rows = Rows();
  const int32_t from = CaretRow(rows);
  const int32_t to = std::clamp(from + delta, 0, int32_t(rows.size()) - 1);
  if (to == from) return;
  const Row& r = rows[size_t(from)];
  // x is the caret's pixel distance from its row's start. The target column is the first whose
  // character's midpoint reaches x: with 6-pixel characters and x = 10, the midpoint of the third
  // character (12 + 3) is the first to reach 10, so the caret goes two characters in.
  const int32_t x = TextWidth(lines_[size_t(r.line)], r.start, caret_.column - r.start);
  const Row& target = rows[size_t(to)];
  const std::string& text = lines_[size_t(target.line)];
  int32_t column = target.start, width = 0;
  const tfontmap& map = MapOf(*this);
  while (column < target.start + target.length) {
    const int32_t w = map.Width(uint8_t(text[size_t(column)]));
    if (width + w / 2 >= x) break;
    width += w;
    ++column;
  }
  SetCaret(target.line, column, extend);
}

// ---- Rows and the view --------------------------------------------------------------------

int32_t tvirtualmemo::TextWidth(const std::string& line, int32_t from, int32_t count) const {
  const tfontmap& map = MapOf(*this);
  int32_t width = 0;
  // Stops at the line's end, so a count past it measures only the characters that exist.
  for (int32_t i = from; i < from + count && i < int32_t(line.size()); ++i) width += map.Width(uint8_t(line[size_t(i)]));
  return width;
}

// At least 1, so VisibleRows and PlaceAt never divide by zero.
int32_t tvirtualmemo::RowHeight() const { return std::max<int32_t>(MapOf(*this).MaxHeight(), 1); }

int32_t tvirtualmemo::ViewWidth() const {
  const int32_t bar = vertical_ ? Appearance().controlScrollBarSize : 0;
  // The width less the vertical bar and a margin on each side, never under 8, so wrapping always
  // has some width.
  return std::max(ClientWidth() - bar - 2 * kMargin, 8);
}

int32_t tvirtualmemo::ViewHeight() const {
  // The horizontal bar takes room only when it is shown, which is only without wrapping.
  const int32_t bar = horizontal_ && !wordWrap_ ? Appearance().controlScrollBarSize : 0;
  return std::max(ClientHeight() - bar, 0);
}

int32_t tvirtualmemo::VisibleRows() const { return std::max(ViewHeight() / RowHeight(), 1); }

// A row is the part of a line drawn on one screen line. Without wrapping, or for an empty line,
// each line is one row.
std::vector<tvirtualmemo::Row> tvirtualmemo::Rows() {
  std::vector<Row> rows;
  const int32_t width = ViewWidth();
  const tfontmap& map = MapOf(*this);
  for (int32_t l = 0; l < int32_t(lines_.size()); ++l) {
    const std::string& text = lines_[size_t(l)];
    const int32_t n = int32_t(text.size());
    if (!wordWrap_ || n == 0) {
      rows.push_back({l, 0, n});
      continue;
    }
    int32_t start = 0;
    while (start < n) {
      int32_t end = start, used = 0, lastBlank = -1;
      while (end < n) {
        const int32_t w = map.Width(uint8_t(text[size_t(end)]));
        // A row takes at least one character, even one wider than the view, so the loop always
        // advances.
        if (used + w > width && end > start) break;
        used += w;
        if (text[size_t(end)] == ' ') lastBlank = end;
        ++end;
      }
      // Break after the last blank of the row when the line goes on.
      if (end < n && lastBlank >= start) end = lastBlank + 1;
      // For example, with 6-pixel characters and a width of 30, "aa bbbb" fills five characters
      // and then breaks after the blank, giving the rows "aa " and "bbbb".
      rows.push_back({l, start, end - start});
      start = end;
    }
  }
  return rows;
}

int32_t tvirtualmemo::CaretRow(const std::vector<Row>& rows) const {
  // Finds the row whose span holds the caret's column. A column at a row's end belongs to the
  // line's next row, or to the last row when the caret is at the line's end; the answer is 0 if no
  // row matches.
  int32_t found = 0;
  for (int32_t i = 0; i < int32_t(rows.size()); ++i) {
    const Row& r = rows[size_t(i)];
    if (r.line != caret_.line) continue;
    found = i;
    if (caret_.column < r.start + r.length) break;
  }
  return found;
}

// The view stays inside the text: the top row and the sideways shift are clamped to what the
// rows need, and the bars show the same.
void tvirtualmemo::UpdateBars() {
  const std::vector<Row> rows = Rows();
  // The top row may go no further than the point where the last row sits at the bottom of the
  // view.
  const int32_t maxTop = std::max(int32_t(rows.size()) - VisibleRows(), 0);
  int32_t longest = 0;
  if (!wordWrap_)
    for (const std::string& line : lines_) longest = std::max(longest, TextWidth(line, 0, int32_t(line.size())));
  // The sideways shift may go as far as the longest line plus the caret room, less the view width.
  const int32_t maxLeft = wordWrap_ ? 0 : std::max(longest + kCaretRoom - ViewWidth(), 0);
  topRow_ = std::clamp(topRow_, 0, maxTop);
  leftPx_ = std::clamp(leftPx_, 0, maxLeft);
  if (vertical_) {
    vertical_->SetScrollRange(0, maxTop, topRow_);
    vertical_->SetScrollSteps(1, std::max(VisibleRows() - 1, 1), kWheelRows);
  }
  if (horizontal_) {
    // Horizontal steps are the font's widest character, and a page is the view less one such step.
    const int32_t unit = std::max<int32_t>(MapOf(*this).MaxWidth(), 1);
    horizontal_->SetScrollRange(0, maxLeft, leftPx_);
    horizontal_->SetScrollSteps(unit, std::max(ViewWidth() - unit, unit), unit);
  }
}

void tvirtualmemo::SetTopRow(int32_t row) {
  // Any row may be passed in; UpdateBars clamps it.
  topRow_ = row;
  UpdateBars();
  Invalidate();
}

void tvirtualmemo::ScrollToCaret() {
  const std::vector<Row> rows = Rows();
  const int32_t row = CaretRow(rows);
  const int32_t visible = VisibleRows();
  // Vertically the view moves only as far as needed to bring the caret's row in.
  if (row < topRow_) topRow_ = row;
  if (row >= topRow_ + visible) topRow_ = row - visible + 1;
  if (!wordWrap_) {
    const int32_t x = TextWidth(lines_[size_t(caret_.line)], 0, caret_.column);
    const int32_t view = ViewWidth();
    // Sideways the view jumps a third of its width past the caret, so typing does not scroll on
    // every character. With a view of 300, the caret at 400 and shift 0, the shift becomes 200;
    // moving the caret back to 50 then sets the shift to 0.
    if (x < leftPx_) leftPx_ = std::max(x - view / 3, 0);
    if (x > leftPx_ + view - kCaretRoom) leftPx_ = x - view + view / 3;
  }
  UpdateBars();
  // After a move the caret shows at once rather than waiting for the next blink.
  caretShown_ = true;
  Invalidate();
}

void tvirtualmemo::Realign() {
  if (!CanRealign()) return;
  const int32_t s = Appearance().controlScrollBarSize;
  const int32_t cw = ClientWidth(), ch = ClientHeight();
  // The vertical bar runs the full height when wrapping and otherwise stops above the horizontal
  // bar. The horizontal bar stops short of the vertical one.
  if (vertical_) vertical_->SetBoundsNoRepaint(cw - s, 0, s, wordWrap_ ? ch : ch - s);
  if (horizontal_) horizontal_->SetBoundsNoRepaint(0, ch - s, cw - s, s);
  UpdateBars();
}

// ---- Input --------------------------------------------------------------------------------

tvirtualmemo::Place tvirtualmemo::PlaceAt(platform::Point p) {
  const std::vector<Row> rows = Rows();
  const int32_t h = RowHeight();
  // Above the view counts as the rows before it, so a drag upwards scrolls back.
  const int32_t offset = p.y < 0 ? (p.y - h + 1) / h : p.y / h;
  // The offset rounds downward: with rows 16 high, y = -1 gives -1 where plain division would give
  // 0. The index is then clamped to the rows.
  const int32_t index = std::clamp(topRow_ + offset, 0, int32_t(rows.size()) - 1);
  const Row& r = rows[size_t(index)];
  const std::string& text = lines_[size_t(r.line)];
  const tfontmap& map = MapOf(*this);
  // The pointer's x becomes text pixels: the margin is taken off and, without wrapping, the
  // sideways shift is added. A character is passed once x reaches its midpoint, giving the nearest
  // boundary.
  int32_t x = p.x - kMargin + (wordWrap_ ? 0 : leftPx_), column = r.start;
  while (column < r.start + r.length) {
    const int32_t w = map.Width(uint8_t(text[size_t(column)]));
    if (x < w / 2) break;
    x -= w;
    ++column;
  }
  return {r.line, column};
}

tvirtualcontrol* tvirtualmemo::BarAt(platform::Point p) const {
  // Only visible bars count, each tested against its own bounds.
  for (tvirtualcontrol* bar : {static_cast<tvirtualcontrol*>(vertical_), static_cast<tvirtualcontrol*>(horizontal_)}) {
    if (!bar || !bar->Visible()) continue;
    const platform::Rect area{bar->Left(), bar->Top(), bar->Left() + bar->Width(), bar->Top() + bar->Height()};
    if (area.Contains(p.x, p.y)) return bar;
  }
  return nullptr;
}

void tvirtualmemo::HandleInput(tformlink* form) {
  if (!form) return;
  const FormInput& in = form->Input();
  const bool extend = in.shift & platform::kShift;
  if (in.source == FormInput::Mouse) {
    const platform::Point p = PointerClient();
    // A press on a bar captures it, and every mouse event up to the release then goes to that bar,
    // even one outside it.
    if (in.phase == FormInput::Press) captured_ = BarAt(p);
    if (captured_) {
      captured_->HandleInput(form);
      if (in.phase == FormInput::Release) captured_ = nullptr;
      return;
    }
    // Button 0 places the caret, and Shift extends the selection; moves while the button is held
    // extend it further. Releasing button 2 opens the edit menu.
    if (in.phase == FormInput::Press && in.buttonOrKey == 0) {
      const Place at = PlaceAt(p);
      SetCaret(at.line, at.column, extend);
      selecting_ = true;
    } else if (in.phase == FormInput::Move && in.held && selecting_) {
      const Place at = PlaceAt(p);
      SetCaret(at.line, at.column, true);
    } else if (in.phase == FormInput::Release) {
      selecting_ = false;
      if (in.buttonOrKey == 2) PopupEditMenu();
    }
  } else if (in.phase == FormInput::Press && in.source == FormInput::KeyPress) {
    const unsigned char c = in.buttonOrKey;
    // Tab and characters from 32 up are typed; other control characters are left to the key-down
    // handling.
    if (c == 9 || c >= 32) Insert(std::string(1, char(c)));
  } else if (in.phase == FormInput::Press && in.source == FormInput::KeyDown) {
    switch (platform::KeyOf(in.buttonOrKey)) {
      case platform::Key::Backspace: Backspace(); break;
      case platform::Key::Enter: Insert("\n"); break;
      case platform::Key::PageUp: PageUp(extend); break;
      case platform::Key::PageDown: PageDown(extend); break;
      case platform::Key::End: MoveEnd(extend); break;
      case platform::Key::Home: MoveHome(extend); break;
      case platform::Key::Left: MoveLeft(extend); break;
      case platform::Key::Up: MoveUp(extend); break;
      case platform::Key::Right: MoveRight(extend); break;
      case platform::Key::Down: MoveDown(extend); break;
      case platform::Key::Delete: DeleteForward(); break;
      default: break;
    }
  }
  // The base handling runs for every input, after the memo's own.
  tvirtualcontrol::HandleInput(form);
}

void tvirtualmemo::HeldRepeat() {
  if (captured_) {
    captured_->HeldRepeat();
  } else if (selecting_ && Form() && Form()->Input().held) {
    // With the button held, the selection keeps following the pointer. PlaceAt reads a point above
    // or below the view as rows beyond it, so SetCaret scrolls the view.
    const Place at = PlaceAt(PointerClient());
    SetCaret(at.line, at.column, true);
  }
}

void tvirtualmemo::MouseWheel() {
  tvirtualcontrol::MouseWheel();
  if (!Form()) return;
  FormInput& in = Form()->EditInput();
  // Only whole notches scroll, and the fraction stays in the input for later events: 1.4 steps
  // scroll 3 rows up and leave 0.4.
  const double whole = std::round(in.wheelSteps);
  in.wheelSteps -= whole;
  const int32_t notches = static_cast<int32_t>(whole);
  if (notches != 0) SetTopRow(topRow_ - notches * kWheelRows);
}

void tvirtualmemo::TimerTick() {
  // The caret blinks only while the control has the focus and AppState is 0.
  if (AppState != 0 || !IsFocused()) return;
  caretShown_ = !caretShown_;
  Invalidate();
}

// ---- Painting -----------------------------------------------------------------------------

void tvirtualmemo::PaintContent(platform::Canvas& canvas) {
  // The canvas arrives holding the background and text colours; they are kept to restore after
  // each selected band.
  const platform::Colour background = canvas.brush.colour, font = canvas.font.colour;
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.FillRect(GetClientRect());
  // Text is drawn with a clear brush over the background just filled.
  canvas.brush.style = platform::BrushStyle::Clear;
  const std::vector<Row> rows = Rows();
  const int32_t h = RowHeight();
  const int32_t x0 = kMargin - (wordWrap_ ? 0 : leftPx_);
  const int32_t bottom = ViewHeight();
  // Text is clipped to the area between the margins and above the horizontal bar.
  const platform::Rect clip{kMargin, 0, kMargin + ViewWidth(), bottom};
  const int32_t caretRow = CaretRow(rows);
  const Place s = SelectionStart(), e = SelectionEnd();
  const int32_t breakMark = MapOf(*this).Width(' ');
  // Rows are drawn from the top row down until the view's height is filled.
  for (int32_t i = topRow_, y = 0; i < int32_t(rows.size()) && y < bottom; ++i, y += h) {
    const Row& r = rows[size_t(i)];
    const std::string& text = lines_[size_t(r.line)];
    const std::string_view piece = std::string_view(text).substr(size_t(r.start), size_t(r.length));
    canvas.TextRect(clip, x0, y, piece);
    if (HasSelection() && r.line >= s.line && r.line <= e.line) {
      // The selected part of the row, and a blank's width for a line break inside the selection.
      const int32_t from = std::max(r.line == s.line ? s.column : 0, r.start);
      const int32_t to = std::min(r.line == e.line ? e.column : int32_t(text.size()), r.start + r.length);
      // lineBreak holds only on a row that ends its line inside the selection, so a selected empty
      // line still shows a band one blank wide.
      const bool lineBreak = r.line < e.line && r.start + r.length == int32_t(text.size());
      const int32_t left = x0 + TextWidth(text, r.start, from - r.start);
      const int32_t right = x0 + TextWidth(text, r.start, to - r.start) + (lineBreak ? breakMark : 0);
      const platform::Rect band{std::max(left, clip.left), y, std::min(right, clip.right), std::min(y + h, bottom)};
      if (from <= to && band.left < band.right) {
        canvas.brush.colour = Colors().highlight;
        canvas.brush.style = platform::BrushStyle::Solid;
        canvas.FillRect(band);
        canvas.brush.style = platform::BrushStyle::Clear;
        canvas.font.colour = Colors().fontHighlight;
        // The selected characters are drawn again in the highlight text colour, clipped to the
        // band, and then the colours are restored.
        canvas.TextRect(band, left, y, std::string_view(text).substr(size_t(from), size_t(to - from)));
        canvas.brush.colour = background;
        canvas.font.colour = font;
      }
    }
    if (i == caretRow && caretShown_ && IsFocused()) {
      // The caret is a vertical line one row high at its pixel offset in the row, drawn in the
      // restored text colour.
      const int32_t x = x0 + TextWidth(text, r.start, caret_.column - r.start);
      canvas.pen.colour = canvas.font.colour;
      canvas.MoveTo(x, y);
      canvas.LineTo(x, y + h);
    }
  }
}
