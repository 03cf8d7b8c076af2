// Cursor files: the static kind (an icon directory whose entries carry a hot spot) and the
// animated kind (a RIFF "ACON" list of such files with a rate and a sequence). Parsed from
// bytes with every count, offset and size checked against the data and a size cap, so a
// damaged or hostile file fails with a reason instead of reading past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace platform {

struct CursorImage {
  int width = 0;
  int height = 0;
  Point hotspot;
  std::vector<uint32_t> argb;  // premultiplied 0xAARRGGBB, rows top-down
};

struct CursorAnimation {
  std::vector<CursorImage> frames;  // in display order (the sequence applied)
  std::vector<uint32_t> delaysMs;   // one per frame
};

inline constexpr int kMaxCursorSide = 256;
inline constexpr int kMaxCursorFrames = 1024;
// All frames of an animation together, after the sequence repeats some.
inline constexpr size_t kMaxCursorPixels = size_t(1) << 22;

// Either kind; a static cursor gives one frame. False with a reason on any fault.
bool ParseCursorFile(std::string_view data, CursorAnimation& out, std::string& error);

}  // namespace platform
