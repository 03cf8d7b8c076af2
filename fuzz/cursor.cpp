// Static and animated cursor files. A file that reads must describe frames whose pixels fill
// their size, with the hot spot inside and one delay per frame, all within the caps.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cursorfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::CursorAnimation a;
  std::string error;
  if (!platform::ParseCursorFile(bytes, a, error)) {
    if (error.empty() || !a.frames.empty()) std::abort();
    return 0;
  }
  if (a.frames.empty() || a.frames.size() != a.delaysMs.size()) std::abort();
  if (a.frames.size() > size_t(platform::kMaxCursorFrames)) std::abort();
  size_t pixels = 0;
  for (const platform::CursorImage& f : a.frames) {
    if (f.width <= 0 || f.height <= 0 || f.width > platform::kMaxCursorSide || f.height > platform::kMaxCursorSide)
      std::abort();
    if (f.argb.size() != size_t(f.width) * size_t(f.height)) std::abort();
    if (f.hotspot.x < 0 || f.hotspot.y < 0 || f.hotspot.x >= f.width || f.hotspot.y >= f.height) std::abort();
    pixels += f.argb.size();
  }
  if (pixels > platform::kMaxCursorPixels) std::abort();
  return 0;
}
