/*
 * Tests Fixed4, a signed fixed-point number counted in ten-thousandths, and the tick clock that
 * turns the platform's 32-bit millisecond counter into a rising Fixed4 reading. A conversion from
 * long double rounds to the nearest raw unit with ties to even. Arithmetic results are rounded
 * back to raw units the same way, and truncation goes toward zero. The tick tests swap in a test
 * clock with ScopedClock and drive ttickclock across wraps of the counter, including with several
 * threads at once.
 */
#include "foundation/fixed4.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock.h"

TEST(Fixed4, ScalesMillisecondsAndCounts) {
  // A millisecond and a count both scale to 10,000 raw units.
  EXPECT_EQ(Fixed4::Ms(1).Raw(), 10000);
  EXPECT_EQ(Fixed4::Ms(200).Raw(), 2000000);
  EXPECT_EQ(Fixed4::Ms(60000).Raw(), 600000000);
  EXPECT_EQ(Fixed4::Count(3).Raw(), 30000);
  EXPECT_EQ(Fixed4::FromRaw(10000), Fixed4::Ms(1));
}

TEST(Fixed4, RoundsToNearestRawWithTiesToEven) {
  // 0.00015 is 1.5 raw and rounds to 2, 0.00025 is 2.5 raw and also rounds to 2, and 0.000251 is
  // just over half, so it goes to 3. Negative values mirror these results.
  struct Case {
    long double value;
    int64_t raw;
  } cases[] = {
      {0.00005L, 0},   {0.00015L, 2},  {0.00025L, 2},  {0.000251L, 3},
      {-0.00005L, 0},  {-0.00015L, -2}, {-0.00025L, -2}, {1.23456L, 12346},
      {2.5L, 25000},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed4::FromValue(c.value).Raw(), c.raw) << static_cast<double>(c.value);
}

TEST(Fixed4, RoundHalfEvenOnWholeNumbers) {
  EXPECT_EQ(RoundHalfEven(0.5L), 0);
  EXPECT_EQ(RoundHalfEven(1.5L), 2);
  EXPECT_EQ(RoundHalfEven(2.5L), 2);
  EXPECT_EQ(RoundHalfEven(-2.5L), -2);
  EXPECT_EQ(RoundHalfEven(-3.5L), -4);
  EXPECT_EQ(RoundHalfEven(2.4999L), 2);
  // NaN gives 0, and values outside the int64 range saturate at its limits.
  EXPECT_EQ(RoundHalfEven(__builtin_nanl("")), 0);
  EXPECT_EQ(RoundHalfEven(1e30L), INT64_MAX);
  EXPECT_EQ(RoundHalfEven(-1e30L), INT64_MIN);
  EXPECT_EQ(Fixed4::FromValue(2.5L).Round(), 2);
  EXPECT_EQ(Fixed4::FromValue(3.5L).Round(), 4);
}

TEST(Fixed4, ArithmeticRoundsBackToRaw) {
  Fixed4 a = Fixed4::FromRaw(15);  // 0.0015
  Fixed4 half = Fixed4::FromValue(0.5L);
  // 15 raw times one half is 7.5 raw, which ties to the even 8.
  EXPECT_EQ((a * half).Raw(), 8);   // 7.5 raw, ties to even
  EXPECT_EQ((Fixed4::FromRaw(25) * half).Raw(), 12);  // 12.5 raw
  // 10 ms is 100,000 raw, and a third of that is 33,333.33 raw, which rounds to 33,333.
  EXPECT_EQ((Fixed4::Ms(10) / 3.0L).Raw(), 33333);
  EXPECT_EQ((Fixed4::Ms(2) + Fixed4::Ms(3)), Fixed4::Ms(5));
  EXPECT_EQ((Fixed4::Ms(2) - Fixed4::Ms(3)), Fixed4::Ms(-1));
  EXPECT_EQ(-Fixed4::Ms(4), Fixed4::Ms(-4));
  // Dividing one Fixed4 by another gives a plain ratio, and a zero divisor gives 0 instead of
  // infinity.
  EXPECT_DOUBLE_EQ(static_cast<double>(Fixed4::Ms(3) / Fixed4::Ms(2)), 1.5);
  EXPECT_EQ(Fixed4::Ms(3) / Fixed4(), 0.0L);
  Fixed4 sum;
  sum += Fixed4::Count(2);
  sum -= Fixed4::FromRaw(1);
  EXPECT_EQ(sum.Raw(), 19999);
}

