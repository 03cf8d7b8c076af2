// JPGT: a JPEG that keeps transparency. Each cell's key colour (its top-left pixel) is
// listed, and a zlib-packed bit mask marks the key-coloured pixels, so reading puts the exact
// key colours back where the lossy coding smeared them.
//
//   "JPGT" | J | JPEG | K | one 32-bit colour per cell | M | zlib(mask)   (lengths LE 32-bit)
//   mask bit y * width + x, least significant bit first in each byte
#pragma once

#include <string>
#include <string_view>

#include "imaging/jpegsearch.h"
#include "platform/bitmap24.h"

// The JPEG goes through the size search. False with the stage's text on failure.
bool EncodeJpgt(const platform::Bitmap24& picture, int cellCount, std::string& data,
                std::string& error, const JpegEncoder& encoder = RealJpegEncoder());

// Fills `picture` and `cellCount` (max(K / 4, 1)). "Unknown format" without the signature;
// "Data corrupt" for lengths that are negative or run past the data, or a mask that does not
// cover the picture; the JPEG's and the inflater's own texts otherwise.
bool DecodeJpgt(std::string_view data, platform::Bitmap24& picture, int& cellCount,
                std::string& error);
