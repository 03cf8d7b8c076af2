// The program's own icon, in the sizes a desktop asks for (16, 32 and 48 pixels), drawn in
// content/pictures/. It is the application icon while no animated program icon is loaded.
#pragma once

#include <string_view>
#include <vector>

#include "platform/bitmap24.h"

// The pictures, smallest first; pure white is clear.
std::vector<platform::Bitmap24> ProgramIconPictures();
// The rows of each size as drawn: "#" black, "b" blue, "g" green, "k" grey, "y" yellow, "r"
// red, "o" orange, anything else clear. Generated from the content files.
const std::vector<std::vector<std::string_view>>& ProgramIconRows();
