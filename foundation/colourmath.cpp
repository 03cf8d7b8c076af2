// Inverting and blending colours.
#include "foundation/colourmath.h"

#include <algorithm>

#include "platform/geometry.h"

uint32_t ContrastColor(uint32_t colour, int mode) {
  // Flips only the low 24 bits and keeps the top byte: 0x00102030 becomes 0x00EFDFCF.
  auto invert = [&] { return (colour & 0xFF000000u) | (~colour & 0x00FFFFFFu); };
  if (mode == 0) return invert();
  if (mode == 1) {
    uint8_t m = platform::MaxChannelOf(colour);
    return (m >= 100 && m <= 156) ? 0x00FFFFFFu : invert();
  }
  return colour;
}

uint32_t BlendColoursPercent(int32_t p, uint32_t a, uint32_t b) {
  // Above 100 the excess becomes the weight of white: p 150 mixes 50 % white with 50 % of a.
  if (p > 100) return BlendColoursPercent(std::clamp(p - 100, 0, 100), 0x00FFFFFFu, a);
  return platform::MixColours(p, a, std::clamp(100 - p, 0, 100), b);
}
