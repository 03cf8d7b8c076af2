// Animated icons.
#include "imaging/iconanimation.h"

#include <algorithm>
#include <cmath>

#include "imaging/bitmapenhanced.h"
#include "imaging/ccs.h"
#include "imaging/dispatch.h"
#include "imaging/guard.h"
#include "imaging/hooks.h"
#include "imaging/stripanimation.h"

namespace {

// Every frame is a square icon of this many pixels on each side; strip cells of any other size are
// scaled into it.
constexpr int kIcon = 32;

// The largest size of the cell's proportions within the icon, up or down.
platform::Size ScaleToIcon(int w, int h) {
  // The smaller ratio makes both sides fit. For a 64 x 32 cell it is min(0.5, 1.0) = 0.5, giving
  // 32 x 16. For a 16 x 16 cell it is 2, giving 32 x 32. The clamp keeps each side between 1 and
  // 32 whatever the rounding does. The caller passes the work bitmap's sides, which are at least
  // 1.
  const double scale = std::min(double(kIcon) / w, double(kIcon) / h);
  return {std::clamp(int(std::lround(w * scale)), 1, kIcon),
          std::clamp(int(std::lround(h * scale)), 1, kIcon)};
}

}  // namespace

tvirtualiconanimated::tvirtualiconanimated() {
  // The counter goes up once here and down once in the destructor. Without a scheduler `timer_`
  // stays 0, and every timer call below checks for that before touching it.
  RunningAnimationCount += Fixed4::Count(1);
  if (tmt* mt = GetMt()) timer_ = mt->AddTimer(false, Fixed4::Ms(1000), [this](void*) { TimerTick(); });
}

tvirtualiconanimated::~tvirtualiconanimated() {
  RunningAnimationCount -= Fixed4::Count(1);
  OnIcon = nullptr;
  // The timer is removed only when one was made.
  if (timer_ != 0)
    if (tmt* mt = GetMt()) mt->RemoveTimer(timer_);
}

bool tvirtualiconanimated::Running() const {
  tmt* mt = GetMt();
  // True only with a scheduler, a timer and that timer enabled. With fewer than two frames the
  // timer is never enabled by UpdateTimer.
  return mt && timer_ != 0 && mt->GetEnabled(timer_);
}

void tvirtualiconanimated::LoadFromText(const std::string& text) {
  tmt* mt = GetMt();
  // The timer is stopped before the frame list is cleared, so a tick cannot show a frame while the
  // list is being rebuilt.
  if (mt && timer_ != 0) mt->SetEnabled(timer_, false);
  frameIndex_ = 0;
  frames_.Clear();
  int32_t delay = 0;
  // A break inside the loop ends the build and keeps the frames already appended.
  imaging::Guarded(nullptr, [&] {
    tvirtualbitmapanimated strip;
    strip.AssignText(text);
    strip.SetAnimate(false);
    strip.SetShowFirstCellWhenStopped(false);
    const tanimationinformation info = strip.Info();
    delay = info.Delay;
    for (int32_t i = 0; i < info.CellCount; ++i) {
      tbitmapenhanced icon(kIcon, kIcon);
      icon.Info.Transparent = info.Transparent;
      icon.Info.Format = "ico";
      tanimationinformation at = strip.Info();
      at.CurrentCell = i;
      // The strip is not animated; each cell is chosen by setting CurrentCell through SetInfo
      // before it is drawn.
      strip.SetInfo(at, false);
      platform::Canvas canvas(icon.Image());
      const platform::Rect cell{0, 0, info.CellWidth, info.CellHeight};
      // A 32 x 32 cell is drawn straight into the icon. Any other is drawn at its own size and
      // then stretched, centred. A 64 x 32 cell fits to 32 x 16 at left 0, top 8.
      if (info.CellWidth == kIcon && info.CellHeight == kIcon) {
        strip.Draw(&canvas, cell, platform::kNoColour, platform::kNoColour, nullptr, true);
      } else {
        platform::Bitmap24 work(std::max(info.CellWidth, 1), std::max(info.CellHeight, 1));
        if (work.Empty()) break;
        platform::Canvas workCanvas(work);
        strip.Draw(&workCanvas, cell, platform::kNoColour, platform::kNoColour, nullptr, true);
        const platform::Size fit = ScaleToIcon(work.Width(), work.Height());
        const int left = (kIcon - fit.width) / 2, top = (kIcon - fit.height) / 2;
        canvas.StretchDraw({left, top, left + fit.width, top + fit.height}, work);
      }
      std::string data, error;
      // Each frame is kept as the bytes of a saved icon file. A failed save ends the list there.
      if (!imaging::SaveToData(&icon, data, error)) break;
      frames_.SetItem(frames_.Count(), std::move(data));
    }
    return true;
  });
  if (mt && timer_ != 0)
    mt->SetInterval(timer_, Fixed4::Ms(FrameCount() < 2 ? 1000 : std::max(delay, 1)));
  UpdateTimer();
  // A single frame, or a slow animation, shows its next frame at once instead of waiting for the
  // timer.
  if (FrameCount() < 2 || delay >= 500) ShowNextFrame();
}

void tvirtualiconanimated::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  UpdateTimer();
}

void tvirtualiconanimated::SetAnimate(bool on) {
  if (on == animate_) return;
  animate_ = on;
  UpdateTimer();
}

void tvirtualiconanimated::UpdateTimer() {
  // Without two frames or a timer nothing runs. When the timer is already in the wanted state the
  // call returns early, so repeated calls do not restart the cycle.
  if (FrameCount() < 2) return;
  tmt* mt = GetMt();
  if (!mt || timer_ == 0) return;
  const bool run = enabled_ && animate_;
  if (mt->GetEnabled(timer_) == run) return;
  mt->SetEnabled(timer_, run);
  // Stopping rewinds to frame 0 and shows it.
  if (!run) frameIndex_ = 0;
  ShowNextFrame();
}

void tvirtualiconanimated::TimerTick() {
  imaging::Guarded(nullptr, [&] {
    ShowNextFrame();
    return true;
  });
}

void tvirtualiconanimated::ShowNextFrame() {
  // `showing_` turns a step begun from inside an OnIcon handler into a no-op instead of a nested
  // step. With no frames nothing is shown.
  if (showing_ || FrameCount() == 0) return;
  showing_ = true;
  imaging::Guarded(nullptr, [&] {
    const int i = std::clamp(frameIndex_, 0, FrameCount() - 1);
    const std::string& frame = frames_.GetItem(i);
    if (OnIcon) OnIcon(*this, frame);
    if (SetApplicationIcon) ImagingHooksSlots().SetApplicationIcon(frame);
    // The index wraps, so three frames go 0, 1, 2, 0.
    frameIndex_ = i + 1 < FrameCount() ? i + 1 : 0;
    return true;
  });
  showing_ = false;
}
