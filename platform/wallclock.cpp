// The real-time clock and calendar breakdown through the C library's time-zone rules.
#include "platform/wallclock.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/internal/file_handle.h"

namespace platform {
namespace {

std::atomic<bool> pinned{false};
std::atomic<int64_t> pinnedMs{0};

void FillCivil(const std::tm& tm, int64_t unixMs, CivilTime& out) {
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as the last one
  int64_t ms = unixMs % 1000;
  out.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
}

// The C library reads the zone again on every tzset, and without TZ that is a look at the
// system's zone file each time: the scheduler's every tick asks for the local time several
// times. A changed TZ still takes effect at once; the zone file is looked at once a second.
void RefreshZone() {
  static std::mutex lock;
  static std::string lastZone;
  static bool hadZone = false;
  static int64_t lastSecond = INT64_MIN;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* zone = std::getenv("TZ");
  std::lock_guard<std::mutex> guard(lock);
  const bool zoneChanged = (zone != nullptr) != hadZone || (zone && lastZone != zone);
  if (!zoneChanged && now.tv_sec == lastSecond) return;
  hadZone = zone != nullptr;
  lastZone = zone ? zone : "";
  lastSecond = now.tv_sec;
  tzset();
}

time_t WholeSeconds(int64_t unixMs) {
  int64_t s = unixMs / 1000;
  if (unixMs % 1000 < 0) --s;
  return static_cast<time_t>(s);
}

}  // namespace

int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

int64_t WallClockMs() {
  if (pinned.load()) return pinnedMs.load();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool LocalTimeOf(int64_t unixMs, CivilTime& out) {
  RefreshZone();
  const time_t t = WholeSeconds(unixMs);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return false;
  FillCivil(tm, unixMs, out);
  return true;
}

bool UtcTimeOf(int64_t unixMs, CivilTime& out) {
  const time_t t = WholeSeconds(unixMs);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return false;
  FillCivil(tm, unixMs, out);
  return true;
}

bool FileModifiedTime(FileHandle file, int64_t& unixSeconds) {
  const int fd = internal::FileHandleAccess::Native(file);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  unixSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  return true;
}

ScopedWallClock::ScopedWallClock(int64_t unixMs)
    : previous_(pinnedMs.load()), hadPrevious_(pinned.load()) {
  pinnedMs.store(unixMs);
  pinned.store(true);
}

ScopedWallClock::~ScopedWallClock() {
  pinnedMs.store(previous_);
  pinned.store(hadPrevious_);
}

}  // namespace platform
