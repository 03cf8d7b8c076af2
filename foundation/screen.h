// The screen as the display serves it, and the mouse capture. The display lives above this
// layer: its owner fills the screen slots of FoundationHooks (ScreenSize, WorkArea, Capture) at
// start-up; until then the screen is 0 x 0, the work area empty and capture only remembered.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

// The framework's rectangle is the platform's: left, top, right, bottom.
using TRect = platform::Rect;
inline void RectSet(int32_t left, int32_t top, int32_t right, int32_t bottom, TRect& r) {
  r = TRect{left, top, right, bottom};
}

int32_t ScreenWidth();
int32_t ScreenHeight();
// All zero when the display gives nothing.
void GetWorkArea(TRect& area);
// Releases the capture, then captures for window unless it is nullptr, and remembers it.
void SetMouseCapture(void* window);
void* MouseCaptureWindow();
// The colour dialog's hook: 0 for every message, so the dialog does its default processing.
inline uintptr_t ColorDialogHook(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
