// Pictures from pixel art.
#include "toolkit/pixelart.h"

#include <algorithm>

#include "imaging/tep.h"
#include "platform/bitmap24.h"

// Cells sit left to right. Each cell is as wide as its first row, and the picture is as tall as
// the tallest cell. Only '#' cells are drawn, in black.
std::string PixelArtPicture(std::initializer_list<PixelArt> cells) {
  int width = 0, height = 0;
  for (const PixelArt& art : cells) {
    height = std::max(height, static_cast<int>(art.size()));
    width += art.size() ? static_cast<int>(art.begin()->size()) : 0;
  }
  platform::Bitmap24 picture(width, height);
  int left = 0;
  for (const PixelArt& art : cells) {
    int y = 0, cellWidth = 0;
    for (std::string_view row : art) {
      cellWidth = static_cast<int>(row.size());
      for (int x = 0; x < cellWidth; ++x)
        if (row[static_cast<size_t>(x)] == '#') picture.SetPixel(left + x, y, platform::kBlack);
      ++y;
    }
    left += cellWidth;
  }
  std::string text, error;
  // When encoding fails, the result is an empty string rather than part of a picture.
  if (!tep::Encode(picture, 1, 0, text, error)) return {};
  return text;
}

std::string PixelArtAnimation(PixelArt first, PixelArt second, int delayMs) {
  // delayMs goes into the header ahead of the two-cell strip that PixelArtPicture builds.
  return "ANM:c2,d" + std::to_string(delayMs) + ",t1,f0,m0#" + PixelArtPicture({first, second});
}
