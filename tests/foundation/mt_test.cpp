#include "foundation/mt.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "clockdriver.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "foundation/program.h"
#include "support/services.h"

namespace {

constexpr uint64_t T0 = 1000;  // the test clock's reading when a test begins

// A test clock that keeps the deadlines the loop waited for, in turn (ms since T0).
class DeadlineClock : public platform::TestClock {
 public:
  using TestClock::TestClock;
  void SetLoopDeadline(uint64_t deadlineMs, void (*wake)()) override {
    {
      std::lock_guard lock(mutex_);
      const int64_t at = deadlineMs == 0 ? -1 : static_cast<int64_t>(deadlineMs - T0);
      if (told_.empty() || told_.back() != at) told_.push_back(at);
    }
    TestClock::SetLoopDeadline(deadlineMs, wake);
  }
  std::vector<int64_t> Told() {
    std::lock_guard lock(mutex_);
    return told_;
  }
  void Forget() {
    std::lock_guard lock(mutex_);
    told_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<int64_t> told_;
};

// A scheduler on a virtual clock: time moves only through the driver, and every tick runs
// in this (the main) thread, from the loop's wait.
class Scheduler : public ::testing::Test {
 protected:
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  DeadlineClock clock{T0};
  platform::ScopedClock useClock{clock};
  ClockDriver driver{clock, loop};
  std::vector<std::string> log;
  int saves = 0;
  int terminations = 0;
  tmt* mt = nullptr;

  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    ResetSchedulerState();
    ResetTickTime();
    StartMarker = "#";
    InstallSchedulerHooks();
    FoundationHooksSlots().TerminateApplication.Set([this] {
      ++terminations;
      loop.Quit();
    });
    FoundationHooksSlots().SaveSettingsIfChanged.Set([this] { ++saves; });
    // Before any thread starts, so that no thread but this one takes the signals.
    ASSERT_TRUE(loop.HandleSignals());
    PrimeSchedulerClock();
    mt = GetMt();
    ASSERT_NE(mt, nullptr);
    driver.Settle();
  }
  void TearDown() override {
    Shutdown();
    EXPECT_TRUE(driver.AwaitTasksEnded());
    ResetRegistry();
    ResetProgramState();
    ResetSchedulerState();
    ResetTickTime();
  }

