// Date-time numbers and the date service's texts.
#include "foundation/dates.h"

#include <cmath>
#include <new>

#include "foundation/general.h"
#include "foundation/programstate.h"
#include "platform/nothrow.h"
#include "platform/text.h"
#include "platform/wallclock.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a date-time number
constexpr double kFirstDay = -693593;     // 0001-01-01
constexpr double kLastDay = 2958465;      // 9999-12-31

using platform::CivilFromDays;
using platform::DaysFromCivil;

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12; TryEncodeDate tests the month before calling here, relying on the
  // short-circuit of ||.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// A date-time number from a day number and the milliseconds into that day.
double Compose(int64_t day, int64_t msOfDay) {
  const double time = static_cast<double>(msOfDay) / kMsPerDay;
  // For a negative day the fraction is subtracted, because the whole part counts backwards while
  // the time still runs forward: day -1 at 06:00 gives -1 - 0.25 = -1.25.
  return day < 0 ? static_cast<double>(day) - time : static_cast<double>(day) + time;
}


// The names and words are the language's: their capitals are Windows-1252 capitals ("DÉC",
// "AOÛT"). The English ones are ASCII, so the texts the protocols take stay as they were.
void UpperLetters(std::string& s) { s = platform::Cp1252UpperCase(s); }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Local minus UTC, in minutes, at the current instant.
bool CurrentOffsetMinutes(int64_t& minutes) {
  // Both conversions use one instant, so the two calendars differ only by the zone offset: local
  // 14:30 against UTC 12:30 gives 120.
  const int64_t now = platform::WallClockMs();
  platform::CivilTime local, utc;
  if (!platform::LocalTimeOf(now, local) || !platform::UtcTimeOf(now, utc)) return false;
  minutes = int64_t{tgeneral::DateTimeToMinutes(CivilToDateTime(local))} -
            tgeneral::DateTimeToMinutes(CivilToDateTime(utc));
  return true;
}

constexpr const char* kMonths[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};
constexpr const char* kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
constexpr const char* kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indices 0..3 are the words that get capitals; 4..9 are the units in the same order as kUnits in
// FormatDurationCore, then milliseconds.
constexpr const char* kWords[10] = {"BC", "AM", "PM", "GMT", "mth", "dy", "h", "m", "s", "ms"};
enum { kWordAm = 1, kWordPm = 2, kWordGmt = 3, kFirstUnit = 4 };

}  // namespace

// ---- Date-time numbers ---------------------------------------------------------------------

bool TryEncodeDate(int year, int month, int day, double& date) {
  // The year bounds keep every encoded date inside kFirstDay..kLastDay, the range DecodeDateTime
  // accepts.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  // DaysFromCivil counts from 1970-01-01, so adding 25569 moves the origin to 1899-12-30:
  // 1970-01-02 gives 25570.
  date = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDay);
  return true;
}

bool TryEncodeDateTime(const tdatetimeparts& p, double& dateTime) {
  double date = 0;
  if (!TryEncodeDate(p.Year, p.Month, p.Day, date)) return false;
  if (p.Hour < 0 || p.Hour > 23 || p.Minute < 0 || p.Minute > 59 || p.Second < 0 ||
      p.Second > 59 || p.Millisecond < 0 || p.Millisecond > 999)
    return false;
  // 15:07:09.250 gives ((15*60+7)*60+9)*1000+250 = 54429250 ms into the day.
  const int64_t ms = ((p.Hour * 60LL + p.Minute) * 60 + p.Second) * 1000 + p.Millisecond;
  dateTime = Compose(static_cast<int64_t>(date), ms);
  return true;
}

double EncodeDate(int year, int month, int day) {
  double d = 0;
  return TryEncodeDate(year, month, day, d) ? d : 0;
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms) {
  tdatetimeparts p;
  p.Year = year, p.Month = month, p.Day = day;
  p.Hour = hour, p.Minute = minute, p.Second = second, p.Millisecond = ms;
  double dt = 0;
  return TryEncodeDateTime(p, dt) ? dt : 0;
}

