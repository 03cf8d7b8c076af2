// Line-by-line reading of the text picture forms (XBM, Netpbm headers): a line ends at a CR
// or LF, and the whole run of CR and LF bytes after it is stepped over, so empty lines never
// show up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace imaging {

class TextLines {
 public:
  explicit TextLines(std::string_view text, size_t start = 0) : text_(text), pos_(start) {}
  // The next line without its line break; false at the end of the text.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    size_t stop = text_.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) stop = text_.size();
    line = text_.substr(start, stop - start);
    lineStart_ = start;
    pos_ = stop;
    while (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n')) ++pos_;
    return true;
  }
  // Where the next line starts, and where the last one returned started.
  size_t Position() const { return pos_; }
  size_t LineStart() const { return lineStart_; }

 private:
  std::string_view text_;
  size_t pos_;
  size_t lineStart_ = 0;
};

// Decimal numbers in a piece of text: runs of digits, anything else separating them. Only the
// last five digits of a run count and a value is capped at 65535, as the picture headers and
// samples never need more. Next gives the numbers in order, with the offset just past each.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text, size_t start = 0) : text_(text), pos_(start) {}
  bool Next(int32_t& value) {
    while (pos_ < text_.size() && !IsDigit(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    start_ = start;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    int32_t v = 0;
    for (size_t i = pos_ - start > 5 ? pos_ - 5 : start; i < pos_; ++i) v = v * 10 + (text_[i] - '0');
    value = v > 65535 ? 65535 : v;
    return true;
  }
  size_t Position() const { return pos_; }
  // Where the number Next gave last begins.
  size_t Start() const { return start_; }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  std::string_view text_;
  size_t pos_;
  size_t start_ = 0;
};

}  // namespace imaging
