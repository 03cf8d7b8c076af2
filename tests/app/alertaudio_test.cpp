// The alert sounds page and its sound helpers: sound kinds, speaker scripts, the entries and
// links, play counting on the tick, the temporary files, and the built-in tunes. Sound goes
// to SDL's dummy driver, which plays nothing.
#include "app/alertaudio.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/alerttunes.h"
#include "foundation/datafolders.h"
#include "foundation/hooks.h"
#include "foundation/io.h"
#include "foundation/storage.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/hook.h"
#include "platform/loop.h"
#include "platform/sound.h"
#include "support/testenv.h"
#include "tests/platform/soundfiles.h"
#include "toolkit/button.h"
#include "toolkit/dropliststatic.h"
#include "toolkit/factory.h"
#include "toolkit/toolkit_fixture.h"

namespace {

// Beyond the program's own settings.
constexpr int32_t kIndex = 1000;

// Detection reads only the leading bytes and ignores letter case ("mthd", "riff…wave"). A RIFF
// whose form is neither RMID nor WAVE gives no kind, and so do an unknown script version such as
// "PCS2", a bare "RIFF" and the empty text. kind starts as "x", so each failing case also shows
// that detection empties it.
TEST(AlertSound, DetectsKindsByTheirFirstBytes) {
  using namespace std::string_literals;
  const struct {
    std::string data;
    std::string kind;
  } cases[] = {
      {"MThd\0\0\0\6"s, "MID"},          {"mthd", "MID"},
      {"RIFF\1\0\0\0RMIDdata"s, "RMI"},  {"RIFF\1\0\0\0WAVEfmt "s, "WAV"},
      {"riff\1\0\0\0wave"s, "WAV"},      {"RIFF\1\0\0\0AVI LIST"s, ""},
      {"PCS1#1,50,60", "PCS"},          {"ssd1#beep", "SSD"},
      {"PCS2#1", ""},                   {"", ""},
      {"RIFF", ""},
  };
  tass sound;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    std::string kind = "x";
    EXPECT_EQ(sound.DetectSoundType(c.data, kind), !c.kind.empty());
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(tass::IsSoundKind(c.kind), !c.kind.empty());
  }
}

