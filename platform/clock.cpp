// The real monotonic clock, the switch to a test source, and sleeping to a deadline.
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace platform {

// The real source. Its readings are CLOCK_MONOTONIC, which is also the steady clock of the
// standard library, so a deadline in its milliseconds is an exact steady time point.
class RealClock final : public ClockSource {
 public:
  uint64_t NowMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  }
  void SleepMs(uint32_t ms) override {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
  }
  bool SleepUntil(Alarm& alarm, uint64_t deadlineMs) override {
    const std::chrono::steady_clock::time_point due{std::chrono::milliseconds(deadlineMs)};
    std::unique_lock lock(alarm.mutex_);
    alarm.cv_.wait_until(lock, due, [&] { return alarm.woken_.load(); });
    return alarm.TakeWake();
  }
  void NotifySleepers() override {}
};

namespace {

// Never destroyed: threads that the process leaves running at exit (the heartbeat, a worker,
// one waiting behind a modal box) still read the clock while static destruction goes on.
union NeverDestroyed {
  constexpr NeverDestroyed() : clock() {}
  ~NeverDestroyed() {}
  RealClock clock;
};
constinit NeverDestroyed real;
std::atomic<ClockSource*> current{&real.clock};

}  // namespace

bool ClockSource::SleepUntil(Alarm& alarm, uint64_t deadlineMs) {
  std::unique_lock lock(alarm.mutex_);
  while (!alarm.woken_.load()) {
    uint64_t now = NowMs();
    if (now >= deadlineMs) break;
    alarm.cv_.wait_for(lock, std::chrono::milliseconds(deadlineMs - now));
  }
  return alarm.TakeWake();
}

bool Alarm::SleepUntil(uint64_t deadlineMs) {
  ClockSource* source = current.load(std::memory_order_acquire);
  sleepingOn_.store(source);
  bool woken = source->SleepUntil(*this, deadlineMs);
  sleepingOn_.store(nullptr);
  return woken;
}

void Alarm::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_.store(true);
  }
  cv_.notify_all();
  if (ClockSource* source = sleepingOn_.load()) source->NotifySleepers();
}

uint32_t TickCount() { return static_cast<uint32_t>(MonotonicMs()); }

uint64_t MonotonicMs() { return current.load(std::memory_order_acquire)->NowMs(); }

void SleepMs(uint32_t ms) { current.load(std::memory_order_acquire)->SleepMs(ms); }

void SetClockSource(ClockSource* source) {
  current.store(source ? source : &real.clock, std::memory_order_release);
}

bool ClockIsVirtual() { return current.load(std::memory_order_acquire) != &real.clock; }

void SetLoopDeadline(uint64_t deadlineMs, void (*wake)()) {
  current.load(std::memory_order_acquire)->SetLoopDeadline(deadlineMs, wake);
}

uint64_t TestClock::NowMs() { return now_.load(); }

void TestClock::Set(uint64_t ms) {
  {
    std::lock_guard lock(mutex_);
    now_.store(ms);
  }
  cv_.notify_all();
  WakeLoopIfDue();
}

void TestClock::Advance(uint64_t ms) {
  {
    std::lock_guard lock(mutex_);
    now_.fetch_add(ms);
  }
  cv_.notify_all();
  WakeLoopIfDue();
}

// The loop tells its deadline as it goes to wait, and sees itself whether it is due.
void TestClock::SetLoopDeadline(uint64_t deadlineMs, void (*wake)()) {
  std::lock_guard lock(mutex_);
  loopDeadline_ = deadlineMs;
  wakeLoop_ = wake;
}

void TestClock::WakeLoopIfDue() {
  void (*wake)() = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (loopDeadline_ != 0 && now_.load() >= loopDeadline_) wake = wakeLoop_;
  }
  if (wake) wake();
}

// Sleepers wait on the clock's own condition, so a move of time and a wake both reach them
// under the one mutex and neither can slip between the check and the wait.
bool TestClock::SleepUntil(Alarm& alarm, uint64_t deadlineMs) {
  std::unique_lock lock(mutex_);
  deadlines_.push_back(deadlineMs);
  cv_.wait(lock, [&] { return alarm.woken_.load() || now_.load() >= deadlineMs; });
  deadlines_.erase(std::find(deadlines_.begin(), deadlines_.end(), deadlineMs));
  return alarm.TakeWake();
}

void TestClock::NotifySleepers() {
  { std::lock_guard lock(mutex_); }
  cv_.notify_all();
}

int TestClock::SleepersAhead() {
  std::lock_guard lock(mutex_);
  uint64_t now = now_.load();
  return static_cast<int>(std::count_if(deadlines_.begin(), deadlines_.end(), [&](uint64_t d) { return d > now; })) +
         (loopDeadline_ > now ? 1 : 0);
}

uint64_t TestClock::NextDeadline() {
  std::lock_guard lock(mutex_);
  uint64_t now = now_.load(), next = 0;
  for (uint64_t d : deadlines_)
    if (d > now && (next == 0 || d < next)) next = d;
  if (loopDeadline_ > now && (next == 0 || loopDeadline_ < next)) next = loopDeadline_;
  return next;
}

}  // namespace platform
