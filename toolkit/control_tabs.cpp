// A control's tab stops and their "TABS:" text.
#include <algorithm>
#include "foundation/fixed4.h"

#include "foundation/encoders.h"
#include "toolkit/control.h"
#include "toolkit/controlscheme.h"

namespace {

constexpr std::string_view kTabsPrefix = "TABS:";

// Compares only the first five characters, upper-casing ASCII lower-case letters first, so
// "tabs:", "Tabs:" and "TABS:" all match. Text shorter than the prefix never matches.
bool StartsWithTabs(std::string_view text) {
  if (text.size() < kTabsPrefix.size()) return false;
  for (size_t i = 0; i < kTabsPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kTabsPrefix[i]) return false;
  }
  return true;
}

}  // namespace

// The old stops, the spacing and the scaled flag are reset before the prefix is checked, so text
// without "TABS:" leaves the control with no tabs. Each comma-separated item is one letter
// followed by a number. "TABS:S8,R120,,C40" gives spacing 8 and two stops: right at 120 and centre
// at 40. The empty item is skipped.
void tvirtualcontrol::SetTabs(std::string_view text, bool scaled) {
  tabStops_.clear();
  tabSpacing_ = 0;
  tabsScaled_ = scaled;
  if (!StartsWithTabs(text)) return;
  std::string_view rest = text.substr(kTabsPrefix.size());
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (item.empty()) continue;
    // The number after the first character is clamped to 0..65535 so that it fits the two bytes
    // stored below. A negative number becomes 0.
    const auto value = static_cast<uint16_t>(std::clamp(StrToIntLoose(item.substr(1)), 0, 65535));
    uint8_t alignment = 0;
    switch (item.front()) {
      // An S item sets only the spacing and adds no stop. Any letter other than S, R or C gives
      // alignment 0.
      case 'S': case 's': tabSpacing_ = value; continue;
      case 'R': case 'r': alignment = 1; break;
      case 'C': case 'c': alignment = 2; break;
      default: break;
    }
    // Each stop takes three bytes: alignment, low byte, high byte. For example, 300 is stored as
    // 0x2C then 0x01. GetTab reads stop i at offset 3*i.
    tabStops_.push_back(static_cast<char>(alignment));
    tabStops_.push_back(static_cast<char>(value & 0xFF));
    tabStops_.push_back(static_cast<char>(value >> 8));
  }
}

bool tvirtualcontrol::GetTab(int i, TabStop& stop) const {
  if (i < 0 || i >= TabCount()) return false;
  const auto byte = [&](int k) { return static_cast<uint8_t>(tabStops_[static_cast<size_t>(3 * i + k)]); };
  stop.alignment = byte(0);
  const int position = byte(1) | (byte(2) << 8);
  // When the tabs were set as scaled, the stored position is multiplied by the scheme's font scale
  // at read time. For example, 120 at scale 1.25 gives 150.
  stop.position = tabsScaled_ ? static_cast<int32_t>(RoundHalfEven(position * static_cast<long double>(ControlFontScale())))
                              : position;
  return true;
}

std::string tvirtualcontrol::GetTabs() const {
  // The spacing item is always written first, and every item is followed by a comma, so one right
  // stop at 120 with spacing 8 gives "TABS:S8,R120,". The positions are those GetTab returns,
  // already scaled when tabsScaled_ is set.
  std::string text = "TABS:S" + std::to_string(tabSpacing_) + ",";
  TabStop stop;
  for (int i = 0; GetTab(i, stop); ++i) {
    text += stop.alignment == 1 ? 'R' : stop.alignment == 2 ? 'C' : 'L';
    text += std::to_string(stop.position) + ",";
  }
  return text;
}
