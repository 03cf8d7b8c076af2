// Date-time numbers, the date service's texts, the UTC offset under fixed time zones.
#include "foundation/dates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <string>

#include "foundation/hooks.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "platform/streams.h"
#include "platform/wallclock.h"
#include "support/testenv.h"

namespace {

// Sets TZ for the scope and makes the C library read it.
class ScopedZone {
 public:
  // The optional lets the destructor drop the TZ setting first and only then call tzset, so the C
  // library rereads the restored zone.
  explicit ScopedZone(const char* tz) : env_(std::in_place, "TZ", std::string(tz)) { tzset(); }
  ~ScopedZone() {
    env_.reset();
    tzset();
  }

 private:
  std::optional<testenv::ScopedEnv> env_;
};

// 24 * 60 * 60 * 1000.
constexpr int64_t kMsPerDay = 86400000;

// Shorthand whose time parts default to midnight.
double Dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return EncodeDateTime(y, mo, d, h, mi, s, ms);
}

// The shared date service from GetDates, checked to be non-null.
tdates& Dates() {
  tdates* d = GetDates();
  EXPECT_NE(d, nullptr);
  return *d;
}

TEST(DateTimeNumbers, CountDaysFromTheEndOf1899) {
  // Day 0 is 1899-12-30, so 1899-12-31 is 1 and 1900-01-01 is 2; days before day 0 are negative.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(1970, 1, 1), 25569);
  EXPECT_EQ(EncodeDate(2026, 12, 14), 46370);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
  // Day -1 plus 6 hours, a quarter of a day, is written -1.25, not -0.75: the time is the size of
  // the fraction, whatever the sign of the day.
  EXPECT_DOUBLE_EQ(Dt(1899, 12, 29, 6), -1.25);  // the fraction runs forward even here
  EXPECT_DOUBLE_EQ(Dt(2000, 1, 1, 18), 36526.75);
  // Impossible dates and times.
  double d = 7;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, d));
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, d));
  // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2024 does.
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, d));
  // Year 0 lies outside the range, which starts at year 1.
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, d));
  EXPECT_FALSE(TryEncodeDate(2026, 13, 1, d));
  // Hour 24 is refused, and EncodeDateTime gives 0 rather than rolling into the next day.
  EXPECT_EQ(EncodeDateTime(2026, 1, 1, 24, 0, 0, 0), 0);
}

TEST(DateTimeNumbers, DecodeRoundTripsAcrossTheRange) {
  // Years from 1 to 9999, on both sides of day 0 and across the century leap rules.
  const int years[] = {1, 1600, 1899, 1900, 1970, 2000, 2026, 2100, 9999};
  for (int y : years) {
    for (int m : {1, 2, 12}) {
      // The last day of the month; February uses 28 so that every year, leap or not, is valid.
      const int day = m == 2 ? 28 : 31;
      const tdatetimeparts p = DecodeDateTime(Dt(y, m, day, 13, 45, 59, 999));
      EXPECT_EQ(p.Year, y);
      EXPECT_EQ(p.Month, m);
      EXPECT_EQ(p.Day, day);
      EXPECT_EQ(p.Hour, 13);
      EXPECT_EQ(p.Minute, 45);
      EXPECT_EQ(p.Second, 59);
      EXPECT_EQ(p.Millisecond, 999) << y << "-" << m;
    }
  }
  // Rounding to whole milliseconds first keeps a second that truncation would lose, and a
  // value just before midnight rounds into the next day.
  const tdatetimeparts a = DecodeDateTime(EncodeDate(2026, 3, 1) + 1.0 / 86400 - 1e-12);
  EXPECT_EQ(a.Second, 1);
  // 1e-10 of a day is about 0.00864 ms, so the value rounds to midnight; 2026 has no 29 February,
  // so the next day is 1 March.
  const tdatetimeparts b = DecodeDateTime(EncodeDate(2026, 2, 28) + 1 - 1e-10);
  EXPECT_EQ(b.Month, 3);
  EXPECT_EQ(b.Day, 1);
  EXPECT_EQ(b.Hour, 0);
  // Not a number, or out of range: day 0.
  EXPECT_EQ(DecodeDateTime(std::nan("")).Year, 1899);
  // Day 0 is 1899-12-30, as both the Year and the Day checks show.
  EXPECT_EQ(DecodeDateTime(1e12).Day, 30);
}