tdatetimeparts DecodeDateTime(double dateTime) {
  // Non-finite or out-of-range input becomes 0 and so decodes as 1899-12-30 00:00.
  if (!std::isfinite(dateTime) || dateTime < kFirstDay || dateTime >= kLastDay + 1) dateTime = 0;
  int64_t day = static_cast<int64_t>(std::trunc(dateTime));
  // trunc keeps the sign, and the fraction's magnitude is the time of day either side of day 0:
  // -1.25 gives day -1 and 0.25 * 86400000 = 21600000 ms, 06:00.
  int64_t ms = static_cast<int64_t>(std::nearbyint(std::fabs(dateTime - static_cast<double>(day)) * kMsPerDay));
  if (ms >= kMsPerDay) {  // rounded up to the next midnight
    ms -= kMsPerDay;
    ++day;
  }
  tdatetimeparts p;
  CivilFromDays(day - kUnixEpochDay, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  // Day 0 (1899-12-30) was a Saturday; adding 7 keeps the remainder of a negative day
  // non-negative. Day 0 gives 13 % 7 + 1 = 7, day 1 gives 1 (Sunday), day -1 gives 6 (Friday).
  p.DayOfWeek = static_cast<int>(((day % 7) + 7 + 6) % 7 + 1);
  return p;
}

int DayOfWeek(double dateTime) { return DecodeDateTime(dateTime).DayOfWeek; }

double UnixMsToDateTime(int64_t unixMs) {
  // C++ division truncates toward zero, so a negative instant leaves a negative remainder;
  // borrowing a day keeps ms within 0..86399999: -1 ms gives day -1 and ms 86399999.
  int64_t day = unixMs / kMsPerDay, ms = unixMs % kMsPerDay;
  if (ms < 0) {
    ms += kMsPerDay;
    --day;
  }
  return Compose(day + kUnixEpochDay, ms);
}

double CivilToDateTime(const platform::CivilTime& c) {
  return EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
}

double DateTimeNow() {
  platform::CivilTime c;
  const int64_t now = platform::WallClockMs();
  // When the local conversion fails, the UTC time is returned instead.
  return platform::LocalTimeOf(now, c) ? CivilToDateTime(c) : UnixMsToDateTime(now);
}

double DateTimeNowUtc() { return UnixMsToDateTime(platform::WallClockMs()); }

// ---- The date service ----------------------------------------------------------------------

void tdates::LoadNames() {
  if (namesLoaded_) return;
  // The names come through the translation layer's hook; should it fail, the names load on
  // a later call.
  platform::NoThrow([&] {
    for (int i = 0; i < 12; ++i) {
      months_[i] = TranslateTitleText(kMonths[i]);
      shortMonths_[i] = TranslateTitleText(kShortMonths[i]);
    }
    for (int i = 0; i < 7; ++i) {
      days_[i] = TranslateTitleText(kDays[i]);
      shortDays_[i] = TranslateTitleText(kShortDays[i]);
    }
    for (int i = 0; i < kFirstUnit; ++i) {
      words_[i] = TranslateText(kWords[i]);
      // Only BC, AM, PM and GMT get capitals, through the Windows-1252 mapping.
      UpperLetters(words_[i]);
    }
    // A unit is written as its language writes it ("Mon.", "T" in German).
    for (int i = kFirstUnit; i < 10; ++i) words_[i] = TranslateText(kWords[i]);
    // The flag is set last inside the block, so a throw from any translation leaves it false even
    // if some names were already filled.
    namesLoaded_ = true;
  });
}

const std::string& tdates::Word(int index, bool translated) {
  static const std::string english[10] = {kWords[0], kWords[1], kWords[2], kWords[3], kWords[4],
                                          kWords[5], kWords[6], kWords[7], kWords[8], kWords[9]};
  // index must lie in 0..9.
  if (!translated) return english[index];
  LoadNames();
  return words_[index];
}

void tdates::MonthName(int month, bool translated, std::string& name) {
  // Clamping makes month 0 show January and 13 show December.
  const int i = Clamp(month, 1, 12) - 1;
  if (translated) LoadNames();
  name = translated ? months_[i] : kMonths[i];
}

void tdates::MonthShortName(int month, bool translated, std::string& name) {
  const int i = Clamp(month, 1, 12) - 1;
  if (translated) LoadNames();
  name = translated ? shortMonths_[i] : kShortMonths[i];
}

void tdates::DayShortName(int dayOfWeek, bool translated, std::string& name) {
  const int i = Clamp(dayOfWeek, 1, 7) - 1;
  if (translated) LoadNames();
  name = translated ? shortDays_[i] : kShortDays[i];
}

void tdates::FormatDateCore(std::string_view separator, bool translated, int order,
                            bool shortMonths, double date, std::string& text) {
  text.clear();
  try {
    if (order != 0 && order != 1) return;
    const std::string sep = separator.empty() ? std::string(" ") : std::string(separator);
    const tdatetimeparts p = DecodeDateTime(date);
    std::string month;
    if (shortMonths) MonthShortName(p.Month, translated, month);
    else MonthName(p.Month, translated, month);
    // Year first, with "-" and short names, gives "2026-Dec-14"; FormatDateText then puts it in
    // capitals.
    if (order == 1) text = tgeneral::ZeroPadInt(p.Year, 4) + sep + month + sep + tgeneral::ZeroPadInt(p.Day, 2);
    else text = tgeneral::ZeroPadInt(p.Day, 2) + sep + month + sep + tgeneral::ZeroPadInt(p.Year, 4);
  } catch (const std::bad_alloc&) {
  }
}

void tdates::FormatDateText(bool translated, int order, double date, std::string& text) {
  FormatDateCore("-", translated, order, true, date, text);
  // The capitals come after formatting, so translated month names are capitalised too.
  UpperLetters(text);
}

void tdates::FormatDate(bool translated, double date, std::string& text) {
  FormatDateText(translated, 0, date, text);
}

void tdates::FormatTimeText(bool translated, bool withSeconds, double time, std::string& text) {
  text.clear();
  try {
    const tdatetimeparts p = DecodeDateTime(time);
    const bool pm = p.Hour >= 12;
    int hour = pm ? p.Hour - 12 : p.Hour;
    // On the 12-hour clock 00:xx shows as 12 AM, 12:xx as 12 PM and 13:xx as 01 PM.
    if (hour == 0) hour = 12;
    text = tgeneral::ZeroPadInt(hour, 2) + ":" + tgeneral::ZeroPadInt(p.Minute, 2);
    if (withSeconds) text += ":" + tgeneral::ZeroPadInt(p.Second, 2);
    text += ' ';
    text += Word(pm ? kWordPm : kWordAm, translated);
    UpperLetters(text);
  } catch (const std::bad_alloc&) {
  }
}

void tdates::FormatDateTime(bool translated, bool withSeconds, double dateTime, std::string& text) {
  std::string date, time;
  FormatDate(translated, dateTime, date);
  FormatTimeText(translated, withSeconds, dateTime, time);
  // Both parts decode the same value, so the date and the time always describe one instant.
  text = date + ", " + time;
}

void tdates::FormatDuration(bool translatedUnits, std::string_view separator, Fixed4 durationMs,
                            std::string& text) {
  FormatDurationCore(translatedUnits, separator, durationMs, true, text);
}

void tdates::FormatDurationCore(bool translatedUnits, std::string_view separator,
                                Fixed4 durationMs, bool withMs, std::string& text) {
  text.clear();
  try {
    // Only whole milliseconds count, and a negative duration shows as zero.
    int64_t ms = durationMs.Trunc();
    if (ms < 0) ms = 0;
    // Units run largest first, a month being 28 days; each pass keeps the quotient and hands the
    // remainder to the next unit.
    static constexpr int64_t kUnits[5] = {28 * kMsPerDay, kMsPerDay, 3600000, 60000, 1000};
    bool emitted = false;
    auto emit = [&](int64_t value, int width, int word) {
      // The separator goes only between parts, never before the first.
      if (!text.empty()) text += separator;
      text += tgeneral::ZeroPadInt(value, width);
      text += Word(word, translatedUnits);
      emitted = true;
    };
    for (int i = 0; i < 5; ++i) {
      const int64_t value = ms / kUnits[i];
      ms %= kUnits[i];
      const bool secondsAlways = i == 4 && !withMs;
      // Leading zero units are skipped until the first nonzero one, and every unit after it shows:
      // 90061001 ms with " " gives "01dy 01h 01m 01s 001ms". Without milliseconds the seconds
      // always show, so 0 gives "00s".
      if (value >= 1 || emitted || secondsAlways) emit(value, 2, kFirstUnit + i);
    }
    // With milliseconds the last part always shows, so a zero duration gives "000ms".
    if (withMs) emit(ms, 3, kFirstUnit + 5);
  } catch (const std::bad_alloc&) {
  }
}

double tdates::FileTimeToDate(int64_t unixSeconds) {
  platform::CivilTime c;
  if (!platform::LocalTimeOf(unixSeconds * 1000, c)) return DateTimeNow();
  // Rounds down to an even second: 13 becomes 12.
  c.second -= c.second % 2;  // file dates keep two-second steps
  c.millisecond = 0;
  return CivilToDateTime(c);
}

double tdates::FileDateFromHandle(platform::FileHandle file) {
  int64_t seconds = 0;
  if (!platform::FileModifiedTime(file, seconds)) return DateTimeNow();
  return FileTimeToDate(seconds);
}

double tdates::LocalToUtc(double dateTime) {
  int64_t minutes = 0;
  if (!CurrentOffsetMinutes(minutes)) return dateTime;
  // Minutes become a day fraction: an offset of +120 takes 120/1440, about 0.0833, off the value.
  return dateTime - static_cast<double>(minutes) / 1440.0;
}

void tdates::UtcOffset(int32_t& hours, int32_t& minutes, int32_t& sign) {
  hours = 0, minutes = 0, sign = 1;
  int64_t d = 0;
  if (!CurrentOffsetMinutes(d)) return;
  // A zero offset gives sign 0, unlike the failure path's 1; -330 minutes gives sign -1, 5 hours
  // and 30 minutes.
  sign = d > 0 ? 1 : d == 0 ? 0 : -1;
  const int64_t a = d < 0 ? -d : d;
  hours = static_cast<int32_t>(a / 60);
  minutes = static_cast<int32_t>(a % 60);
}

void tdates::FormatHttpDate(bool translated, double dateTime, std::string& text) {
  text.clear();
  try {
    LoadNames();
    const tdatetimeparts p = DecodeDateTime(dateTime);
    std::string day, month;
    DayShortName(p.DayOfWeek, translated, day);
    MonthShortName(p.Month, translated, month);
    // Fields follow RFC 1123 order: weekday, two-digit day, month, four-digit year, 24-hour time,
    // then GMT.
    text = day + ", " + tgeneral::ZeroPadInt(p.Day, 2) + " " + month + " " + tgeneral::ZeroPadInt(p.Year, 4) + " " +
           tgeneral::ZeroPadInt(p.Hour, 2) + ":" + tgeneral::ZeroPadInt(p.Minute, 2) + ":" + tgeneral::ZeroPadInt(p.Second, 2) + " " +
           Word(kWordGmt, translated);
  } catch (const std::bad_alloc&) {
  }
}

void tdates::HttpDateNow(std::string& text) { HttpDateNowFlag(false, text); }

void tdates::HttpDateNowFlag(bool translated, std::string& text) {
  // UTC is found by converting local now with the current offset, not by reading the UTC clock
  // directly.
  FormatHttpDate(translated, LocalToUtc(DateTimeNow()), text);
}
