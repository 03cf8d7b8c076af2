// Writing a picture or a strip animation as GIF89a: one global table of white and at most
// 254 further colours, a graphic control block and an image per cell, the looping block for
// animations. The bytes are fixed: screen descriptor packed B7, background and aspect 0, the
// 768-byte table, per cell 21 F9 04 (8 | transparent) delay 00 00, 2C 0 0 w h 00, LZW data at
// code size 8, then 3B.
#pragma once

#include <array>
#include <string>

#include "platform/bitmap24.h"

struct GifPalette {
  std::array<platform::Colour, 256> entries{};  // entry 0 white, unused entries 0
  int count = 0;
};

// Per cell: the cell's top-left pixel is its key; key pixels become white and other white
// pixels FE,FE,FE. A cell whose key is white is left as it is.
void NormaliseKeyColours(platform::Bitmap24& picture, int cellCount);

// White first, then the picture's other colours in scan order. When they do not fit 255
// entries the colours are coarsened (each component to a multiple of a step 2, 3, ...) until
// they do, and the picture's non-white pixels are coarsened the same way in place.
bool BuildGifPalette(platform::Bitmap24& picture, GifPalette& palette, std::string& error);

// The first entry equal to the colour, 0 when none is.
int GifPaletteIndex(const GifPalette& palette, platform::Colour colour);

// Writes the picture (changed in place by the key pass and the palette's coarsening).
// Cells: max(cellCount, 1), each max(width / cells, 1) wide; a cell of fewer than 3 pixels
// cannot be coded ("Unexpected error"). The delay is written as max(delayMs / 10, 2).
bool EncodeGif(platform::Bitmap24& picture, int cellCount, int delayMs, bool transparent,
               std::string& data, std::string& error);
