// Mask matching against fnmatch, and the growing append against plain std::string appends.
// The mask sets are chosen where the two matchers agree (at most one literal after each "*",
// no repeated suffix), so both do the same work.
#include <benchmark/benchmark.h>
#include <fnmatch.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/general.h"
#include "foundation/masks.h"
#include "foundation/strbuf.h"

namespace {

// Built once on first call and shared by every benchmark; the fixed seed 42 gives the same 10,000
// names on each run. Two names in three (i % 3 nonzero) carry "_photo": i = 0 gives
// "file_<n>.<ext>" and i = 1 gives "file_<n>_photo.<ext>".
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    // The mixed-case "JPG" matches "*.jpg" only when matching ignores case, as fnmatch does here
    // with FNM_CASEFOLD.
    const char* exts[] = {"gif", "JPG", "png", "txt", "bmp", "ico", "html", "tep", "omi", "wav"};
    std::mt19937 rng(42);
    std::vector<std::string> v;
    for (int i = 0; i < 10000; ++i) {
      std::string n = "file_" + std::to_string(rng() % 100000) + (i % 3 ? "_photo" : "");
      n += ".";
      n += exts[rng() % 10];
      v.push_back(n);
    }
    return v;
  }();
  return names;
}

// Returns the first count masks, so count must lie in 1..10; the benchmarks use 1 (just "*.gif")
// and 10.
std::vector<std::string> MaskSet(int count) {
  const char* all[] = {"*.gif", "*.jpg", "file_1*.png", "*.ico", "*photo.bmp",
                       "*.tep", "file_??.txt", "*.omi", "*.wav", "*.xyz"};
  return {all, all + count};
}

// Each mask is followed by ";", the last one included: {"*.gif", "*.jpg"} becomes "*.gif;*.jpg;".
std::string Joined(const std::vector<std::string>& masks) {
  std::string s;
  for (const auto& m : masks) s += m + ";";
  return s;
}

void BM_TMasks(benchmark::State& state) {
  TMasks m;
  // The masks are set once, before timing, so only Matches is measured.
  m.SetMasks(Joined(MaskSet(static_cast<int>(state.range(0)))));
  const auto& names = Names();
  for (auto _ : state) {
    int hits = 0;
    for (const auto& n : names) hits += m.Matches(n);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

void BM_MatchesMaskList(benchmark::State& state) {
  const std::string list = Joined(MaskSet(static_cast<int>(state.range(0))));
  const auto& names = Names();
  for (auto _ : state) {
    int hits = 0;
    // The whole list string goes to every call, so whatever reading it takes is timed for each
    // name.
    for (const auto& n : names) hits += tgeneral::MatchesMaskList(n, list);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

void BM_Fnmatch(benchmark::State& state) {
  const auto masks = MaskSet(static_cast<int>(state.range(0)));
  const auto& names = Names();
  for (auto _ : state) {
    int hits = 0;
    for (const auto& n : names) {
      // Stops at the first mask that matches, so each name adds at most one hit, as the other two
      // matchers count.
      for (const auto& m : masks)
        if (fnmatch(m.c_str(), n.c_str(), FNM_CASEFOLD) == 0) {
          ++hits;
          break;
        }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

BENCHMARK(BM_TMasks)->Arg(1)->Arg(10);
BENCHMARK(BM_MatchesMaskList)->Arg(1)->Arg(10);
BENCHMARK(BM_Fnmatch)->Arg(1)->Arg(10);

constexpr size_t kTotal = 10 * 1000 * 1000;

// Caches one string of 'x' per size in a static array, so size must be below 4096; each string is
// built on first request and reused by later runs.
const std::string& Piece(size_t size) {
  static std::string pieces[4096];
  std::string& p = pieces[size];
  if (p.empty()) p.assign(size, 'x');
  return p;
}

void BM_StrBufAdd10MB(benchmark::State& state) {
  const std::string& piece = Piece(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // buf and used start fresh each iteration, so every run grows the buffer from empty up to
    // kTotal bytes; used goes by reference to each call alongside buf.
    std::string buf;
    int32_t used = 0;
    // With a 16-byte piece this is 625,000 calls; with a 200-byte piece, 50,000.
    for (size_t n = 0; n < kTotal; n += piece.size()) StrBufAdd(used, buf, piece);
    StrBufAdd(used, buf, "");
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTotal));
}

void BM_StdStringAppend10MB(benchmark::State& state) {
  const std::string& piece = Piece(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::string buf;
    for (size_t n = 0; n < kTotal; n += piece.size()) buf += piece;
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTotal));
}

BENCHMARK(BM_StrBufAdd10MB)->Arg(16)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStringAppend10MB)->Arg(16)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
