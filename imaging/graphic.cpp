// The graphic base: the progress throttle.
#include "imaging/graphic.h"

#include "platform/clock.h"
#include "platform/nothrow.h"

bool TGraphic::Assign(const TGraphic& source) { return &source == this; }

void TGraphic::Progress(TProgressStage stage, int percent, bool redrawNow, const platform::Rect& rect,
                        const std::string& message) const {
  if (!OnProgress) return;
  const uint64_t now = platform::MonotonicMs();
  if (stage == TProgressStage::Running) {
    // A fast picture reports no running stage at all: the first one waits a full interval
    // after the start.
    if (now - lastReport_ < kProgressIntervalMs) return;
  }
  lastReport_ = now;
  // A handler's failure must not break the load or save that reports.
  platform::NoThrow([&] { OnProgress(*this, stage, percent, redrawNow, rect, message); });
}
