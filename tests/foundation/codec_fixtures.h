// Builders for the codec tests: records and containers written byte by byte (independently of
// the writer under test), zlib streams made by zlib's own one-shot call, square 24-bit bitmap
// files carrying a payload, and a clock that lets every progress report through.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace codecfix {

inline std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

inline std::string Record(const std::string& name, const std::string& value) {
  std::string s;
  s += static_cast<char>(name.size() & 0xFF);
  s += static_cast<char>(name.size() >> 8);
  s += Le32(static_cast<uint32_t>(value.size()));
  return s + name + value;
}

inline std::string Container(const std::string& header,
                             const std::vector<std::pair<std::string, std::string>>& records) {
  std::string s = header;
  for (const auto& [name, value] : records) s += Record(name, value);
  return s;
}

inline std::string Zlib(const std::string& data, int level = 1) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), level);
  out.resize(size);
  return out;
}

inline bool Unzlib(const std::string& stream, size_t expected, std::string& out) {
  out.assign(expected + 1, '\0');
  uLongf size = static_cast<uLongf>(out.size());
  int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(stream.data()),
                      static_cast<uLong>(stream.size()));
  out.resize(size);
  return rc == Z_OK;
}

inline std::string LetterHex(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    s += static_cast<char>('a' + (c & 15));
    s += static_cast<char>('a' + (c >> 4));
  }
  return s;
}

// A bitmap file of a side x side picture (24 bits, rows padded to 4 bytes). pixelRgb holds
// red, green, blue per pixel in reading order (top row first); missing pixels are white.
inline std::string BitmapFile(int32_t side, const std::string& pixelRgb, bool topDown = false,
                              int32_t height = 0, uint16_t bpp = 24) {
  if (height == 0) height = side;
  const uint32_t stride = (static_cast<uint32_t>(side) * 3 + 3) / 4 * 4;
  const uint32_t pixels = stride * static_cast<uint32_t>(height);
  std::string s = "BM" + Le32(54 + pixels) + Le32(0) + Le32(54);
  s += Le32(40) + Le32(static_cast<uint32_t>(side)) +
       Le32(static_cast<uint32_t>(topDown ? -height : height));
  s += std::string("\x01\x00", 2) + static_cast<char>(bpp) + '\0';
  s += Le32(0) + Le32(pixels) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
  std::string body(pixels, '\0');
  for (int32_t y = 0; y < height; ++y) {
    const int32_t fileRow = topDown ? y : height - 1 - y;
    for (int32_t x = 0; x < side; ++x) {
      const size_t k = (static_cast<size_t>(y) * side + x) * 3;
      unsigned char rgb[3] = {255, 255, 255};
      for (int c = 0; c < 3; ++c) {
        if (k + c < pixelRgb.size()) rgb[c] = static_cast<unsigned char>(pixelRgb[k + c]);
      }
      char* p = body.data() + static_cast<size_t>(fileRow) * stride + x * 3;
      p[0] = static_cast<char>(rgb[2]);
      p[1] = static_cast<char>(rgb[1]);
      p[2] = static_cast<char>(rgb[0]);
    }
  }
  return s + body;
}

// The bitmap-packed form of a payload: its bytes in the pixels, then an end-mark pixel whose
// red value r (0..2) tells how many bytes of the last payload pixel are padding.
inline std::string BitmapPacked(const std::string& payload) {
  std::string rgb = payload;
  const size_t pad = (3 - payload.size() % 3) % 3;
  rgb.append(pad, '\x07');
  // The padding bytes' pixel must not be taken for the end mark: its red value is payload.
  rgb += static_cast<char>(pad);
  rgb += "\x09\x09";
  size_t pixels = rgb.size() / 3;
  int32_t side = 1;
  while (static_cast<size_t>(side) * side < pixels) ++side;
  // Every later pixel keeps red 3 or more (white), so the mark stays the last low-red one.
  // Payload pixels with a low red value come before the mark, which is what counts.
  return BitmapFile(side, rgb);
}

inline std::string RandomBytes(std::mt19937& rng, size_t n, int alphabet = 256) {
  std::string s(n, '\0');
  std::uniform_int_distribution<int> d(0, alphabet - 1);
  for (char& c : s) c = static_cast<char>(d(rng));
  return s;
}

// Every reading is 200 ms after the last, so each paced progress report is due.
class RacingClock : public platform::ClockSource {
 public:
  uint64_t NowMs() override { return now_ += 200; }
  void SleepMs(uint32_t ms) override { now_ += ms; }

 private:
  uint64_t now_ = 1000000;
};

}  // namespace codecfix
