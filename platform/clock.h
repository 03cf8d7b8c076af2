// The system millisecond clock: a monotonic count since start-up, and a replaceable source
// so tests can drive time by hand.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// Where readings come from. The real source reads CLOCK_MONOTONIC; tests install their own.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual uint64_t NowMs() = 0;       // milliseconds since an arbitrary fixed point
  virtual void SleepMs(uint32_t ms) = 0;
};

// The millisecond tick count as the system keeps it: an unsigned 32-bit value that wraps
// after about 49.7 days.
uint32_t TickCount();

// The full monotonic reading of the current source.
uint64_t MonotonicMs();

// Sleeps on the current source (a test source decides what sleeping means).
void SleepMs(uint32_t ms);

// Installs a source; nullptr restores the real clock. The caller keeps ownership and keeps
// the source alive while it is installed.
void SetClockSource(ClockSource* source);

// A hand-driven source: time moves only through Set and Advance (and SleepMs, which advances
// by the requested time so a sleeping caller does not hang). Safe to read from any thread.
class TestClock : public ClockSource {
 public:
  explicit TestClock(uint64_t startMs = 0) : now_(startMs) {}
  uint64_t NowMs() override;
  void SleepMs(uint32_t ms) override { Advance(ms); }
  void Set(uint64_t ms);
  void Advance(uint64_t ms);

 private:
  std::atomic<uint64_t> now_;
};

// Installs a TestClock for the lifetime of the guard.
class ScopedClock {
 public:
  explicit ScopedClock(ClockSource& source) { SetClockSource(&source); }
  ~ScopedClock() { SetClockSource(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace platform
