// The first start's support package: the carried package extracted into its file-type
// folders, against tar unpacking the same files from an archive (a process of its own, so its
// start-up is in the figure); and the help written as a page, which should stay linear in the
// help's size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/packedblocks.h"
#include "app/programfiles.h"
#include "foundation/io.h"
#include "foundation/program.h"

namespace {

namespace fs = std::filesystem;

struct Home {
  std::string path;
  Home() {
    std::string tmpl = (fs::temp_directory_path() / "vorantis-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
    setenv("HOME", path.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_STATE_HOME");
    unsetenv("XDG_CONFIG_HOME");
    InstallPackedBlocks();
    GlobalStartup();
  }
  ~Home() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string Files() const { return path + "/.local/share/Kestrum/Files"; }
};

Home& TheHome() {
  static Home home;
  return home;
}

void BM_InstallSupportPackage(benchmark::State& state) {
  Home& home = TheHome();
  std::string error;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(home.Files());
    state.ResumeTiming();
    if (!InstallPackage(error)) return state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(PackedBlock(3).Data().size()));
}

void BM_TarUnpacksTheSameFiles(benchmark::State& state) {
  Home& home = TheHome();
  std::string error;
  fs::remove_all(home.Files());
  if (!InstallPackage(error)) return state.SkipWithError(error.c_str());
  const std::string archive = home.path + "/package.tar", target = home.path + "/unpacked";
  if (std::system(("tar -cf '" + archive + "' -C '" + home.Files() + "' .").c_str()) != 0)
    return state.SkipWithError("tar is missing");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    if (std::system(("tar -xf '" + archive + "' -C '" + target + "'").c_str()) != 0)
      return state.SkipWithError("tar failed");
  }
}

void BM_HelpAsPage(benchmark::State& state) {
  TheHome();
  std::string help;
  for (int i = 0; i < state.range(0); ++i) help += PackedBlock(7).Data();
  for (auto _ : state) benchmark::DoNotOptimize(BuildHelp(help, true));
  state.SetBytesProcessed(state.iterations() * int64_t(help.size()));
}

}  // namespace

BENCHMARK(BM_InstallSupportPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TarUnpacksTheSameFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HelpAsPage)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
