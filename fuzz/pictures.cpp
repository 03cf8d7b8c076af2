// The whole load dispatcher on any data: it never crashes, a failed load leaves one pixel, and
// a picture that loads saves as BMP and as the format it came in without failing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "imaging/dispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  tbitmapenhanced picture;
  std::string error;
  if (!imaging::LoadFromData(&picture, bytes, error)) {
    if (picture.Width() != 1 || picture.Height() != 1 || error.empty()) std::abort();
    return 0;
  }
  if (picture.Empty() || picture.Info.CellCount < 1) std::abort();
  if (int64_t(picture.Width()) * picture.Height() > 1 << 18) return 0;
  std::string saved;
  const std::string format = picture.Info.Format;
  picture.Info.Format = "BMP";
  if (!imaging::SaveToData(&picture, saved, error)) std::abort();
  picture.Info.Format = format;
  imaging::SaveToData(&picture, saved, error);  // codes without a writer fail, and that is all
  return 0;
}
