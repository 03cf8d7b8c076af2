// The whole close path on the real loop and clock: the entry runs the loop while a main
// window exists, a termination signal becomes a close request, and the scheduler's next
// tick shuts the program down and ends the loop.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <thread>

#include "app/programentry.h"
#include "support/services.h"
#include "support/testenv.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "foundation/task.h"
#include "platform/loop.h"

namespace {

class LoopEntry : public ::testing::Test {
 protected:
  testenv::ScopedHome home;  // the start-up writes the settings file
  // A loop of the test's own: the run ends it for good and it takes the termination signals
  // from the thread, which a loop gives back only when it goes.
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    ResetProgramEntry();
    ResetSchedulerState();
  }
  void TearDown() override {
    testenv::FreeServices();
    ResetProgramState();
    ResetProgramEntry();
    ResetSchedulerState();
  }
};

TEST_F(LoopEntry, ATerminationSignalEndsTheRunningProgramThroughOneShutdown) {
  int saves = 0, terminations = 0, ticks = 0;
  std::thread::id tickThread;
  InstallSchedulerHooks();
  FoundationHooksSlots().RunMessageLoop.Set(RunApplicationLoop);
  FoundationHooksSlots().SaveSettingsIfChanged.Set([&] { ++saves; });
  FoundationHooksSlots().TerminateApplication.Set([&] {
    ++terminations;
    platform::MainLoop().Quit();
  });
  FoundationHooksSlots().CreateMainWindow.Set([&] {
    FoundationHooksSlots().MainWindowKindOf.Set([] { return MainWindowKind::HostWindow; });
    tmt* mt = GetMt();
    ASSERT_NE(mt, nullptr);
    // A timer that, once it has seen a few ticks, has the session ended from outside. The
    // signal goes to the loop's thread: one sent to the process may be taken by any thread that
    // does not block it, and in a test process that holds the threads earlier tests' libraries
    // started before this loop took the signals (a synthesiser's workers). The program's own
    // run, ended from outside, is Program.StartsAndEndsCleanly.
    mt->AddTimer(true, Fixed4::Ms(10), [&](void*) {
      tickThread = std::this_thread::get_id();
      if (++ticks == 3) pthread_kill(pthread_self(), SIGTERM);
    });
  });
  EXPECT_EQ(SchedulerNow, Fixed4());
  EXPECT_EQ(ProgramEntry(), 0);
  EXPECT_GT(SchedulerMinuteStamp, 0);  // primed by the start-up
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(tickThread, std::this_thread::get_id());
  EXPECT_EQ(AppState, AppShutDown);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(terminations, 1);
  EXPECT_FALSE(MtSlot);
  EXPECT_EQ(LiveTaskCount, 0);
}

}  // namespace
