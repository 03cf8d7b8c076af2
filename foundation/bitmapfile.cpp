// The bitmap-packed layer's picture reader: the platform's BMP reader, which checks every
// header field against the bytes present before a pixel is copied.
#include "foundation/io.h"

bool LoadBitmapFile(std::string_view data, tiobitmap& bitmap) {
  bitmap = tiobitmap();
  platform::BmpInfo info;
  if (!platform::ReadBmpInfo(data, info)) return false;
  bitmap.Width = info.width;
  bitmap.Height = info.height;
  bitmap.BitsPerPixel = info.bitsPerPixel;
  // Only 24-bit pictures carry a payload; others load as a picture of another format and are
  // refused by the payload reader.
  if (info.bitsPerPixel != 24) return true;
  return platform::DecodeBmp(data, bitmap.Pixels);
}
