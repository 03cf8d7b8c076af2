/*
 * Tests how the settings store, tvirtualstorage, turns its settings into a STORAGE block and back,
 * frames that block as scheme text for the clipboard, and saves it to its settings file. Blocks
 * are built by hand from little-endian records: a 2-byte key length, a 4-byte value length, the
 * key, then the value, where a key is a type byte and a 4-byte index. The fixture puts in a test
 * clock driven with the main loop and a home folder of its own, then gets a fresh store. Restart
 * frees and rebuilds the store as the next program start would, so it reads back what was saved.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "foundation/general.h"
#include "foundation/mt.h"
#include "foundation/namevalue.h"
#include "foundation/program.h"
#include "foundation/scramble.h"
#include "foundation/storage.h"
#include "platform/clock.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "clockdriver.h"
#include "support/services.h"
#include "support/testenv.h"

namespace {

std::string Le(uint64_t v, int bytes) {
  std::string s;
  // Low byte first: Le(0x0102, 2) gives "\x02\x01".
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// One record of a STORAGE block, by hand.
std::string Record(std::string key, const std::string& value) {
  return Le(key.size(), 2) + Le(value.size(), 4) + key + value;
}
std::string Key(uint8_t type, int32_t index) {
  // The index goes through uint32_t, so -1 becomes four 0xFF bytes and a key is always 5 bytes.
  return std::string(1, static_cast<char>(type)) + Le(static_cast<uint32_t>(index), 4);
}
std::string Block(const std::vector<std::string>& records) {
  std::string b = "STORAGE";
  for (const std::string& r : records) b += r;
  return b;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    // Text after the last "\r\n" still forms a line, while a closing "\r\n" adds no empty line.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

class StoragePersist : public ::testing::Test {
 protected:
  // The store starts the scheduler, whose heartbeat thread sleeps on the installed clock;
  // a test clock for the whole test, outliving that thread, keeps the heartbeat from waking
  // on its own and lets the saves' retries wait without real time passing.
  platform::TestClock clock{1000};
  platform::ScopedClock useClock{clock};
  ClockDriver driver{clock, platform::MainLoop()};
  // Taken before SetUp starts the store, so TearDown can wait until the scheduler's tasks are gone
  // again.
  const int32_t tasksBefore = LiveTaskCount;
  testenv::ScopedHome home;
  tvirtualstorage* s = nullptr;

  void SetUp() override {
    testenv::FreeServices();
    ResetTickTime();
    ResetProgramState();
    FoundationHooksSlots() = FoundationHooks();
    platform::ResetClipboard();
    s = GetStorage();
    ASSERT_NE(s, nullptr);
  }
  void TearDown() override {
    FreeRegisteredServices();
    // No heartbeat may still sleep on the clock when it goes.
    EXPECT_TRUE(driver.PumpUntil([&] { return LiveTaskCount <= tasksBefore; }));
    ResetTickTime();
    ResetRegistry();
    ResetProgramState();
    FoundationHooksSlots() = FoundationHooks();
    platform::ResetClipboard();
  }
  // A fresh store, as at the next start.
  void Restart() {
    FreeRegisteredServices();
    ResetRegistry();
    AppState = AppRunning;  // the scheduler's end requested a close
    // After ResetRegistry the getter builds a new store, which reads the file the old one saved.
    s = GetStorage();
    ASSERT_NE(s, nullptr);
  }
  bool Apply(const std::string& block, bool entire, std::string* error = nullptr) {
    std::string e;
    // The error text is passed back only when the caller asks for it.
    const bool ok = s->SetBlock(block, entire, e);
    if (error) *error = e;
    return ok;
  }
};

TEST_F(StoragePersist, TheDefaultBlockStartsWithItsHeaderAndHoldsEveryBuiltinSetting) {
  const std::string block = s->GetBlock();
  // After the header comes the first record: key length 5, value length 8, then a key of type 4
  // with index 0, then its 8-character value.
  const std::string start = "STORAGE" + std::string("\x05\x00", 2) + std::string("\x08\x00\x00\x00", 4) +
                            std::string("\x04\x00\x00\x00\x00", 5) + "14610671";
  EXPECT_EQ(block.substr(0, start.size()), start);
  tnv nv;
  std::string error;
  ASSERT_TRUE(nv.BeginReadView(block, "STORAGE", error));
  int records = 0;
  std::string_view name, value;
  while (nv.HasMore()) {
    ASSERT_TRUE(nv.ReadRecordView(name, value, error));
    ++records;
  }
  // The loop leaves name and value holding the last record read.
  EXPECT_EQ(records, 76);
  // The last record is the sizing cursor's file, empty.
  EXPECT_EQ(name, Key(SettingText, 404));
  EXPECT_EQ(value, "");
}

TEST_F(StoragePersist, RecordsAreReadThroughTheirSettingsConstraintsAndBadKeysSkipped) {
  // Setting 9 lies outside the appearance group, so an entire reading resets it to its default,
  // 80.
  s->SetInteger(9, 500);  // outside the appearance group
  ASSERT_TRUE(Apply(Block({
      Record(Key(SettingInteger, 89), "3"),
      Record(Key(SettingText, 16), "100"),        // converted and constrained: 72
      Record(Key(SettingInteger, 5000), "1"),     // above the highest index
      Record(Key(SettingInteger, -1), "1"),
      Record(Key(0, 20), "1"),                     // no type
      Record(Key(7, 21), "1"),                     // unknown type
      Record("", "ignored"),
      Record(Key(SettingText, 1000), "new"),       // defined on the way
      Record(Key(SettingBoolean, 90), "0"),
  }), true));
  EXPECT_EQ(s->GetInteger(16), 72);
  EXPECT_EQ(s->GetInteger(9), 80);  // the entire reading reset it first
  EXPECT_FALSE(s->GetBoolean(90));
  // Defining index 1000 on the way extends the count to 1001.
  EXPECT_EQ(s->SettingCount, 1001);
  EXPECT_EQ(s->GetText(1000), "new");
  EXPECT_EQ(s->GetType(20), SettingNone);
  EXPECT_EQ(s->GetType(21), SettingNone);
  // With setting 89 at 3 no colour upgrade runs, so setting 11 keeps its value.
  EXPECT_EQ(s->GetInteger(11), 16768452);  // version 3: no upgrade
}

TEST_F(StoragePersist, AnAppearanceOnlyReadingLeavesTheOtherSettingsUntouched) {
  s->SetInteger(9, 500);
  s->SetInteger(16, 20);
  ASSERT_TRUE(Apply(Block({Record(Key(SettingInteger, 89), "3"), Record(Key(SettingInteger, 9), "7"),
                           Record(Key(SettingInteger, 6), "30")}),
                    false));
  EXPECT_EQ(s->GetInteger(9), 500);
  EXPECT_EQ(s->GetInteger(6), 30);
  EXPECT_EQ(s->GetInteger(16), 8);  // appearance: reset
}

// A block is read whole before anything changes: a wrong header or a cut inside a record
// leaves every setting as it was, neither reset nor half applied.
TEST_F(StoragePersist, AWrongHeaderOrATruncatedBlockChangesNothing) {
  s->SetInteger(16, 20);
  s->SetInteger(10, 4096);
  s->SetInteger(99, 0);
  std::string error;
  EXPECT_FALSE(Apply("STORAGX" + Record(Key(SettingInteger, 16), "9"), true, &error));
  EXPECT_EQ(error, "Unknown format");
  EXPECT_EQ(s->GetInteger(16), 20);

  std::string block = Block({Record(Key(SettingInteger, 89), "3"), Record(Key(SettingInteger, 16), "9"),
                             Record(Key(SettingInteger, 6), "30")});
  // The last record is 13 bytes (2+4+5+2). Cutting 3 ends the block inside its key and value, and
  // cutting 12 leaves a single byte of its key length. Either way the whole block is refused,
  // although the first two records are whole.
  for (const size_t cut : {size_t(3), size_t(12)}) {
    const std::string truncated = block.substr(0, block.size() - cut);
    EXPECT_FALSE(Apply(truncated, true, &error)) << cut;
    EXPECT_EQ(error, "Data corrupt");
    EXPECT_EQ(s->GetInteger(16), 20) << cut;
    EXPECT_EQ(s->GetInteger(10), 4096) << cut;
    EXPECT_EQ(s->GetInteger(99), 0) << cut;
    EXPECT_EQ(s->GetInteger(89), 3) << cut;
  }
}

TEST_F(StoragePersist, AnOldSchemeGetsItsColoursUpgraded) {
  // No record for setting 89, so the block counts as an old scheme; a border only 2 per channel
  // away from the background gets replaced.
  const uint32_t background = 0x808080, border = 0x828282, title = 0x204060;
  ASSERT_TRUE(Apply(Block({Record(Key(SettingInteger, 0), std::to_string(background)),
                           Record(Key(SettingInteger, 1), std::to_string(border)),
                           Record(Key(SettingInteger, 200), std::to_string(title)),
                           Record(Key(SettingInteger, 204), "12345")}),
                    true));
  auto shift = [](uint32_t c, int a) { return static_cast<int32_t>(tgeneral::ShiftColour(c, a)); };
  // The new border is the background shifted by -40; the other colours below are derived from
  // defaults or from it.
  const uint32_t newBorder = static_cast<uint32_t>(shift(background, -40));
  EXPECT_EQ(s->GetInteger(89), 3);
  EXPECT_EQ(s->GetInteger(1), static_cast<int32_t>(newBorder));
  EXPECT_EQ(s->GetInteger(11), shift(16753502, 5));
  // The value stored at 204 turns up at 211 after the upgrade.
  EXPECT_EQ(s->GetInteger(211), 12345);
  EXPECT_EQ(s->GetInteger(13), shift(newBorder, -20));
  EXPECT_EQ(s->GetInteger(213), shift(16739840, -20));
  EXPECT_EQ(s->GetInteger(12), shift(background, -20));
  EXPECT_EQ(s->GetInteger(212), shift(title, -20));
  EXPECT_EQ(s->GetInteger(14), shift(0, -50));
  EXPECT_EQ(s->GetInteger(214), shift(16775167, -50));

  // Colours far enough apart keep their border.
  ASSERT_TRUE(Apply(Block({Record(Key(SettingInteger, 0), "0"), Record(Key(SettingInteger, 1), "255")}), true));
  EXPECT_EQ(s->GetInteger(1), 255);
}

TEST_F(StoragePersist, SecretsStayInTheSettingsFileAndNeverTravelWithASchemeOrComeFromOne) {
  s->Define(600, SettingScrambled);
  s->SetText(600, "pa55word");
  std::string block, error;
  // The block for the settings file holds the scrambled record but not the plain text; the scheme
  // block from GetBlock leaves it out entirely.
  ASSERT_TRUE(s->BuildBlock("STORAGE", block, error, true));
  EXPECT_EQ(block.find("pa55word"), std::string::npos);
  EXPECT_NE(block.find(Key(SettingScrambled, 600)), std::string::npos);
  EXPECT_EQ(s->GetBlock().find(Key(SettingScrambled, 600)), std::string::npos);

  std::string scrambled;
  ScrambleTextCore("evil", 1, 1, scrambled);
  // A block cannot set a scrambled setting, even as plain text, nor define a new one at 601.
  ASSERT_TRUE(Apply(Block({Record(Key(SettingScrambled, 600), scrambled),
                           Record(Key(SettingText, 600), "evil"),
                           Record(Key(SettingScrambled, 601), scrambled)}),
                    true));
  EXPECT_EQ(s->GetText(600), "pa55word");
  EXPECT_FALSE(s->IsValidIndex(601));

  ASSERT_TRUE(s->Save());
  Restart();
  s->Define(600, SettingScrambled);  // read before the file defined it: the file did
  EXPECT_EQ(s->GetText(600), "pa55word");
  struct stat st {};
  ASSERT_EQ(stat(tvirtualstorage::GetFileName().c_str(), &st), 0);
  // The settings file is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StoragePersist, SchemeTextIsFramedAndRoundTrips) {
  // Pad the block to whole base64 lines (54 bytes each) to catch a stray empty line.
  const size_t base = s->GetBlock().size() + 6 + 5;
  size_t pad = 54 - base % 54;
  if (pad == 0) pad = 54;
  s->Define(600, SettingText);
  s->SetText(600, std::string(pad, 'x'));
  ASSERT_EQ(s->GetBlock().size() % 54, 0u);

  const std::string text = s->GetSchemeText();
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  const std::vector<std::string> lines = Lines(text);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), std::string("-- Scheme start for \"Vorantis\" ") + std::string(41, '-'));
  EXPECT_EQ(lines.back(), "-- Scheme end " + std::string(58, '-'));
  for (const std::string& line : lines) {
    EXPECT_FALSE(line.empty());
    EXPECT_LE(line.size(), 72u);
  }
  // 54 bytes encode to exactly 72 base64 characters, so the first data line is full length.
  EXPECT_EQ(lines[1].size(), 72u);

  s->SetInteger(16, 30);
  s->SetText(600, "changed");
  std::string error;
  // Text around the framed scheme is skipped. The reading resets 16 to 8 and brings back the
  // padded text at 600.
  ASSERT_TRUE(s->SetSchemeText("Here is my scheme:\r\n" + text + "\r\nEnjoy\r\n-- signature\r\n", false, error));
  EXPECT_EQ(s->GetInteger(16), 8);
  EXPECT_EQ(s->GetText(600), std::string(pad, 'x'));

  // A start line and data without an end line is refused.
  EXPECT_FALSE(s->SetSchemeText(lines.front() + "\r\n" + lines[1] + "\r\n", false, error));
  EXPECT_EQ(error, "Unknown format");
  EXPECT_FALSE(s->SetSchemeText("", false, error));
}

TEST_F(StoragePersist, PastingAsksWhatToApply) {
  s->SetInteger(6, 30);
  s->SetInteger(9, 500);
  // The copy holds 6 at 30 and 9 at 500, and the later changes show what each answer applies.
  s->CopySchemeToClipboard();
  ASSERT_TRUE(tvirtualstorage::ClipboardHasText());
  s->SetInteger(6, 40);
  s->SetInteger(9, 600);

  int answer = StorageAnswerCancel;
  // Cancel changes nothing, No applies the appearance group only, and Yes applies everything.
  FoundationHooksSlots().Ask.Set([&](int kind, const std::string&) {
    EXPECT_EQ(kind, StorageAskYesNoCancel);
    return answer;
  });
  s->PasteSchemeFromClipboard();
  EXPECT_EQ(s->GetInteger(6), 40);
  answer = StorageAnswerNo;  // appearance only
  s->PasteSchemeFromClipboard();
  EXPECT_EQ(s->GetInteger(6), 30);
  EXPECT_EQ(s->GetInteger(9), 600);
  answer = StorageAnswerYes;
  s->PasteSchemeFromClipboard();
  EXPECT_EQ(s->GetInteger(9), 500);

  std::vector<std::string> shown;
  FoundationHooksSlots().ShowError.Set([&](const std::string& t) { shown.push_back(t); });
  // Framing around data that cannot be decoded ends in an error shown through ShowError.
  platform::SetClipboardText("-- a\r\n!!!!\r\n-- b\r\n");
  s->PasteSchemeFromClipboard();
  EXPECT_FALSE(shown.empty());
}

TEST_F(StoragePersist, ALongTextSurvivesTheBlock) {
  const std::string text(500, 'a');
  s->SetText(132, text);
  const std::string block = s->GetBlock();
  s->SetText(132, "short");
  std::string error;
  ASSERT_TRUE(s->SetBlock(block, true, error));
  EXPECT_EQ(s->GetText(132), text);
}

TEST_F(StoragePersist, AutosaveWritesOnlyAfterAChange) {
  const std::string file = tvirtualstorage::GetFileName();
  tmt* mt = MtSlot.Get();
  ASSERT_NE(mt, nullptr);
  // Creating the store starts an autosave timer every 5000 ms.
  EXPECT_TRUE(mt->SlotInUse(s->AutosaveTimer));
  EXPECT_EQ(mt->GetInterval(s->AutosaveTimer), Fixed4::Ms(5000));

  // With nothing changed a tick writes nothing. After a change it writes once, and once the
  // counters match, a deleted file is not written again.
  s->AutosaveTick();
  EXPECT_FALSE(platform::FileExists(file));
  s->SetInteger(16, 12);
  s->AutosaveTick();
  ASSERT_TRUE(platform::FileExists(file));
  platform::DeleteFile(file);
  s->AutosaveTick();
  EXPECT_FALSE(platform::FileExists(file));

  // A save that fails stays due. Its retries wait on the test clock.
  ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
  s->SetInteger(16, 13);
  EXPECT_FALSE(s->SaveIfChanged());
  EXPECT_NE(s->SavedCounter, s->ChangeCounter);
  rmdir(file.c_str());
  EXPECT_TRUE(s->SaveIfChanged());
  Restart();
  EXPECT_EQ(s->GetInteger(16), 13);
}

TEST_F(StoragePersist, TheStoreSavesOnDestructionWhenTheFileIsMissing) {
  const std::string file = tvirtualstorage::GetFileName();
  EXPECT_FALSE(platform::FileExists(file));
  // No file existed, so the old store wrote one while it was being freed.
  Restart();
  EXPECT_TRUE(platform::FileExists(file));
}

TEST_F(StoragePersist, ACorruptOrTruncatedSettingsFileGivesDefaults) {
  const std::string file = tvirtualstorage::GetFileName();
  s->SetInteger(16, 20);
  s->SetInteger(6, 30);
  ASSERT_TRUE(s->Save());
  std::string good;
  ASSERT_EQ(platform::ReadWholeFile(file, good), platform::FileStatus::Ok);
  FreeRegisteredServices();
  ResetRegistry();

  // Four damaged files: text with no header, an empty file, a header followed by one stray byte,
  // and half of a good file.
  for (const std::string& content : {std::string("garbage"), std::string(), std::string("STORAGE\x05"),
                                     good.substr(0, good.size() / 2)}) {
    ASSERT_EQ(platform::ReplaceFile(file, content), platform::FileStatus::Ok);
    AppState = AppRunning;
    s = GetStorage();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Loaded);
    EXPECT_EQ(s->GetInteger(6), 20) << "nothing of a damaged file is taken";
    EXPECT_EQ(s->GetInteger(89), 3);
    s->SavingAllowed = false;  // keep the file as the case made it
    FreeRegisteredServices();
    ResetRegistry();
  }
  // Leaves a live store behind for TearDown to free.
  AppState = AppRunning;
  s = GetStorage();
}

}  // namespace
