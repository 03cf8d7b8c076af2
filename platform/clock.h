// The system millisecond clock: a monotonic count since start-up, and a replaceable source
// so tests can drive time by hand. Threads that sleep to a deadline do so through an Alarm,
// so a test clock can hold them until the test moves time past their deadline.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class Alarm;

// Where readings come from. The real source reads CLOCK_MONOTONIC; tests install their own.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual uint64_t NowMs() = 0;       // milliseconds since an arbitrary fixed point
  virtual void SleepMs(uint32_t ms) = 0;
  // Blocks until the alarm is woken or this source reads at least deadlineMs. True when the
  // alarm was woken (the wake is consumed). The default waits in real time for the distance
  // between now and the deadline.
  virtual bool SleepUntil(Alarm& alarm, uint64_t deadlineMs);
  // Called by Alarm::Wake while a thread sleeps on this source, after the wake flag is set.
  virtual void NotifySleepers() {}
  // The main loop's earliest timer (platform/loop.h), a reading of this source; 0 is none.
  // The real source needs nothing: the loop's own wait ends there. A hand-driven one calls
  // wake once time reaches it.
  virtual void SetLoopDeadline(uint64_t deadlineMs, void (*wake)()) {
    (void)deadlineMs;
    (void)wake;
  }
};

// A thread's sleep to a deadline that another thread can cut short. One thread sleeps on an
// alarm at a time; any thread may wake it. A wake that comes while nobody sleeps is kept
// for the next sleep.
class Alarm {
 public:
  // Sleeps on the current clock source; true when woken before the deadline.
  bool SleepUntil(uint64_t deadlineMs);
  void Wake();

 private:
  friend class ClockSource;
  friend class TestClock;
  friend class RealClock;
  bool TakeWake() { return woken_.exchange(false); }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::atomic<bool> woken_{false};
  std::atomic<ClockSource*> sleepingOn_{nullptr};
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

// True while a source other than the real clock is installed.
bool ClockIsVirtual();

// Tells the current source of the main loop's earliest timer (0: none).
void SetLoopDeadline(uint64_t deadlineMs, void (*wake)());

// A hand-driven source: time moves only through Set and Advance (and SleepMs, which advances
// by the requested time so a sleeping caller does not hang). Safe to read from any thread.
// Threads sleeping on an Alarm wake when the test moves time to their deadline; the main
// loop, waiting for its earliest timer, counts as one more such sleeper.
class TestClock : public ClockSource {
 public:
  explicit TestClock(uint64_t startMs = 0) : now_(startMs) {}
  uint64_t NowMs() override;
  void SleepMs(uint32_t ms) override { Advance(ms); }
  bool SleepUntil(Alarm& alarm, uint64_t deadlineMs) override;
  void NotifySleepers() override;
  void SetLoopDeadline(uint64_t deadlineMs, void (*wake)()) override;
  void Set(uint64_t ms);
  void Advance(uint64_t ms);
  // Threads asleep on this clock whose deadline still lies ahead: a test that moved time
  // waits for this to rise again to know that the sleepers have done their work.
  int SleepersAhead();
  // The earliest deadline of those sleepers; 0 when there is none.
  uint64_t NextDeadline();

 private:
  std::atomic<uint64_t> now_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<uint64_t> deadlines_;  // one per sleeping thread
  uint64_t loopDeadline_ = 0;        // 0: the loop waits for no timer
  void (*wakeLoop_)() = nullptr;
  void WakeLoopIfDue();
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
