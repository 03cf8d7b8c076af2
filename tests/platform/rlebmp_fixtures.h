// Run-length coded BMP files built byte by byte: a palette of eight colours, the codes as
// given, and the pixels ImageMagick reads from each (palette indices, rows from the top). The
// codes cover encoded and absolute runs of both depths, an absolute run's padding to a whole
// word, ends of line and of picture before a row is full, and moves by a delta; the pixels such
// a move or early end skips read as index 0.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap24.h"

namespace rlebmp {

// Index 0 is neither black nor white, so a skipped pixel shows as itself.
inline constexpr platform::Colour kPalette[8] = {
    platform::MakeColour(0x10, 0x20, 0x30), platform::MakeColour(255, 0, 0),
    platform::MakeColour(0, 255, 0),        platform::MakeColour(0, 0, 255),
    platform::MakeColour(255, 255, 0),      platform::MakeColour(0, 255, 255),
    platform::MakeColour(255, 0, 255),      platform::MakeColour(128, 128, 128)};

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

inline void Le(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP with a 40-byte information header and the eight colours (the rest of a 4- or 8-bit
// palette black), whose pixels are the codes; compression 1 for 8 bits, 2 for 4 bits unless
// given. A negative height puts the first row coded at the top.
inline std::string File(int width, int height, int bits, std::string_view codes, int compression = -1) {
  if (compression < 0) compression = bits == 8 ? 1 : 2;
  const uint32_t entries = 1u << bits;
  const uint32_t offset = 14 + 40 + entries * 4;
  std::string f = "BM";
  Le(f, offset + uint32_t(codes.size()), 4);
  Le(f, 0, 4);
  Le(f, offset, 4);
  Le(f, 40, 4);
  Le(f, uint32_t(width), 4);
  Le(f, uint32_t(height), 4);
  Le(f, 1, 2);
  Le(f, uint32_t(bits), 2);
  Le(f, uint32_t(compression), 4);
  Le(f, uint32_t(codes.size()), 4);
  Le(f, 2835, 4);
  Le(f, 2835, 4);
  Le(f, entries, 4);
  Le(f, 0, 4);
  for (uint32_t i = 0; i < entries; ++i) {
    const platform::Colour c = i < 8 ? kPalette[i] : platform::kBlack;
    f += char(platform::BlueOf(c)), f += char(platform::GreenOf(c)), f += char(platform::RedOf(c)), f += '\0';
  }
  return f.append(codes);
}

struct Fixture {
  const char* name;
  int width;
  int height;  // negative: top-down
  int bits;
  std::string codes;
  std::vector<std::string> rows;  // one digit a pixel, the top row first

  std::string Data() const { return File(width, height, bits, codes); }
  platform::Bitmap24 Pixels() const {
    platform::Bitmap24 p(width, int(rows.size()));
    for (int y = 0; y < int(rows.size()); ++y)
      for (int x = 0; x < width; ++x) p.SetPixel(x, y, kPalette[rows[size_t(y)][size_t(x)] - '0']);
    return p;
  }
};

// Each ends with a word after its end of picture, as writers pad the data; ImageMagick, which
// reads a byte ahead, calls a file that stops at the mark cut short.
inline std::vector<Fixture> Fixtures() {
  return {
      // An encoded run, an absolute run of three with its pad, an end of line; a delta one
      // row up and two right; an absolute run of four without a pad and an early end.
      {"rle8-runs-delta",
       5,
       4,
       8,
       Bytes({2, 1, 0, 3, 2, 3, 4, 0, 0, 0,  //
              1, 5, 0, 2, 2, 1,              //
              2, 6, 0, 0,                    //
              0, 4, 7, 1, 2, 3, 0, 1, 0, 0}),
       {"71230", "00066", "50000", "11234"}},
      // Encoded runs alternate their two pixels; an absolute run of five takes three bytes and
      // a pad; a delta to the right, and an early end of picture.
      {"rle4-runs-delta",
       7,
       3,
       4,
       Bytes({7, 0x12, 0, 0,                          //
              0, 5, 0x34, 0x56, 0x70, 0, 2, 0x21, 0, 0,  //
              0, 2, 2, 0, 3, 0x45, 0, 1, 0, 0}),
       {"0045400", "3456721", "1212121"}},
      // An absolute run of three nibbles in two bytes (no pad), a delta over a whole row, an
      // absolute run of six nibbles in three bytes and a pad.
      {"rle4-absolute-delta",
       6,
       4,
       4,
       Bytes({0, 3, 0x71, 0x20, 0, 2, 1, 2,  //
              2, 0x33, 0, 0,                 //
              0, 6, 0x12, 0x34, 0x56, 0, 0, 1, 0, 0}),
       {"123456", "000033", "000000", "712000"}},
      // Rows coded from the top.
      {"rle8-topdown", 4, -2, 8, Bytes({4, 1, 0, 0, 4, 2, 0, 1, 0, 0}), {"1111", "2222"}},
  };
}

}  // namespace rlebmp
