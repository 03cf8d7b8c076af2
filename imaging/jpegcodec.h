// JPEG through libjpeg-turbo: baseline files with 4:2:0 chroma from 24-bit pictures, and
// every ordinary JPEG (greyscale, YCbCr, CMYK and YCCK, baseline or progressive) read into
// 24 bits.
#pragma once

#include <string>
#include <string_view>

#include "platform/bitmap24.h"

// The quality a JPEG image is written at when nobody sets one (the JIF code saves at it).
inline constexpr int kJpegDefaultQuality = 90;

// The quality is clamped to 1..100. False with "Out of memory" when the coder fails, or
// "Unexpected error" for an empty picture.
bool EncodeJpegBytes(const platform::Bitmap24& picture, int quality, std::string& out,
                     std::string& error);

// False with libjpeg's reason in our words: "Not a JPEG file" for data that does not start
// with the start-of-image marker, "JPEG header cut short" for data that ends before the
// picture begins, "Unreadable JPEG marker" for a marker libjpeg does not know or cannot take
// (a bad length, markers out of order, a table or frame header it refuses); "Data corrupt" for
// other data it cannot read, "JPEG size out of range" for a frame past the pixel budget (or
// libjpeg's own size limit), "Out of memory" for one within it that memory cannot hold; `out`
// is untouched then. Data cut short inside the picture reads as far as it goes, the rest grey,
// as libjpeg fills it.
bool DecodeJpegBytes(std::string_view data, platform::Bitmap24& out, std::string& error);
