/*
 * Checks the slot types from platform/hook.h and NoThrow. An empty Hook returns a
 * value-initialised result and does nothing for void, and ScopedHook puts back what a slot held
 * when it goes out of scope. A Required slot is listed by EmptyRequiredSlots while it lives and is
 * empty, but TestSeam and ExtensionPoint slots are not. NoThrow turns any exception into its
 * fallback, or into false for a callable that returns nothing.
 */
#include "platform/hook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/nothrow.h"

namespace {

TEST(Hook, AnEmptySlotAnswersTheNeutralValue) {
  platform::Hook<bool(int)> flag;
  platform::Hook<int()> number;
  platform::Hook<std::string(const std::string&)> text;
  platform::Hook<void*()> pointer;
  platform::Hook<void(int&)> action;
  EXPECT_FALSE(flag);
  EXPECT_FALSE(flag(3));
  EXPECT_EQ(number(), 0);
  EXPECT_EQ(text("kept?"), "");
  EXPECT_EQ(pointer(), nullptr);
  int untouched = 7;
  // With no function set, the call leaves the referenced argument untouched.
  action(untouched);
  EXPECT_EQ(untouched, 7);
}

TEST(Hook, ScopedFillsRestoreWhatTheSlotHeldInReverseOrder) {
  platform::Hook<int(int)> slot;
  slot.Set([](int x) { return x + 1; });
  {
    platform::ScopedHook outer(slot, [](int x) { return x * 10; });
    EXPECT_EQ(slot(2), 20);
    {
      // A ScopedHook given nullptr empties the slot until the ScopedHook ends.
      platform::ScopedHook inner(slot, nullptr);
      EXPECT_FALSE(slot);
      EXPECT_EQ(slot(2), 0);
    }
    EXPECT_EQ(slot(2), 20);
  }
  EXPECT_EQ(slot(2), 3);
  // Clear empties a slot that Set filled.
  slot.Clear();
  EXPECT_EQ(slot(2), 0);
}

TEST(Hook, TheEmptyRequiredSlotsAreNamedWhileTheyLive) {
  using ::testing::Contains;
  using ::testing::Not;
  struct Slots {
    platform::Required<void()> wanted{"Slots.Wanted"};
    platform::Required<int()> served{"Slots.Served"};
    platform::TestSeam<void()> seam{"Slots.Seam"};
    platform::ExtensionPoint<void()> extension{"Slots.Extension"};
  };
  {
    Slots slots;
    slots.served.Set([] { return 1; });
    const auto empty = platform::EmptyRequiredSlots();
    EXPECT_THAT(empty, Contains("Slots.Wanted"));
    EXPECT_THAT(empty, Not(Contains("Slots.Served")));
    EXPECT_THAT(empty, Not(Contains("Slots.Seam")));
    EXPECT_THAT(empty, Not(Contains("Slots.Extension")));
    // Assigning a whole struct moves the functions; each slot keeps its own name and place.
    Slots fresh;
    fresh.wanted.Set([] {});
    slots = fresh;
    EXPECT_TRUE(slots.wanted);
    EXPECT_STREQ(slots.wanted.Name(), "Slots.Wanted");
    // Assigning a new Slots empties fresh.wanted, and because fresh still lives, it is listed as
    // empty again.
    fresh = Slots();
    EXPECT_FALSE(fresh.wanted);
    EXPECT_THAT(platform::EmptyRequiredSlots(), Contains("Slots.Wanted")) << "fresh's is empty again";
  }
  // Once both structs are destroyed, their names leave the list.
  EXPECT_THAT(platform::EmptyRequiredSlots(), Not(Contains("Slots.Wanted")));
  EXPECT_THAT(platform::EmptyRequiredSlots(), Not(Contains("Slots.Served")));
}

TEST(NoThrow, AnExceptionGivesTheFallback) {
  EXPECT_EQ(platform::NoThrow([] { return 5; }, -1), 5);
  EXPECT_EQ(platform::NoThrow([]() -> int { throw std::runtime_error("x"); }, -1), -1);
  // A thrown int, not only a standard exception, gives the fallback.
  EXPECT_EQ(platform::NoThrow([]() -> std::string { throw 42; }, std::string("fallback")), "fallback");
  int ran = 0;
  // For a callable that returns nothing, NoThrow reports true when it finished and false when it
  // threw; ran shows that both ran.
  EXPECT_TRUE(platform::NoThrow([&] { ++ran; }));
  EXPECT_FALSE(platform::NoThrow([&] {
    ++ran;
    throw std::bad_alloc();
  }));
  EXPECT_EQ(ran, 2);
}

}  // namespace
