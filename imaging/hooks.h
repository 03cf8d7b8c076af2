// The imaging layer's upward calls: what the display backend (in a higher layer) serves for
// window shapes and for reading the screen. Empty slots answer false, an empty size or no
// position, so shaping leaves windows square and screen reads fail until a backend is set.
#pragma once

#include <optional>

#include "platform/bitmap24.h"
#include "platform/geometry.h"
#include "platform/hook.h"
#include "platform/region.h"

struct ImagingHooks {
  // The client size of a host window (an opaque window of the toolkit).
  platform::Hook<platform::Size(void* window)> WindowSize;
  // Makes the region the window's shape (window coordinates), repainting it when asked.
  platform::Hook<bool(void* window, const platform::Region& shape, bool redraw)> SetWindowShape;
  // The screen's size in pixels.
  platform::Hook<platform::Size()> ScreenSize;
  // Copies the screen rectangle (already inside the screen) 1:1 into `out`, sized to it.
  platform::Hook<bool(const platform::Rect& source, platform::Bitmap24& out)> ReadScreen;
  // The mouse pointer's screen position.
  platform::Hook<std::optional<platform::Point>()> CursorPosition;
};

ImagingHooks& ImagingHooksSlots();
