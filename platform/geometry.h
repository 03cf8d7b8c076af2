// Plain pixel geometry shared by the raster, the fonts and the display: points, sizes and
// rectangles whose right and bottom edges are exclusive.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

// A colour value 0x00BBGGRR: red in the low byte, blue in the third.
using Colour = uint32_t;
inline constexpr Colour kNoColour = 0x1FFFFFFF;
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

constexpr uint8_t RedOf(Colour c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GreenOf(Colour c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t BlueOf(Colour c) { return static_cast<uint8_t>(c >> 16); }
constexpr Colour MakeColour(uint8_t r, uint8_t g, uint8_t b) {
  return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16);
}
constexpr uint8_t MaxChannelOf(Colour c) { return std::max({RedOf(c), GreenOf(c), BlueOf(c)}); }

// f applied to red, green and blue, each result clamped to 0..255; the top byte is dropped.
template <typename F>
constexpr Colour MapChannels(Colour c, F&& f) {
  auto one = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(f(v), 0, 255)); };
  return MakeColour(one(RedOf(c)), one(GreenOf(c)), one(BlueOf(c)));
}

// Each channel (weightA x a + weightB x b) / 100, clamped to 0..255.
constexpr Colour MixColours(int64_t weightA, Colour a, int64_t weightB, Colour b) {
  auto mix = [&](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::clamp<int64_t>((weightA * x + weightB * y) / 100, 0, 255));
  };
  return MakeColour(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)), mix(BlueOf(a), BlueOf(b)));
}

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// [left, right) x [top, bottom).
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool Empty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(int x, int y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  constexpr Rect Offset(int dx, int dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  // The common part; an empty result is normalised to all zeros.
  constexpr Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
           std::min(bottom, o.bottom)};
    return r.Empty() ? Rect{} : r;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
