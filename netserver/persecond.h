// A value made from the wall clock or the active language (a date stamp, the words of a log
// line), kept for the rest of its second: working out a date reads the zone's rules again, a
// translation walks the table, and a busy server writes thousands of lines a second. A value
// that follows the zone is made again at once when TZ changes; one of language shows within
// the second.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/wallclock.h"

template <class Value, bool kFollowsZone = true>
class tpersecond {
 public:
  // make() builds the value for now; it runs once a second, and again when TZ changed.
  template <class Make>
  const Value& Get(Make make) {
    const int64_t second = platform::WallClockMs() / 1000;
    const char* tz = kFollowsZone ? std::getenv("TZ") : nullptr;
    const std::string_view zone = tz ? std::string_view(tz) : std::string_view("\x01");
    if (second != second_ || zone != zone_) {
      value_ = make();
      second_ = second;
      zone_.assign(zone);
    }
    return value_;
  }

 private:
  int64_t second_ = INT64_MIN;
  std::string zone_;
  Value value_{};
};