TEST(DateTimeNumbers, DayOfWeekStartsOnSunday) {
  // Numbers run from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(DayOfWeek(0), 7);                        // 1899-12-30, a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(1994, 11, 6)), 1);  // a Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 15)), 3);
  // Value -1.25 counts as day -1, one day before the Saturday of day 0, whatever its time part.
  EXPECT_EQ(DayOfWeek(Dt(1899, 12, 29, 6)), 6);
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);
}

TEST(DateTimeNumbers, UnixInstantsAndTheCurrentTime) {
  // The Unix epoch is day 25569.
  EXPECT_EQ(UnixMsToDateTime(0), 25569);
  EXPECT_DOUBLE_EQ(UnixMsToDateTime(kMsPerDay / 4), 25569.25);
  // 25569 days of 86400000 ms is 2209161600000 ms, so that many ms before the epoch is day 0;
  // three quarters of a day earlier is 06:00 of day -1, written -1.25.
  EXPECT_DOUBLE_EQ(UnixMsToDateTime(-2209161600000LL - kMsPerDay * 3 / 4), -1.25);
  ScopedZone zone("EST5EDT");
  // ScopedWallClock fixes the current time for the scope.
  platform::ScopedWallClock clock(1768478400000LL);  // 2026-01-15 12:00 UTC
  EXPECT_DOUBLE_EQ(DateTimeNowUtc(), Dt(2026, 1, 15, 12));
  // EST5EDT is five hours behind UTC in January, so local noon UTC reads as 07:00.
  EXPECT_DOUBLE_EQ(DateTimeNow(), Dt(2026, 1, 15, 7));
}


// File dates were once composed as days plus seconds / 86400; they are stored as doubles, so
// the shared routine must give the very same bits for every whole-second date on or after
// 1899-12-30.
TEST(DateTimeNumbers, FileDatesKeepTheirStoredBits) {
  // Recomputes each date as civil days shifted by 25569 onto day 0, plus the time of day as a
  // fraction of 86400 seconds.
  auto before = [](const platform::CivilTime& t) {
    const double days = double(platform::DaysFromCivil(t.year, t.month, t.day) + 25569);
    return days + (t.hour * 3600.0 + t.minute * 60.0 + t.second) / 86400.0;
  };
  std::mt19937_64 rng(11);
  // Starts at day 0 in Unix seconds; each step is a prime plus a random part below one day, so the
  // time of day varies, and the fixed seed repeats the same sequence on every run.
  for (int64_t s = -2209161600LL; s < 32503680000LL; s += 7919 + int64_t(rng() % 86400)) {
    platform::CivilTime t;
    ASSERT_TRUE(platform::UtcTimeOf(s * 1000, t));
    const double want = before(t), got = CivilToDateTime(t);
    // memcmp compares the bit patterns, so even a difference in the last bit, which
    // EXPECT_DOUBLE_EQ would let through, fails.
    ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0)
        << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":"
        << t.second;
  }
}
TEST(Dates, NamesAreClampedIntoTheirRange) {
  std::string s;
  // Month 0 clamps up to January and 13 down to December; day indexes clamp the same way, 9 giving
  // Sat and -3 Sun.
  Dates().MonthName(0, false, s);
  EXPECT_EQ(s, "January");
  Dates().MonthName(13, false, s);
  EXPECT_EQ(s, "December");
  Dates().MonthShortName(9, false, s);
  EXPECT_EQ(s, "Sep");
  Dates().DayShortName(9, false, s);
  EXPECT_EQ(s, "Sat");
  Dates().DayShortName(-3, false, s);
  EXPECT_EQ(s, "Sun");
  // Without a translation the translated names are the English ones.
  Dates().MonthName(5, true, s);
  EXPECT_EQ(s, "May");
}

