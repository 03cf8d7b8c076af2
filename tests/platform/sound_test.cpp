#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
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
  std::string error;
  ASSERT_TRUE(player.Open(Write("long.mid", soundfiles::Midi(60)), error)) << error;
  ASSERT_TRUE(player.Play(error));
  platform::SleepMs(100);
  const auto start = std::chrono::steady_clock::now();
  player.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(player.Playing());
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
