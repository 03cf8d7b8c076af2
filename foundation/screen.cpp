// The screen and the mouse capture, through the display's slots.
#include "foundation/screen.h"

#include "foundation/hooks.h"
#include "platform/nothrow.h"

namespace {

FoundationHooks& Hooks() { return FoundationHooksSlots(); }
// The window last given to SetMouseCapture. It is stored even when there is no Capture hook or the
// hook throws.
void* captureWindow = nullptr;

}  // namespace

int32_t ScreenWidth() {
  int32_t w = 0, h = 0;
  // Any hook result other than true, or a throw, reads as width 0.
  return platform::NoThrow([&] { return Hooks().ScreenSize(w, h); }, false) ? w : 0;
}

int32_t ScreenHeight() {
  int32_t w = 0, h = 0;
  return platform::NoThrow([&] { return Hooks().ScreenSize(w, h); }, false) ? h : 0;
}

void GetWorkArea(TRect& area) {
  platform::Rect a;
  const bool given = platform::NoThrow([&] { return Hooks().WorkArea(a); }, false);
  area = given ? TRect{a.left, a.top, a.right, a.bottom} : TRect{};
}

void SetMouseCapture(void* window) {
  platform::NoThrow([&] {
    if (Hooks().Capture) {
      // The old capture is always released first, so a nullptr window only releases.
      Hooks().Capture(nullptr);
      if (window) Hooks().Capture(window);
    }
  });
  captureWindow = window;
}

void* MouseCaptureWindow() { return captureWindow; }
