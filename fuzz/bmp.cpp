// BMP files: the picture reader of the platform and the bitmap-layer reader of the codec.
// A picture that reads must write and read back to the same pixels.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/io.h"
#include "platform/bitmap24.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  platform::Bitmap24 picture;
  std::string error;
  if (platform::DecodeBmp(bytes, picture, &error)) {
    platform::Bitmap24 again;
    if (!platform::DecodeBmp(platform::EncodeBmp(picture), again) || !again.SamePixels(picture))
      std::abort();
  }

  tiobitmap bitmap;
  if (LoadBitmapFile(bytes, bitmap) && bitmap.BitsPerPixel == 24) {
    if (bitmap.Pixels.size() != size_t(bitmap.Width) * 3 * size_t(bitmap.Height)) std::abort();
  }
  return 0;
}
