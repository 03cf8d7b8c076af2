// The program's own icon from its drawn rows.
#include "app/programicon.h"

#include <algorithm>

namespace {

// Maps one drawn character to its colour; any character outside the legend, a space included,
// gives white, which counts as clear.
platform::Colour RowColour(char c) {
  switch (c) {
    case '#': return 0x000000;
    case 'b': return 0xD06020;
    case 'g': return 0x20A020;
    case 'k': return 0x808080;
    case 'y': return 0x20D0F0;
    case 'r': return 0x2020D0;
    case 'o': return 0x2080F0;
    default: return platform::kWhite;
  }
}

}  // namespace

std::vector<platform::Bitmap24> ProgramIconPictures() {
  std::vector<platform::Bitmap24> pictures;
  for (const std::vector<std::string_view>& rows : ProgramIconRows()) {
    size_t width = 0;
    for (std::string_view row : rows) width = std::max(width, row.size());
    // The width is the longest row's, so shorter rows keep white (clear) at their right end. A
    // size with no rows, or only empty rows, is skipped, leaving fewer pictures than sizes.
    if (rows.empty() || width == 0) continue;
    platform::Bitmap24 picture(static_cast<int>(width), static_cast<int>(rows.size()), platform::kWhite);
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        picture.SetPixel(static_cast<int>(x), static_cast<int>(y), RowColour(rows[y][x]));
    pictures.push_back(std::move(picture));
  }
  return pictures;
}
