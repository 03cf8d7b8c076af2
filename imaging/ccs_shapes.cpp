// Window shapes: rounded regions for host windows, and the screen through the display.
#include "imaging/ccs.h"

namespace {
// The corner ellipse of every rounded window.
constexpr int kCornerWidth = 10;
constexpr int kCornerHeight = 13;
}  // namespace

void tccs::MeasureRegionQuirk() {
  try {
    const platform::Rect round = platform::Region::RoundRect(1, 1, 10, 10, kCornerWidth, kCornerHeight).Bounds();
    const platform::Rect plain = platform::Region::FromRect(1, 1, 10, 10).Bounds();
    WidenRoundRegions = round.Width() != plain.Width();
    HeightenRoundRegions = round.Height() != plain.Height();
  } catch (...) {
  }
}
