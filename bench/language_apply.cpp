// Highlight to files on disk: the language page installs a language (language.llf and
// language.ll2 into each of the three folders, each file replaced whole) against the floor of
// writing the same six files with plain open/write/close, as a copy tool does, and with each
// file flushed and renamed into place. The page's 500 ms tick comes on top; the goal is at
// most 10 ms above it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/catalogue.h"
#include "app/vorlanguages.h"
#include "foundation/datafolders.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"

namespace {

// A private home for the whole run: the three folders go under it.
struct Home {
  std::string path;
  Home() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vorantis-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
    setenv("HOME", path.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_STATE_HOME");
    unsetenv("XDG_CONFIG_HOME");
  }
  ~Home() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

Home& TheHome() {
  static Home home;
  return home;
}

void BM_ApplyLanguage(benchmark::State& state) {
  TheHome();
  FoundationHooksSlots().ShowError.Set([](const std::string&) {});
  tvorlanguages languages;
  if (!languages.LoadLanguages(DecodedCatalogue()) || languages.Count() < 3) return state.SkipWithError("no catalogue");
  int next = 1;
  for (auto _ : state) {
    if (!languages.ApplyLanguage(next)) return state.SkipWithError(languages.Error().c_str());
    next = next == 1 ? 2 : 1;
  }
  state.SetBytesProcessed(state.iterations() * int64_t(languages.Item(1).Llf.size() + languages.Item(1).Ll2.size()) * 3);
}

// The floor: the six files written in place (sync 0), or each written beside its target,
// flushed to disk and renamed over it (sync 1), which is what replacing a file whole costs.
void BM_PlainWriteOfTheSixFiles(benchmark::State& state) {
  TheHome();
  FoundationHooksSlots().ShowError.Set([](const std::string&) {});
  tvorlanguages languages;
  if (!languages.LoadLanguages(DecodedCatalogue()) || languages.Count() < 3) return state.SkipWithError("no catalogue");
  languages.ApplyLanguage(1);  // the folders exist
  const bool sync = state.range(0) != 0;
  int next = 1;
  auto write = [sync](const std::string& path, const std::string& data) {
    const std::string target = sync ? path + ".new" : path;
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    if (sync) ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    return ok && (!sync || std::rename(target.c_str(), path.c_str()) == 0);
  };
  for (auto _ : state) {
    const tvoritem& item = languages.Item(next);
    for (int i = 0; i < tvorlanguages::kTargetCount; ++i) {
      if (!write(languages.LlfTargets()[i], item.Llf) || !write(languages.Ll2Targets()[i], item.Ll2))
        return state.SkipWithError("write failed");
    }
    next = next == 1 ? 2 : 1;
  }
  state.SetBytesProcessed(state.iterations() * int64_t(languages.Item(1).Llf.size() + languages.Item(1).Ll2.size()) * 3);
}

BENCHMARK(BM_ApplyLanguage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWriteOfTheSixFiles)->Arg(0)->Arg(1)->ArgName("sync")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  FreeRegisteredServices();
  benchmark::Shutdown();
  return 0;
}
