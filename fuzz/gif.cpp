// GIF data: the reader must hold its strip to the screen size and the cell limit, and a strip
// it reads must write and read back to the same pixels, cell for cell.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "imaging/gifreader.h"
#include "imaging/gifwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::Bitmap24 picture;
  GifStripInfo info;
  std::string error;
  if (!DecodeGif(bytes, picture, info, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (info.cellCount < 1 || picture.Width() != info.cellCount * info.cellWidth ||
      picture.Height() != info.cellHeight || info.delayMs < 20)
    std::abort();
  if (int64_t(picture.Width()) * picture.Height() > (1 << 20)) return 0;
  std::string gif;
  if (!EncodeGif(picture, info.cellCount, info.delayMs, info.transparent, gif, error)) {
    // Only cells too small to code are refused.
    if (info.cellWidth * info.cellHeight >= 3) std::abort();
    return 0;
  }
  platform::Bitmap24 again;
  GifStripInfo againInfo;
  if (!DecodeGif(gif, again, againInfo, error) || againInfo.cellCount != info.cellCount ||
      !again.SamePixels(picture))
    std::abort();
  return 0;
}
