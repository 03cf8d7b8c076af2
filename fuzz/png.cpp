// PNG pictures from the clipboard: a picture that reads must write and read back to the same
// pixels; one that does not read leaves the target as it was.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/bitmap24.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const platform::Bitmap24 sentinel(1, 1, 0x123456);
  platform::Bitmap24 picture = sentinel;
  if (platform::DecodePng(bytes, picture)) {
    if (picture.Empty()) std::abort();
    platform::Bitmap24 again;
    if (!platform::DecodePng(platform::EncodePng(picture), again) || !again.SamePixels(picture)) std::abort();
  } else if (!picture.SamePixels(sentinel)) {
    std::abort();
  }
  return 0;
}
