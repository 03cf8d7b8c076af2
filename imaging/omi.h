// OMI, the optimised container: three texts and the picture either as a zlib-packed BMP or
// as a JPEG, whichever is smaller by a quality search.
//
//   "OMIV1.0" NUL | chunk Text1 | chunk Text2 | chunk Text3 | chunk "BMP"/"JPG" | chunk data
//   data: the JPEG file, or for BMP a chunk of the BMP file as one zlib stream
#pragma once

#include <string>
#include <string_view>

#include "imaging/jpegsearch.h"
#include "platform/bitmap24.h"

struct OmiTexts {
  std::string text1, text2, text3;
};

// The BMP chunk against JPEGs of quality 20, 30, ... 90; the JPEG search stops when it can
// no longer win (its size reaches the BMP's, or grows 12,000 bytes past the quality-20
// size). `encoding` receives "BMP" or "JPG", `data` the container's last chunk's content.
bool ChooseOmiEncoding(const platform::Bitmap24& picture, std::string& encoding,
                       std::string& data, std::string& error,
                       const JpegEncoder& encoder = RealJpegEncoder());

bool EncodeOmi(const platform::Bitmap24& picture, const OmiTexts& texts, std::string& data,
               std::string& error, const JpegEncoder& encoder = RealJpegEncoder());

// "Unknown format" for another signature or encoding, "Data corrupt" for a chunk past the
// end; the picture's own codec's text otherwise. On failure the outputs are untouched.
bool DecodeOmi(std::string_view data, platform::Bitmap24& picture, OmiTexts& texts,
               std::string& encoding, std::string& error);
