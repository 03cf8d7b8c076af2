// The white picture a text codec reads its body into, once its header has parsed.
#pragma once

#include <string>

#include "platform/bitmap24.h"

namespace imaging {

// Replaces picture by a white one of the size; false with "Out of memory" (the picture
// untouched) for a size beyond the pixel budget or one that cannot be allocated. The codec
// reads its body straight into it, as nothing fails once the header has parsed.
inline bool StartWhitePicture(int width, int height, platform::Bitmap24& picture, std::string& error) {
  error = "Out of memory";
  if (!platform::Bitmap24::SizeAllowed(width, height)) return false;
  platform::Bitmap24 white(width, height, platform::kWhite);
  if (white.Empty()) return false;
  picture = std::move(white);
  error.clear();
  return true;
}

}  // namespace imaging
