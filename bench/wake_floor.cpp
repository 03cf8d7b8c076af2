// The floor under an idle server whose timers tick every 200 ms: a process that does nothing
// but sleep in epoll_wait for 200 ms at a time, five wake-ups a second. bench/idle.py runs it
// beside the harness, so that what the wake-ups themselves cost on the machine is seen apart
// from the work the harness does in them.
//
//   bench_wake_floor [period_ms]   (default 200; runs until it is ended)
#include <sys/epoll.h>

#include <algorithm>
#include <cstdlib>

int main(int argc, char** argv) {
  const int period = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 200;
  const int waiter = epoll_create1(EPOLL_CLOEXEC);
  if (waiter < 0) return 1;
  epoll_event event{};
  for (;;) epoll_wait(waiter, &event, 1, period);
}
