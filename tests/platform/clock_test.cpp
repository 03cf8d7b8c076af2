#include "platform/clock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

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

TEST(Clock, AlarmOnTestClockWaitsForTimeToReachItsDeadline) {
  platform::TestClock clock(1000);
  platform::ScopedClock use(clock);
  platform::Alarm alarm;
  std::atomic<int> result{-1};
  std::thread sleeper([&] { result = alarm.SleepUntil(1100) ? 1 : 0; });
  while (clock.SleepersAhead() != 1) std::this_thread::yield();
  clock.Advance(99);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(result.load(), -1);  // one millisecond short: still asleep
  EXPECT_EQ(clock.SleepersAhead(), 1);
  clock.Advance(1);
  sleeper.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(clock.SleepersAhead(), 0);
}

TEST(Clock, AlarmWakeCutsTheSleepShortOnEitherClock) {
  for (bool virtualClock : {true, false}) {
    platform::TestClock clock(0);
    std::optional<platform::ScopedClock> use;
    if (virtualClock) use.emplace(clock);
    platform::Alarm alarm;
    std::atomic<bool> woken{false};
    std::thread sleeper([&] { woken = alarm.SleepUntil(platform::MonotonicMs() + 60'000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    alarm.Wake();
    sleeper.join();
    EXPECT_TRUE(woken.load()) << "virtual " << virtualClock;
    // A wake given while nobody sleeps is kept for the next sleep.
    alarm.Wake();
    EXPECT_TRUE(alarm.SleepUntil(platform::MonotonicMs() + 60'000));
  }
}

TEST(Clock, RealAlarmSleepsToItsDeadline) {
  platform::Alarm alarm;
  uint64_t due = platform::MonotonicMs() + 5;
  EXPECT_FALSE(alarm.SleepUntil(due));
  EXPECT_GE(platform::MonotonicMs(), due);
}

// A process that exits while its threads still read the clock ends cleanly: under the
// sanitizers a reading of a clock already destroyed ends it with a report instead (or hangs
// it, the reports of several threads locking each other out, hence the time limit).
TEST(Clock, ProcessExitsCleanlyWhileThreadsReadTheClock) {
  for (int run = 0; run < 3; ++run) {
    std::string out;
    FILE* p = popen("timeout -s KILL 60 " VORANTIS_CLOCK_EXIT_PROBE " 2>&1", "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << ": " << out;
    EXPECT_EQ(out, "") << "run " << run;
  }
}
