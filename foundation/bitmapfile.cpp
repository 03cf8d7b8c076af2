// Reading a Windows bitmap file for the bitmap-packed layer: every header field is checked
// against the bytes actually present before a pixel is copied.
#include <cstdint>
#include <cstring>

#include "foundation/io.h"

namespace {

uint32_t U16(std::string_view d, size_t at) {
  return uint32_t{static_cast<unsigned char>(d[at])} |
         uint32_t{static_cast<unsigned char>(d[at + 1])} << 8;
}
uint32_t U32(std::string_view d, size_t at) { return U16(d, at) | U16(d, at + 2) << 16; }

}  // namespace

bool LoadBitmapFile(std::string_view data, tiobitmap& bitmap) {
  bitmap = tiobitmap();
  if (data.size() < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  const uint64_t pixelOffset = U32(data, 10);
  const uint32_t infoSize = U32(data, 14);
  int64_t width = 0, height = 0;
  uint32_t bpp = 0, compression = 0;
  if (infoSize == 12) {
    width = U16(data, 18);
    height = U16(data, 20);
    bpp = U16(data, 24);
  } else if (infoSize >= 40 && infoSize <= 124) {
    if (data.size() < 14 + uint64_t{infoSize}) return false;
    width = static_cast<int32_t>(U32(data, 18));
    height = static_cast<int32_t>(U32(data, 22));
    bpp = U16(data, 28);
    compression = U32(data, 30);
  } else {
    return false;
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  const uint64_t stride = (uint64_t(width) * bpp + 31) / 32 * 4;
  bitmap.Width = static_cast<int32_t>(width);
  bitmap.Height = static_cast<int32_t>(height);
  bitmap.BitsPerPixel = static_cast<int>(bpp);
  // Only uncompressed 24-bit pictures carry a payload; others load as a picture of another
  // format and are refused by the payload reader.
  if (bpp != 24) return true;
  if (compression != 0) return false;
  if (pixelOffset < 14 + uint64_t{infoSize} || pixelOffset > data.size() ||
      stride * uint64_t(height) > data.size() - pixelOffset) {
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  bitmap.Pixels.resize(rowBytes * static_cast<size_t>(height));
  for (int64_t y = 0; y < height; ++y) {
    const int64_t fileRow = topDown ? y : height - 1 - y;
    std::memcpy(bitmap.Pixels.data() + static_cast<size_t>(y) * rowBytes,
                data.data() + pixelOffset + static_cast<uint64_t>(fileRow) * stride, rowBytes);
  }
  return true;
}
