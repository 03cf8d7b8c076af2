// Date-time numbers and the date service. A date-time number is a double counting days since
// 1899-12-30, its fraction the time of day; before that day the whole part counts backwards
// while the fraction still runs forward from midnight (-1.25 is 1899-12-29 06:00). The service
// tdates writes the short texts shown in the interface, logs and HTTP headers: dates with month
// names, times with AM/PM, durations and RFC 1123 dates, plus the local offset from UTC. All
// number text is locale-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/fixed4.h"
#include "foundation/rootobject.h"
#include "platform/wallclock.h"
#include "platform/filehandle.h"

// ---- Date-time numbers ---------------------------------------------------------------------

struct tdatetimeparts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  int DayOfWeek = 7;  // 1 = Sunday .. 7 = Saturday
};

// False for a day that does not exist or a year outside 1..9999.
bool TryEncodeDate(int year, int month, int day, double& date);
// False for an impossible date or time (hour 0..23, minute and second 0..59, ms 0..999).
bool TryEncodeDateTime(const tdatetimeparts& parts, double& dateTime);
// The same, 0 for an impossible date or time.
double EncodeDate(int year, int month, int day);
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms);

// The calendar parts; the time is rounded to whole milliseconds first. A value outside the
// years 1..9999 (or not a number) decodes as day 0.
tdatetimeparts DecodeDateTime(double dateTime);
int DayOfWeek(double dateTime);

// An instant (ms since 1970-01-01 UTC) as a date-time number without any zone applied.
double UnixMsToDateTime(int64_t unixMs);
// Calendar parts as a date-time number (0 outside the years 1..9999 or for an impossible
// date); file dates and "now" all go through it.
double CivilToDateTime(const platform::CivilTime& civil);
// The current local date-time and the current UTC date-time.
double DateTimeNow();
double DateTimeNowUtc();

// ---- The date service ----------------------------------------------------------------------

class tdates : public trootobject {
 public:
  // Fills the translated names once; later calls do nothing.
  void LoadNames();

  // Out-of-range numbers are clamped: month 1..12, day of week 1..7 (1 = Sunday).
  void MonthName(int month, bool translated, std::string& name);
  void MonthShortName(int month, bool translated, std::string& name);
  void DayShortName(int dayOfWeek, bool translated, std::string& name);

  // order 0: day first, 1: year first; any other order gives an empty text. An empty
  // separator is a blank.
  void FormatDateCore(std::string_view separator, bool translated, int order, bool shortMonths,
                      double date, std::string& text);
  // "2026-DEC-14" (year first) or "14-DEC-2026" (day first).
  void FormatDateText(bool translated, int order, double date, std::string& text);
  void FormatDate(bool translated, double date, std::string& text);
  // "03:07:09 PM", upper case; 12-hour clock.
  void FormatTimeText(bool translated, bool withSeconds, double time, std::string& text);
  // "14-DEC-2026, 03:07:09 PM".
  void FormatDateTime(bool translated, bool withSeconds, double dateTime, std::string& text);
  // "01dy 01h 01m 01s 001ms": 28-day months, two-digit parts, three-digit milliseconds.
  void FormatDuration(bool translatedUnits, std::string_view separator, Fixed4 durationMs,
                      std::string& text);
  void FormatDurationCore(bool translatedUnits, std::string_view separator, Fixed4 durationMs,
                          bool withMs, std::string& text);

  // The last-write time of an open file (local time, 2-second resolution); now when it cannot
  // be read.
  double FileDateFromHandle(platform::FileHandle file);
  // One file time (seconds since the Unix epoch) the same way.
  double FileTimeToDate(int64_t unixSeconds);

  // The date-time minus the current local-minus-UTC difference.
  double LocalToUtc(double dateTime);
  // Local minus UTC: sign 1, 0 or -1 and the magnitude in hours and minutes. On failure
  // 0, 0 and sign 1.
  void UtcOffset(int32_t& hours, int32_t& minutes, int32_t& sign);

  // "Sun, 06 Nov 1994 08:49:37 GMT"; the value is written as given, not converted.
  void FormatHttpDate(bool translated, double dateTime, std::string& text);
  // Now in UTC with English names, or with a choice of names.
  void HttpDateNow(std::string& text);
  void HttpDateNowFlag(bool translated, std::string& text);

 private:
  const std::string& Word(int index, bool translated);

  bool namesLoaded_ = false;
  std::string months_[12], shortMonths_[12], days_[7], shortDays_[7];
  // "BC", "AM", "PM", "GMT", then the unit words "mth" "dy" "h" "m" "s" "ms".
  std::string words_[10];
};

inline ServiceSlot<tdates> DatesSlot;
inline tdates* GetDates() { return GetSingleton(DatesSlot); }
