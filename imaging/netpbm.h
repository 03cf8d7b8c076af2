// Netpbm pictures, P1 to P6: the reader, the picture class's writer and the three text
// writers of the save dispatcher. With a maximum of 255 or less, samples are stored as they
// stand (capped at the header's maximum), never scaled. A maximum above 255 is the 16-bit
// form: P5 and P6 hold two bytes a sample, high byte first, and every form's samples are
// scaled to 0..255 (value x 255 / maximum, to the nearest, halves up). In P1 every digit is
// one pixel, blanks between them or none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "imaging/progress.h"
#include "platform/bitmap24.h"

namespace netpbm {

// Reads one picture from the start of data and gives its format (1..6). The magic stands
// alone on the first line: numbers after it on that line are not part of the header.
// Failures leave the picture untouched: a first line that is not "P" and a digit ("Unknown
// format"), no width or height ("Index out of range"), a size beyond the pixel budget ("Out
// of memory"). Binary samples start after exactly one whitespace byte behind the header's last
// number, so a first sample of 10 or 13 is not lost; in a binary form, a header line holding
// control bytes is binary data and ends the header. Samples the data does not reach stay
// white; end receives the offset where reading stopped. The report hears the share of the data
// read every 40 lines of text samples, 10,000 bytes of P4 and P5 or 50,000 bytes of P6.
bool Decode(std::string_view data, platform::Bitmap24& picture, int& format, std::string& error,
            size_t* end = nullptr, const imaging::PercentReport& report = {});

// The picture class's writer in format 1..6 (0, never chosen, writes 6): "P", the digit, LF,
// "width height", LF, and "255", LF except for the bit forms; text values each followed by a
// blank, six pixels a line (CR LF). A pixel is black in the bit forms when its red is 0.
// The report hears the share of rows written after each.
bool Encode(const platform::Bitmap24& picture, int format, std::string& data, std::string& error,
            const imaging::PercentReport& report = {});

// The dispatcher's writers, P3, P2 and P1 with CR LF after the header lines and after every
// 8th, 24th or 36th pixel. Grey is the largest channel; a bit is 1 (black) below 128.
bool WritePpmText(const platform::Bitmap24& picture, std::string& data, std::string& error);
bool WritePgmText(const platform::Bitmap24& picture, std::string& data, std::string& error);
bool WritePbmText(const platform::Bitmap24& picture, std::string& data, std::string& error);

}  // namespace netpbm
