// Animated cursors through the format table.
#include "imaging/anicodec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/bitmapenhanced.h"
#include "imaging/formats.h"
#include "imaging/guard.h"
#include "platform/cursorfile.h"

namespace {

using platform::Bitmap24;
using platform::CursorAnimation;
using platform::CursorImage;

bool IsAnimatedCursor(std::string_view data) { return data.size() >= 12 && data.substr(8, 4) == "ACON"; }

// How many cells each frame takes so that every cell lasts the shortest delay; one each when
// that would outgrow the cursor limits, the timing then being that of the shortest frame.
std::vector<int> CellsPerFrame(const CursorAnimation& a, uint32_t shortest, int cellPixels) {
  std::vector<int> cells(a.frames.size(), 1);
  size_t total = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = static_cast<int>(std::max<uint32_t>((a.delaysMs[i] + shortest / 2) / shortest, 1));
    total += size_t(cells[i]);
  }
  if (total > size_t(platform::kMaxCursorFrames) || total * size_t(cellPixels) > platform::kMaxCursorPixels)
    std::fill(cells.begin(), cells.end(), 1);
  return cells;
}

// Premultiplied ARGB onto the 24-bit strip; false when no pixel was transparent. The division
// back rounds as the reader's premultiplying did, so a colour comes back as stored wherever no
// other premultiplies to the same value; truncating read most of them one level dark.
bool PutFrame(const CursorImage& frame, Bitmap24& strip, int left, int top) {
  bool anyClear = false;
  for (int y = 0; y < frame.height; ++y) {
    uint8_t* row = strip.ScanLine(top + y) + size_t(left) * 3;
    for (int x = 0; x < frame.width; ++x, row += 3) {
      const uint32_t argb = frame.argb[size_t(y) * frame.width + x];
      const uint32_t alpha = argb >> 24;
      if (alpha < 128) {
        anyClear = true;
        continue;  // the strip starts white
      }
      for (int c = 0; c < 3; ++c)
        row[c] = static_cast<uint8_t>(std::min<uint32_t>((((argb >> (8 * c)) & 255) * 255 + alpha / 2) / alpha, 255));
      if (row[0] == 255 && row[1] == 255 && row[2] == 255) std::memset(row, 254, 3);
    }
  }
  return anyClear;
}

}  // namespace

bool ReadAni(TBitmap* picture, std::string_view data, std::string& error) {
  error = imaging::kUnexpectedError;
  if (!picture) return false;
  return imaging::Guarded(&error, [&] {
    CursorAnimation animation;
    // A damaged animation fails with the reader's own reason.
    if (!platform::ParseCursorFile(data, animation, error)) return false;
    if (animation.frames.empty()) {
      error = "Data corrupt";
      return false;
    }
    int width = 1, height = 1;
    uint32_t shortest = UINT32_MAX;
    for (size_t i = 0; i < animation.frames.size(); ++i) {
      width = std::max(width, animation.frames[i].width);
      height = std::max(height, animation.frames[i].height);
      shortest = std::min(shortest, std::max<uint32_t>(animation.delaysMs[i], 1));
    }
    const std::vector<int> cells = CellsPerFrame(animation, shortest, width * height);
    int cellCount = 0;
    for (int n : cells) cellCount += n;
    error = imaging::kOutOfMemory;
    Bitmap24 strip(width * cellCount, height, platform::kWhite);
    if (strip.Empty()) return false;
    bool anyClear = false;
    int cell = 0;
    for (size_t i = 0; i < animation.frames.size(); ++i) {
      const CursorImage& frame = animation.frames[i];
      for (int n = 0; n < cells[i]; ++n, ++cell)
        anyClear |= PutFrame(frame, strip, cell * width + (width - frame.width) / 2, (height - frame.height) / 2);
      anyClear |= frame.width < width || frame.height < height;
    }
    picture->Image() = std::move(strip);
    if (auto* enhanced = dynamic_cast<tbitmapenhanced*>(picture)) {
      enhanced->Info.CellCount = cellCount;
      enhanced->Info.CellWidth = width;
      enhanced->Info.CellHeight = height;
      enhanced->Info.Delay = static_cast<int32_t>(std::min<uint32_t>(shortest, INT32_MAX));
      enhanced->Info.Transparent = anyClear ? 1 : 0;
    }
    error.clear();
    return true;
  });
}

namespace {

imaging::PictureFormat AniFormat() {
  imaging::PictureSignature riff;
  riff.rank = 170;
  riff.bytes = "RIFF";
  riff.exact = true;
  riff.also = IsAnimatedCursor;
  imaging::PictureFormat format;
  format.code = "ANI";
  format.signatures.push_back(std::move(riff));
  format.read = [](std::string& data, tbitmapenhanced& picture, std::string& error) {
    return ReadAni(&picture, data, error);
  };
  return format;
}

const bool kAniRegistered = (imaging::RegisterPictureFormat(AniFormat()), true);

}  // namespace
