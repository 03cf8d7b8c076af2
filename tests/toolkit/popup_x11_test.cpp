// A pop-up menu on a private Xvfb: it grabs the keyboard, so keys typed by xdotool reach it
// wherever the pointer is, and a click outside it ends the run with nothing chosen.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "platform/display.h"
#include "platform/hook.h"
#include "platform/loop.h"
#include "platform/xserver.h"
#include "popup_fixture.h"
#include "support/services.h"
#include "support/testenv.h"
#include "toolkit/popmenu.h"
#include "toolkit/scheme.h"

namespace {

class X11Popup : public ::testing::Test {
 protected:
  testenv::ScopedHome home;
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  displaytest::PrivateXServer server;
  std::unique_ptr<platform::Display> display;
  platform::ScopedHook<decltype(ToolkitHooks::CreateControl)> factory{
      ToolkitHooksSlots().CreateControl,
      [](tformlink* form, const ControlRequest& r) { return TestFactory(form, r, false); }};
  Steps later;
  std::string menu;

  void SetUp() override {
    if (!server.Running()) GTEST_SKIP() << "Xvfb is not installed";
    if (!displaytest::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    testenv::FreeServices();
    ResetProgramState();
    std::string error;
    display = platform::OpenX11Display(server.Name(), error);
    ASSERT_TRUE(display) << error;
    platform::SetCurrentDisplay(display.get());
    ApplyScheme();
    GetMenus()->AddItem(&menu, "&Open", 1, 11, "", "");
    GetMenus()->AddItem(&menu, "&Save", 1, 12, "", "");
  }
  void TearDown() override {
    if (!display) return;
    FreeRegisteredServices();
    platform::SetCurrentDisplay(nullptr);
    display.reset();
    ResetRegistry();
    ResetProgramState();
  }

  // Opens the menu at (300, 200) over a window at (20, 20), has xdotool run the command once
  // the menu shows, and returns the command id; a watchdog ends a run that hangs.
  int32_t RunMenu(const std::string& xdotool) {
    tvirtualform owner;
    owner.SetBounds(20, 20, 250, 200);
    owner.Show(true);
    tpopmenu pop(&owner);
    pop.SetMenu(&menu);
    later.steps = {[&] { server.Run("sh -c 'sleep 0.3; xdotool " + xdotool + "' &"); },
                   [&] {
                     ADD_FAILURE() << "the menu run did not end";
                     pop.CloseModal(ModalCancel);
                   }};
    later.Post(0);
    std::thread watchdog([this, &pop] {
      for (int i = 0; i < 100 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!stop_) later.Post(1);
    });
    const int32_t id = pop.PopupAt(&owner, 300, 200, 0);
    stop_ = true;
    watchdog.join();
    EXPECT_FALSE(pop.Visible());
    return id;
  }

 private:
  std::atomic<bool> stop_{false};
};

TEST_F(X11Popup, MenuTakesTheKeyboardAndAnswersDownAndEnter) {
  // The pointer rests on the owner window: the keys still go to the menu.
  server.Run("xdotool mousemove 60 60");
  EXPECT_EQ(RunMenu("key --delay 80 Down Down Return"), 12);
}

TEST_F(X11Popup, ClickOutsideEndsTheMenuWithNothingChosen) {
  EXPECT_EQ(RunMenu("mousemove 700 500 click 1"), 0);
}

}  // namespace
