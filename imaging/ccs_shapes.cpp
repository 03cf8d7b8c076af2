// Window shapes: rounded regions for host windows, and the screen through the display.
#include <algorithm>
#include <cstdint>
#include <new>

#include "foundation/general.h"
#include "imaging/ccs.h"
#include "imaging/hooks.h"
#include "platform/nothrow.h"

namespace {
// The corner ellipse of every rounded window.
constexpr int kCornerWidth = 10;
constexpr int kCornerHeight = 13;
}  // namespace

// Builds a rounded and a plain region over the same rectangle and compares their bounds. Where the
// rounded one comes out a different width or height, the flags make CreateWindowRegion add one to
// the right or bottom edge. It must run before regions are made for the flags to take effect; an
// allocation failure leaves both flags as they were.
void tccs::MeasureRegionQuirk() {
  try {
    const platform::Rect round = platform::Region::RoundRect(1, 1, 10, 10, kCornerWidth, kCornerHeight).Bounds();
    const platform::Rect plain = platform::Region::FromRect(1, 1, 10, 10).Bounds();
    WidenRoundRegions = round.Width() != plain.Width();
    HeightenRoundRegions = round.Height() != plain.Height();
  } catch (const std::bad_alloc&) {
  }
}

TRegionVar tccs::CreateWindowRegion(int left, int top, int right, int bottom, bool rounded) const {
  try {
    // Plain rectangles are used as given; only rounded ones get the correction.
    if (!rounded) return platform::Region::FromRect(left, top, right, bottom);
    if (WidenRoundRegions) ++right;
    if (HeightenRoundRegions) ++bottom;
    return platform::Region::RoundRect(left, top, right, bottom, kCornerWidth, kCornerHeight);
  } catch (const std::bad_alloc&) {
    // An allocation failure returns no region.
    return std::nullopt;
  }
}

bool tccs::DeleteRegion(TRegionVar& region) {
  // Reports whether a region was held before it was released.
  const bool held = region.has_value();
  region.reset();
  return held;
}

void tccs::ShapeWindow(void* window, bool rounded, bool redraw) const {
  platform::NoThrow([&] {
    // Unusable windows and windows with no area are left unshaped.
    if (!tgeneral::FormUsable(window)) return;
    const platform::Size size = ImagingHooksSlots().WindowSize(window);
    if (size.width <= 0 || size.height <= 0) return;
    // The region runs in window coordinates from 0,0 to the window's size, and is applied only
    // when it could be made.
    if (TRegionVar shape = CreateWindowRegion(0, 0, size.width, size.height, rounded))
      ImagingHooksSlots().SetWindowShape(window, *shape, redraw);
  });
}

bool tccs::ScreenGrab(int targetX, int targetY, int targetWidth, int targetHeight, int sourceX, int sourceY,
                      int sourceWidth, int sourceHeight, platform::Bitmap24* bitmap) {
  if (!bitmap) return false;
  return platform::NoThrow([&] {
    const platform::Size screen = ImagingHooksSlots().ScreenSize();
    if (screen.width <= 0 || screen.height <= 0) return false;  // no display to read
    // Negative origins become 0, and negative sizes stand for the whole screen.
    targetX = std::max(targetX, 0);
    targetY = std::max(targetY, 0);
    sourceX = std::max(sourceX, 0);
    sourceY = std::max(sourceY, 0);
    if (sourceWidth < 0) sourceWidth = screen.width;
    if (sourceHeight < 0) sourceHeight = screen.height;
    if (targetWidth < 0) targetWidth = screen.width;
    if (targetHeight < 0) targetHeight = screen.height;
    // The bitmap is sized to the target before anything is read.
    if (!SetBitmapSize(bitmap, targetWidth, targetHeight)) return false;
    // Only what lies on the screen can be read; the rest of the source reads as black, as
    // a copy from outside the desktop does.
    const platform::Rect source{sourceX, sourceY, int(std::min<int64_t>(int64_t(sourceX) + sourceWidth, INT32_MAX)),
                                int(std::min<int64_t>(int64_t(sourceY) + sourceHeight, INT32_MAX))};
    // On a 1920-wide screen, a source starting at x 1900 with width 40 keeps columns 1900..1920 on
    // screen, and grabbed columns 20..39 stay black.
    const platform::Rect onScreen = source.Intersect({0, 0, screen.width, screen.height});
    // An empty source leaves the freshly sized bitmap as it is and counts as success.
    if (source.Empty()) return true;
    platform::Bitmap24 grabbed(source.Width(), source.Height(), platform::kBlack);
    if (grabbed.Empty()) return false;
    if (!onScreen.Empty()) {
      platform::Bitmap24 part;
      // A read that fails or returns the wrong size fails the whole grab.
      if (!ImagingHooksSlots().ReadScreen(onScreen, part) || part.Width() != onScreen.Width() ||
          part.Height() != onScreen.Height())
        return false;
      platform::Canvas(grabbed).Draw(onScreen.left - source.left, onScreen.top - source.top, part);
    }
    platform::Canvas canvas(*bitmap);
    // The grabbed source is copied into the target rectangle, whose size may differ from the
    // source's.
    canvas.CopyRect({targetX, targetY, targetX + targetWidth, targetY + targetHeight}, grabbed, grabbed.Bounds());
    return true;
  }, false);
}

platform::Colour tccs::ScreenColourAt(int x, int y) {
  platform::Bitmap24 pixel(1, 1);
  // White is the answer when the grab fails.
  if (!ScreenGrab(0, 0, 1, 1, x, y, 1, 1, &pixel)) return platform::kWhite;
  return pixel.Pixel(0, 0);
}

platform::Colour tccs::ScreenColourAtCursor() {
  const std::optional<platform::Point> at = ImagingHooksSlots().CursorPosition();
  // White when no cursor position is available.
  return at ? ScreenColourAt(at->x, at->y) : platform::kWhite;
}
