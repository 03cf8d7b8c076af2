// The imaging layer's upward calls: what the display backend (in a higher layer) serves for
// window shapes, reading the screen and the application icon, and what the control base serves
// for animations. Empty slots answer false, an empty size or no
// position, so shaping leaves windows square and screen reads fail until a backend is set.
#pragma once

#include <optional>
#include <string>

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

  // Strip animations owned by a control (an opaque control of the toolkit): whether it is
  // showing, and repainting it. Until the toolkit serves them an owned animation never
  // repaints, though it keeps stepping its cells.
  platform::Hook<bool(void* control)> ControlIsShowing;
  platform::Hook<void(void* control)> InvalidateControl;
  // Makes a 32 x 32 icon (an icon file's bytes) the application's icon.
  platform::Hook<void(const std::string& iconFile)> SetApplicationIcon;
};

ImagingHooks& ImagingHooksSlots();
