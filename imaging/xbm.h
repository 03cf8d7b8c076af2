// XBM pictures: two size definitions and an array of hexadecimal bytes in C source form, 8
// pixels a byte with the leftmost in the lowest bit, each row starting a new byte; a set bit
// is black.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "imaging/progress.h"
#include "platform/bitmap24.h"

namespace xbm {

// What an X10 bitmap, whose data are 16-bit words, fails with.
inline constexpr char kX10NotRead[] = "X10 bitmaps are not supported";

// Reads one XBM text from the start of text. False (picture untouched) when the definitions
// or the "static" line are missing ("Unknown format"), the "static" line declares 16-bit
// words (kX10NotRead), a size is below 1 ("Index out of range") or beyond the pixel budget
// ("Out of memory"). Pixels the bytes do not reach stay white; end receives the offset where
// reading stopped. The report hears the share of the text read every 40 lines of bytes.
bool Decode(std::string_view text, platform::Bitmap24& picture, std::string& error,
            size_t* end = nullptr, const imaging::PercentReport& report = {});

// The text this program writes: CR LF line ends, ten bytes a line, "};" after the last byte
// and a last CR LF. A pixel whose red is 0 is black. False for an empty picture. The report
// hears the share of rows written after each.
bool Encode(const platform::Bitmap24& picture, std::string& text,
            const imaging::PercentReport& report = {});

}  // namespace xbm
