// The lower layers see the display through their slots.
#include "toolkit/displayhooks.h"

#include <gtest/gtest.h>

#include "foundation/screen.h"
#include "imaging/ccs.h"
#include "imaging/hooks.h"
#include "platform/headless.h"

TEST(DisplayHooks, ScreenAndShapesReachTheDisplay) {
  // The work area starts 24 pixels down, so it differs from the full 800 by 600 screen.
  platform::HeadlessDisplay display({800, 600}, {0, 24, 800, 600});
  InstallDisplayHooks(&display);
  EXPECT_EQ(ScreenWidth(), 800);
  EXPECT_EQ(ScreenHeight(), 600);
  TRect area;
  GetWorkArea(area);
  EXPECT_EQ(area.top, 24);
  // A solid background gives the screen read a known colour at any point.
  display.SetBackground(platform::Bitmap24(800, 600, 0x336699));
  display.MouseMove({10, 20});
  EXPECT_EQ(ImagingHooksSlots().CursorPosition(), (std::optional<platform::Point>{{10, 20}}));
  platform::Bitmap24 shot;
  ASSERT_TRUE(ImagingHooksSlots().ReadScreen({5, 5, 9, 9}, shot));
  // Pixel (0, 0) of the shot is screen point (5, 5), which shows the background.
  EXPECT_EQ(shot.Pixel(0, 0), platform::Colour(0x336699));
  auto w = display.CreateWindow(platform::WindowKind::Normal, nullptr);
  w->SetBounds({0, 0, 40, 30});
  // The shape covers the left half of the 40-wide window.
  ASSERT_TRUE(ImagingHooksSlots().SetWindowShape(w.get(), platform::Region::FromRect(0, 0, 20, 30), false));
  ASSERT_TRUE(w->Shape().has_value());
  EXPECT_EQ(w->Shape()->Bounds(), (platform::Rect{0, 0, 20, 30}));
  // Passing null uninstalls the hooks, so the screen reads as zero-sized and no display is
  // current.
  InstallDisplayHooks(nullptr);
  EXPECT_EQ(ScreenWidth(), 0);
  EXPECT_EQ(platform::CurrentDisplay(), nullptr);
}
