// XBM reading and writing.
#include "imaging/xbm.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "platform/text.h"
#include "imaging/textlines.h"
#include "imaging/whitepicture.h"

namespace xbm {
namespace {

using platform::Bitmap24;

// Only the first prefix.size() characters are compared, so a text shorter than the prefix never
// matches.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The size after the name: blanks, an optional sign and digits, trailing blanks. Empty when
// the text is not an integer; values beyond any budget are kept large rather than wrapped.
std::optional<int64_t> SizeText(std::string_view text) {
  // Only spaces and tabs count as blanks; a lone sign or an all-blank text leaves nothing and
  // yields empty.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Growth stops once the value reaches 2^40, so a number of any length cannot overflow but
    // still exceeds any pixel budget; the later characters are still checked as digits.
    if (value < (int64_t(1) << 40)) value = value * 10 + (c - '0');
  }
  // A negative size is returned as given; Decode clamps it to 0 and then rejects it as below 1.
  return negative ? -value : value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // A character that is no hex digit reads as 0 rather than failing, so a malformed byte still
  // yields a value.
  return 0;
}

// Fills rows from the top, a byte's bits lowest first; a byte's bits past a row's end are
// dropped so the next row starts with a new byte.
class BitSink {
 public:
  explicit BitSink(Bitmap24& picture) : picture_(picture) {}
  // Checked before every byte, so PutByte never asks for a scan line below the last row.
  bool Full() const { return y_ >= picture_.Height(); }
  void PutByte(unsigned byte) {
    uint8_t* row = picture_.ScanLine(y_);
    for (int bit = 0; bit < 8; ++bit) {
      // A set bit blackens the pixel; a clear bit leaves the white from StartWhitePicture.
      if (byte >> bit & 1) {
        uint8_t* p = row + size_t(x_) * 3;
        p[0] = p[1] = p[2] = 0;
      }
      // With a width of 10, the first byte fills x 0–7 and the second fills x 8–9 and returns,
      // dropping its other six bits.
      if (++x_ == picture_.Width()) {
        x_ = 0;
        ++y_;
        return;
      }
    }
  }

 private:
  Bitmap24& picture_;
  int x_ = 0;
  int y_ = 0;
};

// Every "x" starts a byte of the two characters after it; a character that is no hex digit
// counts as 0.
void ReadHexBytes(std::string_view part, BitSink& sink) {
  // Once the picture is full, any further bytes are ignored.
  for (size_t i = 0; i < part.size() && !sink.Full(); ++i) {
    if (part[i] != 'x' && part[i] != 'X') continue;
    // A digit missing at the end of the part counts as 0, so "0x4" at the end gives 0x40.
    const int hi = i + 1 < part.size() ? HexDigit(part[i + 1]) : 0;
    const int lo = i + 2 < part.size() ? HexDigit(part[i + 2]) : 0;
    sink.PutByte(unsigned(hi * 16 + lo));
    // Together with the loop's ++i, this steps past both digit characters.
    i += 2;
  }
}

// An X10 bitmap declares its data as 16-bit words, "static short name_bits[]" or "static
// unsigned short ...": a word before the array's name says so, the name itself may hold
// anything.
bool DeclaresWords(std::string_view upper) {
  // Only the text before the first '[', '=' or '{' is looked at, so bytes on the same line cannot
  // count as type words.
  upper = upper.substr(0, upper.find_first_of("[={"));
  const auto inWord = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
  bool afterShort = false;
  for (size_t i = 0; i < upper.size();) {
    if (!inWord(upper[i])) {
      ++i;
      continue;
    }
    // A word must follow SHORT, so "static char short[]" (SHORT being the name) is no X10 bitmap,
    // and neither is "SHORT_BITS", a single word.
    if (afterShort) return true;
    const size_t start = i;
    while (i < upper.size() && inWord(upper[i])) ++i;
    afterShort = upper.substr(start, i - start) == "SHORT";
  }
  return false;
}

}  // namespace

