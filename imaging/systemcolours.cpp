// The system colour table.
#include "imaging/systemcolours.h"

#include <array>

namespace imaging {
namespace {

using platform::MakeColour;

// Index order of the system's colour constants: scroll bar, background, active caption,
// inactive caption, menu, window, window frame, menu text, window text, caption text, active
// border, inactive border, application workspace, highlight, highlight text, button face,
// button shadow, grey text, button text, inactive caption text, button highlight, 3-D dark
// shadow, 3-D light, info text, info background, (unused), hot light, gradient active
// caption, gradient inactive caption, menu highlight, menu bar.
constexpr std::array<platform::Colour, kSystemColourCount> kClassic = {
    MakeColour(212, 208, 200), MakeColour(58, 110, 165),  MakeColour(10, 36, 106),
    MakeColour(128, 128, 128), MakeColour(212, 208, 200), MakeColour(255, 255, 255),
    MakeColour(0, 0, 0),       MakeColour(0, 0, 0),       MakeColour(0, 0, 0),
    MakeColour(255, 255, 255), MakeColour(212, 208, 200), MakeColour(212, 208, 200),
    MakeColour(128, 128, 128), MakeColour(10, 36, 106),   MakeColour(255, 255, 255),
    MakeColour(212, 208, 200), MakeColour(128, 128, 128), MakeColour(128, 128, 128),
    MakeColour(0, 0, 0),       MakeColour(212, 208, 200), MakeColour(255, 255, 255),
    MakeColour(64, 64, 64),    MakeColour(212, 208, 200), MakeColour(0, 0, 0),
    MakeColour(255, 255, 225), MakeColour(181, 181, 181), MakeColour(0, 0, 128),
    MakeColour(166, 202, 240), MakeColour(192, 192, 192), MakeColour(49, 106, 197),
    MakeColour(212, 208, 200)};

// The toolkit's scheme code writes it, painting reads it, both in the main thread.
std::array<platform::Colour, kSystemColourCount>& Table() {
  static std::array<platform::Colour, kSystemColourCount> table = kClassic;
  return table;
}

}  // namespace

platform::Colour ColourToRGB(platform::Colour colour) {
  if ((colour & 0xFF000000u) == kSystemColourFlag) {
    const uint32_t index = colour & 0x00FFFFFFu;
    return index < uint32_t(kSystemColourCount) ? Table()[index] : platform::kBlack;
  }
  return colour & 0x00FFFFFFu;
}

bool SetSystemColour(int index, platform::Colour rgb) {
  if (index < 0 || index >= kSystemColourCount) return false;
  Table()[size_t(index)] = rgb & 0x00FFFFFFu;
  return true;
}

void ResetSystemColours() {
  for (int i = 0; i < kSystemColourCount; ++i) Table()[size_t(i)] = kClassic[size_t(i)];
}

}  // namespace imaging
