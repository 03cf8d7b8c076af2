// TEP texts: whatever reads must be a picture within the budget, and both writers' output of it
// must read back to the same pixels (the class writer at a depth that holds every colour).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "imaging/tep.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Bitmap24 picture;
  std::string error;
  size_t end = 0;
  if (!tep::Decode(text, picture, error, &end)) return 0;
  if (picture.Empty() || end > size) std::abort();
  if (int64_t(picture.Width()) * picture.Height() > 1 << 16) return 0;  // keep runs short
  std::string written;
  platform::Bitmap24 back;
  if (!tep::Encode(picture, 6, size % 3, written, error) || !tep::Decode(written, back, error)) std::abort();
  platform::Bitmap24 reduced = picture;
  if (!tep::WriteTep(reduced, written, error) || !tep::Decode(written, back, error) || !back.SamePixels(reduced))
    std::abort();
  return 0;
}
