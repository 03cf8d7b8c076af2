/*
 * Drives controls on a test clock and checks the timing rules of double clicks, caption
 * countdowns, interval timers and the settings listener. The fixture installs its own loop and
 * clock, and the driver is the only thing that moves time, so each RunTo runs every tick due up to
 * that moment in this thread. RunTo takes times relative to T0, while clock.Advance moves the
 * clock directly without running the loop. TearDown frees the form and services before it checks
 * that the driver has no task left running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/clockdriver.h"
#include "foundation/mt.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "toolkit_fixture.h"

namespace {

using A = ControlAlignment;
constexpr uint64_t T0 = 1000;

// Controls on a test clock: time moves only through the driver, and the schedulers' ticks run
// in this thread.
class Timing : public ToolkitTest {
 protected:
  // Members are built in this order and destroyed in reverse, so the driver goes before the clock
  // and loop it was built from, and the scoped installers stay in force while it is alive.
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  platform::TestClock clock{T0};
  platform::ScopedClock useClock{clock};
  std::unique_ptr<ClockDriver> driver;

  void SetUp() override {
    // Tick time and scheduler state are cleared before the base SetUp creates the form, so no
    // earlier test's timers reach this one.
    ResetTickTime();
    ResetSchedulerState();
    ToolkitTest::SetUp();
    driver = std::make_unique<ClockDriver>(clock, loop);
  }
  void TearDown() override {
    form.reset();
    FreeRegisteredServices();
    EXPECT_TRUE(driver->AwaitTasksEnded());
    ToolkitTest::TearDown();
    ResetSchedulerState();
    ResetTickTime();
  }
  void RunTo(uint64_t t) { driver->AdvanceTo(T0 + t); }
};

TEST_F(Timing, DoubleClickWindow) {
  struct Case { const char* name; uint64_t ms; int dx, dy; bool doubled; };
  // The cases bound the rule: a second click within 499 ms and 5 pixels in each axis is a double,
  // while 500 ms or 6 pixels off is not.
  const Case cases[] = {
      {"400 ms, 5 pixels off in x and y", 400, 5, 5, true},
      {"499 ms, the same spot", 499, 0, 0, true},
      {"500 ms", 500, 0, 0, false},
      {"6 pixels off in x", 400, 6, 0, false},
      {"6 pixels off in y", 400, 0, -6, false},
  };
  for (const Case& c : cases) {
    auto* control = Add(Root());
    control->SetBorderWidth(0);
    control->SetPaintRects({0, 0, 100, 100}, {0, 0, 100, 100});
    int doubles = 0;
    control->Events().OnDoubleClick = [&](tvirtualcontrol*) { ++doubles; };
    form->EditInput().pointer = {40, 40};
    control->Click();
    clock.Advance(c.ms);
    form->EditInput().pointer = {40 + c.dx, 40 + c.dy};
    control->Click();
    EXPECT_EQ(doubles, c.doubled ? 1 : 0) << c.name;
    // Each case builds and deletes its own control, so no case's last click carries into the next.
    delete control;
  }
}

TEST_F(Timing, AfterResetDoubleClickTheNextClickIsSingle) {
  auto* control = Add(Root());
  int doubles = 0;
  control->Events().OnDoubleClick = [&](tvirtualcontrol*) { ++doubles; };
  // A new control counts its creation as its last click, at (0, 0).
  control->Click();
  EXPECT_EQ(doubles, 1);
  doubles = 0;
  // A reset makes the next click single, and that click then becomes the last one; a second reset
  // after 100 ms does the same again.
  control->ResetDoubleClick();
  control->Click();
  EXPECT_EQ(doubles, 0);
  clock.Advance(100);
  control->ResetDoubleClick();
  control->Click();
  EXPECT_EQ(doubles, 0);
  clock.Advance(100);
  // With no reset in between, a click 100 ms after the previous one is a double.
  control->Click();
  EXPECT_EQ(doubles, 1);
}

TEST_F(Timing, TheCountdownShowsEachSecondAndThenClicks) {
  auto* button = Add(Root());
  button->SetCaption("Go");
  int clicks = 0, reports = 0;
  std::vector<std::string> shown;
  button->Events().OnClick = [&](tvirtualcontrol*) { ++clicks; };
  button->Events().OnCountdown = [&](tvirtualcontrol* c) {
    ++reports;
    shown.push_back(c->DisplayCaption());
  };
  button->SetCountdown(3);
  // RunTo(990) leaves "Go [3]", and each later whole second lowers the number by one; at 3000 the
  // button clicks once and the caption loses its count.
  driver->Settle();
  RunTo(990);
  EXPECT_EQ(button->DisplayCaption(), "Go [3]");
  RunTo(1000);
  EXPECT_EQ(button->DisplayCaption(), "Go [2]");
  RunTo(2000);
  EXPECT_EQ(button->DisplayCaption(), "Go [1]");
  EXPECT_EQ(clicks, 0);
  RunTo(3000);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->DisplayCaption(), "Go");
  EXPECT_EQ(shown, (std::vector<std::string>{"Go [3]", "Go [2]", "Go [1]", "Go"}));
  RunTo(5000);
  EXPECT_EQ(clicks, 1) << "the countdown is over";
  // Four reports: one for each of [3], [2] and [1], and a last one for the plain caption.
  EXPECT_EQ(reports, 4);
}

TEST_F(Timing, ZeroEndsARunningCountdownAtOnceAndMoreSecondsRestartIt) {
  auto* button = Add(Root());
  int clicks = 0;
  button->Events().OnClick = [&](tvirtualcontrol*) { ++clicks; };
  button->SetCountdown(0);
  EXPECT_EQ(clicks, 0) << "no countdown runs";
  button->SetCountdown(5);
  driver->Settle();
  RunTo(1000);
  EXPECT_EQ(button->Countdown(), 4);
  // A new positive count restarts the countdown from that value; a negative one is ignored and
  // leaves 9.
  button->SetCountdown(9);
  EXPECT_EQ(button->Countdown(), 9);
  button->SetCountdown(-2);
  EXPECT_EQ(button->Countdown(), 9);
  // Zero ends a running countdown at once with a click, but with none running it gives no click.
  button->SetCountdown(0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->Countdown(), 0);
}

TEST_F(Timing, NoCountdownOrTimerOnceShutdownBegan) {
  auto* button = Add(Root());
  AppState = AppShutDown;
  button->SetCountdown(5);
  button->SetTimer(100);
  EXPECT_EQ(button->Countdown(), 0);
  EXPECT_EQ(button->TimerInterval(), 0);
  // The state is set back so that later controls in the run are not refused.
  AppState = AppRunning;
}

TEST_F(Timing, AControlFreedDuringItsCountdownStopsIt) {
  auto* button = Add(Root());
  int clicks = 0;
  button->Events().OnClick = [&](tvirtualcontrol*) { ++clicks; };
  button->SetCountdown(2);
  driver->Settle();
  RunTo(1000);
  delete button;
  RunTo(4000);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Timing, ACountdownClickMayFreeTheControl) {
  auto* button = Add(Root());
  button->Events().OnClick = [](tvirtualcontrol* self) { delete self; };
  const int before = Root()->Children().Count();
  button->SetCountdown(1);
  driver->Settle();
  RunTo(1000);
  // The handler deletes the button, so the root loses exactly one child and nothing touches the
  // freed control afterwards.
  EXPECT_EQ(Root()->Children().Count(), before - 1);
}

struct Ticking : SizedControl {
  int ticks = 0;
  void TimerTick() override { ++ticks; }
};

TEST_F(Timing, TheTimerTicksOnTheSharedSchedulerUntilTheControlGoes) {
  ASSERT_NE(GetMt(), nullptr);
  driver->Settle();
  auto* control = Add<Ticking>(Root());
  auto* other = Add<Ticking>(Root());
  control->SetTimer(100);
  other->SetTimer(100);
  EXPECT_EQ(control->TimerInterval(), 100);
  RunTo(300);
  EXPECT_EQ(control->ticks, 3);
  control->SetTimer(250);
  EXPECT_EQ(control->TimerInterval(), 250);
  RunTo(1000);
  EXPECT_GT(control->ticks, 3);
  const int ticks = control->ticks;
  control->SetTimer(0);
  EXPECT_EQ(control->TimerInterval(), 0);
  RunTo(1500);
  EXPECT_EQ(control->ticks, ticks);
  const int otherTicks = other->ticks;
  // The other control kept 100 ms throughout, so by 1500 it ticked 1500 / 100 = 15 times.
  EXPECT_EQ(otherTicks, 15);
  delete other;  // its timer goes with it
  // Time runs on after the delete with the freed control's timer gone.
  RunTo(2000);
}

TEST_F(Timing, TheSettingsListenerReachesStorageEventAndGoesWithDetach) {
  struct Listening : SizedControl {
    std::vector<uint8_t> codes;
    void StorageEvent(uint8_t code) override { codes.push_back(code); }
  };
  tvirtualstorage* store = GetStorage();
  ASSERT_NE(store, nullptr);
  driver->Settle();
  auto* c = Add<Listening>(Root());
  const int listeners = store->ListenerCount();
  store->EndStartup();
  store->NotifyChanged();
  EXPECT_FALSE(c->codes.empty());
  EXPECT_EQ(c->codes.front(), StorageEventSave);
  c->Detach();
  c->codes.clear();
  store->NotifyChanged();
  EXPECT_TRUE(c->codes.empty());
  // The count was taken before EndStartup, so matching it now means the listener the control
  // gained has been removed by Detach.
  EXPECT_EQ(store->ListenerCount(), listeners);
  delete c;
}

}  // namespace
