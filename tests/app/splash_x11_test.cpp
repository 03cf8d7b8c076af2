// The splash on a private Xvfb: shown at start it maps as a borderless splash window holding
// its picture, and a second after the start it is gone.
#include <gtest/gtest.h>

#include <string>

#include "app/splash.h"
#include "imaging/ccs.h"
#include "platform/display.h"
#include "platform/x11peer.h"
#include "toolkit/scheme.h"
#include "toolkit/x11display_fixture.h"

namespace {

int ViewableOfType(const std::string& display, const std::string& type) {
  int n = 0;
  for (const x11peer::TopLevel& t : x11peer::TopLevels(display)) n += t.viewable && t.type == type;
  return n;
}

class SplashX11 : public X11DisplayTest {
 protected:
  void SetUp() override {
    X11DisplayTest::SetUp();
    if (display) ApplyScheme();
  }
};

TEST_F(SplashX11, MapsWithItsPictureAndIsGoneASecondAfterTheStart) {
  tsplash* splash = GetSplash();
  ASSERT_NE(splash, nullptr);
  splash->SetStyle("", 0xFF6E00, 10, 10, true, 8, platform::kWhite);
  splash->ShowSplash();
  // The reveal steps on the loop's timers, so the loop runs until it ends (at most 5000 ms) before
  // the full-size bounds and pixels are checked.
  EXPECT_TRUE(loop.RunUntil([&] { return !splash->Revealing(); }, 5000));
  // Sync makes the server process the map before the second client lists the top-level windows.
  display->Sync();
  EXPECT_EQ(ViewableOfType(server.Name(), "_NET_WM_WINDOW_TYPE_SPLASH"), 1);
  const platform::Rect b = splash->Window()->Bounds();
  EXPECT_EQ(b.Width(), tsplash::kGeneratedWidth);
  EXPECT_EQ(b.Height(), tsplash::kGeneratedHeight);
  platform::Bitmap24 seen;
  ASSERT_TRUE(display->GrabScreen(b, seen));
  // The corner must be the frame colour, the SetStyle colour blended 70 with black; the inner
  // pixel must equal the picture's own, so the drawn picture reached the screen.
  EXPECT_EQ(seen.Pixel(0, 0), tccs::BlendColour(0xFF6E00, platform::kBlack, 70));
  EXPECT_EQ(seen.Pixel(5, 5), splash->Picture().Pixel(5, 5));

  splash->HideAfterStart();
  display->Sync();
  // HideAfterStart returns at once, leaving the window mapped until the pending hide runs on the
  // loop.
  EXPECT_EQ(ViewableOfType(server.Name(), "_NET_WM_WINDOW_TYPE_SPLASH"), 1);  // still there meanwhile
  EXPECT_TRUE(loop.RunUntil([&] { return !splash->HidePending(); }, 5000));
  display->Sync();
  EXPECT_EQ(ViewableOfType(server.Name(), "_NET_WM_WINDOW_TYPE_SPLASH"), 0);
}

}  // namespace
