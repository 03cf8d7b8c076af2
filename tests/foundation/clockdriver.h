// Drives worker threads that sleep on a test clock: moves time to the next sleeper's
// deadline and runs the main loop until every sleeper has done its work and gone back to
// sleep (or ended).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "foundation/fixed4.h"
#include "foundation/task.h"
#include "platform/clock.h"
#include "platform/loop.h"

class ClockDriver {
 public:
  ClockDriver(platform::TestClock& clock, platform::Loop& loop) : clock_(clock), loop_(loop) {}

  // Runs the loop until the sleepers are asleep again with their deadlines ahead, the queue
  // is empty, or the live task count has come down to `ended`.
  bool Settle(int sleepers = 1) {
    return PumpUntil([&] { return clock_.SleepersAhead() >= sleepers || LiveTaskCount == base_; });
  }
  bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      loop_.Pump();
      if (!loop_.HasPending() && done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ADD_FAILURE() << "the worker threads did not settle";
    return false;
  }
  // Moves time to t, stopping at every sleeper's deadline on the way so each wakes when it
  // would have.
  void AdvanceTo(uint64_t t) {
    for (;;) {
      uint64_t next = clock_.NextDeadline();
      uint64_t step = next != 0 && next < t ? next : t;
      if (step > clock_.NowMs()) clock_.Set(step);
      if (!Settle()) return;
      if (step >= t) return;
    }
  }
  void Advance(uint64_t ms) { AdvanceTo(clock_.NowMs() + ms); }
  // Waits (pumping) until every task started since construction has ended.
  bool AwaitTasksEnded() { return PumpUntil([&] { return LiveTaskCount == base_; }); }

 private:
  platform::TestClock& clock_;
  platform::Loop& loop_;
  int32_t base_ = LiveTaskCount;
};