TEST(Fixed4, TruncationTowardZeroForPeriodIndexes) {
  EXPECT_EQ(Fixed4::FromValue(2.9999L).Trunc(), 2);
  EXPECT_EQ(Fixed4::FromValue(-2.9999L).Trunc(), -2);
  // 1999 ms over 200 ms is 9.995, which is cut to 9. A zero divisor gives 0.
  EXPECT_EQ(TruncQuotient(Fixed4::Ms(1999), Fixed4::Ms(200)), 9);
  EXPECT_EQ(TruncQuotient(Fixed4::Ms(-1999), Fixed4::Ms(200)), -9);
  EXPECT_EQ(TruncQuotient(Fixed4::Ms(2000), Fixed4::Ms(200)), 10);
  EXPECT_EQ(TruncQuotient(Fixed4::Ms(5), Fixed4()), 0);
}

TEST(Fixed4, Compares) {
  EXPECT_LT(Fixed4::Ms(1), Fixed4::Ms(2));
  EXPECT_GT(Fixed4::FromRaw(1), Fixed4());
  EXPECT_NE(Fixed4::FromRaw(1), Fixed4());
  EXPECT_GE(Fixed4::Ms(2), Fixed4::Ms(2));
}

TEST(TickTime, RawReadingIsTheUnsignedTickCount) {
  platform::TestClock clock(0xFFFFFFFFull);
  platform::ScopedClock use(clock);
  // The raw reading is the counter taken as an unsigned 32-bit value with no compensation, so one
  // tick after 4294967295 it reads 0.
  EXPECT_EQ(TickTimeRaw(), Fixed4::Ms(4294967295ll));
  clock.Advance(1);
  EXPECT_EQ(TickTimeRaw(), Fixed4::Ms(0));
}

TEST(TickTime, CompensatesWrapsOfTheTickCount) {
  struct Step {
    uint64_t tick;       // what the 32-bit tick count reads
    int64_t expectedMs;  // the compensated reading
  };
  const std::vector<std::vector<Step>> tables = {
      // The first reading is the tick count itself.
      {{123456, 123456}},
      // A wrap adds the previous reading: 5 after 4,294,967,000 reads 4,294,967,005.
      {{4294967000u, 4294967000ll}, {5, 4294967005ll}, {700, 4294967700ll}},
      // A fall of exactly 600,000 ms is taken as it is; one of 600,001 is a wrap.
      {{1000000, 1000000}, {400000, 400000}},
      {{1000000, 1000000}, {399999, 1399999}},
      // Two wraps add up.
      {{4000000000u, 4000000000ll}, {10, 4000000010ll}, {4100000000u, 8100000000ll}, {20, 8100000020ll}},
  };
  for (const auto& table : tables) {
    platform::TestClock clock;
    platform::ScopedClock use(clock);
    // Each table gets a fresh ttickclock, so a wrap seen in one table does not offset the next.
    ttickclock tick;
    for (const Step& step : table) {
      clock.Set(step.tick);
      EXPECT_EQ(tick.Read(), Fixed4::Ms(step.expectedMs)) << "tick " << step.tick;
    }
  }
}

TEST(TickTime, ResetStartsTrackingAfresh) {
  platform::TestClock clock(5000000);
  platform::ScopedClock use(clock);
  // ResetTickTime discards the tracked offset. When the counter then falls to 10, the reading
  // restarts at 10 instead of treating the fall as a wrap.
  ResetTickTime();
  EXPECT_EQ(TickTime(), Fixed4::Ms(5000000));
  clock.Set(10);
  ResetTickTime();
  EXPECT_EQ(TickTime(), Fixed4::Ms(10));
}

// Many threads reading across a wrap must see it compensated once: every reading stays within
// the compensated range and the clock ends exactly one wrap ahead.
TEST(TickTime, ConcurrentReadersCompensateAWrapOnce) {
  // Starts 2000 ms before the counter wraps. The main thread advances 4000 ms, so the wrap lands
  // partway through the readers' loops.
  constexpr uint64_t kStart = 4294967295ull - 2000;
  platform::TestClock clock(kStart);
  platform::ScopedClock use(clock);
  ttickclock tick;
  // This first reading records the value before the wrap, which the compensation adds once the
  // counter wraps.
  tick.Read();
  std::atomic<bool> go{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 2000; ++i) {
        int64_t ms = tick.Read().Trunc();
        // A reading outside kStart to kStart + 4000 means the wrap was missed or compensated
        // twice.
        if (ms < static_cast<int64_t>(kStart) || ms > static_cast<int64_t>(kStart) + 4000) ++bad;
      }
    });
  }
  go = true;
  for (int i = 0; i < 4000; ++i) clock.Advance(1);
  for (auto& r : readers) r.join();
  EXPECT_EQ(bad, 0);
  // The tick count now reads 1999 after the wrap; one compensation puts the clock at the
  // previous reading plus that.
  int64_t now = tick.Read().Trunc();
  EXPECT_GE(now, static_cast<int64_t>(kStart) + 1999);
  EXPECT_LE(now, static_cast<int64_t>(kStart) + 4000);
}
