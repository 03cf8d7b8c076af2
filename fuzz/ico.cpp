// Icon files: the reader checks every offset and size against the data; an icon it reads
// writes as an icon that reads back at an icon size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "imaging/bitmapenhanced.h"
#include "imaging/icocodec.h"
#include "imaging/icofile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IconImage icon;
  if (DecodeIcoFile(bytes, icon)) {
    if (icon.transparent.size() != size_t(icon.pixels.Width()) * icon.pixels.Height())
      std::abort();
  }
  tbitmapenhanced picture;
  std::string error;
  if (!ReadIco(&picture, bytes, error)) return 0;
  std::string written;
  if (!WriteIco(&picture, written, error)) std::abort();
  tbitmapenhanced back;
  if (!ReadIco(&back, written, error) || back.Width() != back.Height() || back.Width() < 16 ||
      back.Width() > 96)
    std::abort();
  return 0;
}
