// tvirtualmemo: the multi-line editor.
#include "toolkit/dlgmemo.h"

#include <algorithm>

#include "foundation/programstate.h"
#include "platform/keys.h"
#include "toolkit/fontmap.h"
#include "toolkit/scheme.h"

namespace {

const tfontmap& MapOf(const tvirtualcontrol& c) {
  const tfontmap* map = c.Colors().fontMap;
  return map ? *map : StandardFontMap();
}

constexpr int32_t kMargin = 3;

}  // namespace

tvirtualmemo::tvirtualmemo() {
  SetHeightMode(HeightMode::Fixed);
  SetCursorKind(CursorText);
  Behaviour().tabStop = true;
}

tvirtualmemo::~tvirtualmemo() { Detach(); }

bool tvirtualmemo::Create(tformlink* form) {
  if (!tvirtualcontrol::Create(form)) return false;
  SetTimer(500);
  return true;
}

void tvirtualmemo::SetText(const std::string& text) {
  lines_.assign(1, std::string());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines_.emplace_back();
    } else {
      lines_.back() += c;
    }
  }
  line_ = column_ = topRow_ = leftPx_ = 0;
  Invalidate();
}

std::string tvirtualmemo::GetText() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) text += "\r\n";
    text += lines_[i];
  }
  return text;
}

void tvirtualmemo::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  leftPx_ = 0;
  Invalidate();
}

void tvirtualmemo::SetCaret(int32_t line, int32_t column) {
  line_ = std::clamp(line, 0, int32_t(lines_.size()) - 1);
  column_ = std::clamp(column, 0, int32_t(lines_[size_t(line_)].size()));
  ScrollToCaret();
}

void tvirtualmemo::Insert(const std::string& text) {
  if (ReadOnly) return;
  for (const char c : text) {
    std::string& line = lines_[size_t(line_)];
    if (c == '\n' || c == '\r') {
      std::string rest = line.substr(size_t(column_));
      line.erase(size_t(column_));
      lines_.insert(lines_.begin() + line_ + 1, rest);
      ++line_;
      column_ = 0;
    } else {
      line.insert(size_t(column_), 1, c);
      ++column_;
    }
  }
  Edited();
}

void tvirtualmemo::Backspace() {
  if (ReadOnly) return;
  if (column_ > 0) {
    lines_[size_t(line_)].erase(size_t(column_ - 1), 1);
    --column_;
  } else if (line_ > 0) {
    column_ = int32_t(lines_[size_t(line_ - 1)].size());
    lines_[size_t(line_ - 1)] += lines_[size_t(line_)];
    lines_.erase(lines_.begin() + line_);
    --line_;
  } else {
    return;
  }
  Edited();
}

void tvirtualmemo::DeleteForward() {
  if (ReadOnly) return;
  std::string& line = lines_[size_t(line_)];
  if (column_ < int32_t(line.size())) {
    line.erase(size_t(column_), 1);
  } else if (line_ + 1 < int32_t(lines_.size())) {
    line += lines_[size_t(line_ + 1)];
    lines_.erase(lines_.begin() + line_ + 1);
  } else {
    return;
  }
  Edited();
}

void tvirtualmemo::MoveLeft() {
  if (column_ > 0) SetCaret(line_, column_ - 1);
  else if (line_ > 0) SetCaret(line_ - 1, int32_t(lines_[size_t(line_ - 1)].size()));
}

void tvirtualmemo::MoveRight() {
  if (column_ < int32_t(lines_[size_t(line_)].size())) SetCaret(line_, column_ + 1);
  else if (line_ + 1 < int32_t(lines_.size())) SetCaret(line_ + 1, 0);
}

void tvirtualmemo::MoveHome() {
  const std::vector<Row> rows = Rows();
  SetCaret(line_, rows[size_t(CaretRow(rows))].start);
}

void tvirtualmemo::MoveEnd() {
  const std::vector<Row> rows = Rows();
  const Row& r = rows[size_t(CaretRow(rows))];
  SetCaret(line_, r.start + r.length);
}

void tvirtualmemo::MoveRows(int32_t delta) {
  const std::vector<Row> rows = Rows();
  const int32_t from = CaretRow(rows);
  const int32_t to = from + delta;
  if (to < 0 || to >= int32_t(rows.size())) return;
  const Row& r = rows[size_t(from)];
  const int32_t x = TextWidth(lines_[size_t(r.line)], r.start, column_ - r.start);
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
  SetCaret(target.line, column);
}

int32_t tvirtualmemo::TextWidth(const std::string& line, int32_t from, int32_t count) const {
  const tfontmap& map = MapOf(*this);
  int32_t width = 0;
  for (int32_t i = from; i < from + count && i < int32_t(line.size()); ++i) width += map.Width(uint8_t(line[size_t(i)]));
  return width;
}

int32_t tvirtualmemo::RowHeight() const { return std::max<int32_t>(MapOf(*this).MaxHeight(), 1); }

