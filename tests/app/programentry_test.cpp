#include "app/programentry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/services.h"
#include "support/testenv.h"
#include "foundation/labels.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "platform/loop.h"

namespace {

int windows = 0;

class Entry : public ::testing::Test {
 protected:
  testenv::ScopedHome home;  // the start-up writes the settings file
  // The entry has the loop take the termination signals from the thread, which a loop gives
  // back only when it goes: a loop of the test's own.
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    ResetProgramEntry();
    windows = 0;
  }
  void TearDown() override {
    ReleaseLabels();
    testenv::FreeServices();
    ResetProgramState();
    ResetProgramEntry();
  }
};

}  // namespace

TEST_F(Entry, StartProgramBuildsTheWindowOnceAndSwallowsItsFailure) {
  FoundationHooksSlots().CreateMainWindow.Set([] {
    ++windows;
    throw std::runtime_error("no display");
  });
  StartProgram();
  StartProgram();
  EXPECT_EQ(windows, 1);
}

// A close that arrives while the window is being built (the splash's wait pumps the loop,
// and the scheduler's tick with it) takes effect once the start is through, not under the
// objects the start still uses.
TEST_F(Entry, ACloseDuringTheStartTakesEffectOnceTheStartIsThrough) {
  bool shutDownDuringStart = true;
  FoundationHooksSlots().CreateMainWindow.Set([&] {
    tmt* mt = GetMt();
    ASSERT_NE(mt, nullptr);
    AppState = AppCloseRequested;  // the session ends (SIGTERM)
    mt->Tick();                    // the next tick, dispatched by a pump of the start
    shutDownDuringStart = AppState == AppShutDown;
  });
  StartProgram();
  EXPECT_FALSE(shutDownDuringStart);
  ASSERT_NE(MtSlot.Get(), nullptr);
  MtSlot.Get()->Tick();  // the first tick after the start
  EXPECT_EQ(AppState, AppShutDown);
}

TEST_F(Entry, UnitsStartTheProgramAndFillTheLabels) {
  FoundationHooksSlots().TranslateTitle.Set([](const std::string& text) { return "T:" + text; });
  InitialiseProgramUnits();
  EXPECT_EQ(ProgramTitle, "Vorantis");
  EXPECT_EQ(ServerColumnCaption("date"), "T:date");
  EXPECT_EQ(SharedLabel("hits"), "T:hits");
  FinaliseProgramUnits();
  EXPECT_EQ(AppState, AppShutDown);
  EXPECT_EQ(SharedLabel("hits"), "hits");
  EXPECT_EQ(StartMarker, "");
}

TEST_F(Entry, WithoutAWindowTheEntryEndsThroughShutdown) {
  int terminated = 0;
  FoundationHooksSlots().TerminateApplication.Set([&terminated] { ++terminated; });
  EXPECT_EQ(ProgramEntry(), 0);
  EXPECT_EQ(AppState, AppShutDown);
  EXPECT_EQ(terminated, 1);
}

TEST_F(Entry, TheMessageLoopRunsBetweenTheWindowAndTheShutdown) {
  std::vector<std::string> order;
  FoundationHooksSlots().CreateMainWindow.Set([&order] { order.push_back("window"); });
  FoundationHooksSlots().RunMessageLoop.Set([&order] {
    order.push_back("loop, state " + std::to_string(AppState.load()));
    Shutdown();  // what the close protocol does while the loop runs
  });
  FoundationHooksSlots().TerminateApplication.Set([&order] { order.push_back("terminate"); });
  EXPECT_EQ(ProgramEntry(), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"window", "loop, state 0", "terminate"}));
}