// Numbers are taken three at a time, whatever separates them, and each triple is clamped field by
// field: "99,9999,1000" gives 20, 500, 100, and negatives give 0. A field that is no number reads
// as 0, and spaces around a number are skipped. Fewer than three numbers give the single default
// burst 2, 50, 60.
TEST(AlertSound, SpeakerScriptsAreReadInThreesAndClamped) {
  using B = tass::SpeakerBurst;
  const struct {
    const char* script;
    std::vector<B> bursts;
  } cases[] = {
      {"1,100,60|2,200,60", {{1, 100, 60}, {2, 200, 60}}},
      {"10,50,50", {{10, 50, 50}}},
      {"99,9999,1000", {{20, 500, 100}}},
      {"-4,-1,-7", {{0, 0, 0}}},
      {"3,40", {{2, 50, 60}}},  // fewer than three numbers: the default
      {"", {{2, 50, 60}}},
      {"1,2,3,4,5", {{1, 2, 3}}},  // an incomplete last triple is dropped
      {" 4 ,x,7", {{4, 0, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(tass::ParseSpeakerScript(c.script), c.bursts);
  }
}

// Matching ignores letter case, spaces and a trailing line break, so "critical stop" and
// "QUESTION\r\n" are found; "beep", unknown words and the empty keyword give -1.
TEST(AlertSound, SystemSoundKeywordsIgnoreCaseAndBlanks) {
  const struct {
    const char* keyword;
    int32_t code;
  } cases[] = {{"asterisk", 64}, {"Exclamation", 48}, {"critical stop", 16}, {"QUESTION\r\n", 32},
               {"defaultsound", 0}, {"beep", -1}, {"no such sound", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(tass::SystemSoundCode(c.keyword), c.code) << c.keyword;
}

// Every tune is base64 text that decodes to a standard MIDI file, and the set catches two tunes
// that decode alike. Each file is rendered through the dummy driver until a read returns 0. It
// must peak above 500 and last more than half a second and less than eight seconds of frames at
// the sound rate.
TEST(AlertSound, EveryBuiltInTuneIsADistinctMidiFileThatSounds) {
  testenv::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  tio codec;
  std::set<std::string> seen;
  for (int i = 0; i < kAlertTuneCount; ++i) {
    SCOPED_TRACE(i + 1);
    std::string smf, error;
    ASSERT_TRUE(codec.Base64DecodeCore(kAlertTunes[i], smf, error)) << error;
    EXPECT_EQ(smf.substr(0, 4), "MThd");
    // Format 1, two tracks, 120 ticks a quarter.
    EXPECT_EQ(smf.substr(8, 6), std::string("\0\1\0\2\0\x78", 6));
    EXPECT_TRUE(seen.insert(smf).second) << "a tune repeats";
    auto decoder = platform::OpenSoundData(smf, error);
    ASSERT_NE(decoder, nullptr) << error;
    // Read takes a frame count and a frame holds one sample per channel, so the buffer and the
    // peak scan cover got × kSoundChannels samples.
    std::vector<int16_t> pcm(4096 * platform::kSoundChannels);
    long frames = 0, got = 0;
    int peak = 0;
    while ((got = decoder->Read(pcm.data(), 4096)) > 0) {
      frames += got;
      for (long k = 0; k < got * platform::kSoundChannels; ++k) peak = std::max(peak, std::abs(int(pcm[k])));
    }
    EXPECT_EQ(got, 0);
    EXPECT_GT(peak, 500);
    EXPECT_GT(frames, platform::kSoundRate / 2);
    EXPECT_LT(frames, platform::kSoundRate * 8);
  }
}

// Each test builds one page at a time on the form and ticks it by hand; the Beep hook only counts
// its calls, so a test reads how many speaker beeps a play made.
class AlertAudioPage : public ToolkitTest {
 protected:
  testenv::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
  testenv::TempDir dir;
  platform::Loop loop;
  platform::ScopedMainLoop scopedLoop{loop};
  int beeps = 0;
  // Optional, so the hook is installed after the toolkit fixture is set up and removed before it
  // is torn down.
  std::optional<platform::ScopedHook<decltype(FoundationHooks::Beep)>> beep;
  tvirtualalertaudio* page = nullptr;

  void SetUp() override {
    ToolkitTest::SetUp();
    beep.emplace(FoundationHooksSlots().Beep, [this] { ++beeps; });
    InstallFactoryHooks();
    AddAlertAudioKinds();
  }
  void TearDown() override {
    delete page;
    page = nullptr;
    beep.reset();
    ToolkitTest::TearDown();
  }
  void Build(const std::string& descriptor = "\n") {
    page = new tvirtualalertaudio;
    // The page keeps its entry at kIndex and the custom file at kIndex + 1, as the custom-file
    // test reads them back.
    ASSERT_TRUE(page->Create(form.get(), descriptor, kIndex));
    page->Attach(Root(), ControlAlignment::Row);
    // The tests tick by hand: the page's own timer would tick inside theirs whenever a second
    // has passed, from any pump (a file's save, a stop), and start or end a play unasked.
    page->SetTimer(0);
    ASSERT_NE(page->SoundList, nullptr);
  }
  void Choose(const std::string& key) {
    const auto it = std::find(page->Keys.begin(), page->Keys.end(), key);
    ASSERT_NE(it, page->Keys.end()) << key;
    page->Loading = true;  // choosing without the list's own play request
    page->SoundList->SetItemIndex(static_cast<int32_t>(it - page->Keys.begin()));
    page->Loading = false;
  }
  // Runs the loop until the player's play has ended.
  bool WaitUntilIdle(int timeoutMs = 10000) {
    return loop.RunUntil([&] { return !page->Player.IsActive(); }, timeoutMs);
  }
};

// The index line picks the entry by key. Rows run none, custom, beep1..beep6 from row 2, then the
// system sounds from row 8, so beep2 is row 3. The items text puts the separator before every row
// and a tab between caption and kind, and the custom file setting is text.
TEST_F(AlertAudioPage, ListsTheEntriesWithTheirKindsAndTakesTheDescriptorsDefault) {
  Build("\nindex: beep2\n");
  ASSERT_EQ(page->Keys.size(), 119u);
  EXPECT_EQ(page->Keys[0], "none");
  EXPECT_EQ(page->Keys[1], "custom");
  EXPECT_EQ(page->Keys[7], "beep6");
  EXPECT_EQ(page->Keys[12], "system5");
  EXPECT_EQ(page->Keys[118], "sound106");
  std::string items;
  page->BuildItemsText('|', true, items);
  EXPECT_EQ(items.substr(0, 35), "|None\t-|Custom\t-|Beep 1\tPc Speaker|");
  EXPECT_NE(items.find("|System Critical Stop\tSystem Sound|"), std::string::npos);
  EXPECT_NE(items.find("|Sound 106\tMidi"), std::string::npos);
  EXPECT_EQ(page->SoundList->ItemCount(), 119);
  EXPECT_EQ(page->SoundList->ItemIndex(), 3);
  EXPECT_EQ(GetStorage()->GetType(kIndex + 1), SettingText);
}

// An entry is kept only when its data, as it is or decoded from base64, is a known sound; the
// packed entry is stored decoded, so 119 rows become 120.
TEST_F(AlertAudioPage, AnEntryThatIsNoSoundIsNotAdded) {
  Build();
  page->AddEntry("Plain", "plain", "not a sound");
  page->AddEntry("Packed", "packed", "UENTMSMxLDUwLDYw");  // "PCS1#1,50,60" in base64
  EXPECT_EQ(page->Keys.back(), "packed");
  EXPECT_EQ(page->Sounds.back(), "PCS1#1,50,60");
  EXPECT_EQ(page->Keys.size(), 120u);
}

// The first tick sounds every burst of beep5 at once, 180 beeps here, and leaves nothing
// remaining, so later ticks add no beep.
TEST_F(AlertAudioPage, ASpeakerEntrySoundsItsBurstsOnceAndNothingMore) {
  Build();
  Choose("beep5");
  page->RequestPlay(1);
  page->TimerTick();
  EXPECT_EQ(beeps, 60 + 2 * 60);
  EXPECT_EQ(page->Remaining, 0);
  page->TimerTick();
  page->TimerTick();
  EXPECT_EQ(beeps, 180);
}

// A custom entry whose file is missing or empty falls back to the two-burst beep, 2 × 60 calls of
// the hook. An entry with an unknown system keyword instead makes one simple beep through the
// sound layer and none through the hook.
TEST_F(AlertAudioPage, FallsBackToTheTwoBurstBeepWhenNothingCanPlay) {
  Build();
  struct Case {
    const char* name;
    std::string key, customFile;
    int beeps;
  } cases[] = {
      {"a missing custom file", "custom", dir / "gone.wav", 2 * 60},
      {"no custom file", "custom", "", 2 * 60},
      {"an unknown system keyword sounds the simple beep", "unknown", "", 0},
  };
  page->AddEntry("Odd", "unknown", "SSD1#nothing-like-it");
  std::string items;
  page->BuildItemsText('\n', true, items);
  // Dropping the leading separator leaves one row per line, so the list takes the added entry as
  // its last row.
  page->SoundList->SetItemsText(items.substr(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    beeps = 0;
    const uint64_t simple = platform::SoundBeepCount();
    page->CustomFile = c.customFile;
    Choose(c.key);
    page->RequestPlay(1);
    page->TimerTick();
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(page->Remaining, 0);
    if (c.key == "unknown") {
      EXPECT_EQ(platform::SoundBeepCount(), simple + 1);
    }
  }
}

// A positive request plays that many times over the following ticks, and Stop is offered only
// while plays remain.
TEST_F(AlertAudioPage, RequestsCountPlaysAndMinusOneRepeatsUntilStopped) {
  Build();
  Choose("beep1");  // one burst of 60
  page->RequestPlay(3);
  page->TimerTick();
  EXPECT_TRUE(page->StopLink->Enabled());
  // Four ticks are more than the two plays left need, showing the count stops at three.
  for (int i = 0; i < 4; ++i) page->TimerTick();
  EXPECT_EQ(beeps, 3 * 60);
  EXPECT_FALSE(page->StopLink->Enabled());

  beeps = 0;
  page->RequestPlay(-1);
  // With -1 every tick plays once more, and Remaining stays -1.
  for (int i = 0; i < 4; ++i) page->TimerTick();
  EXPECT_EQ(beeps, 4 * 60);
  EXPECT_EQ(page->Remaining, -1);
  EXPECT_TRUE(page->PlayAnimating());
  // The play link's picture is the animation that runs while a sound can be stopped.
  tvirtualbitmapanimated* playing = dynamic_cast<tvirtualbutton*>(page->PlayLink)->Glyph();
  ASSERT_NE(playing, nullptr);
  EXPECT_EQ(playing->Info().CellCount, 2);
  EXPECT_TRUE(playing->Animate());
  EXPECT_NE(playing->Timer(), 0u);
  // Stop ends the repeat: the following ticks play nothing, and the glyph's animation and timer
  // stop.
  page->Command(page->StopLink);
  page->TimerTick();
  page->TimerTick();
  EXPECT_EQ(beeps, 4 * 60);
  EXPECT_EQ(page->Remaining, 0);
  EXPECT_FALSE(playing->Animate());
  EXPECT_EQ(playing->Timer(), 0u);

  // Requests are clamped into int32: 2^40 becomes 2147483647, and -9 becomes -1.
  page->RequestPlay(int64_t(1) << 40);
  EXPECT_EQ(page->Requested, 2147483647);
  page->RequestPlay(-9);
  EXPECT_EQ(page->Requested, -1);
}

// Next moves one row down and asks for one play; from the last row, 118, it wraps to row 0,
// "none", where Play is not offered.
TEST_F(AlertAudioPage, NextStepsThroughTheEntriesAndWrapsToNone) {
  Build();
  page->SoundList->SetItemIndex(117);
  page->Command(page->NextLink);
  EXPECT_EQ(page->SoundList->ItemIndex(), 118);
  EXPECT_EQ(page->Requested, 1);
  page->Command(page->NextLink);
  EXPECT_EQ(page->SoundList->ItemIndex(), 0);
  EXPECT_FALSE(page->PlayLink->Enabled());
  page->TimerTick();  // "none" plays nothing and is no failure
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(page->Remaining, 0);
  EXPECT_FALSE(page->Player.IsActive());
}

// On a machine without sound output, asking for a sound says so, once, in words; Play stays
// offered and nothing plays. Run in a fresh process, since the audio subsystem starts once.
class AlertAudioWithoutOutput : public AlertAudioPage {
 protected:
  // The driver named here does not exist, so the audio subsystem, starting for the first time in
  // this child process, finds no output. Two plays and a Next each ask for sound. Yet only one
  // message may appear, Play must stay enabled, and nothing may be playing.
  bool SaysSoOnce() {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> said;
    platform::ScopedHook<decltype(FoundationHooks::ShowError)> errors{
        FoundationHooksSlots().ShowError, [&](const std::string& text) { said.push_back(text); }};
    Build();
    Choose("sound7");
    for (tvirtualcontrol* link : {page->PlayLink, page->PlayLink, page->NextLink}) {
      page->Command(link);
      page->TimerTick();
    }
    const bool ok = said == std::vector<std::string>{"No sound output on this computer"} &&
                    page->PlayLink->Enabled() && !page->Player.IsActive();
    delete page;
    page = nullptr;
    return ok;
  }
};

TEST_F(AlertAudioWithoutOutput, TheFirstRequestSaysSo) {
  // The threadsafe style runs the test in a freshly started copy of the program, so its audio
  // subsystem has not started yet; the child's exit code carries the result back.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(SaysSoOnce() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(AlertAudioPage, ATunePlaysThroughATemporaryFileThatStopAndThePagesEndRemove) {
  std::vector<std::string> said;
  platform::ScopedHook<decltype(FoundationHooks::ShowError)> errors{
      FoundationHooksSlots().ShowError, [&](const std::string& text) { said.push_back(text); }};
  Build();
  Choose("sound7");
  page->Command(page->PlayLink);
  EXPECT_TRUE(said.empty()) << "with a sound output there is nothing to say";
  page->RequestPlay(1);
  // The tune is written to a temporary MIDI file and played from it; the file exists while it
  // plays.
  page->TimerTick();
  ASSERT_TRUE(page->Player.IsActive()) << "no audio output or sound font";
  EXPECT_TRUE(platform::FileExists(page->TempMidiFile));
  EXPECT_EQ(page->Remaining, 1);  // a started file counts down when it ends
  // Stop, carried out on the next tick, ends the play and removes the temporary file.
  page->Command(page->StopLink);
  page->TimerTick();
  EXPECT_FALSE(page->Player.IsActive());
  EXPECT_FALSE(platform::FileExists(page->TempMidiFile));
  EXPECT_EQ(beeps, 0);

  // A page that goes while its tune plays takes the file with it.
  page->Command(page->PlayLink);
  page->TimerTick();
  ASSERT_TRUE(page->Player.IsActive());
  const std::string temp = page->TempMidiFile;
  ASSERT_TRUE(platform::FileExists(temp));
  delete page;
  page = nullptr;
  EXPECT_FALSE(platform::FileExists(temp));
}

// A system sound goes to the output the tunes play through, so a tune after it still plays.
TEST_F(AlertAudioPage, ATuneAfterASystemSoundPlays) {
  // The system sound ends within its tick; the tune after it must still start, with no speaker
  // beep.
  Build();
  Choose("system2");
  page->RequestPlay(1);
  page->TimerTick();
  EXPECT_EQ(page->Remaining, 0);
  Choose("sound7");
  page->RequestPlay(1);
  page->TimerTick();
  EXPECT_TRUE(page->Player.IsActive()) << "no audio output or sound font";
  EXPECT_EQ(beeps, 0);
}

// Runs a function for each message posted to it.
class Runner final : public platform::MessageTarget {
 public:
  explicit Runner(std::function<void()> fn) : fn_(std::move(fn)) {}
  intptr_t HandleMessage(const platform::Message&) override {
    fn_();
    return 0;
  }

 private:
  std::function<void()> fn_;
};

TEST_F(AlertAudioPage, NothingOfTheLoopRunsWhileThePageGoesAndAPageFreedByTheLoopIsLeftAlone) {
  Build();
  Choose("sound3");
  page->RequestPlay(1);
  page->TimerTick();
  ASSERT_TRUE(page->Player.IsActive()) << "no audio output or sound font";
  int ran = 0;
  Runner count([&] { ++ran; });
  // Posted while the tune plays: had deleting the page pumped the loop, ran would already be 1.
  platform::Post(count.Id(), 1);
  delete page;
  page = nullptr;
  EXPECT_EQ(ran, 0) << "the page's end pumped the loop";
  loop.Pump();
  EXPECT_EQ(ran, 1);

  // A stop that pumps the loop may run what frees the page; the tick then touches nothing.
  Build();
  Choose("sound3");
  page->RequestPlay(1);
  page->TimerTick();
  ASSERT_TRUE(page->Player.IsActive());
  const std::string temp = page->TempMidiFile;
  Runner freeing([&] {
    delete page;
    page = nullptr;
  });
  // 0 asks the tick to stop the play. The stop pumps the loop, which runs the posted delete, and
  // the tick must then touch nothing of the freed page while the temporary file is still removed.
  page->RequestPlay(0);
  platform::Post(freeing.Id(), 1);
  page->TimerTick();
  EXPECT_EQ(page, nullptr);
  EXPECT_FALSE(platform::FileExists(temp));
}

// A short wave file ends on its own. Its first ending takes Remaining from 2 to 1, the next tick
// starts the second play, and that ending takes it to 0.
TEST_F(AlertAudioPage, ACustomFileThatEndsCountsDown) {
  Build();
  const std::string wav = dir / "short.wav";
  ASSERT_EQ(platform::ReplaceFile(wav, soundfiles::Wav(0.1, 8000)), platform::FileStatus::Ok);
  page->CustomFile = wav;
  Choose("custom");
  page->RequestPlay(2);
  page->TimerTick();
  ASSERT_TRUE(page->Player.IsActive());
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(page->Remaining, 1);
  page->TimerTick();
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(page->Remaining, 0);
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(platform::FileExists(wav)) << "the user's own file is never removed";
}

// The empty dialog script cancels the first request, leaving the setting at 0. The second returns
// bell.wav, which stores entry 1, custom, at kIndex and the path at kIndex + 1. The appearance
// event then reads that path back into CustomFile.
TEST_F(AlertAudioPage, ChoosingACustomFileSelectsTheCustomEntryAndStoresTheFile) {
  Build();
  platform::ScriptedDialogs dialogs;
  platform::ScopedDialogs use(dialogs);
  page->CustomFile = dir / "old.wav";
  page->Command(page->CustomLink);  // cancelled: nothing changes
  EXPECT_EQ(GetStorage()->GetInteger(kIndex), 0);
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(dir / "bell.wav"));
  page->Command(page->CustomLink);
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[1].file.filter, tvirtualalertaudio::CustomFileFilter());
  EXPECT_TRUE(dialogs.requests[1].file.fileMustExist);
  EXPECT_EQ(GetStorage()->GetInteger(kIndex), 1);
  EXPECT_EQ(GetStorage()->GetText(kIndex + 1), dir / "bell.wav");
  page->StorageEvent(StorageEventAppearance);
  EXPECT_EQ(page->CustomFile, dir / "bell.wav");
}

// Pairs of caption and mask list, each part ended by "|"; the first group joins the masks of all
// the others.
TEST_F(AlertAudioPage, TheCustomFileFilterOffersEveryFormatGroup) {
  EXPECT_EQ(tvirtualalertaudio::CustomFileFilter(),
            "All Audio Formats|*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.mp3;*.wma;*.mid;*.midi;*.rmi;|"
            "Wave (*.wav,*.snd,*.au,*.aif,*.aifc,*.aiff)|*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff|"
            "MP3 (*.mp3)|*.mp3|Windows Media Audio (*.wma)|*.wma|Midi (*.mid,*.midi,*.rmi)|*.mid;*.midi;*.rmi|");
}

// The factory builds the page for its kind and takes the extra text as the descriptor: system2 is
// row 9, after none, custom, six beeps and system1. The caption is not shown as the page's own.
TEST_F(AlertAudioPage, TheFactoryBuildsThePageForItsKind) {
  ControlRequest request;
  request.kind = "alertaudio2";
  request.caption = "Alert";
  request.extra = "\nindex: system2\n";
  request.settingsIndex = kIndex;
  tvirtualcontrol* built = CreateControl(form.get(), request);
  auto* alert = dynamic_cast<tvirtualalertaudio*>(built);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->SoundList->ItemIndex(), 9);
  EXPECT_EQ(alert->GetCaption(), "");
}

}  // namespace
