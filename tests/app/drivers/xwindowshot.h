// The pixels of a top-level window as the X server holds them, read through a connection of
// its own. Kept apart from the program's code because the X headers' macros clash with the
// toolkit's names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xshot {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// The first mapped top-level window titled `title` on the display of DISPLAY; false when there
// is none or its pixels cannot be read.
bool ShootWindow(const std::string& title, Picture& picture);

}  // namespace xshot
