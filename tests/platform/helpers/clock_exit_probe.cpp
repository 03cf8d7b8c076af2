// Starts threads that read the clock without pause and ends the process under them with
// exit(), as a program does that quits while its workers still run: the static destruction
// that exit() runs must leave the clock readable to the end.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/clock.h"

namespace {

// Made before every other static object, so destroyed after all of them: it holds the
// process at the very end of its static destruction for a while, and the threads read the
// clock there rather than by chance.
struct LastToGo {
  ~LastToGo() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
};
__attribute__((init_priority(101))) LastToGo lastToGo;

}  // namespace

int main() {
  constexpr int kThreads = 4;
  std::atomic<int> running{0};
  for (int i = 0; i < kThreads; ++i) {
    std::thread([&running] {
      running.fetch_add(1);
      uint64_t sum = 0;
      for (;;) {
        sum += platform::MonotonicMs() + platform::TickCount();
        platform::SleepMs(0);
        if (sum == 1) std::abort();  // keeps the readings from being optimised away
      }
    }).detach();
  }
  while (running.load() < kThreads) std::this_thread::yield();
  std::exit(0);
}
