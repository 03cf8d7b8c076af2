/*
 * Checks the text ring. SetCapacity sizes it, with a negative size clamped to 0. Add writes into
 * slots from 1 upward and wraps to slot 0 after the last. LastSlot names the slot just written.
 * Clear and any change of capacity empty it, while at capacity 0 adds are ignored.
 */
#include "foundation/ringtext.h"

#include <gtest/gtest.h>

namespace {

TEST(RingText, WrapsOverTheOldestLine) {
  trolltext r;
  r.SetCapacity(3);
  // Trace at capacity 3: "a" goes to slot 1, "b" to 2, "c" wraps to 0, and "d" overwrites "a" in
  // slot 1.
  for (const char* s : {"a", "b", "c", "d"}) r.Add(s);
  EXPECT_EQ(r.Slot(0), "c");
  EXPECT_EQ(r.Slot(1), "d");
  EXPECT_EQ(r.Slot(2), "b");
  EXPECT_EQ(r.LastSlot(), 1);
}

TEST(RingText, FirstLineGoesToSlotOne) {
  trolltext r;
  r.SetCapacity(3);
  r.Add("x");
  EXPECT_EQ(r.LastSlot(), 1);
  EXPECT_EQ(r.Slot(1), "x");
  r.Clear();
  EXPECT_EQ(r.LastSlot(), 0);
  EXPECT_EQ(r.Slot(1), "");
}

TEST(RingText, ResizingClearsButTheSameSizeKeeps) {
  trolltext r;
  r.SetCapacity(2);
  r.Add("a");
  r.SetCapacity(2);
  EXPECT_EQ(r.Slot(1), "a");
  r.SetCapacity(4);
  EXPECT_EQ(r.Capacity(), 4);
  EXPECT_EQ(r.Slot(1), "");
  r.SetCapacity(-5);
  EXPECT_EQ(r.Capacity(), 0);
}

TEST(RingText, ZeroCapacityIgnoresAdds) {
  trolltext r;
  r.Add("a");
  EXPECT_EQ(r.Capacity(), 0);
  EXPECT_EQ(r.LastSlot(), 0);
  EXPECT_EQ(r.Slot(0), "");
}

}  // namespace
