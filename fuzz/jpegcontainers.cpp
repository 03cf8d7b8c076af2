// The JPEG-based containers and JPEG itself. The first byte picks the reader: JPGT, OMI or a
// bare JPEG. Whatever reads must be a picture within the pixel budget; a JPGT that reads must
// restore its key colours after writing it again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzzinput.h"
#include "imaging/jpegcodec.h"
#include "imaging/jpgt.h"
#include "imaging/omi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Input in(data, size);
  const uint8_t which = in.Byte() % 3;
  const std::string_view bytes = in.Rest();
  platform::Bitmap24 picture;
  std::string error;
  bool ok = false;
  int cells = 0;
  if (which == 0) {
    ok = DecodeJpgt(bytes, picture, cells, error);
    if (ok && cells < 1) std::abort();
  } else if (which == 1) {
    OmiTexts texts;
    std::string encoding;
    ok = DecodeOmi(bytes, picture, texts, encoding, error);
    if (ok && encoding != "BMP" && encoding != "JPG") std::abort();
  } else {
    ok = DecodeJpegBytes(bytes, picture, error);
  }
  if (!ok) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (picture.Empty() || !platform::Bitmap24::SizeAllowed(picture.Width(), picture.Height()))
    std::abort();
  if (which == 0 && int64_t(picture.Width()) * picture.Height() <= 4096) {
    std::string again;
    platform::Bitmap24 back;
    int backCells = 0;
    if (!EncodeJpgt(picture, cells, again, error) || !DecodeJpgt(again, back, backCells, error))
      std::abort();
    const int cellWidth = std::max(picture.Width() / cells, 1);
    // The key colour of the first cell always comes back exactly.
    const platform::Colour key = picture.Pixel(0, 0);
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < std::min(cellWidth, picture.Width()); ++x)
        if (picture.Pixel(x, y) == key && back.Pixel(x, y) != key) std::abort();
  }
  return 0;
}
