// TPixel: one pixel of a 24-bit scan line, in the line's own byte order.
#pragma once

#include <cstdint>

struct TPixel {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  friend bool operator==(const TPixel&, const TPixel&) = default;
};
static_assert(sizeof(TPixel) == 3);
