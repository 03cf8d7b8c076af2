// The arrays' hot paths beside the standard library doing the same work: appending and
// inserting at the front against std::vector, and looking names up in (and building) a list
// of names and the dictionary against std::unordered_map with an ASCII case-insensitive hash.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/dynamicstring.h"
#include "foundation/dynamictypes.h"
#include "foundation/dynamicvars.h"
#include "platform/text.h"

namespace {

// Appends by writing at index Count(), one past the last item, against push_back in
// AppendVectorInteger; a fresh array each round measures growth from empty.
void AppendDynamicInteger(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tdynamicinteger a;
    for (int i = 0; i < n; ++i) a.SetItem(a.Count(), i);
    // DoNotOptimize on the storage keeps the compiler from dropping the filled array as unused.
    benchmark::DoNotOptimize(a.Items());
  }
  // Counting n items per round gives a rate per append, comparable with the vector run of the same
  // n.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AppendDynamicInteger)->Arg(1000)->Arg(10000)->Arg(100000);

void AppendVectorInteger(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AppendVectorInteger)->Arg(1000)->Arg(10000)->Arg(100000);

// Word(7) is "settings-entry-7"; both string runs build each word inside the timed loop, so that
// cost is in both figures.
std::string Word(int i) { return "settings-entry-" + std::to_string(i); }

void AppendDynamicString(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tdynamicstring a;
    for (int i = 0; i < n; ++i) a.SetItem(a.Count(), Word(i));
    benchmark::DoNotOptimize(a.Items());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AppendDynamicString)->Arg(1000)->Arg(10000)->Arg(100000);

void AppendVectorString(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(Word(i));
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AppendVectorString)->Arg(1000)->Arg(10000)->Arg(100000);

void InsertFrontDynamicInteger(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tdynamicinteger a;
    // One seeded item, then n - 1 inserts at slot 0, each followed by a write into the opened
    // slot; every insert shifts all earlier items, so the work grows with n squared (999 inserts
    // for n = 1000).
    a.SetItem(0, 0);
    for (int i = 1; i < n; ++i) {
      a.InsertItem(0);
      a[0] = i;
    }
    benchmark::DoNotOptimize(a.Items());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(InsertFrontDynamicInteger)->Arg(1000)->Arg(10000);

void InsertFrontVectorInteger(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<int32_t> v{0};
    for (int i = 1; i < n; ++i) v.insert(v.begin(), i);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(InsertFrontVectorInteger)->Arg(1000)->Arg(10000);

void DeleteFrontDynamicString(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Filling is paused so that only the n deletions from the front are timed; each deletion
    // shifts all remaining items.
    state.PauseTiming();
    tdynamicstring a;
    for (int i = 0; i < n; ++i) a.SetItem(i, Word(i));
    state.ResumeTiming();
    while (a.Count() > 0) a.DeleteItem(0);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(DeleteFrontDynamicString)->Arg(1000)->Arg(10000);

void DeleteFrontVectorString(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(Word(i));
    state.ResumeTiming();
    while (!v.empty()) v.erase(v.begin());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(DeleteFrontVectorString)->Arg(1000)->Arg(10000);

// ---- Names ----------------------------------------------------------------------------------

struct NoCaseHash {
  std::size_t operator()(const std::string& s) const {
    // FNV-1a over the ASCII upper-cased bytes, so names that differ only in ASCII case hash alike,
    // as NoCaseEqual requires of keys it calls equal.
    std::size_t h = 1469598103934665603ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(platform::AsciiUpper(c))) * 1099511628211ull;
    return h;
  }
};
struct NoCaseEqual {
  // Case-insensitive in ASCII, matching the hash, so an upper-cased query finds the stored name.
  bool operator()(const std::string& a, const std::string& b) const { return platform::AsciiSameText(a, b); }
};
using NameMap = std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual>;

constexpr int kNames = 10000;

// 7919 and 100003 share no factor, so names are distinct for every i below 100003 and come in
// scattered order: i = 13 gives 102947 % 100003 = 2944, "Translation.Text.2944".
std::string Name(int i) { return "Translation.Text." + std::to_string(i * 7919 % 100003); }

// Names asked for: each list name in upper case (hits), spread over the list.
std::vector<std::string> Queries(bool hits) {
  std::vector<std::string> q;
  // A fixed seed gives every run and both structures the same 1000 queries.
  std::mt19937 random(42);
  for (int i = 0; i < 1000; ++i) {
    const int k = static_cast<int>(random() % kNames);
    // A miss appends "?", which no name from Name ends with, so it is never found.
    q.push_back(hits ? platform::AsciiUpperCase(Name(k)) : Name(k) + "?");
  }
  return q;
}

void FindNameList(benchmark::State& state) {
  tdynamicnamelist list;
  for (int i = 0; i < kNames; ++i) list.Add(Name(i));
  // Arg 1 asks hits and Arg 0 misses; the label names which.
  const auto queries = Queries(state.range(0) != 0);
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.Find(0, queries[k]));
    // Each timed iteration is one lookup, cycling through the 1000 queries.
    k = (k + 1) % queries.size();
  }
  state.SetLabel(state.range(0) ? "hit" : "miss");
}
BENCHMARK(FindNameList)->Arg(1)->Arg(0);

void FindUnorderedMap(benchmark::State& state) {
  NameMap map;
  // The names are distinct, so all kNames keys go in.
  for (int i = 0; i < kNames; ++i) map.emplace(Name(i), i);
  const auto queries = Queries(state.range(0) != 0);
  std::size_t k = 0;
  for (auto _ : state) {
    auto it = map.find(queries[k]);
    benchmark::DoNotOptimize(it == map.end() ? -1 : it->second);
    k = (k + 1) % queries.size();
  }
  state.SetLabel(state.range(0) ? "hit" : "miss");
}
BENCHMARK(FindUnorderedMap)->Arg(1)->Arg(0);

void BuildNameList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  // The names are made before the timed loop, so only the adds are measured, each round into an
  // empty list.
  for (int i = 0; i < n; ++i) names.push_back(Name(i));
  for (auto _ : state) {
    tdynamicnamelist list;
    for (const auto& name : names) list.Add(name);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BuildNameList)->Arg(100)->Arg(1000)->Arg(10000);

void BuildUnorderedMap(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(Name(i));
  for (auto _ : state) {
    NameMap map;
    int next = 0;
    // Values number the names in insertion order, as their positions in a list would.
    for (const auto& name : names) map.emplace(name, next++);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BuildUnorderedMap)->Arg(100)->Arg(1000)->Arg(10000);

void FindDictionary(benchmark::State& state) {
  tdynamicvars vars;
  // Every name gets the same value, so only the key handling differs between runs.
  for (int i = 0; i < kNames; ++i) vars.SetValue(Name(i), "value");
  const auto queries = Queries(state.range(0) != 0);
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vars.IndexOf(queries[k]));
    k = (k + 1) % queries.size();
  }
  state.SetLabel(state.range(0) ? "hit" : "miss");
}
BENCHMARK(FindDictionary)->Arg(1)->Arg(0);

void BuildDictionary(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(Name(i));
  for (auto _ : state) {
    tdynamicvars vars;
    for (const auto& name : names) vars.SetValue(name, "value");
    benchmark::DoNotOptimize(vars.Count());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BuildDictionary)->Arg(100)->Arg(1000)->Arg(10000);

// The list mostly read after a change that shifts every index: one delete near the front,
// then lookups until the next one.
void FindAfterDeleteNameList(benchmark::State& state) {
  tdynamicnamelist list;
  for (int i = 0; i < kNames; ++i) list.Add(Name(i));
  const auto queries = Queries(true);
  std::size_t k = 0;
  for (auto _ : state) {
    // Deleting at 0 and then writing at Count() keeps the count at kNames; the written name is
    // Name(k), k being the query cursor, which moves by 100 each round (0, 100, 200, ...).
    list.DeleteItem(0);
    list.SetItem(list.Count(), Name(static_cast<int>(k)));
    for (int q = 0; q < 100; ++q) {
      benchmark::DoNotOptimize(list.Find(0, queries[k]));
      k = (k + 1) % queries.size();
    }
  }
  // Only the 100 lookups per round are counted as items; the delete and append are timed but not
  // counted.
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(FindAfterDeleteNameList);

}  // namespace

// Supplies main, which runs every benchmark registered above with the library's command-line
// options.
BENCHMARK_MAIN();
