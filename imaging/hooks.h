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
  template <class Signature>
  using Required = platform::Required<Signature>;

  // The client size of a host window (an opaque window of the toolkit).
  Required<platform::Size(void* window)> WindowSize{"ImagingHooks.WindowSize"};
  // Makes the region the window's shape (window coordinates), repainting it when asked.
  Required<bool(void* window, const platform::Region& shape, bool redraw)> SetWindowShape{
      "ImagingHooks.SetWindowShape"};
  // The screen's size in pixels.
  Required<platform::Size()> ScreenSize{"ImagingHooks.ScreenSize"};
  // Copies the screen rectangle (already inside the screen) 1:1 into `out`, sized to it.
  Required<bool(const platform::Rect& source, platform::Bitmap24& out)> ReadScreen{"ImagingHooks.ReadScreen"};
  // The mouse pointer's screen position.
  Required<std::optional<platform::Point>()> CursorPosition{"ImagingHooks.CursorPosition"};

  // Strip animations owned by a control (an opaque tvirtualcontrol of the toolkit): whether
  // it is showing, and repainting it. Until the toolkit serves them an owned animation never
  // repaints, though it keeps stepping its cells.
  Required<bool(void* control)> ControlIsShowing{"ImagingHooks.ControlIsShowing"};
  Required<void(void* control)> InvalidateControl{"ImagingHooks.InvalidateControl"};
  // Makes a 32 x 32 icon (an icon file's bytes) the application's icon: the icon of every
  // host window, and of those opened later.
  Required<void(const std::string& iconFile)> SetApplicationIcon{"ImagingHooks.SetApplicationIcon"};
};

ImagingHooks& ImagingHooksSlots();
