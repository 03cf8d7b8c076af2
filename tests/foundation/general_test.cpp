/*
 * Checks that GetGeneral returns the same shared tgeneral each time, and that ThrottleDue on a
 * fresh instance turns true only once 100 ms of tick time have passed since it last did.
 */
#include "foundation/general.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

TEST(General, GetterReturnsOneInstance) {
  tgeneral* g = GetGeneral();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(GetGeneral(), g);
}

TEST(General, ThrottleDueAtMostOncePer100Ms) {
  platform::TestClock clock(1000000);
  platform::ScopedClock use(clock);
  ResetTickTime();
  auto g = CreatePlain<tgeneral>();
  clock.Advance(100);
  EXPECT_TRUE(g->ThrottleDue());
  EXPECT_FALSE(g->ThrottleDue());
  clock.Advance(99);
  EXPECT_FALSE(g->ThrottleDue());
  clock.Advance(1);
  EXPECT_TRUE(g->ThrottleDue());
  ResetTickTime();
}

}  // namespace
