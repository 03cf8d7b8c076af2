// A control's clicks and input, its timer on the shared scheduler and its countdown.
#include <cstdlib>

#include "foundation/programstate.h"
#include "toolkit/control.h"

namespace {

constexpr Fixed4 kDoubleClickTime = Fixed4::Ms(500);
constexpr int kDoubleClickDistance = 5;
// Far enough back that the next click is never the second of a pair.
constexpr Fixed4 kLongAgo = Fixed4::Ms(9999);

}  // namespace

void tvirtualcontrol::Click() {
  if (!IsEnabled()) return;
  const std::shared_ptr<bool> alive = alive_;
  if (!IsFocused() && form_) form_->SetFocusControl(this);
  if (behaviour_.modalResult != 0 && form_ && form_->RunningModalOrPopup())
    form_->CloseModal(behaviour_.modalResult);
  Fire(events_.OnClick);
  if (!*alive) return;
  const Fixed4 now = TickTime();
  const platform::Point at = PointerClient();
  if (now - lastClickTime_ < kDoubleClickTime && std::abs(at.x - lastClick_.x) <= kDoubleClickDistance &&
      std::abs(at.y - lastClick_.y) <= kDoubleClickDistance) {
    DoubleClick();
    if (!*alive) return;
  }
  lastClickTime_ = now;
  lastClick_ = at;
}

void tvirtualcontrol::DoubleClick() {
  if (!IsEnabled()) return;
  if (!IsFocused() && form_) form_->SetFocusControl(this);
  Fire(events_.OnDoubleClick);
}

void tvirtualcontrol::ResetDoubleClick() { lastClickTime_ = TickTime() - kLongAgo; }

void tvirtualcontrol::HandleInput(tformlink* form) {
  if (!form) return;
  const std::shared_ptr<bool> alive = alive_;
  const FormInput& in = form->Input();
  const bool mouse = in.source == FormInput::Mouse;
  if (mouse && in.phase == FormInput::Release && in.buttonOrKey == 0 &&
      visibleRect_.Contains(in.pointer.x, in.pointer.y)) {
    Click();
    if (!*alive) return;
  }
  if (behaviour_.hotTracking && mouse && ((interaction_ & kFocusBit) || behaviour_.inheritState) &&
      (in.phase == FormInput::Press || in.phase == FormInput::Release)) {
    Invalidate();
  }
  Fire(events_.OnInput);
}

void tvirtualcontrol::SetTimer(int32_t ms) {
  if (AppState >= 2) return;
  if (ms <= 0) {
    if (timer_ != 0) {
      if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
      timer_ = 0;
    }
    return;
  }
  tmt* mt = GetMt();
  if (!mt) return;
  if (timer_ != 0 && mt->SlotInUse(timer_)) {
    mt->SetInterval(timer_, Fixed4::Ms(ms));
    return;
  }
  timer_ = mt->AddTimer(true, Fixed4::Ms(ms), [this](void*) { TimerTick(); });
}

int32_t tvirtualcontrol::TimerInterval() const {
  tmt* mt = MtSlot.Get();
  if (timer_ == 0 || !mt || !mt->IsValidHandle(timer_)) return 0;
  return static_cast<int32_t>(mt->GetInterval(timer_).Trunc());
}

void tvirtualcontrol::SetCountdown(int32_t seconds) {
  const bool running = countdownScheduler_ != nullptr;
  if (seconds == 0 && running) {
    // May run inside the countdown scheduler's own tick, which notices that it went away.
    countdownScheduler_.reset();
    countdown_ = 0;
    const std::shared_ptr<bool> alive = alive_;
    RequestLayout(true);
    Fire(events_.OnCountdown);
    if (*alive) Click();
    return;
  }
  if (seconds <= 0) return;
  if (!running) {
    if (AppState > AppCloseRequested) return;
    countdown_ = seconds;
    RequestLayout(true);
    StartCountdownTimer();
  } else {
    countdown_ = seconds;
    RequestLayout(true);
  }
  Fire(events_.OnCountdown);
}

void tvirtualcontrol::StopCountdown() {
  if (!countdownScheduler_ && countdown_ == 0) return;
  countdownScheduler_.reset();
  countdown_ = 0;
  // The control keeps its size until it is laid out again: stopped by a press, its row must
  // not move the button being pressed away from under the pointer.
  Invalidate();
  Fire(events_.OnCountdown);
}

void tvirtualcontrol::StartCountdownTimer() {
  countdownScheduler_ = CreatePlain<tmt>();
  countdownSeen_ = false;
  countdownScheduler_->AddTimer(true, Fixed4::Ms(1000), [this](void*) {
    // The count runs from the moment the window shows, not from when it was built: a window
    // manager that is slow to map a dialog would otherwise show it with seconds gone.
    if (!countdownSeen_ && form_ && !form_->SeenOnScreen()) return;
    countdownSeen_ = true;
    SetCountdown(countdown_ - 1);
  });
}

std::string tvirtualcontrol::DisplayCaption() const {
  std::string caption = GetCaption();
  if (countdown_ > 0) caption += " [" + std::to_string(countdown_) + "]";
  return caption;
}