std::vector<tvirtualmemo::Row> tvirtualmemo::Rows() {
  std::vector<Row> rows;
  const int32_t width = std::max(ClientWidth() - 2 * kMargin, 8);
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
        if (used + w > width && end > start) break;
        used += w;
        if (text[size_t(end)] == ' ') lastBlank = end;
        ++end;
      }
      // Break after the last blank of the row when the line goes on.
      if (end < n && lastBlank >= start) end = lastBlank + 1;
      rows.push_back({l, start, end - start});
      start = end;
    }
  }
  return rows;
}

int32_t tvirtualmemo::CaretRow(const std::vector<Row>& rows) const {
  int32_t found = 0;
  for (int32_t i = 0; i < int32_t(rows.size()); ++i) {
    const Row& r = rows[size_t(i)];
    if (r.line != line_) continue;
    found = i;
    if (column_ < r.start + r.length) break;
  }
  return found;
}

void tvirtualmemo::ScrollToCaret() {
  const std::vector<Row> rows = Rows();
  const int32_t row = CaretRow(rows);
  const int32_t visible = std::max(ClientHeight() / RowHeight(), 1);
  if (row < topRow_) topRow_ = row;
  if (row >= topRow_ + visible) topRow_ = row - visible + 1;
  if (!wordWrap_) {
    const int32_t x = TextWidth(lines_[size_t(line_)], 0, column_);
    const int32_t view = std::max(ClientWidth() - 2 * kMargin, 8);
    if (x < leftPx_) leftPx_ = std::max(x - view / 3, 0);
    if (x > leftPx_ + view - 2) leftPx_ = x - view + view / 3;
  }
  caretShown_ = true;
  Invalidate();
}

void tvirtualmemo::Edited() {
  ScrollToCaret();
  Changed();
}

void tvirtualmemo::ClickAt(platform::Point p) {
  const std::vector<Row> rows = Rows();
  const int32_t index = std::clamp(topRow_ + p.y / RowHeight(), 0, int32_t(rows.size()) - 1);
  const Row& r = rows[size_t(index)];
  const std::string& text = lines_[size_t(r.line)];
  const tfontmap& map = MapOf(*this);
  int32_t x = p.x - kMargin + (wordWrap_ ? 0 : leftPx_), column = r.start;
  while (column < r.start + r.length) {
    const int32_t w = map.Width(uint8_t(text[size_t(column)]));
    if (x < w / 2) break;
    x -= w;
    ++column;
  }
  SetCaret(r.line, column);
}

void tvirtualmemo::HandleInput(tformlink* form) {
  if (!form) return;
  const FormInput& in = form->Input();
  if (in.phase == FormInput::Press && in.source == FormInput::KeyPress) {
    const unsigned char c = in.buttonOrKey;
    if (c == 9 || c >= 32) Insert(std::string(1, char(c)));
  } else if (in.phase == FormInput::Press && in.source == FormInput::KeyDown) {
    switch (platform::KeyOf(in.buttonOrKey)) {
      case platform::Key::Backspace: Backspace(); break;
      case platform::Key::Enter: Insert("\n"); break;
      case platform::Key::End: MoveEnd(); break;
      case platform::Key::Home: MoveHome(); break;
      case platform::Key::Left: MoveLeft(); break;
      case platform::Key::Up: MoveUp(); break;
      case platform::Key::Right: MoveRight(); break;
      case platform::Key::Down: MoveDown(); break;
      case platform::Key::Delete: DeleteForward(); break;
      default: break;
    }
  } else if (in.source == FormInput::Mouse && in.phase == FormInput::Press && in.buttonOrKey == 0) {
    const platform::Point p = PointerClient();
    ClickAt(p);
  }
  tvirtualcontrol::HandleInput(form);
}

void tvirtualmemo::TimerTick() {
  if (AppState != 0 || !IsFocused()) return;
  caretShown_ = !caretShown_;
  Invalidate();
}

void tvirtualmemo::PaintContent(platform::Canvas& canvas) {
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.FillRect(GetClientRect());
  canvas.brush.style = platform::BrushStyle::Clear;
  const std::vector<Row> rows = Rows();
  const int32_t h = RowHeight();
  const int32_t shift = wordWrap_ ? 0 : leftPx_;
  const platform::Rect clip{kMargin, 0, std::max(ClientWidth() - kMargin, kMargin), ClientHeight()};
  const int32_t caretRow = CaretRow(rows);
  for (int32_t i = topRow_, y = 0; i < int32_t(rows.size()) && y < ClientHeight(); ++i, y += h) {
    const Row& r = rows[size_t(i)];
    const std::string& text = lines_[size_t(r.line)];
    canvas.TextRect(clip, kMargin - shift, y, std::string_view(text).substr(size_t(r.start), size_t(r.length)));
    if (i == caretRow && caretShown_ && IsFocused()) {
      const int32_t x = kMargin - shift + TextWidth(text, r.start, column_ - r.start);
      canvas.pen.colour = canvas.font.colour;
      canvas.MoveTo(x, y);
      canvas.LineTo(x, y + h);
    }
  }
}