TEST(Dates, DateTexts) {
  const double d = EncodeDate(2026, 12, 14);
  std::string s;
  // The second argument picks the order, 1 year first and 0 day first; the month's short name is
  // upper-cased and the parts are joined with '-'.
  Dates().FormatDateText(false, 1, d, s);
  EXPECT_EQ(s, "2026-DEC-14");
  Dates().FormatDateText(false, 0, d, s);
  EXPECT_EQ(s, "14-DEC-2026");
  // Years are padded to four digits and days to two.
  Dates().FormatDate(false, EncodeDate(5, 3, 7), s);
  EXPECT_EQ(s, "07-MAR-0005");
  // An empty separator gives spaces; without the short-name flag the full month name appears, and
  // with it and "/" the short name keeps its mixed case, unlike FormatDateText.
  Dates().FormatDateCore("", false, 1, false, d, s);
  EXPECT_EQ(s, "2026 December 14");
  Dates().FormatDateCore("/", false, 0, true, d, s);
  EXPECT_EQ(s, "14/Dec/2026");
  s = "stale";
  // Order 2 is not recognised, and the output is cleared.
  Dates().FormatDateCore("-", false, 2, true, d, s);
  EXPECT_EQ(s, "");
}

TEST(Dates, TimeTextsUseTheTwelveHourClock) {
  struct Case {
    int h, m, s;
    bool seconds;
    const char* text;
  };
  // Midnight is 12 AM and noon 12 PM; hours, minutes and seconds are padded to two digits.
  const Case cases[] = {
      {0, 0, 0, false, "12:00 AM"},   {12, 0, 0, false, "12:00 PM"},
      {23, 59, 0, false, "11:59 PM"}, {15, 7, 9, true, "03:07:09 PM"},
      {1, 2, 3, true, "01:02:03 AM"}, {11, 59, 59, true, "11:59:59 AM"},
  };
  for (const Case& c : cases) {
    std::string s;
    Dates().FormatTimeText(false, c.seconds, Dt(2026, 1, 1, c.h, c.m, c.s), s);
    EXPECT_EQ(s, c.text);
  }
  std::string s;
  // The date and the time are joined by ", ".
  Dates().FormatDateTime(false, true, Dt(2026, 12, 14, 15, 7, 9), s);
  EXPECT_EQ(s, "14-DEC-2026, 03:07:09 PM");
}

// The translated names and words change case with the language's letters; the English ones,
// which the protocols take, read as before.
TEST(Dates, TranslatedNamesTakeTheCapitalsOfTheirLetters) {
  // TranslateTitle receives the short month names; Translate receives other words, here PM and the
  // month and day units.
  FoundationHooksSlots().TranslateTitle.Set([](const std::string& s) -> std::string {
    if (s == "Dec") return "D\xE9" "c";
    if (s == "Aug") return "Ao\xFB" "t";
    if (s == "Feb") return "F\xE9" "vr";
    return s;
  });
  FoundationHooksSlots().Translate.Set([](const std::string& s) -> std::string {
    if (s == "PM") return "e.m.\xE5";
    if (s == "mth") return "Mon.";
    if (s == "dy") return "T";
    return s;
  });
  // A separate service created after the hooks are set is used for the translated texts.
  auto dates = CreatePlain<tdates>();
  struct Case {
    int month;
    const char* translated;
    const char* english;
  } cases[] = {
      {12, "16-D\xC9" "C-2026", "16-DEC-2026"},
      {8, "16-AO\xDB" "T-2026", "16-AUG-2026"},
      {2, "16-F\xC9" "VR-2026", "16-FEB-2026"},
  };
  for (const Case& c : cases) {
    std::string s;
    // true asks for the translated names, false for the English ones.
    dates->FormatDateText(true, 0, EncodeDate(2026, c.month, 16), s);
    EXPECT_EQ(s, c.translated);
    dates->FormatDateText(false, 0, EncodeDate(2026, c.month, 16), s);
    EXPECT_EQ(s, c.english);
  }
  std::string s;
  dates->FormatTimeText(true, false, Dt(2026, 1, 1, 15, 7), s);
  EXPECT_EQ(s, "03:07 E.M.\xC5");
  // A unit keeps the case its language writes it in.
  dates->FormatDuration(true, " ", Fixed4::Ms(28 * kMsPerDay + 2 * kMsPerDay), s);
  EXPECT_EQ(s, "01Mon. 02T 00h 00m 00s 000ms");
  // Asked for untranslated here.
  dates->FormatHttpDate(false, Dt(2026, 12, 16, 8, 49, 37), s);
  EXPECT_EQ(s, "Wed, 16 Dec 2026 08:49:37 GMT");
  // Resets program state, which the hooks above changed, before the next test.
  ResetProgramState();
}

