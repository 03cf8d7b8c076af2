// The running report a codec makes while it reads or writes: the share done so far, 0 to 100.
// The codec reports as often as its format's rhythm says (every so many characters, lines or
// rows); the picture class behind it throttles what reaches its progress event.
#pragma once

#include <functional>

namespace imaging {

using PercentReport = std::function<void(int percent)>;

// Calls the report when there is one.
inline void ReportPercent(const PercentReport& report, int percent) {
  if (report) report(percent);
}

// (done + 1) * 100 / total, the share a codec reports at position done of total; 100 for an
// empty total.
inline int PercentOf(long long done, long long total) {
  return total > 0 ? static_cast<int>((done + 1) * 100 / total) : 100;
}

}  // namespace imaging
