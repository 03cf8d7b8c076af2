// The shade renderer.
#include "imaging/shade.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/colourmath.h"

namespace {

// Only spaces and tabs are trimmed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The platform's integer text: an optional sign, then decimal digits or "$" and hex digits,
// within 32 bits.
std::optional<int64_t> ParseInteger(std::string_view s) {
  s = Trim(s);
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  // A bare sign or "$" with no digits is rejected.
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = v * base + d;
    // Checked after each digit, so no value past 32 bits is ever held, e.g. "$100000000" fails at
    // its ninth digit.
    if (v > 0xFFFFFFFFll) return std::nullopt;
  }
  // Decimal keeps to the 32-bit signed range, allowing "-2147483648"; hex allows up to "$FFFFFFFF"
  // (4294967295).
  if (base == 10 && v > (negative ? 2147483648ll : 2147483647ll)) return std::nullopt;
  return negative ? -v : v;
}

bool IsDefault(std::string_view field) { return field.empty() || field == "d" || field == "D"; }

std::optional<uint32_t> ParseColour(std::string_view field, uint32_t base) {
  field = Trim(field);
  if (IsDefault(field)) return base;
  // field is not empty here, since IsDefault caught the empty field.
  if (field[0] == 's' || field[0] == 'S') {
    const auto n = ParseInteger(field.substr(1));
    if (!n) return std::nullopt;
    // The percent after "s" is clamped to -1000..1000 before it reaches the blend.
    return BlendColoursPercent(static_cast<int32_t>(std::clamp<int64_t>(*n, -1000, 1000)), base, 0);
  }
  const auto v = ParseInteger(field);
  if (!v) return std::nullopt;
  // A plain number keeps only its low 24 bits, e.g. "-1" gives $FFFFFF.
  return static_cast<uint32_t>(*v) & 0x00FFFFFFu;
}

struct Band {
  int share;
  uint32_t start, end;
};

// The band of one line, or nothing when a field is not a number.
std::optional<Band> ParseBand(std::string_view line, uint32_t base, int remaining) {
  // Up to three comma-separated fields are taken; missing ones stay empty and so count as the
  // default, and text after a third comma is dropped, e.g. "50,1,2,3" uses 50, 1 and 2.
  std::string_view fields[3];
  for (int i = 0; i < 3 && !line.empty(); ++i) {
    const size_t cut = line.find(',');
    fields[i] = line.substr(0, cut);
    line = cut == std::string_view::npos ? std::string_view() : line.substr(cut + 1);
  }
  // Defaults: the full 100 percent, both colours the base colour.
  Band band{100, base, base};
  const std::string_view share = Trim(fields[0]);
  if (share == "r" || share == "R") {
    band.share = remaining;
  } else if (!IsDefault(share)) {
    const auto v = ParseInteger(share);
    if (!v) return std::nullopt;
    // Shares are clamped to 0..100; "r" above takes whatever earlier bands left.
    band.share = static_cast<int>(std::clamp<int64_t>(*v, 0, 100));
  }
  const auto a = ParseColour(fields[1], base), b = ParseColour(fields[2], base);
  if (!a || !b) return std::nullopt;
  band.start = *a;
  band.end = *b;
  return band;
}

void FillRow(platform::Bitmap24& bitmap, int y, uint32_t colour) {
  // Rows outside the bitmap are skipped, so a size taller than the bitmap draws only the visible
  // rows.
  if (y < 0 || y >= bitmap.Height()) return;
  uint8_t* p = bitmap.ScanLine(y);
  for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
    p[0] = platform::BlueOf(colour);
    p[1] = platform::GreenOf(colour);
    p[2] = platform::RedOf(colour);
  }
}

// The one-pixel outline just inside [inset, width - inset) x [inset, height - inset).
void FrameAt(platform::Bitmap24& bitmap, int inset, uint32_t colour) {
  const int left = inset, top = inset, right = bitmap.Width() - inset, bottom = bitmap.Height() - inset;
  // An inset of half the width or height or more draws nothing; e.g. a 10 x 8 bitmap at inset 3
  // outlines rows 3 to 4 and columns 3 to 6.
  if (right <= left || bottom <= top) return;
  for (int x = left; x < right; ++x) {
    bitmap.SetPixel(x, top, colour);
    bitmap.SetPixel(x, bottom - 1, colour);
  }
  for (int y = top; y < bottom; ++y) {
    bitmap.SetPixel(left, y, colour);
    bitmap.SetPixel(right - 1, y, colour);
  }
}

}  // namespace

void ShadeRender(const TFrameInfos& info, platform::Bitmap24* bitmap, TShadeMode mode) {
  if (info.Size < 1 || !bitmap || info.Shade.empty()) return;
  // A negative base colour counts as 0.
  const uint32_t base = static_cast<uint32_t>(std::max(info.Colour, 0)) & 0x00FFFFFFu;
  const int64_t size = info.Size;
  int remaining = 100;
  int64_t offset = 0;
  std::string_view rest = info.Shade;
  while (!rest.empty()) {
    // Bands end at CR, LF or "|"; a CR LF pair yields an empty line, which is skipped below.
    const size_t cut = rest.find_first_of("\r\n|");
    const std::string_view line = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (Trim(line).empty() || line.substr(0, 2) == "//") continue;
    const auto band = ParseBand(line, base, remaining);
    // A bad band ends the rendering; the bands already painted stay.
    if (!band) return;
    // e.g. share 50 of size 7 gives n = 3.
    const int64_t n = std::clamp<int64_t>(band->share * size / 100, 0, size);
    int64_t last = offset - 1;
    // A band paints n + 1 rows (or frames), offset to offset + n, stopping at size; with n = 3 and
    // offset 0 that is rows 0 to 3 at t = 0, 33, 66 and 100.
    for (int64_t i = 0; i <= n; ++i) {
      const int64_t y = offset + i;
      if (y >= size) break;
      // A zero-width band paints its single row at t 0.
      const int t = n == 0 ? 0 : static_cast<int>(i * 100 / n);
      const uint32_t colour = BlendColoursPercent(t, band->end, band->start);
      if (mode == TShadeMode::Lines) FillRow(*bitmap, static_cast<int>(y), colour);
      else FrameAt(*bitmap, static_cast<int>(y), colour);
      last = y;
    }
    // The next band starts after the last row painted; when none was painted, offset stays where
    // it was.
    offset = last + 1;
    // Once the shares reach 100 percent in total, later bands are not drawn, e.g. after "50,..."
    // an "r" band takes the other 50 and rendering stops.
    remaining = std::max(remaining - band->share, 0);
    if (remaining < 1) return;
  }
}
