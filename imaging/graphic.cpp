// The graphic base: the progress throttle.
#include "imaging/graphic.h"

#include "platform/clock.h"

bool TGraphic::Assign(const TGraphic& source) { return &source == this; }

void TGraphic::Progress(TProgressStage stage, int percent, bool redrawNow, const platform::Rect& rect,
                        const std::string& message) {
  if (!OnProgress) return;
  const uint64_t now = platform::MonotonicMs();
  if (stage == TProgressStage::Starting) {
    lastRunningReport_ = now;
  } else if (stage == TProgressStage::Running) {
    // A fast picture reports no running stage at all: the first one waits a full interval
    // after the start.
    if (now - lastRunningReport_ < kProgressIntervalMs) return;
    lastRunningReport_ = now;
  }
  try {
    OnProgress(*this, stage, percent, redrawNow, rect, message);
  } catch (...) {
    // A handler's failure must not break the load or save that reports.
  }
}
