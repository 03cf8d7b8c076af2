#include "platform/wallclock.h"

#include <gtest/gtest.h>

#include "support/testenv.h"

namespace {

// The zone is read again as soon as TZ changes, however quickly the calls follow each other.
TEST(WallClock, LocalTimeFollowsAChangedZoneAtOnce) {
  platform::CivilTime t;
  {
    testenv::ScopedEnv zone("TZ", "UTC0");
    ASSERT_TRUE(platform::LocalTimeOf(0, t));
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.day, 1);
  }
  {
    testenv::ScopedEnv zone("TZ", "EST5");
    ASSERT_TRUE(platform::LocalTimeOf(0, t));
    EXPECT_EQ(t.year, 1969);
    EXPECT_EQ(t.hour, 19);
  }
  testenv::ScopedEnv zone("TZ", "UTC0");
  ASSERT_TRUE(platform::LocalTimeOf(3600 * 1000 + 5, t));
  EXPECT_EQ(t.hour, 1);
  EXPECT_EQ(t.millisecond, 5);
}

}  // namespace
