// System colours: a colour value with the top byte 0x80 names an entry of the system's colour
// table (window, button face, highlight ...) rather than red, green and blue. The table here
// holds the classic desktop defaults; the toolkit may replace entries from the active scheme.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace imaging {

inline constexpr int kSystemColourCount = 31;
inline constexpr platform::Colour kSystemColourFlag = 0x80000000u;

// Plain red, green and blue: system colours through the table (an unknown entry gives
// black), anything else its low 24 bits (so "no colour" becomes white).
platform::Colour ColourToRGB(platform::Colour colour);
// Replaces one table entry (index 0..30); false for another index.
bool SetSystemColour(int index, platform::Colour rgb);
// Puts the classic defaults back.
void ResetSystemColours();

}  // namespace imaging
