// The splash on a private Xvfb: shown at start it maps as a borderless splash window holding
// its picture, and a second after the start it is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/splash.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "imaging/ccs.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "platform/x11peer.h"
#include "platform/xserver.h"
#include "support/testenv.h"
#include "toolkit/displayhooks.h"
#include "toolkit/scheme.h"

namespace {

int ViewableOfType(const std::string& display, const std::string& type) {
  int n = 0;
  for (const x11peer::TopLevel& t : x11peer::TopLevels(display)) n += t.viewable && t.type == type;
  return n;
}

class SplashX11 : public ::testing::Test {
 protected:
  testenv::ScopedHome home;
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  displaytest::PrivateXServer server;
  std::unique_ptr<platform::Display> display;

  void SetUp() override {
    if (!server.Running()) GTEST_SKIP() << "Xvfb is not installed: the splash is not tested on X11";
    ResetProgramState();
    ResetRegistry();
    std::string error;
    display = platform::OpenX11Display(server.Name(), error);
    ASSERT_TRUE(display) << error;
    InstallDisplayHooks(display.get());
    ApplyScheme();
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

TEST_F(SplashX11, MapsWithItsPictureAndIsGoneASecondAfterTheStart) {
  tsplash* splash = GetSplash();
  ASSERT_NE(splash, nullptr);
  splash->SetStyle("", 0xFF6E00, 10, 10, true, 8, platform::kWhite);
  splash->ShowSplash();
  display->Sync();
  EXPECT_EQ(ViewableOfType(server.Name(), "_NET_WM_WINDOW_TYPE_SPLASH"), 1);
  const platform::Rect b = splash->Window()->Bounds();
  EXPECT_EQ(b.Width(), tsplash::kGeneratedWidth);
  EXPECT_EQ(b.Height(), tsplash::kGeneratedHeight);
  platform::Bitmap24 seen;
  ASSERT_TRUE(display->GrabScreen(b, seen));
  EXPECT_EQ(seen.Pixel(0, 0), tccs::BlendColour(0xFF6E00, platform::kBlack, 70));
  EXPECT_EQ(seen.Pixel(5, 5), splash->Picture().Pixel(5, 5));

  splash->HideAfterStart();
  display->Sync();
  EXPECT_EQ(ViewableOfType(server.Name(), "_NET_WM_WINDOW_TYPE_SPLASH"), 0);
}

}  // namespace
