// The tooltip on a private Xvfb: it maps above its window as an override-redirect tooltip that
// leaves the focus where it was and holds no grab of the pointer or the keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "platform/x11peer.h"
#include "platform/xserver.h"
#include "support/testenv.h"
#include "toolkit/displayhooks.h"
#include "toolkit/tooltip.h"

namespace {

class TooltipX11 : public ::testing::Test {
 protected:
  testenv::ScopedHome home;
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  displaytest::PrivateXServer server;
  std::unique_ptr<platform::Display> display;

  void SetUp() override {
    if (!server.Running()) GTEST_SKIP() << "Xvfb is not installed: the tooltip is not tested on X11";
    ResetProgramState();
    ResetRegistry();
    std::string error;
    display = platform::OpenX11Display(server.Name(), error);
    ASSERT_TRUE(display) << error;
    InstallDisplayHooks(display.get());
  }
  void TearDown() override {
    if (!display) return;
    FreeRegisteredServices();
    InstallDisplayHooks(nullptr);
    display.reset();
    ResetRegistry();
    ResetProgramState();
  }
};

TEST_F(TooltipX11, MapsWithoutTakingTheFocusOrAGrab) {
  auto owner = display->CreateWindow(platform::WindowKind::Normal, nullptr);
  owner->SetTitle("tooltip owner");
  owner->SetBounds({50, 50, 750, 550});  // under the pointer, which starts mid-screen
  owner->Show(true);
  owner->Activate();
  display->Sync();
  const unsigned long focus = x11peer::FocusWindow(server.Name());
  ASSERT_NE(focus, 0u);

  ttooltip* tip = GetTooltip();
  tip->SetHint(owner.get(), "Saves the scheme", 0);
  tip->Step();
  display->Sync();
  ASSERT_TRUE(tip->Showing());
  int tooltips = 0;
  unsigned long id = 0;
  for (const x11peer::TopLevel& t : x11peer::TopLevels(server.Name())) {
    if (t.type != "_NET_WM_WINDOW_TYPE_TOOLTIP" || !t.viewable) continue;
    ++tooltips;
    id = t.id;
    EXPECT_TRUE(t.overrideRedirect);
  }
  EXPECT_EQ(tooltips, 1);
  EXPECT_NE(id, focus);
  EXPECT_EQ(x11peer::FocusWindow(server.Name()), focus);
  EXPECT_TRUE(x11peer::PointerAndKeyboardFree(server.Name()));

  tip->Cancel();
  display->Sync();
  for (const x11peer::TopLevel& t : x11peer::TopLevels(server.Name()))
    EXPECT_FALSE(t.type == "_NET_WM_WINDOW_TYPE_TOOLTIP" && t.viewable);
  tip->Forget(owner.get());
}

}  // namespace
