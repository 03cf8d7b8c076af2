// The image services' JPEG-based routines: JPEG at a quality, the JPEG size search and JPGT.
// JPG, JIF and JPGT are registered in the format table from here.
#pragma once

#include <string>
#include <string_view>

#include "imaging/bitmap.h"

// The quality is clamped to 1..100.
bool EncodeJpeg(const platform::Bitmap24* bitmap, int quality, std::string& data, std::string& error);
// The size search: the quality from 50 down whose file is near 0.2 bytes per pixel.
bool WriteJpeg(const TBitmap* picture, std::string& data, std::string& error);

// A tbitmapenhanced gives the cell count; reading sets its cells and marks it transparent.
bool WriteJpgt(const TBitmap* picture, std::string& data, std::string& error);
bool ReadJpgt(TBitmap* picture, std::string_view data, std::string& error);
