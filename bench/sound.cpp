// Sound decoding beside the command-line tools doing the same work on the same files:
//   a 60-second MIDI tune rendered to 44.1 kHz stereo PCM: ours (FluidSynth through our
//   decoder, into memory) against "fluidsynth -F" (fast render to a raw file);
//   a 60-second 44.1 kHz stereo WAV decoded to PCM: ours (libsndfile through our decoder)
//   against "sndfile-convert" (to a 16-bit WAV).
// The tools' figures include starting the process; the sound font loads in both MIDI runs.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sound.h"
#include "tests/platform/soundfiles.h"

extern char** environ;

namespace {

struct Files {
  std::string folder, midi, wav, out;
  Files() {
    char pattern[] = "/tmp/vorantis-bench-sound-XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "/tmp";
    midi = folder + "/tune.mid";
    wav = folder + "/tone.wav";
    out = folder + "/out";
    platform::ReplaceFile(midi, soundfiles::Midi(120));  // 120 quarters at 120 a minute
    platform::ReplaceFile(wav, soundfiles::Wav(60.0, 44100, 2));
  }
  ~Files() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Render(benchmark::State& state, const std::string& path) {
  size_t frames = 0;
  for (auto _ : state) {
    std::vector<int16_t> pcm;
    std::string error;
    if (!platform::RenderSoundFile(path, pcm, error)) return state.SkipWithError(error.c_str());
    frames = pcm.size() / platform::kSoundChannels;
    benchmark::DoNotOptimize(pcm.data());
  }
  state.counters["seconds_of_sound"] = double(frames) / platform::kSoundRate;
}

void Tool(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state)
    if (!Run(args)) return state.SkipWithError(("cannot run " + args[0]).c_str());
}

void BM_MidiOurs(benchmark::State& state) { Render(state, TheFiles().midi); }
void BM_MidiFluidsynthCli(benchmark::State& state) {
  const std::string font = platform::SoundFontPath();
  if (font.empty()) return state.SkipWithError("no sound font");
  Tool(state, {"fluidsynth", "-q", "-n", "-i", "-r", "44100", "-F", TheFiles().out + ".raw", font, TheFiles().midi});
}
void BM_WavOurs(benchmark::State& state) { Render(state, TheFiles().wav); }
void BM_WavSndfileConvertCli(benchmark::State& state) {
  Tool(state, {"sndfile-convert", "-pcm16", TheFiles().wav, TheFiles().out + ".wav"});
}

}  // namespace

BENCHMARK(BM_MidiOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MidiFluidsynthCli)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WavOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WavSndfileConvertCli)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
