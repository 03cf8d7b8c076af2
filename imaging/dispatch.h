// The one door for pictures: loading any recognised data into a bitmap with its animation
// information, and saving a bitmap in the format its information names. The formats and their
// codecs are those of the format table (imaging/formats.h).
//
// Outside data is bounded: packed layers (ZIP, "C!") are peeled at most kMaxPasses times per
// load, wrapped bodies (ANM, EAN, SAN) nest at most kMaxDepth deep, inflating stops at
// kMaxPictureData bytes, and every picture size is held to the bitmap's pixel budget.
#pragma once

#include <cstddef>
#include <string>

#include "imaging/bitmapenhanced.h"

namespace imaging {

inline constexpr int kMaxPasses = 10;
inline constexpr int kMaxDepth = 8;
inline constexpr size_t kMaxPictureData = size_t{128} << 20;

// Loads data of any recognised format into the picture (a tbitmapenhanced also gets its Info:
// Format the innermost code, Binary its text flag). The data may be left inflated. False with
// the error text ("Unknown format", "Out of memory", "Data corrupt" or a codec's text); a failed
// load leaves a 1 x 1 picture.
bool LoadFromData(TBitmap* picture, std::string& data, std::string& error);
// Reads the file whole, then as LoadFromData. A web page name (.htm, .html) stands for the
// picture beside it: the same name with .GIF when that exists, else with .JPG.
bool LoadFromFile(TBitmap* picture, const std::string& fileName, std::string& error);

// Encodes the picture in the format of its Info (BMP for a plain bitmap or an empty code).
bool SaveToData(TBitmap* picture, std::string& data, std::string& error);
// The save dispatcher. At top level a picture of several cells keeps only its first unless the
// format is an animated one, and flips are applied unless the format carries them.
bool EncodeByFormat(TBitmap* picture, bool topLevel, std::string& data, std::string& error);

// Flips each cell upside down and/or mirrors it, its top-left pixel kept where the picture is
// transparent (it names the key colour).
bool ApplyFlips(tbitmapenhanced& picture, bool flipVertical, bool mirror);

// Shrinks width x height (each at least 1) to fit the box, keeping the proportions; never
// enlarges.
void FitSize(int maxWidth, int maxHeight, int& width, int& height);

// The picture as one zlib stream (level 1) of its BMP bytes.
bool EncodeZip(const platform::Bitmap24& picture, std::string& data, std::string& error);
// BMP bytes, else JPEG bytes (when a JPEG reader is registered), into the bitmap.
bool BitmapFromBytes(platform::Bitmap24& bitmap, std::string_view bytes);

}  // namespace imaging
