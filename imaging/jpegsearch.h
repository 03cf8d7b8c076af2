// Writing a JPEG near 0.2 bytes per pixel: the quality steps down from 50 in tens until the
// file is no longer than the target plus 500 bytes, and stops at 10.
#pragma once

#include <functional>
#include <string>

#include "platform/bitmap24.h"

// Encodes a picture at a quality: true with the bytes, or false with an error text.
using JpegEncoder =
    std::function<bool(const platform::Bitmap24&, int quality, std::string& out, std::string& error)>;

// The libjpeg-turbo encoder.
JpegEncoder RealJpegEncoder();

// round(width x height x 0.2).
int64_t JpegSizeTarget(int width, int height);

// At most five encodings (50, 40, 30, 20, 10). A failed encoding fails the whole search with
// empty data and the encoder's error text. `quality`, when given, receives the one chosen.
bool WriteJpegSearch(const platform::Bitmap24& picture, std::string& data, std::string& error,
                     const JpegEncoder& encoder = RealJpegEncoder(), int* quality = nullptr);