bool Decode(std::string_view text, Bitmap24& picture, std::string& error, size_t* end,
            const imaging::PercentReport& report) {
  // The error is preset and cleared only on success.
  error = "Unknown format";
  // This covers the failure paths; on success end is set again to where the bytes stopped.
  if (end) *end = text.size();
  imaging::TextLines lines(text);
  std::string_view line;
  int64_t width = -1;
  int64_t height = -1;
  size_t bitsStart = 0;
  bool header = false, words = false;
  while (lines.Next(line)) {
    const std::string upper = platform::AsciiUpperCase(line);
    if (StartsWith(upper, "#DEFINE")) {
      size_t at = upper.find("_WIDTH");
      // Only the first definition of each size counts.
      if (at != std::string::npos && width < 0) {
        // Skips "_WIDTH", so "#define a_width 16" leaves " 16".
        const auto value = SizeText(std::string_view(upper).substr(at + 6));
        if (!value) return false;
        width = *value < 0 ? 0 : *value;
        continue;
      }
      at = upper.find("_HEIGHT");
      if (at != std::string::npos && height < 0) {
        const auto value = SizeText(std::string_view(upper).substr(at + 7));
        if (!value) return false;
        height = *value < 0 ? 0 : *value;
        // The byte pass starts after the height line, so it reads the "static" line again and
        // finds its '{'.
        bitsStart = lines.Position();
        continue;
      }
    }
    // A "static" line counts only after both sizes, and the first one ends the header scan.
    if (width >= 0 && height >= 0 && StartsWith(upper, "STATIC")) {
      header = true;
      words = DeclaresWords(upper);
      break;
    }
  }
  if (!header) return false;
  if (words) {
    error = kX10NotRead;
    return false;
  }
  if (width < 1 || height < 1) {
    error = "Index out of range";
    return false;
  }
  // The sizes are clamped before narrowing so the cast is defined; StartWhitePicture refuses any
  // size beyond the budget.
  if (!imaging::StartWhitePicture(static_cast<int>(std::min<int64_t>(width, INT32_MAX)),
                                  static_cast<int>(std::min<int64_t>(height, INT32_MAX)), picture, error))
    return false;
  BitSink sink(picture);
  imaging::TextLines bits(text, bitsStart);
  bool opened = false;
  int64_t lineCount = 0;
  while (!sink.Full() && bits.Next(line)) {
    if (++lineCount % 40 == 0)
      imaging::ReportPercent(report, imaging::PercentOf(int64_t(bits.Position()), int64_t(text.size())));
    std::string_view part = line;
    // Lines before the '{' are skipped, and the text up to and including the brace is dropped.
    if (!opened) {
      const size_t brace = part.find('{');
      if (brace == std::string_view::npos) continue;
      part.remove_prefix(brace + 1);
      opened = true;
    }
    const size_t close = part.find('}');
    if (close != std::string_view::npos) part = part.substr(0, close);
    ReadHexBytes(part, sink);
    // Text after the '}' is not read.
    if (close != std::string_view::npos) break;
  }
  // end is set just past the last line read, whether the '}' or a filled picture ended the loop.
  if (end) *end = bits.Position();
  error.clear();
  return true;
}

bool Encode(const Bitmap24& picture, std::string& text, const imaging::PercentReport& report) {
  text.clear();
  if (picture.Empty()) return false;
  text += "#define image_width " + std::to_string(picture.Width()) + "\r\n";
  text += "#define image_height " + std::to_string(picture.Height()) + "\r\n";
  text += "static char image_bits[] = {\r\n";
  static constexpr char kHex[] = "0123456789abcdef";
  int64_t written = 0;
  const auto putByte = [&](unsigned byte) {
    text += "0x";
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 15]);
    text += ", ";
    if (++written % 10 == 0) text += "\r\n";
  };
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    unsigned byte = 0;
    int bit = 0;
    for (int x = 0; x < picture.Width(); ++x) {
      // A pixel whose third byte is 0 sets the bit for its column.
      if (row[size_t(x) * 3 + 2] == 0) byte |= 1u << bit;
      if (++bit == 8) {
        putByte(byte);
        byte = 0;
        bit = 0;
      }
    }
    // A row's leftover bits go out as their own byte, so each row starts a new byte: a width of 10
    // writes two bytes per row.
    if (bit > 0) putByte(byte);
    imaging::ReportPercent(report, imaging::PercentOf(y, picture.Height()));
  }
  text += "};\r\n";
  return true;
}

}  // namespace xbm
