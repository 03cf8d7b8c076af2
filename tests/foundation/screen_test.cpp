/*
 * Checks the screen queries and mouse capture against the FoundationHooks slots. With no hooks
 * installed the width is 0 and the work area is an empty rectangle. Once ScopedHook installs size,
 * work-area and capture hooks, their values pass through, and SetMouseCapture records the window
 * that MouseCaptureWindow returns.
 */
#include "foundation/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/hooks.h"

namespace {

TEST(Screen, ScreenRoutinesWithAndWithoutADisplay) {
  EXPECT_EQ(ScreenWidth(), 0);
  TRect r{1, 2, 3, 4};
  GetWorkArea(r);
  EXPECT_EQ(r, TRect{});
  std::vector<void*> calls;
  int dummy;
  FoundationHooks& slots = FoundationHooksSlots();
  platform::ScopedHook size(slots.ScreenSize, [](int32_t& w, int32_t& h) {
    w = 1024;
    h = 768;
    return true;
  });
  platform::ScopedHook area(slots.WorkArea, [](platform::Rect& a) {
    a = platform::Rect{0, 24, 1024, 768};
    return true;
  });
  platform::ScopedHook capture(slots.Capture, [&](void* w) { calls.push_back(w); });
  EXPECT_EQ(ScreenWidth(), 1024);
  EXPECT_EQ(ScreenHeight(), 768);
  GetWorkArea(r);
  EXPECT_EQ(r, (TRect{0, 24, 1024, 768}));
  SetMouseCapture(&dummy);
  // One SetMouseCapture call reaches the capture hook twice: first with nullptr, then with the
  // window.
  EXPECT_EQ(calls, (std::vector<void*>{nullptr, &dummy}));
  EXPECT_EQ(MouseCaptureWindow(), &dummy);
  SetMouseCapture(nullptr);
  EXPECT_EQ(MouseCaptureWindow(), nullptr);
}

}  // namespace
