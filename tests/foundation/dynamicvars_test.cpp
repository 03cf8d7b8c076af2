/*
 * Tests the name/value store tdynamicvars, the line parser tdynamictext that fills one, and the
 * callback list tnotifylist. Lookups in the store ignore the case of the name, and a missing name
 * reads as empty text or zero. The parser turns each "name: value" line into an entry, and a later
 * line for the same name replaces the earlier value. The notify tests install a test clock and a
 * message loop through scoped hooks before any list is built, because each list takes its last
 * pump time when it is created.
 */
#include "foundation/dynamicvars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/hooks.h"
#include "platform/clock.h"
#include "platform/loop.h"

namespace {

TEST(DynamicVars, NamesAreUpperCasedAndFoundWithoutRegardToCase) {
  tdynamicvars v;
  v.SetValue("name", "1");
  EXPECT_EQ(v.GetValue("NAME"), "1");
  // IndexOf gives a zero-based slot, so the only entry is at 0 whatever case the query uses.
  EXPECT_EQ(v.IndexOf("Name"), 0);
  // A name that differs only in case replaces the value instead of adding a second entry, as the
  // Count check below shows.
  v.SetValue("NaMe", "2");
  EXPECT_EQ(v.Count(), 1);
  EXPECT_EQ(v.GetValue("name"), "2");
  EXPECT_EQ(v.IndexOf(""), -1);
  // An empty name is refused: FindOrAdd returns -1 and adds nothing, even with its add flag set.
  EXPECT_EQ(v.FindOrAdd("", "x", true), -1);
  EXPECT_EQ(v.Count(), 1);
  EXPECT_EQ(v.GetValue("other"), "");
  EXPECT_EQ(v.GetValueAt(0), "2");
  // GetValueAt past the end gives empty text rather than failing.
  EXPECT_EQ(v.GetValueAt(1), "");
  v.Clear();
  EXPECT_EQ(v.Count(), 0);
  EXPECT_EQ(v.IndexOf("name"), -1);
}

TEST(DynamicVars, IntegersAndBooleansReadLoosely) {
  tdynamicvars v;
  // In these rows a value is true exactly when it reads as a non-zero integer: "x" reads 0 and is
  // false, while "3.9" stops at the dot and reads 3, which is true.
  struct Case {
    const char* value;
    int32_t integer;
    bool boolean;
  } cases[] = {{"12ab", 12, true}, {"1-2", -12, true}, {"", 0, false}, {"0", 0, false},
               {"x", 0, false}, {"3.9", 3, true}};
  for (const Case& c : cases) {
    v.SetValue("n", c.value);
    EXPECT_EQ(v.GetInteger("n"), c.integer) << c.value;
    EXPECT_EQ(v.GetBoolean("n"), c.boolean) << c.value;
  }
  EXPECT_EQ(v.GetInteger("missing"), 0);
}

TEST(DynamicVars, MissingNameIsReportedOnlyWhenAsked) {
  std::vector<std::string> shown;
  {
    // ScopedHook takes over the ShowError slot for this block and restores it on exit, so every
    // message shown inside lands in shown.
    platform::ScopedHook show(FoundationHooksSlots().ShowError,
                              [&](const std::string& text) { shown.push_back(text); });
    tdynamicvars v;
    v.Caption = "P";
    EXPECT_EQ(v.GetValue("gone"), "");
    EXPECT_TRUE(shown.empty());
    // A failed lookup raises a message only once ReportMissing is set. The message is built from
    // the Caption, the name as it was asked and a trailing ": ".
    v.ReportMissing = true;
    EXPECT_EQ(v.GetValue("Gone"), "");
  }
  // This is checked after the scope has closed: there is exactly one message, and it comes from
  // the second lookup.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "P - Not found \"Gone: \"");
}

TEST(DynamicText, ParsesNameColonBlankValueLines) {
  tdynamictext t;
  // A line splits only at a colon followed by a blank, so "b:2" and "no colon here" are dropped. A
  // line ends at either CR LF or a bare LF.
  t.SetText("a: 1\r\nb:2\na: 3\nempty: \r\n spaced : x: y\nno colon here");
  EXPECT_EQ(t.GetValue("a"), "3");
  EXPECT_EQ(t.Vars().IndexOf("b"), -1);
  EXPECT_EQ(t.Vars().IndexOf("b:2"), -1);
  EXPECT_NE(t.Vars().IndexOf("empty"), -1);
  EXPECT_EQ(t.GetValue("empty"), "");
  EXPECT_EQ(t.GetValue(" spaced "), "x: y");  // nothing trimmed, the first ": " splits
  EXPECT_EQ(t.Vars().Count(), 3);
  // SetText replaces the whole set, so the names from the earlier text are gone.
  t.SetText("c: 1");
  EXPECT_TRUE(t.GetBoolean("c"));
  EXPECT_EQ(t.Vars().IndexOf("a"), -1);
}

TEST(NotifyList, RemovedCellsAreNotReused) {
  tnotifylist list;
  // Add hands out consecutive indexes from 0.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.Add([](void*) {}), i);
  int index = 5;
  // Removing an index that was never handed out leaves the variable as it is. A valid index is set
  // to -1 through the reference, so removing it a second time does nothing.
  list.Remove(index);
  EXPECT_EQ(index, 5);
  index = 1;
  list.Remove(index);
  EXPECT_EQ(index, -1);
  // The freed slot 1 is not reused, so the next Add takes 3.
  EXPECT_EQ(list.Add([](void*) {}), 3);
}

TEST(NotifyList, FiresInOrderWithTheListAsSenderAndSkipsRemovedAndNewEvents) {
  tnotifylist list;
  std::vector<int> fired;
  void* sender = nullptr;
  int second = -1;
  list.Add([&](void* s) {
    sender = s;
    fired.push_back(0);
    // An event added during a pass is not run in that same pass.
    list.Add([&](void*) { fired.push_back(9); });  // joins the next pass
  });
  second = list.Add([&](void*) { fired.push_back(1); });
  list.Add([&](void*) {
    fired.push_back(2);
    throw 1;  // ends the pass
  });
  list.Add([&](void*) { fired.push_back(3); });
  // Each event receives the list itself as its sender. Notify catches the throw from the third
  // event and does not pass it on, so the test carries on and event 3 never runs.
  list.Notify();
  EXPECT_EQ(sender, &list);
  EXPECT_EQ(fired, (std::vector<int>{0, 1, 2}));
  fired.clear();
  list.Remove(second);
  // In the second pass the removed event is skipped. Event 2 throws again, so neither event 3 nor
  // the event added during the first pass is reached.
  list.Notify();
  EXPECT_EQ(fired, (std::vector<int>{0, 2}));
}

// Counts the messages the loop delivers, so a test sees when NotifyAll pumped.
struct Counter : platform::MessageTarget {
  intptr_t HandleMessage(const platform::Message&) override {
    ++delivered;
    return 0;
  }
  int delivered = 0;
};

TEST(NotifyList, PumpsMessagesAsTheIntervalSays) {
  platform::Loop loop;
  platform::ScopedMainLoop useLoop(loop);
  platform::TestClock clock(1000000);
  platform::ScopedClock useClock(clock);
  // ResetTickTime drops the tracked state, so tick time starts from the test clock's reading. It
  // is reset again at the end of the test so that later tests do not inherit that state.
  ResetTickTime();
  Counter counter;

  // With -1 nothing is pumped, and with 0 a pump runs between every two events. With 100 the clock
  // is 120 ms past the list's creation after three events, so a pump delivers all three posts
  // before the fourth event. The fifth event comes only 40 ms after that pump and still sees 3.
  struct Case {
    int64_t intervalMs;
    std::vector<int> seen;  // messages delivered when each event runs
  } cases[] = {
      {-1, {0, 0, 0, 0, 0}},
      {0, {0, 1, 2, 3, 4}},
      // Each event takes 40 ms; a pump needs 100 ms since the last one.
      {100, {0, 0, 0, 3, 3}},
  };
  for (const Case& c : cases) {
    counter.delivered = 0;
    tnotifylist list;  // its last pump time is now
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
      list.Add([&](void*) {
        seen.push_back(counter.delivered);
        platform::Post(counter.Id(), platform::WM_USER);
        clock.Advance(40);
      });
    }
    list.NotifyAll(Fixed4::Ms(c.intervalMs));
    EXPECT_EQ(seen, c.seen) << c.intervalMs;
    // Drains the messages that are left, so the next case starts with an empty queue.
    loop.Pump();
  }
  ResetTickTime();
}

}  // namespace
