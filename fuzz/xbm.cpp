// XBM texts: a picture that reads writes and reads back to the same pixels.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "imaging/xbm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Bitmap24 picture, back;
  std::string error, written;
  if (!xbm::Decode(text, picture, error)) return 0;
  if (picture.Empty()) std::abort();
  if (int64_t(picture.Width()) * picture.Height() > 1 << 18) return 0;
  if (!xbm::Encode(picture, written) || !xbm::Decode(written, back, error) || !back.SamePixels(picture))
    std::abort();
  return 0;
}
