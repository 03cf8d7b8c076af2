// ttask, the program's reusable worker thread, and ttimertask, the heartbeat that wakes the
// scheduler.
//
// A task is a thread that waits until it is started, runs its Work once per start, reports
// to the main thread through its completion callback (run by the main thread while the
// worker waits), and waits again. Its state byte is what the rest of the program sees:
// 0 idle, 1 working, 3 constructing, 4 terminating. The waiting is a gate with a "run
// requested" flag, so a start given at any moment after the task went idle is kept; a start
// while it is still working does nothing.
//
// A task frees itself when its thread ends (after Terminate). Its owner must forget the
// pointer once it has called Terminate or Stop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "foundation/fixed4.h"
#include "platform/clock.h"

// A notify event: called with its sender. An empty one counts as unassigned.
using TNotifyEvent = std::function<void(void* sender)>;

// Tasks constructed and not yet destroyed; the information page shows it plus one.
extern std::atomic<int32_t> LiveTaskCount;

class ttask {
 public:
  static constexpr uint8_t Idle = 0;
  static constexpr uint8_t Working = 1;
  static constexpr uint8_t Constructing = 3;
  static constexpr uint8_t Terminating = 4;

  ttask();
  ttask(const ttask&) = delete;
  ttask& operator=(const ttask&) = delete;

  // Main thread: DoStart in the main thread.
  void Start();
  // Idle: working, and the thread runs Work once more. Otherwise nothing.
  void DoStart();
  bool IsBusy() const { return state_.load() == Working; }
  // Terminating: the thread leaves at its next check (a waiting one at once) and frees
  // the task.
  void Terminate();
  // Terminate, swallowing exceptions.
  void Stop();
  // Worker: runs DoCallback in the main thread and waits until it has run.
  void Notify();
  // Main thread: the completion callback with the task as sender, unless terminating.
  virtual void DoCallback();
  // Main thread: in place of suspending the worker. The worker parks at its gate after this
  // returns unless a start has already been given, which it then takes.
  void SuspendIfRunning() {}

  uint8_t State() const { return state_.load(); }
  bool Live() const { return live_.load(); }

  TNotifyEvent OnComplete;

 protected:
  virtual ~ttask() = default;
  // The thread body: a run per start until terminated.
  virtual void Execute();
  // One run; the base reports completion.
  virtual void Work() { Notify(); }
  // Called as the task is destroyed, in its own thread.
  virtual void BeforeDestroy() {}
  // Terminate calls it to cut short a wait inside Work.
  virtual void Interrupt() {}

 private:
  void ThreadMain();
  // True when a start was taken, false when terminating.
  bool WaitForStart();
  void Destroy();

  std::atomic<uint8_t> state_{Constructing};
  std::atomic<bool> live_{true};
  std::mutex gateMutex_;
  std::condition_variable gate_;
  bool runRequested_ = false;
};

// The scheduler's heartbeat: one endless run that sleeps to its next deadline and then asks
// the main thread to run the callback (the scheduler's tick). The callback asks for the
// next delay through SetRequestedDelay; without a request the heartbeat fires every
// Interval.
class ttimertask : public ttask {
 public:
  static constexpr Fixed4 MaxDelay = Fixed4::Ms(500);

  Fixed4 Interval = Fixed4::Ms(1);
  // Written by the callback while the heartbeat waits in Notify; 0 is no request.
  void SetRequestedDelay(Fixed4 delay) { requestedDelay_.store(delay.Raw()); }
  Fixed4 RequestedDelay() const { return Fixed4::FromRaw(requestedDelay_.load()); }

 protected:
  void Work() override;
  void Interrupt() override { alarm_.Wake(); }

 private:
  void SleepUntilTick(Fixed4 deadline);

  std::atomic<int64_t> requestedDelay_{0};
  platform::Alarm alarm_;
};