TEST(Dates, Durations) {
  struct Case {
    int64_t ms;
    bool withMs;
    const char* text;
  };
  const int64_t day = kMsPerDay;
  // A month counts 28 days. Output starts at the largest non-zero unit and then shows every
  // smaller one, two digits each and three for ms; negatives give zero, months may pass two
  // digits, and 90061001 ms is 1 day, 1 hour, 1 minute, 1 second and 1 ms.
  const Case cases[] = {
      {0, true, "000ms"},
      {0, false, "00s"},
      {-5000, true, "000ms"},
      {1500, true, "01s 500ms"},
      {1500, false, "01s"},
      {59999, true, "59s 999ms"},
      {60000, false, "01m 00s"},
      {90061001, true, "01dy 01h 01m 01s 001ms"},
      {28 * day, true, "01mth 00dy 00h 00m 00s 000ms"},
      {27 * day + 23 * 3600000LL, true, "27dy 23h 00m 00s 000ms"},
      {3 * 28 * day + 5, true, "03mth 00dy 00h 00m 00s 005ms"},
      {int64_t{120} * 28 * day, false, "120mth 00dy 00h 00m 00s"},
  };
  for (const Case& c : cases) {
    std::string s;
    Dates().FormatDurationCore(false, " ", Fixed4::Ms(c.ms), c.withMs, s);
    EXPECT_EQ(s, c.text) << c.ms;
  }
  std::string s;
  // The fraction of a millisecond is dropped, so 1500.75 shows 500ms; the separator goes between
  // the units.
  Dates().FormatDuration(false, ", ", Fixed4::FromValue(1500.75L), s);
  EXPECT_EQ(s, "01s, 500ms");
  // An empty separator runs the units together, and the milliseconds still appear.
  Dates().FormatDuration(true, "", Fixed4::Ms(61000), s);
  EXPECT_EQ(s, "01m01s000ms");
}

