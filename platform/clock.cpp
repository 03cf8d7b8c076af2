// The real monotonic clock and the switch to a test source.
#include "platform/clock.h"

#include <atomic>
#include <ctime>

namespace platform {
namespace {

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
};

RealClock realClock;
std::atomic<ClockSource*> current{&realClock};

}  // namespace

uint32_t TickCount() { return static_cast<uint32_t>(MonotonicMs()); }

uint64_t MonotonicMs() { return current.load(std::memory_order_acquire)->NowMs(); }

void SleepMs(uint32_t ms) { current.load(std::memory_order_acquire)->SleepMs(ms); }

void SetClockSource(ClockSource* source) {
  current.store(source ? source : &realClock, std::memory_order_release);
}

uint64_t TestClock::NowMs() { return now_.load(); }

void TestClock::Set(uint64_t ms) { now_.store(ms); }

void TestClock::Advance(uint64_t ms) { now_.fetch_add(ms); }

}  // namespace platform
