// Where a pop-up window goes on the screen: kept inside it, and opened above its anchor (the
// control it drops from) when there is no room below.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

// The screen bounds of a pop-up asked for at (x, y) with the size, on a screen of the size;
// anchorHeight is the height of the control it opens under (0 for none). Sizes below 16
// become 16.
platform::Rect PopupPlacement(platform::Size screen, int32_t x, int32_t y, int32_t anchorHeight, int32_t width,
                              int32_t height);
