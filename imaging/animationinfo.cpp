// The animation record's reset and the "ANM:" header in front of picture data.
#include <algorithm>
#include <new>

#include "foundation/encoders.h"
#include "foundation/strbuf.h"
#include "imaging/ccs.h"
#include "platform/text.h"

void tccs::ResetAnimationInfo(tanimationinformation& info) { info = tanimationinformation{}; }

bool tccs::ReadAnmHeader(std::string_view data, tanimationinformation& info) {
  // Resetting first means every false return below also leaves info at its reset values.
  ResetAnimationInfo(info);
  if (data.size() < 4) return false;
  if (!platform::AsciiSameText(data.substr(0, 4), "ANM:")) return false;
  // The header ends at the first '#' or NUL byte after the four-character tag, and without either
  // the data is not an "ANM:" header.
  const size_t end = data.find_first_of(std::string_view("#\0", 2), 4);
  if (end == std::string_view::npos || end >= size_t(INT32_MAX)) return false;
  // For "ANM:c3,d100#", end is 11, so HeaderLength is 12 and the items are "c3,d100".
  info.HeaderLength = static_cast<int32_t>(end + 1);
  std::string_view items = data.substr(4, end - 4);
  // Items end at a comma or a line break; empty ones are skipped.
  while (!items.empty()) {
    const size_t cut = items.find_first_of(",\r\n");
    const std::string_view item = items.substr(0, cut);
    items = cut == std::string_view::npos ? std::string_view() : items.substr(cut + 1);
    if (item.empty()) continue;
    // A flag is set only when the character after its letter is '1': "t1" and "t10" set it, while
    // "t", "t0" and "t2" clear it.
    const bool one = item.size() > 1 && item[1] == '1';
    switch (platform::AsciiLower(item[0])) {
      // Negative counts and delays are clamped to 0.
      case 'c': info.CellCount = std::max(StrToIntLoose(item.substr(1)), 0); break;
      case 'd': info.Delay = std::max(StrToIntLoose(item.substr(1)), 0); break;
      case 't': info.Transparent = one; break;
      case 'f': info.FlipVertical = one; break;
      case 'm': info.Mirror = one; break;
      default: break;
    }
  }
  return true;
}

bool tccs::WriteAnmHeader(int32_t& used, std::string& buffer, const tanimationinformation& info) {
  try {
    auto flag = [](uint8_t f) { return f ? "1" : "0"; };
    // CellCount 3, Delay 100 and Transparent 1 give "ANM:c3,d100,t1,f0,m0#".
    const std::string header = "ANM:c" + std::to_string(info.CellCount) + ",d" + std::to_string(info.Delay) +
                               ",t" + flag(info.Transparent) + ",f" + flag(info.FlipVertical) + ",m" +
                               flag(info.Mirror) + "#";
    // Both appends must succeed for a true result.
    return StrBufAdd(used, buffer, header) && StrBufAdd(used, buffer, "");
  } catch (const std::bad_alloc&) {
    // A failed allocation while the header is built is reported as false instead of escaping.
    return false;
  }
}
