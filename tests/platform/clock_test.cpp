#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(Clock, TestClockDrivesTickCountAndWraps) {
  platform::TestClock clock(0xFFFFFFF0ull);
  platform::ScopedClock use(clock);
  EXPECT_EQ(platform::TickCount(), 0xFFFFFFF0u);
  clock.Advance(0x20);
  EXPECT_EQ(platform::TickCount(), 0x10u);  // the 32-bit count wraps like the system's
  EXPECT_EQ(platform::MonotonicMs(), 0x100000010ull);
  platform::SleepMs(5);
  EXPECT_EQ(platform::TickCount(), 0x15u);
}

TEST(Clock, RealClockIsMonotonic) {
  uint64_t a = platform::MonotonicMs();
  platform::SleepMs(2);
  EXPECT_GE(platform::MonotonicMs(), a + 2);
}
