// BMP files: the picture reader of the platform and the bitmap-layer reader of the codec.
// A picture that reads must write and read back to the same pixels, and the two readers must
// agree on the 24-bit pictures both take.
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    // Where both readers take a 24-bit picture, they see the same one.
    if (!picture.Empty()) {
      if (picture.Width() != bitmap.Width || picture.Height() != bitmap.Height) std::abort();
      for (int y = 0; y < picture.Height(); ++y) {
        if (std::memcmp(picture.ScanLine(y), bitmap.Row(y), size_t(bitmap.Width) * 3) != 0)
          std::abort();
      }
    }
  }
  return 0;
}
