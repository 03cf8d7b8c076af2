// Pop-up placement.
#include "toolkit/popup.h"

#include <algorithm>

platform::Rect PopupPlacement(platform::Size screen, int32_t x, int32_t y, int32_t anchorHeight, int32_t width,
                              int32_t height) {
  width = std::max(width, 16);
  height = std::max(height, 16);
  if (x < 0) x = 0;
  // A pop-up wider or taller than the screen keeps its start on it.
  else if (x + width > screen.width) x = std::max(screen.width - width, 0);
  if (y < 0) {
    y = 0;
  } else if (y + height > screen.height) {
    // Above the anchor: the pop-up's bottom meets the anchor's top.
    y = anchorHeight >= 1 ? std::max(y - anchorHeight - height, 0) : std::max(screen.height - height, 0);
  }
  return {x, y, x + width, y + height};
}

int32_t PopListHeight(int32_t titleHeight, int32_t listBorder, int32_t rootBorder, int32_t rowLimit, int32_t count,
                      int32_t lineHeight) {
  return titleHeight + 2 * (listBorder + rootBorder) + std::max(std::min(rowLimit, count), 1) * lineHeight;
}

int32_t PopListTopRow(int32_t cursor, int32_t rowLimit, int32_t count) {
  if (count <= 0) return 0;
  return std::clamp(cursor - rowLimit / 2 + 1, 0, count - 1);
}
