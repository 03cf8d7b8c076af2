// The shade renderer: a shade is a short text describing a gradient as bands, each a share of
// the size with a start and an end colour, painted as rows from the top or as frames from the
// border inwards.
//
// One band per line (lines end at CR, LF or "|"; "//" starts a comment line):
//   share,start,end     share 0..100 percent or "r" for what remains; colours a number
//                       (decimal or "$" hex) or "sN": the base colour at N percent towards
//                       black (N < 100) or towards white (N > 100); empty or "d": the default
//                       (100 percent, the base colour).
// "50,s100,s200|r,s200,s100" goes from the base colour to white over half the size and back.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bitmap24.h"

struct TFrameInfos {
  int32_t Colour = 0;  // the base colour, plain red, green and blue
  int32_t Size = 0;    // rows for lines, thickness for frames
  std::string Shade;
  int32_t Reserved = 0;
};

enum class TShadeMode : uint8_t { Frames = 0, Lines = 1 };

// A field that is not a number stops the rendering at its band; bands drawn stay.
void ShadeRender(const TFrameInfos& info, platform::Bitmap24* bitmap, TShadeMode mode);