  // Milliseconds since the test began, as the latest tick saw them.
  static int64_t Now() { return SchedulerNow.Trunc() - static_cast<int64_t>(T0); }
  TNotifyEvent Record(const std::string& name) {
    return [this, name](void*) { log.push_back(name + "@" + std::to_string(Now())); };
  }
  void RunTo(uint64_t t) { driver.AdvanceTo(T0 + t); }
};

TEST_F(Scheduler, TimersOfOneIntervalFireInTheSameTickAtEveryMultiple) {
  RunTo(1);  // the scheduler's first tick
  TimerHandle a = mt->AddTimer(true, Fixed4::Ms(500), Record("A"));
  RunTo(130);
  TimerHandle b = mt->AddTimer(true, Fixed4::Ms(500), Record("B"));
  RunTo(250);  // clock 1,250: a 1,000 ms timer registered now fires first at 2,000
  TimerHandle c = mt->AddTimer(true, Fixed4::Ms(1000), Record("C"));
  EXPECT_EQ((std::vector<TimerHandle>{a, b, c}), (std::vector<TimerHandle>{1, 2, 3}));
  EXPECT_TRUE(log.empty());  // nothing fires on registration
  RunTo(2000);
  EXPECT_EQ(log, (std::vector<std::string>{"A@500", "B@500", "A@1000", "B@1000", "C@1000",
                                           "A@1500", "B@1500", "A@2000", "B@2000", "C@2000"}));
  EXPECT_EQ(ActiveSlotCount, 3);
  EXPECT_EQ(EnabledSlotCount, 3);
}

TEST_F(Scheduler, TicksFollowTheTimeToTheNextMultipleButComeAtLeastEvery200Ms) {
  std::vector<int64_t> ticks;
  RunTo(1);
  ticks.push_back(Now());
  TimerHandle idle = mt->AddTimer(false, Fixed4::Ms(30), Record("disabled"));
  // No enabled timer: ticks every 200 ms.
  for (int i = 0; i < 2; ++i) {
    driver.Advance(clock.NextDeadline() - clock.NowMs());
    ticks.push_back(Now());
  }
  EXPECT_EQ(mt->RequestedDelay(), Fixed4::Ms(200));
  mt->AddTimer(true, Fixed4::Ms(1000), Record("second"));
  while (Now() < 2000) {
    driver.Advance(clock.NextDeadline() - clock.NowMs());
    ticks.push_back(Now());
  }
  EXPECT_EQ(ticks, (std::vector<int64_t>{1, 201, 401, 601, 801, 1000, 1200, 1400, 1600, 1800, 2000}));
  EXPECT_EQ(log, (std::vector<std::string>{"second@1000", "second@2000"}));
  EXPECT_EQ(EnabledSlotCount, 1);
  EXPECT_EQ(ActiveSlotCount, 2);
  mt->RemoveTimer(idle);
}

// The loop waits for the next multiple of a timer and for nothing in between: with timers of
// 200 and 250 ms it wakes eight times a second, each time for a timer that is due.
TEST_F(Scheduler, TheLoopSleepsUntilTheNextTimerIsDue) {
  RunTo(1);
  mt->AddTimer(true, Fixed4::Ms(200), Record("A"));
  mt->AddTimer(true, Fixed4::Ms(250), Record("B"));
  RunTo(201);  // the tick the first one asked for, 200 ms on
  clock.Forget();
  RunTo(1000);
  EXPECT_EQ(clock.Told(), (std::vector<int64_t>{250, 400, 500, 600, 750, 800, 1000, 1200}));
  EXPECT_EQ(log, (std::vector<std::string>{"A@201", "B@250", "A@400", "B@500", "A@600", "B@750", "A@800", "A@1000",
                                           "B@1000"}));
}

TEST_F(Scheduler, HandlesAndSlots) {
  TimerHandle a = mt->AddTimer(true, Fixed4(), nullptr);
  TimerHandle b = mt->AddTimer(true, Fixed4::Ms(50), nullptr);
  TimerHandle c = mt->AddTimer(false, Fixed4::Ms(70), nullptr);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(mt->GetInterval(a), Fixed4::Ms(1));  // interval 0 is stored as 1 ms
  EXPECT_FALSE(mt->GetEnabled(c));
  mt->SetEnabled(c, true);
  EXPECT_TRUE(mt->GetEnabled(c));
  mt->SetInterval(b, Fixed4());
  EXPECT_EQ(mt->GetInterval(b), Fixed4::Ms(1));

  mt->RemoveTimer(a);
  EXPECT_EQ(a, 0);
  EXPECT_FALSE(mt->SlotInUse(1));
  EXPECT_EQ(mt->AddTimer(true, Fixed4::Ms(5), nullptr), 1);  // the lowest free slot again
  EXPECT_EQ(mt->SlotCount(), 3);

  // Unknown handles give the neutral values and change nothing.
  TimerHandle unknown = 42;
  mt->RemoveTimer(unknown);
  EXPECT_EQ(unknown, 42);
  EXPECT_EQ(mt->GetInterval(0), Fixed4::Ms(1));
  EXPECT_EQ(mt->GetInterval(42), Fixed4::Ms(1));
  mt->SetEnabled(42, true);
  EXPECT_FALSE(mt->GetEnabled(42));
  EXPECT_FALSE(mt->IsValidHandle(0));

  mt->SetSlotCount(0);
  EXPECT_EQ(mt->SlotCount(), 1);
  mt->SetSlotCount(4);
  EXPECT_FALSE(mt->SlotInUse(4));

  // Past the close request no handle is valid and RemoveTimer leaves the variable alone.
  AppState = 2;
  TimerHandle first = 1;
  EXPECT_FALSE(mt->IsValidHandle(first));
  mt->RemoveTimer(first);
  EXPECT_EQ(first, 1);
  AppState = AppShutDown;
  EXPECT_EQ(mt->AddTimer(true, Fixed4::Ms(5), nullptr), 0);
  AppState = AppRunning;
}

TEST_F(Scheduler, CallbacksMayRemoveTheirOwnTimerAndAddNewOnes) {
  TimerHandle a = 0, d = 0, e = 0;
  a = mt->AddTimer(true, Fixed4::Ms(100), [&](void*) {
    log.push_back("A@" + std::to_string(Now()));
    mt->RemoveTimer(a);
    d = mt->AddTimer(true, Fixed4::Ms(100), Record("D"));  // takes A's slot
    e = mt->AddTimer(true, Fixed4::Ms(100), Record("E"));  // grows the slots
  });
  mt->AddTimer(true, Fixed4::Ms(100), Record("B"));
  RunTo(200);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(e, 3);
  // In A's tick B still fires; the timers added in that tick wait for the next multiple.
  EXPECT_EQ(log, (std::vector<std::string>{"A@100", "B@100", "D@200", "B@200", "E@200"}));
}

TEST_F(Scheduler, ACallbackThatRaisesEndsItsTickAndTheRestFireNextTick) {
  bool thrown = false;
  mt->AddTimer(true, Fixed4::Ms(100), [&](void*) {
    log.push_back("A@" + std::to_string(Now()));
    if (!thrown) {
      thrown = true;
      throw std::runtime_error("callback failed");
    }
  });
  mt->AddTimer(true, Fixed4::Ms(100), Record("B"));
  RunTo(99);
  const int32_t enabledBefore = EnabledSlotCount;
  RunTo(100);
  EXPECT_EQ(log, (std::vector<std::string>{"A@100"}));
  EXPECT_EQ(EnabledSlotCount, enabledBefore);  // the failed tick left the counts alone
  // The next tick comes a millisecond later; A was not marked as fired, so it fires again.
  RunTo(200);
  EXPECT_EQ(log, (std::vector<std::string>{"A@100", "A@101", "B@101", "A@200", "B@200"}));
  EXPECT_EQ(EnabledSlotCount, 2);
}

TEST_F(Scheduler, AdaptIntervalSlowsIdlePollers) {
  RunTo(20000);
  const Fixed4 now = mt->GetNow();
  EXPECT_EQ(mt->GetMinuteAgo(), now - Fixed4::Ms(60000));
  struct Case {
    int64_t idleMs, intervalMs, expectMs;
  } cases[] = {{9999, 20, 20}, {10000, 20, 200}, {50000, 199, 200}, {50000, 200, 200}, {50000, 1000, 1000}};
  for (const Case& c : cases)
    EXPECT_EQ(mt->AdaptInterval(now - Fixed4::Ms(c.idleMs), Fixed4::Ms(c.intervalMs)), Fixed4::Ms(c.expectMs))
        << c.idleMs << " " << c.intervalMs;
}

TEST_F(Scheduler, TheScheduleClockAndMinuteStampAreKeptByTheTicks) {
  EXPECT_EQ(SchedulerNow, Fixed4::Ms(T0));  // primed at start-up
  EXPECT_GT(SchedulerMinuteStamp, 60'000'000);  // minutes since 1899: past the year 2014
  RunTo(40);
  EXPECT_EQ(mt->GetNow(), Fixed4::Ms(T0 + 1));
  EXPECT_NEAR(static_cast<double>(SchedulerMinuteStamp), static_cast<double>(CurrentMinuteStamp()), 1);
}

// ---- Closing --------------------------------------------------------------------------------

enum class CloseBy { CloseMessage, Interrupt, Termination, Hangup, ProgramRequest };

class SchedulerClose : public Scheduler, public ::testing::WithParamInterface<CloseBy> {
 protected:
  void RequestClose() {
    switch (GetParam()) {
      case CloseBy::CloseMessage:
        platform::Post(platform::AppWindow().Id(), platform::WM_CLOSE);
        break;
      case CloseBy::Interrupt:
        pthread_kill(pthread_self(), SIGINT);
        break;
      case CloseBy::Termination:
        pthread_kill(pthread_self(), SIGTERM);
        break;
      case CloseBy::Hangup:
        pthread_kill(pthread_self(), SIGHUP);
        break;
      case CloseBy::ProgramRequest:
        RequestProgramClose();
        break;
    }
    driver.PumpUntil([] { return AppState != AppRunning; });
  }
};

TEST_P(SchedulerClose, ACloseRequestSavesOnceAndTheNextTickShutsDownOnce) {
  mt->AddTimer(true, Fixed4::Ms(1000), Record("slow"));
  RunTo(50);
  RequestClose();
  EXPECT_EQ(AppState, AppCloseRequested);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(terminations, 0);
  EXPECT_TRUE(MtSlot);
  RequestClose();  // a second request changes nothing
  EXPECT_EQ(saves, 1);

  driver.Advance(200);  // the tick due next, at most 200 ms on
  EXPECT_EQ(AppState, AppShutDown);
  EXPECT_EQ(terminations, 1);
  EXPECT_FALSE(MtSlot);  // the shutdown freed the scheduler with the other services
  EXPECT_TRUE(loop.Quitting());
  EXPECT_TRUE(driver.AwaitTasksEnded());
  EXPECT_TRUE(log.empty());
  Shutdown();  // as the entry point does after the loop
  EXPECT_EQ(terminations, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, SchedulerClose,
                         ::testing::Values(CloseBy::CloseMessage, CloseBy::Interrupt, CloseBy::Termination,
                                           CloseBy::Hangup, CloseBy::ProgramRequest));

TEST_F(Scheduler, AFailingSaveStillRequestsTheClose) {
  FoundationHooksSlots().SaveSettingsIfChanged.Set([] { throw std::runtime_error("disk full"); });
  RequestProgramClose();
  EXPECT_EQ(AppState, AppCloseRequested);
  driver.Advance(200);
  EXPECT_EQ(AppState, AppShutDown);
}

TEST_F(Scheduler, SessionMessagesAnswerAndRequestTheCloseOnlyWhenTheSessionEnds) {
  const platform::TargetId app = platform::AppWindow().Id();
  EXPECT_EQ(platform::Send(app, platform::WM_QUERYENDSESSION, 0), 1);  // may end
  EXPECT_EQ(platform::Send(app, platform::WM_ENDSESSION, 0), 0);       // it did not
  driver.Advance(300);
  EXPECT_EQ(AppState, AppRunning);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(platform::Send(app, platform::WM_ENDSESSION, 1), 0);
  EXPECT_EQ(AppState, AppCloseRequested);
  EXPECT_EQ(platform::Send(app, 0x1234, 0), 0);  // not ours: the window's own handling
}

TEST_F(Scheduler, TheCloseLatchClearsTheDialogSoftCloseOption) {
  DialogSoftClose = true;
  platform::Send(platform::AppWindow().Id(), platform::WM_CLOSE);
  EXPECT_FALSE(DialogSoftClose);
  DialogSoftClose = true;  // the latch acts once
  EXPECT_TRUE(BeginClose());
  EXPECT_TRUE(DialogSoftClose);
}

TEST_F(Scheduler, WithAForeignMainWindowAClosingProgramFiresEveryTimerOnEveryTick) {
  FoundationHooksSlots().MainWindowKindOf.Set([] { return MainWindowKind::Other; });
  mt->AddTimer(true, Fixed4::Ms(1000), Record("T"));
  RunTo(1);
  RequestProgramClose();
  RunTo(700);
  EXPECT_EQ(log, (std::vector<std::string>{"T@201", "T@401", "T@601"}));
  EXPECT_EQ(AppState, AppCloseRequested);
  FoundationHooksSlots().MainWindowKindOf.Set([] { return MainWindowKind::HostWindow; });
  RunTo(1000);
  EXPECT_EQ(AppState, AppShutDown);
}

TEST_F(Scheduler, AShutdownInsideACallbackEndsTheTick) {
  mt->AddTimer(true, Fixed4::Ms(100), [&](void*) {
    log.push_back("first");
    Shutdown();
  });
  mt->AddTimer(true, Fixed4::Ms(100), Record("second"));
  RunTo(100);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_FALSE(MtSlot);
  EXPECT_EQ(terminations, 1);
}

// A long codec operation pumps the loop from its progress reports; a close dispatched there
// must not free the codec object (or anything else) under the running operation.
TEST_F(Scheduler, ACloseDuringAReportingOperationShutsDownOnlyAfterItReturned) {
  // The shared codec and general objects, made and registered here: one an earlier test left
  // in its slot is not registered (the shutdown would not free it) and paces on its clock.
  FreeObj(*IoSlot.Address());
  FreeObj(*GeneralSlot.Address());
  tio* io = GetIo();
  ASSERT_NE(io, nullptr);
  ASSERT_NE(GetGeneral(), nullptr);  // its report pacing starts now
  RunTo(150);                         // so that the first report is due
  int reports = 0;
  io->OnProgress = [&](tio&) {
    if (++reports == 1) {
      // Dispatched by the operation's own pump; time moves on so that the tick is due.
      platform::Post(platform::AppWindow().Id(), platform::WM_CLOSE);
      clock.Advance(200);
    } else if (reports == 2) {
      driver.Settle();  // the due tick runs here, inside the operation, at the latest
    }
  };
  const std::string text(1 << 20, 'A');  // base64 of zero bytes, several reports long
  std::string bytes;
  io->Base64Decode(text, bytes);
  EXPECT_GE(reports, 2);
  EXPECT_EQ(bytes, std::string(3 << 18, '\0'));  // whole: the close cancelled nothing
  EXPECT_EQ(AppState, AppCloseRequested);
  EXPECT_TRUE(IoSlot);
  EXPECT_EQ(terminations, 0);

  driver.Advance(200);  // the first tick after the operation
  EXPECT_EQ(AppState, AppShutDown);
  EXPECT_FALSE(IoSlot);
  EXPECT_EQ(terminations, 1);
  if (IoSlot.Get() == io) io->OnProgress = nullptr;
}

TEST_F(Scheduler, OnlyTheRegisteredSchedulerHooksAndCloses) {
  EXPECT_TRUE(mt->Hooked());
  auto plain = CreatePlain<tmt>();
  EXPECT_FALSE(plain->Hooked());
  plain->RequestClose();
  EXPECT_EQ(AppState, AppRunning);
  EXPECT_EQ(saves, 0);
  plain.reset();
  AppState = AppCloseRequested;
  auto late = CreatePlain<tmt>();
  EXPECT_FALSE(late->Ticking());  // built while closing: never ticks
  late.reset();
  AppState = AppRunning;
}

// ---- The real clock ---------------------------------------------------------------------------

TEST(SchedulerRealClock, TicksArriveInTheMainThreadOnly) {
  testenv::FreeServices();
  ResetProgramState();
  ResetSchedulerState();
  ResetTickTime();
  platform::Loop loop;
  platform::ScopedMainLoop use(loop);
  platform::TestClock unused;
  ClockDriver driver(unused, loop);
  const auto mainThread = std::this_thread::get_id();
  std::set<std::thread::id> threads;
  int fast = 0, slow = 0;
  tmt* mt = GetMt();
  mt->AddTimer(true, Fixed4::Ms(3), [&](void*) { ++fast, threads.insert(std::this_thread::get_id()); });
  mt->AddTimer(true, Fixed4::Ms(7), [&](void*) { ++slow, threads.insert(std::this_thread::get_id()); });
  loop.RunUntil([&] { return fast >= 20 && slow >= 8; }, 10000);
  EXPECT_GE(fast, 20);
  EXPECT_GE(slow, 8);
  EXPECT_EQ(threads, std::set<std::thread::id>{mainThread});
  FreeRegisteredServices();
  EXPECT_TRUE(driver.AwaitTasksEnded());
  ResetRegistry();
  ResetTickTime();
}

}  // namespace
