// The image services' JPEG-based routines and the byte forms of a bitmap: JPEG at a quality,
// the JPEG size search, JPGT, the zlib-packed BMP, and BMP or JPEG bytes back into a bitmap.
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

// The BMP file packed as one zlib stream at level 1, without a length or header.
bool EncodeZip(const TBitmap* picture, std::string& data, std::string& error);

bool BitmapToBytes(const TBitmap* bitmap, std::string& bytes, std::string& error);
// BMP bytes, else JPEG bytes; false when neither reads (the bitmap is then untouched).
bool BitmapFromBytes(TBitmap* bitmap, std::string_view bytes);
