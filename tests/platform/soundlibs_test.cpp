#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/internal/sound.h"
#include "platform/sound.h"
#include "support/testenv.h"
#include "soundfiles.h"

namespace {

using platform::internal::SoundLibrary;

// The parts of sound that work, as bits of the exit code of a fresh process.
enum : int { kOutput = 1, kSampled = 2, kMidi = 4, kOtherError = 8 };

class EndingDecoder : public platform::SoundDecoder {
 public:
  long Read(int16_t*, long) override { return 0; }
};

int WorkingPartsWith(SoundLibrary library, const char* file) {
  platform::internal::SetSoundLibraryFile(library, file);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testenv::TempDir dir;
  platform::ReplaceFile(dir / "a.wav", soundfiles::Wav(0.1));
  platform::ReplaceFile(dir / "a.mid", soundfiles::Midi(2));
  int works = 0;
  const auto check = [&](bool worked, const std::string& error, int part) {
    if (worked) works |= part;
    else if (error != "Task failed") works |= kOtherError;
  };
  std::vector<int16_t> pcm;
  std::string error;
  check(platform::RenderSoundFile(dir / "a.wav", pcm, error) && !pcm.empty(), error, kSampled);
  check(platform::RenderSoundFile(dir / "a.mid", pcm, error) && !pcm.empty(), error, kMidi);
  platform::SoundPlayer player;
  check(player.Open(std::make_unique<EndingDecoder>(), error) && player.Play(error), error, kOutput);
  player.Close();
  platform::SoundBeep();
  platform::PlaySystemSoundOf(platform::SystemSound::Warning);
  return works;
}

// A sound library that cannot be loaded, or lacks a function, takes away only its own part of
// sound, the way a machine without an audio device does: that part fails at once, the beep
// stays silent, and the other parts play on. Each case runs in a fresh process, since a
// library is loaded once.
TEST(SoundLibraries, OneThatCannotBeLoadedTakesAwayOnlyItsOwnPart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    SoundLibrary library;
    const char* file;
    int works;
  } cases[] = {
      {SoundLibrary::Output, "libvorantis-no-such-library.so.0", kSampled | kMidi},
      {SoundLibrary::Decoding, "libvorantis-no-such-library.so.0", kOutput | kMidi},
      {SoundLibrary::Midi, "libvorantis-no-such-library.so.0", kOutput | kSampled},
      // Loads, but has none of the output's functions.
      {SoundLibrary::Output, "libsndfile.so.1", kSampled | kMidi},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(std::exit(WorkingPartsWith(c.library, c.file)), ::testing::ExitedWithCode(c.works), "")
        << int(c.library) << " from " << c.file;
}

}  // namespace
