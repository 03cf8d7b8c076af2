// Small cursor files built in code: a static cursor of any depth and an animation of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace cursortest {

inline void Le16(std::string& s, uint32_t v) {
  s += char(v & 255);
  s += char((v >> 8) & 255);
}
inline void Le32(std::string& s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}

// A one-image cursor (type 2) or icon (type 1) file around the image's bitmap.
inline std::string CursorOf(int width, int height, platform::Point hot, const std::string& dib, uint16_t type) {
  std::string f;
  Le16(f, 0), Le16(f, type), Le16(f, 1);
  f += char(width & 255), f += char(height & 255), f += char(0), f += char(0);
  Le16(f, uint32_t(hot.x)), Le16(f, uint32_t(hot.y)), Le32(f, uint32_t(dib.size())), Le32(f, 22);
  return f + dib;
}

// A width x height cursor of 24 bits whose pixel (x, y) is colour(x, y) (0xRRGGBB), with the
// mask clear except where masked(x, y).
template <class Colour, class Masked>
std::string StaticCursor(int width, int height, platform::Point hot, Colour colour, Masked masked, uint16_t type = 2) {
  std::string dib;
  Le32(dib, 40), Le32(dib, uint32_t(width)), Le32(dib, uint32_t(height * 2)), Le16(dib, 1), Le16(dib, 24);
  for (int i = 0; i < 6; ++i) Le32(dib, 0);
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      row += char(c & 255), row += char((c >> 8) & 255), row += char((c >> 16) & 255);
    }
    row.resize(stride, '\0');
    dib += row;
  }
  const size_t maskStride = ((size_t(width) + 31) / 32) * 4;
  for (int y = height - 1; y >= 0; --y) {
    std::string row(maskStride, '\0');
    for (int x = 0; x < width; ++x)
      if (masked(x, y)) row[size_t(x) / 8] = char(uint8_t(row[size_t(x) / 8]) | (0x80 >> (x % 8)));
    dib += row;
  }
  return CursorOf(width, height, hot, dib, type);
}

// A width x height cursor of 32 bits whose pixel (x, y) is argb(x, y) (0xAARRGGBB, not
// premultiplied, as the files hold it), with a clear mask.
template <class Argb>
std::string AlphaCursor(int width, int height, Argb argb, uint16_t type = 2) {
  std::string dib;
  Le32(dib, 40), Le32(dib, uint32_t(width)), Le32(dib, uint32_t(height * 2)), Le16(dib, 1), Le16(dib, 32);
  for (int i = 0; i < 6; ++i) Le32(dib, 0);
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) Le32(dib, argb(x, y));
  dib.append(((size_t(width) + 31) / 32) * 4 * size_t(height), '\0');
  return CursorOf(width, height, {0, 0}, dib, type);
}

inline std::string SolidCursor(uint32_t rgb, int side = 4) {
  return StaticCursor(side, side, {1, 2}, [=](int, int) { return rgb; }, [](int, int) { return false; });
}

inline std::string Chunk(const std::string& id, const std::string& body) {
  std::string c = id;
  Le32(c, uint32_t(body.size()));
  c += body;
  if (body.size() & 1) c += '\0';
  return c;
}

// An animation of the frames; sequence empty: in order. frameCount and steps as the header says.
inline std::string Animation(const std::vector<std::string>& frames, const std::vector<uint32_t>& sequence,
                             uint32_t jiffies, int frameCount = -1, int steps = -1) {
  std::string header;
  Le32(header, 36);
  Le32(header, uint32_t(frameCount < 0 ? frames.size() : size_t(frameCount)));
  Le32(header, uint32_t(steps < 0 ? (sequence.empty() ? frames.size() : sequence.size()) : size_t(steps)));
  for (int i = 0; i < 4; ++i) Le32(header, 0);
  Le32(header, jiffies);
  Le32(header, sequence.empty() ? 1 : 3);
  std::string list = "fram";
  for (const std::string& f : frames) list += Chunk("icon", f);
  std::string body = "ACON" + Chunk("anih", header);
  if (!sequence.empty()) {
    std::string seq;
    for (uint32_t s : sequence) Le32(seq, s);
    body += Chunk("seq ", seq);
  }
  body += Chunk("LIST", list);
  std::string riff = "RIFF";
  Le32(riff, uint32_t(body.size()));
  return riff + body;
}

}  // namespace cursortest
