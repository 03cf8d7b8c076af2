// The per-address table with 10,000 live addresses: a request's count when the one-entry
// cache hits (the same address again) and when it never does (addresses taken in turn, so
// every count scans), against an unordered_map keyed by address doing the same counting. The
// table counts by the scheduler's tick time; a fresh clock reading is shown for what it would
// add to every count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/fixed4.h"
#include "foundation/rootobject.h"
#include "netserver/securityip.h"

namespace {

constexpr int kAddresses = 10000;

uint32_t AddressOf(int i) { return 0x0000000Au | static_cast<uint32_t>(i + 1) << 8; }

std::unique_ptr<tsecurityip> FilledTable() {
  auto table = CreatePlain<tsecurityip>();
  for (int i = 0; i < kAddresses; ++i) table->Count(AddressOf(i), tsecurityip::kNoStatus, Fixed4(), true, false);
  return table;
}

struct ModelEntry {
  int32_t hits = 0, errors = 0;
  Fixed4 bytes, start;
};

void BM_Table_CacheHit(benchmark::State& state) {
  auto table = FilledTable();
  const uint32_t a = AddressOf(kAddresses / 2);
  for (auto _ : state) benchmark::DoNotOptimize(table->Count(a, 200, Fixed4::Count(100), true, false));
}

void BM_Table_CacheMiss(benchmark::State& state) {
  auto table = FilledTable();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table->Count(AddressOf(i), 200, Fixed4::Count(100), true, false));
    i = (i + 7919) % kAddresses;  // never the same address twice in a row
  }
}

void BM_Map_Count(benchmark::State& state) {
  std::unordered_map<uint32_t, ModelEntry> map;
  for (int i = 0; i < kAddresses; ++i) map[AddressOf(i)].hits = 1;
  int i = 0;
  for (auto _ : state) {
    ModelEntry& e = map[AddressOf(i)];
    ++e.hits;
    e.bytes += Fixed4::Count(100);
    benchmark::DoNotOptimize(e);
    i = (i + 7919) % kAddresses;
  }
}

// One reading of the program's clock.
void BM_Clock_TickTime(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TickTime());
}

void BM_Table_TrafficReport(benchmark::State& state) {
  auto table = FilledTable();
  std::string text;
  for (auto _ : state) {
    table->TrafficReport(true, "\t", text, "\r\n");
    benchmark::DoNotOptimize(text);
  }
}

BENCHMARK(BM_Table_CacheHit);
BENCHMARK(BM_Table_CacheMiss);
BENCHMARK(BM_Map_Count);
BENCHMARK(BM_Clock_TickTime);
BENCHMARK(BM_Table_TrafficReport);

}  // namespace

BENCHMARK_MAIN();
