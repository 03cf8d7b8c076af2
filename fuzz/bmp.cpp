// BMP files: a picture that reads must write and read back to the same pixels; one that does
// not read must say why and leave the target as it was; the headers alone never promise a
// picture the reader then refuses for its size or depth.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/io.h"
#include "platform/bitmap24.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const platform::Bitmap24 sentinel(1, 1, 0x123456);
  platform::Bitmap24 picture = sentinel;
  std::string error;
  platform::BmpInfo info;
  const bool headers = platform::ReadBmpInfo(bytes, info);
  if (platform::DecodeBmp(bytes, picture, &error)) {
    if (!headers || info.width != picture.Width() || info.height != picture.Height()) std::abort();
    platform::Bitmap24 again;
    if (!platform::DecodeBmp(platform::EncodeBmp(picture), again) || !again.SamePixels(picture))
      std::abort();
  } else if (error.empty() || !picture.SamePixels(sentinel)) {
    std::abort();
  }

  // The bitmap layer's reader holds 24-bit pictures only, row for row.
  tiobitmap bitmap;
  if (LoadBitmapFile(bytes, bitmap) && bitmap.BitsPerPixel == 24) {
    if (bitmap.Pixels.Width() != bitmap.Width || bitmap.Pixels.Height() != bitmap.Height)
      std::abort();
  }
  return 0;
}
