// The wall clock: the system's real-time reading, its breakdown into calendar parts in local
// time or UTC (the TZ rules of the process), and a file's last-write time. Tests can pin the
// reading so that "now" is a fixed instant.
#pragma once

#include <cstdint>

#include "platform/filehandle.h"

namespace platform {

struct CivilTime {
  int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back: the one
// calendar routine of the program.
int64_t DaysFromCivil(int64_t year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

// Milliseconds since 1970-01-01 00:00 UTC.
int64_t WallClockMs();

// Breaks an instant (ms since the Unix epoch) into local time under the current TZ, or into
// UTC. False when the system cannot represent it.
bool LocalTimeOf(int64_t unixMs, CivilTime& out);
bool UtcTimeOf(int64_t unixMs, CivilTime& out);

// The last-write time of an open file, in seconds since the Unix epoch.
bool FileModifiedTime(FileHandle file, int64_t& unixSeconds);

// Pins WallClockMs to a fixed reading for the lifetime of the guard.
class ScopedWallClock {
 public:
  explicit ScopedWallClock(int64_t unixMs);
  ~ScopedWallClock();
  ScopedWallClock(const ScopedWallClock&) = delete;
  ScopedWallClock& operator=(const ScopedWallClock&) = delete;

 private:
  int64_t previous_;
  bool hadPrevious_;
};

}  // namespace platform
