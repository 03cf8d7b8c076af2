// The idle program: the main loop with a 20 ms and a 500 ms timer for a few seconds. Reports
// the CPU share it used (getrusage) and how late the timers fired against the multiple of
// their interval they were due at; then the cost of one scheduler tick over many slots.
//
//   bench_idle_loop [seconds]   (default 5)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "foundation/mt.h"
#include "foundation/programstate.h"
#include "platform/clock.h"
#include "platform/loop.h"

namespace {

double MonotonicMsExact() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

struct Lateness {
  double intervalMs;
  std::vector<double> samples;

  // The tick clock and the monotonic clock differ by a constant (the tick clock's 32-bit
  // wrap); timers are due at multiples on the tick clock.
  void Record(double tickOffsetMs) {
    double t = MonotonicMsExact() + tickOffsetMs;
    double due = static_cast<double>(static_cast<int64_t>(t / intervalMs)) * intervalMs;
    samples.push_back(t - due);
  }
  void Report() {
    std::vector<double> s = samples;
    std::sort(s.begin(), s.end());
    if (s.empty()) return;
    auto at = [&](double q) { return s[static_cast<size_t>(q * static_cast<double>(s.size() - 1))]; };
    std::printf("  %4.0f ms timer: %zu firings, late by p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", intervalMs,
                s.size(), at(0.5), at(0.99), s.back());
  }
};

void IdleLoop(double seconds) {
  platform::Loop& loop = platform::MainLoop();
  const double tickOffsetMs = static_cast<double>(TickTime().Trunc()) - static_cast<double>(platform::MonotonicMs());
  PrimeSchedulerClock();
  tmt* mt = GetMt();
  Lateness fast{20, {}}, slow{500, {}};
  mt->AddTimer(true, Fixed4::Ms(20), [&](void*) { fast.Record(tickOffsetMs); });
  mt->AddTimer(true, Fixed4::Ms(500), [&](void*) { slow.Record(tickOffsetMs); });
  loop.RunUntil([] { return false; }, 300);  // settle
  fast.samples.clear();
  slow.samples.clear();
  const double wall0 = MonotonicMsExact(), cpu0 = CpuSeconds();
  loop.RunUntil([] { return false; }, static_cast<int>(seconds * 1000));
  const double wall = (MonotonicMsExact() - wall0) / 1e3, cpu = CpuSeconds() - cpu0;
  std::printf("idle loop, %.1f s: CPU %.3f s = %.3f%% of one core\n", wall, cpu, 100.0 * cpu / wall);
  fast.Report();
  slow.Report();
  FreeRegisteredServices();
}

// One tick over n slots, none of them due: the scan every tick pays (with the clock and
// minute-stamp readings). The scheduler's own tick waits meanwhile, since nothing runs the loop.
void BM_TickOverSlots(benchmark::State& state) {
  auto mt = CreatePlain<tmt>();
  for (int64_t i = 0; i < state.range(0); ++i) mt->AddTimer(true, Fixed4::Ms(3'600'000), [](void*) {});
  for (auto _ : state) mt->Tick();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TickOverSlots)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  if (argc > 1 && argv[1][0] != '-') {
    seconds = std::atof(argv[1]);
    --argc, ++argv;
  }
  platform::MainLoop().HandleSignals();
  IdleLoop(seconds);
  AppState = AppRunning;  // freeing the scheduler asked for the close; the ticks below must run
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
