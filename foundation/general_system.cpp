// The general helpers service: window placement, waiting, beeps and the pacing stamp.
#include <algorithm>

#include "foundation/general.h"
#include "platform/clock.h"
#include "platform/loop.h"
#include "platform/nothrow.h"

namespace {

// Places, centres and shakes toolkit windows, waits while pumping messages, beeps in bursts and
// paces callers to one due answer per 100 ms. It reaches every window, screen and beep through the
// foundation's hook slots. Each slot call goes through platform::NoThrow, given the fallback value
// the caller can accept (false, nullptr, the plain colour). Bounds travel as TRect: BoundsOf
// converts them from the slot's platform::Rect, and they are written back only through
// SetBoundsIfChanged.
FoundationHooks& Hooks() { return FoundationHooksSlots(); }

// False for a null object or when the slot reports no bounds; r is written only on success.
bool BoundsOf(void* object, TRect& r) {
  platform::Rect bounds;
  if (!object || !platform::NoThrow([&] { return Hooks().GetWindowBounds(object, bounds); }, false)) return false;
  r = TRect{bounds.left, bounds.top, bounds.right, bounds.bottom};
  return true;
}

// Sets the bounds only when they change, so an unchanged placement causes no repaint.
void SetBoundsIfChanged(void* object, const TRect& r) {
  if (!object || !Hooks().SetWindowBounds) return;
  TRect old;
  // When the current bounds cannot be read, the new bounds are written anyway.
  if (BoundsOf(object, old) && old == r) return;
  platform::NoThrow([&] { Hooks().SetWindowBounds(object, r); });
}

TRect AreaOf(bool wholeScreen) {
  // The whole screen starts at 0,0; otherwise GetWorkArea fills the area.
  if (wholeScreen) return TRect{0, 0, ScreenWidth(), ScreenHeight()};
  TRect area;
  GetWorkArea(area);
  return area;
}

}  // namespace

uint32_t ResolveColour(uint32_t colour) {
  const uint32_t plain = colour & 0x00FFFFFFu;
  if (!Hooks().ResolveColour) return plain;
  return platform::NoThrow([&] { return Hooks().ResolveColour(colour); }, plain);
}

bool tgeneral::FormUsable(void* object) {
  // A null object answers false without asking the slot.
  return object && platform::NoThrow([&] { return Hooks().WindowUsable(object); }, false);
}

void tgeneral::ShakeControl(void* control) {
  TRect r;
  if (!BoundsOf(control, r)) return;
  TRect down = r;
  // Moves the control 5 pixels down and back four times, sleeping 50 ms after each move (about 400
  // ms in all), and ends on the original bounds.
  down.top += 5;
  down.bottom += 5;
  for (int i = 0; i < 4; ++i) {
    SetBoundsIfChanged(control, down);
    platform::SleepMs(50);
    SetBoundsIfChanged(control, r);
    platform::SleepMs(50);
  }
}

void tgeneral::CentreControlIn(void* control, int32_t width, const TRect& area, int32_t height) {
  // Each area side counts as at least 200, so a degenerate area still centres: a zero-width area
  // and width 100 give left = area.left + 50. The result is not clamped to the area.
  const int32_t aw = std::max(area.Width(), 200), ah = std::max(area.Height(), 200);
  const int32_t left = area.left + (aw - width) / 2, top = area.top + (ah - height) / 2;
  SetBoundsIfChanged(control, TRect{left, top, left + width, top + height});
}

void tgeneral::CentreControl(void* control, int32_t width, bool wholeScreen, int32_t height) {
  CentreControlIn(control, width, AreaOf(wholeScreen), height);
}

void tgeneral::PlaceForm(void* form, int32_t width, bool wholeScreen, int32_t height) {
  const TRect area = AreaOf(wholeScreen);
  int32_t left, top;
  TRect over;
  void* active = platform::NoThrow([] { return Hooks().ActiveForm(); }, static_cast<void*>(nullptr));
  // With an active form, the new form is centred over it: over.left 100, over width 400 and width
  // 200 give left = 100 + 200 - 100 = 200.
  if (active && BoundsOf(active, over)) {
    left = over.left + over.Width() / 2 - width / 2;
    top = over.top + over.Height() / 2 - height / 2;
  } else {
    left = area.left + (std::max(area.Width(), 1) - width) / 2;
    top = area.top + (std::max(area.Height(), 1) - height) / 2;
  }
  // The lower bound wins for a form larger than the area: its title stays reachable.
  left = std::max(area.left, std::min(left, area.right - width));
  // Example: an area from 0 to 1000 and width 1200 give min = -200, then max = 0.
  top = std::max(area.top, std::min(top, area.bottom - height));
  SetBoundsIfChanged(form, TRect{left, top, left + width, top + height});
}

void tgeneral::Wait(int32_t ms) {
  // Zero or negative waits return at once; otherwise messages keep being pumped until the tick
  // time passes the end.
  if (ms <= 0) return;
  const Fixed4 end = TickTime() + Fixed4::Ms(ms);
  while (TickTime() < end) {
    platform::NoThrow([] { platform::Pump(); });
    platform::SleepMs(1);
  }
}

void tgeneral::BeepTimes(int32_t bursts, int32_t pauseMs, int32_t beepsPerBurst) {
  // The pause is at least 5 ms and a burst has 5 to 500 beeps, so asking for 1 beep gives 5. Zero
  // or fewer bursts give no beep.
  pauseMs = std::max(pauseMs, 5);
  beepsPerBurst = std::clamp(beepsPerBurst, 5, 500);
  for (int32_t b = 0; b < bursts; ++b) {
    // The pause comes only between bursts, never after the last.
    if (b > 0) platform::SleepMs(static_cast<uint32_t>(pauseMs));
    for (int32_t i = 0; i < beepsPerBurst; ++i) {
      platform::NoThrow([] { Hooks().Beep(); });
    }
  }
}

bool tgeneral::ThrottleDue() {
  Fixed4 now = TickTime();
  // The stamp moves only when an answer is due, so frequent calls do not push the next due time
  // back.
  if (now - pacingStamp_ < Fixed4::Ms(100)) return false;
  pacingStamp_ = now;
  return true;
}
