// tanimationinformation: what a picture carries besides its pixels: the format it came from,
// white as transparent, flips, and for a strip animation its cells and their delay. The
// member initialisers are the values after a reset.
#pragma once

#include <cstdint>
#include <string>

struct tanimationinformation {
  std::string Format;     // upper-case format code of the picture
  std::string SubFormat;  // code of the body of a wrapped animation
  std::string Extra;
  uint8_t Transparent = 0;  // pure white pixels are transparent
  uint8_t FlipVertical = 0;
  uint8_t Mirror = 0;
  int32_t Delay = 0;  // ms per cell
  int32_t CurrentCell = 0;
  int32_t CellCount = 1;
  uint8_t BitsPerPixel = 24;
  uint8_t Binary = 1;
  int32_t HeaderLength = 0;  // 1-based position of the "ANM:" header's terminator
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;

  friend bool operator==(const tanimationinformation&, const tanimationinformation&) = default;
};
