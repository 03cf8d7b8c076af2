#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/internal/sound.h"
#include "platform/loop.h"
#include "platform/sound.h"
#include "support/testenv.h"
#include "soundfiles.h"

namespace {

constexpr uint32_t kNotice = platform::WM_USER + 77;

class NoticeRecorder : public platform::MessageTarget {
 public:
  std::vector<uintptr_t> codes;
  intptr_t HandleMessage(const platform::Message& m) override {
    if (m.message == kNotice) codes.push_back(m.wparam);
    return 0;
  }
};

int Peak(const std::vector<int16_t>& pcm) {
  int peak = 0;
  for (int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

// Output through SDL's dummy driver: it takes samples at the real rate and plays nothing.
class SoundTest : public ::testing::Test {
 protected:
  testenv::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
  testenv::TempDir dir;

  std::string Write(const std::string& name, const std::string& data) {
    const std::string path = dir / name;
    EXPECT_EQ(platform::ReplaceFile(path, data), platform::FileStatus::Ok);
    return path;
  }
};

TEST_F(SoundTest, EachFormatRendersToSoundOfTheExpectedLength) {
  struct Case {
    const char* name;
    std::string data;
    double seconds;
  };
  const Case cases[] = {
      {"tone.wav", soundfiles::Wav(1.0), 1.0},
      {"tone.au", soundfiles::Au(0.5), 0.5},
      {"tone.aiff", soundfiles::Aiff(0.75), 0.75},
      {"tune.mid", soundfiles::Midi(6), 3.0},
      {"tune.rmi", soundfiles::Rmid(soundfiles::Midi(8)), 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> pcm;
    std::string error;
    ASSERT_TRUE(platform::RenderSoundFile(Write(c.name, c.data), pcm, error)) << error;
    const double seconds = double(pcm.size()) / platform::kSoundChannels / platform::kSoundRate;
    EXPECT_NEAR(seconds, c.seconds, c.seconds * 0.1);
    EXPECT_GT(Peak(pcm), 1000);
  }
}

TEST_F(SoundTest, DataNoDecoderTakesFailsAtOnce) {
  std::string truncated = soundfiles::Midi(4);
  truncated.resize(truncated.size() - 10);
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {{"empty", ""},
               {"text", "just some words, no sound at all"},
               {"truncated midi", truncated},
               {"rmid without data", "RIFF\x04\x00\x00\x00RMID"},
               {"wma header", std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(platform::OpenSoundData(c.data, error), nullptr);
    EXPECT_EQ(error, "Task failed");
  }
  std::string error;
  EXPECT_EQ(platform::OpenSoundFile(dir / "missing.wav", error), nullptr);
  EXPECT_EQ(error, "File not found");
}

TEST_F(SoundTest, MidiWithoutASoundFontFails) {
  testenv::ScopedEnv font("VORANTIS_SOUNDFONT", dir / "none.sf2");
  std::string error;
  EXPECT_EQ(platform::OpenSoundData(soundfiles::Midi(2), error), nullptr);
  EXPECT_EQ(error, "Task failed");
}

// A decoder that gives some sound, then fails.
class FailingDecoder : public platform::SoundDecoder {
 public:
  long Read(int16_t* out, long frames) override {
    if (reads_++ > 2) return -1;
    std::fill(out, out + frames * platform::kSoundChannels, int16_t(0));
    return frames;
  }

 private:
  int reads_ = 0;
};

// One level on every sample, without end.
class LevelDecoder : public platform::SoundDecoder {
 public:
  explicit LevelDecoder(int16_t level) : level_(level) {}
  long Read(int16_t* out, long frames) override {
    std::fill(out, out + frames * platform::kSoundChannels, level_);
    return frames;
  }

 private:
  int16_t level_;
};

// The buffers the output sends, as they go.
class OutputTap {
 public:
  using Buffer = std::span<const int16_t>;
  OutputTap() {
    platform::internal::SetSoundOutputTap([this](const int16_t* pcm, size_t frames) {
      std::lock_guard lock(mutex_);
      if (wanted_ && wanted_(Buffer(pcm, frames * platform::kSoundChannels))) {
        wanted_ = nullptr;
        seen_.notify_all();
      }
    });
  }
  ~OutputTap() { platform::internal::SetSoundOutputTap(nullptr); }

  // Looks from the next buffer on for one that shows what `wanted` asks; Wait waits for it.
  // Armed before what makes the sound, a short sound cannot go out unseen.
  void Arm(std::function<bool(Buffer)> wanted) {
    std::lock_guard lock(mutex_);
    wanted_ = std::move(wanted);
  }
  bool Wait() {
    std::unique_lock lock(mutex_);
    return seen_.wait_for(lock, std::chrono::seconds(10), [&] { return !wanted_; });
  }
  bool WaitFor(std::function<bool(Buffer)> wanted) {
    Arm(std::move(wanted));
    return Wait();
  }

 private:
  std::mutex mutex_;
  std::condition_variable seen_;
  std::function<bool(Buffer)> wanted_;
};

bool AllAt(OutputTap::Buffer pcm, int16_t level) {
  return std::all_of(pcm.begin(), pcm.end(), [&](int16_t s) { return s == level; });
}

class PlayerTest : public SoundTest {
 protected:
  platform::Loop loop;
  platform::ScopedMainLoop scoped{loop};
  NoticeRecorder recorder;
  platform::SoundPlayer player;

  void SetUp() override { player.SetNotifyTarget(recorder.Id(), kNotice); }
  bool WaitForNotice(int timeoutMs = 5000) {
    return loop.RunUntil([&] { return !recorder.codes.empty(); }, timeoutMs);
  }
};

TEST_F(PlayerTest, APlayEndsWithOneDoneNotice) {
  std::string error;
  ASSERT_TRUE(player.Open(Write("short.wav", soundfiles::Wav(0.2)), error)) << error;
  ASSERT_TRUE(player.Play(error)) << error;
  ASSERT_TRUE(WaitForNotice());
  player.Close();
  loop.Pump();
  EXPECT_EQ(recorder.codes, std::vector<uintptr_t>{platform::kSoundNoticeDone});
}

TEST_F(PlayerTest, ClosingWhilePlayingStopsAtOnceWithOneAbortedNotice) {
  OutputTap tap;
  std::string error;
  ASSERT_TRUE(player.Open(std::make_unique<LevelDecoder>(8000), error)) << error;
  ASSERT_TRUE(player.Play(error));
  ASSERT_TRUE(tap.WaitFor([](auto pcm) { return AllAt(pcm, 8000); })) << "the sound never played";
  player.Close();  // the sound has no end: a close that waited for it would not return
  EXPECT_FALSE(player.Playing());
  EXPECT_TRUE(tap.WaitFor([](auto pcm) { return AllAt(pcm, 0); })) << "it sounds on after its close";
  loop.Pump();
  player.Close();  // a second close reports nothing more
  loop.Pump();
  EXPECT_EQ(recorder.codes, std::vector<uintptr_t>{platform::kSoundNoticeAborted});
}

TEST_F(PlayerTest, ADecoderFailingOnTheWayGivesAFailureNotice) {
  std::string error;
  ASSERT_TRUE(player.Open(std::make_unique<FailingDecoder>(), error)) << error;
  ASSERT_TRUE(player.Play(error));
  ASSERT_TRUE(WaitForNotice());
  player.Close();
  loop.Pump();
  EXPECT_EQ(recorder.codes, std::vector<uintptr_t>{platform::kSoundNoticeFailed});
}

// The output is there while a play holds the one stream the dummy driver offers, and the
// question leaves no stream behind: the play that follows opens its own.
TEST_F(PlayerTest, TheOutputIsPresentAlsoWhileAPlayHoldsIt) {
  std::string error;
  ASSERT_TRUE(player.Open(Write("long.mid", soundfiles::Midi(60)), error)) << error;
  ASSERT_TRUE(player.Play(error)) << error;
  EXPECT_TRUE(platform::SoundOutputPresent());
  player.Close();
  EXPECT_TRUE(player.Open(Write("short.wav", soundfiles::Wav(0.2)), error)) << error;
}

// Some outputs offer a single stream, as the dummy driver does: the beep and the tune share it.
TEST_F(PlayerTest, ATuneAfterABeepPlaysThroughTheOneOutput) {
  platform::SoundBeep();
  std::string error;
  ASSERT_TRUE(player.Open(Write("long.mid", soundfiles::Midi(60)), error)) << error;
  ASSERT_TRUE(player.Play(error)) << error;
  platform::SoundBeep();
  EXPECT_TRUE(player.Playing());
}

TEST_F(PlayerTest, ABeepOverATuneIsMixedWithItAndNeitherStopsTheOther) {
  OutputTap tap;
  std::string error;
  ASSERT_TRUE(player.Open(std::make_unique<LevelDecoder>(8000), error)) << error;
  ASSERT_TRUE(player.Play(error)) << error;
  ASSERT_TRUE(tap.WaitFor([](auto pcm) { return AllAt(pcm, 8000); })) << "the tune never played";
  // The beep alone stays under 10000 and the tune holds 8000: above 12000 both sound at once.
  tap.Arm([](auto pcm) { return *std::max_element(pcm.begin(), pcm.end()) > 12000; });
  platform::SoundBeep();
  EXPECT_TRUE(tap.Wait());
  EXPECT_TRUE(tap.WaitFor([](auto pcm) { return AllAt(pcm, 8000); })) << "the tune did not play on";
  EXPECT_TRUE(player.Playing());
  loop.Pump();
  EXPECT_TRUE(recorder.codes.empty());
}

// The output is let go once nothing has sounded for a while, so that another program can
// have a device of one stream, and it opens again for the next sound.
TEST_F(PlayerTest, TheOutputClosesOnceSilentAndOpensAgainForTheNextSound) {
  struct ShortLinger {
    int before = platform::internal::SetSoundOutputLinger(20);
    ~ShortLinger() { platform::internal::SetSoundOutputLinger(before); }
  } linger;
  const auto closes = [] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (platform::internal::SoundOutputOpen() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !platform::internal::SoundOutputOpen();
  };
  platform::SoundBeep();
  EXPECT_TRUE(closes());
  std::string error;
  ASSERT_TRUE(player.Open(std::make_unique<LevelDecoder>(100), error)) << error;
  ASSERT_TRUE(player.Play(error)) << error;
  EXPECT_TRUE(platform::internal::SoundOutputOpen());
  player.Close();
  EXPECT_TRUE(closes());
}

TEST_F(PlayerTest, PlayWithoutAnOpenFileFails) {
  std::string error;
  EXPECT_FALSE(player.Play(error));
  EXPECT_EQ(error, "Task failed");
  EXPECT_FALSE(player.Open(dir / "missing.wav", error));
  EXPECT_EQ(error, "File not found");
}

// Without any audio device a play fails at once, and the beep and system sounds stay silent
// without blocking. Run in a fresh process, since the audio subsystem starts once.
TEST(SoundWithoutDevice, FailsAtOnceAndNeverBlocks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        testenv::TempDir dir;
        platform::ReplaceFile(dir / "a.wav", soundfiles::Wav(0.1));
        platform::SoundPlayer player;
        std::string error;
        const bool opened = player.Open(dir / "a.wav", error);
        platform::SoundBeep();
        platform::PlaySystemSoundOf(platform::SystemSound::Warning);
        std::exit(!opened && error == "Task failed" && !platform::SoundOutputPresent() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SystemSounds, ChimesAreDistinctAndNotSilent) {
  using S = platform::SystemSound;
  std::vector<std::vector<int16_t>> chimes;
  for (S s : {S::Information, S::Warning, S::Error, S::Question, S::Default}) {
    chimes.push_back(platform::SystemChime(s));
    EXPECT_GT(Peak(chimes.back()), 1000);
  }
  for (size_t i = 0; i < chimes.size(); ++i)
    for (size_t j = i + 1; j < chimes.size(); ++j) EXPECT_NE(chimes[i], chimes[j]) << i << " " << j;
}

TEST(SystemSounds, ThemeFilesAreFoundThroughTheDataFolders) {
  testenv::TempDir dir;
  std::filesystem::create_directories(dir / "sounds/freedesktop/stereo");
  platform::ReplaceFile(dir / "sounds/freedesktop/stereo/dialog-warning.oga", "x");
  testenv::ScopedEnv data("XDG_DATA_DIRS", "/nonexistent:" + dir.path());
  EXPECT_EQ(platform::SystemSoundFile(platform::SystemSound::Warning), dir / "sounds/freedesktop/stereo/dialog-warning.oga");
  EXPECT_EQ(platform::SystemSoundFile(platform::SystemSound::Error), "");
  EXPECT_EQ(platform::SystemSoundFile(platform::SystemSound::Beep), "");
}

}  // namespace
