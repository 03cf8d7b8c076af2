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

// The pop-up list's height: the title (0 when hidden), both borders on both sides, and one
// line per row up to the row limit (at least one line, also for an empty list).
int32_t PopListHeight(int32_t titleHeight, int32_t listBorder, int32_t rootBorder, int32_t rowLimit, int32_t count,
                      int32_t lineHeight);
// The first row shown, so that the cursor sits in the middle of the rows; 0 for an empty list.
int32_t PopListTopRow(int32_t cursor, int32_t rowLimit, int32_t count);