// Expected texts from Python's email.utils.formatdate(t, usegmt=True).
TEST(Dates, HttpDatesMatchRfc1123) {
  // Unix seconds, turned into ms below; the cases include 29 February 2000, instants before day 0,
  // year 1 and year 9999.
  const std::pair<int64_t, const char*> cases[] = {
      {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
      {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
      {951825599, "Tue, 29 Feb 2000 11:59:59 GMT"},
      {1234567890, "Fri, 13 Feb 2009 23:31:30 GMT"},
      {1798675200, "Thu, 31 Dec 2026 00:00:00 GMT"},
      {4102444799, "Thu, 31 Dec 2099 23:59:59 GMT"},
      {-2208988800, "Mon, 01 Jan 1900 00:00:00 GMT"},
      {-2209200000, "Fri, 29 Dec 1899 13:20:00 GMT"},
      {-2240524800, "Sun, 01 Jan 1899 00:00:00 GMT"},
      {-62135596800, "Mon, 01 Jan 0001 00:00:00 GMT"},
      {253402300799, "Fri, 31 Dec 9999 23:59:59 GMT"},
  };
  for (const auto& [seconds, text] : cases) {
    std::string s;
    Dates().FormatHttpDate(false, UnixMsToDateTime(seconds * 1000), s);
    EXPECT_EQ(s, text) << seconds;
  }
}

TEST(Dates, UtcOffsetAndConversionsFollowTheZone) {
  struct Case {
    const char* tz;
    int64_t nowMs;
    int32_t hours, minutes, sign;
  };
  // Both instants are 12:00 UTC; the zones with rules are in standard time for january and in
  // summer time for july.
  const int64_t january = 1768478400000LL, july = 1784116800000LL;  // 12:00 UTC each
  // Sign is 1 east of UTC, -1 west and 0 at UTC; in POSIX TZ text "EST5" is behind UTC and
  // "IST-5:30" ahead, with minutes for the half-hour zones.
  const Case cases[] = {
      {"UTC0", january, 0, 0, 0},       {"EST5EDT", january, 5, 0, -1},
      {"EST5EDT", july, 4, 0, -1},      {"IST-5:30", january, 5, 30, 1},
      {"<-0930>9:30", july, 9, 30, -1}, {"CET-1CEST,M3.5.0,M10.5.0/3", july, 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    ScopedZone zone(c.tz);
    platform::ScopedWallClock clock(c.nowMs);
    // Outputs start at impossible values, so any that UtcOffset leaves unset fail.
    int32_t h = -1, m = -1, sign = 9;
    Dates().UtcOffset(h, m, sign);
    EXPECT_EQ(h, c.hours);
    EXPECT_EQ(m, c.minutes);
    EXPECT_EQ(sign, c.sign);
    // The offset as a fraction of a day, negative west: EST5EDT in January gives -300/1440.
    const double offsetDays = c.sign * (c.hours * 60 + c.minutes) / 1440.0;
    EXPECT_NEAR(Dates().LocalToUtc(DateTimeNow()), DateTimeNowUtc(), 1e-9);
    // A fixed date is converted with the offset of the current clock, not of that date: under
    // EST5EDT in July the January 2000 date moves by 4 hours.
    EXPECT_NEAR(Dates().LocalToUtc(EncodeDate(2000, 1, 1)), EncodeDate(2000, 1, 1) - offsetDays, 1e-9);
    std::string s;
    Dates().HttpDateNow(s);
    // HttpDateNow reports UTC, so the zone does not change the text.
    EXPECT_EQ(s, c.nowMs == january ? "Thu, 15 Jan 2026 12:00:00 GMT" : "Wed, 15 Jul 2026 12:00:00 GMT");
  }
}

TEST(Dates, FileDatesAreLocalWithTwoSecondSteps) {
  ScopedZone zone("EST5EDT");
  testenv::TempDir dir;
  const std::string path = dir / "f.txt";
  const int fd = open(path.c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  const timespec times[2] = {{784111777, 0}, {784111777, 0}};  // 1994-11-06 03:49:37 EST
  ASSERT_EQ(futimens(fd, times), 0);
  close(fd);
  {
    platform::TFileStream file(path, platform::fmOpenRead | platform::fmShareDenyNone);
    // The file date reads as local time and drops to an even second: 37 becomes 36.
    EXPECT_DOUBLE_EQ(Dates().FileDateFromHandle(file.Handle()), Dt(1994, 11, 6, 3, 49, 36));
  }
  // 784111778 is already even, so 38 stays 38.
  EXPECT_DOUBLE_EQ(Dates().FileTimeToDate(784111778), Dt(1994, 11, 6, 3, 49, 38));
  // Unix time 0 in local time, five hours behind UTC, is 19:00 on the previous day.
  EXPECT_DOUBLE_EQ(Dates().FileTimeToDate(0), Dt(1969, 12, 31, 19, 0, 0));
  platform::ScopedWallClock clock(1768478400000LL);
  // A default-constructed handle gives the current clock in local time: 12:00 UTC reads as 07:00.
  EXPECT_DOUBLE_EQ(Dates().FileDateFromHandle(platform::FileHandle()), Dt(2026, 1, 15, 7));
}

}  // namespace
