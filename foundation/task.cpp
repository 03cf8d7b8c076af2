// Worker threads over a start gate, and the heartbeat loop.
#include "foundation/task.h"

#include <algorithm>
#include <thread>

#include "platform/loop.h"
#include "platform/nothrow.h"

std::atomic<int32_t> LiveTaskCount{0};

ttask::ttask() {
  // The thread waits at the gate until the first start or Terminate, both of which come
  // after construction, so it never calls into a half-built descendant.
  std::thread([this] { ThreadMain(); }).detach();
  state_.store(Idle);
  LiveTaskCount.fetch_add(1);
}

void ttask::Start() {
  platform::RunInMainThread([this] { DoStart(); });
}

void ttask::DoStart() {
  uint8_t idle = Idle;
  if (!state_.compare_exchange_strong(idle, Working)) return;
  {
    std::lock_guard lock(gateMutex_);
    runRequested_ = true;
  }
  gate_.notify_all();
}

// Everything is done under the gate lock: once the worker sees the state it may leave and
// free the task, and Destroy takes the same lock first, so it waits until this is done.
void ttask::Terminate() {
  std::lock_guard lock(gateMutex_);
  state_.store(Terminating);
  gate_.notify_all();
  Interrupt();
}

void ttask::Stop() {
  platform::NoThrow([this] { Terminate(); });
}

void ttask::Notify() {
  platform::RunInMainThread([this] { DoCallback(); });
}

void ttask::DoCallback() {
  if (state_.load() == Terminating || !OnComplete) return;
  platform::NoThrow([this] { OnComplete(this); });
}

bool ttask::WaitForStart() {
  std::unique_lock lock(gateMutex_);
  gate_.wait(lock, [&] { return runRequested_ || state_.load() == Terminating; });
  runRequested_ = false;
  return state_.load() != Terminating;
}

void ttask::Execute() {
  for (;;) {
    switch (state_.load()) {
      case Working: {
        Work();
        // Back to idle only from working: a Terminate that came during the run must stand.
        uint8_t working = Working;
        if (!state_.compare_exchange_strong(working, Idle)) return;
        platform::RunInMainThread([this] { SuspendIfRunning(); });
        if (state_.load() == Terminating) return;
        break;
      }
      case Terminating:
        return;
      default:
        if (!WaitForStart()) return;
        break;
    }
  }
}

void ttask::ThreadMain() {
  platform::NoThrow([this] {
    if (WaitForStart()) Execute();
  });
  Destroy();
}

void ttask::Destroy() {
  if (live_.exchange(false)) {
    state_.store(Terminating);
    platform::NoThrow([this] { BeforeDestroy(); });
    LiveTaskCount.fetch_sub(1);
  }
  { std::lock_guard lock(gateMutex_); }  // a Terminate still at work on this task finishes first
  delete this;
}

// The deadline is on the tick clock; the sleep is on the platform clock, which a test may
// drive by hand.
void ttimertask::SleepUntilTick(Fixed4 deadline) {
  Fixed4 left = deadline - TickTime();
  if (left.Raw() <= 0) return;
  uint64_t ms = static_cast<uint64_t>((left.Raw() + Fixed4::kScale - 1) / Fixed4::kScale);
  alarm_.SleepUntil(platform::MonotonicMs() + ms);
}

void ttimertask::Work() {
  constexpr Fixed4 kStep = Fixed4::Ms(1);
  // A failing notification ends the task's loop, never the thread.
  platform::NoThrow([&] {
    const Fixed4 interval = std::max(Interval, kStep);
    Fixed4 last = TickTime();
    Fixed4 lastIntervalFiring = last;
    Fixed4 lastCheck = last;
    while (IsBusy()) {
      const Fixed4 delay = RequestedDelay();
      const bool requested = delay.Raw() > 0;
      // Checks come at most once a millisecond, as when the loop slept in 1 ms steps.
      SleepUntilTick(std::max(requested ? last + delay : lastIntervalFiring + interval, lastCheck + kStep));
      if (!IsBusy()) break;
      const Fixed4 now = TickTime();
      lastCheck = now;
      if (requested) {
        if (now - last < delay) continue;
        SetRequestedDelay(Fixed4());
      } else {
        if (now - lastIntervalFiring < interval) continue;
        lastIntervalFiring = now;
      }
      Notify();
      SetRequestedDelay(std::clamp(RequestedDelay(), Fixed4(), MaxDelay));
      last = now;
    }
  });
}
