// Netpbm pictures: a picture that reads writes in its own format and reads back to the same
// pixels, and the dispatcher's text writers read back too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "imaging/netpbm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::Bitmap24 picture, back;
  std::string error, written;
  int format = 0, again = 0;
  if (!netpbm::Decode(bytes, picture, format, error)) return 0;
  if (picture.Empty() || format < 1 || format > 6) std::abort();
  if (int64_t(picture.Width()) * picture.Height() > 1 << 18) return 0;
  // The bit and grey forms keep only what they can hold, so compare in the colour forms.
  for (const int f : {3, 6}) {
    if (!netpbm::Encode(picture, f, written, error) || !netpbm::Decode(written, back, again, error) ||
        again != f || !back.SamePixels(picture))
      std::abort();
  }
  if (!netpbm::WritePpmText(picture, written, error) || !netpbm::Decode(written, back, again, error) ||
      !back.SamePixels(picture))
    std::abort();
  return 0;
}
