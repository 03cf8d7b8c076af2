/*
 * Tests the settings store, whose slots are addressed by index and whose text, integer, boolean
 * and fixed-point views convert through each slot's type and constraint. It also covers defaults,
 * change counting, change broadcasts and the built-in settings table. Most tests use a bare store
 * from Plain(), while the built-in tests take the shared store from GetStorage(). SetUp and
 * TearDown reset services, program state and hook slots, so each test starts clean. Broadcasts run
 * only after EndStartup releases the start-up hold.
 */
#include "foundation/storage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "foundation/datafolders.h"
#include "foundation/program.h"
#include "support/services.h"
#include "support/testenv.h"

namespace {

// Packs v as four little-endian bytes for length fields inside constraints; Le32(3) gives the
// bytes 03 00 00 00.
std::string Le32(int32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  return s;
}

// Builds an extended-range constraint: the tag "e" followed by the first 10 bytes of lo's
// in-memory long double representation, then the same for hi, 21 bytes in all.
std::string ExtendedRange(long double lo, long double hi) {
  std::string c = "e";
  char buf[16] = {};
  std::memcpy(buf, &lo, 10);
  c.append(buf, 10);
  std::memcpy(buf, &hi, 10);
  c.append(buf, 10);
  return c;
}

// Fixture giving each test fresh program state; the hook slots are reset to a default-constructed
// FoundationHooks, so hooks set by one test never reach the next.
class StorageTest : public ::testing::Test {
 protected:
  testenv::ScopedHome home;
  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    FoundationHooksSlots() = FoundationHooks();
  }
  void TearDown() override {
    // The bare store is released first, before the registered services and the registry are reset.
    plain.reset();
    FreeRegisteredServices();
    ResetRegistry();
    ResetProgramState();
    FoundationHooksSlots() = FoundationHooks();
  }
  // A store without the built-in settings and without the settings file.
  tvirtualstorage& Plain() {
    if (!plain) plain = CreatePlain<tvirtualstorage>();
    return *plain;
  }
  // Owned bare store, created on first use by Plain() and destroyed in TearDown.
  std::unique_ptr<tvirtualstorage> plain;
};

// One row per slot: the type byte and constraint to define, the value to write, and the four views
// expected back. fixedRaw is the raw Fixed4 value with four decimal places, so 2.25 reads as
// 22500.
struct ConversionCase {
  const char* name;
  uint8_t type;
  std::string constraint;
  std::optional<std::string> setText;  // else setInteger
  int32_t setInteger;
  std::string text;
  int32_t integer;
  bool boolean;
  int64_t fixedRaw;
};

TEST_F(StorageTest, ConversionsFollowTypeAndConstraintOnEveryReadAndWrite) {
  const std::string i8to128 = tvirtualstorage::MakeIntRangeConstraint(8, 128);
  const std::string c0to15 =
      tvirtualstorage::MakeFixedRangeConstraint(Fixed4::FromRaw(0), Fixed4::FromRaw(15000));
  // A text length limit: "sl" plus the little-endian length 3, which cuts "abcdef" to "abc".
  const std::string sl3 = "sl" + Le32(3);
  // In these rows, integer views round halves to even: fixed 2.5 reads 2, 1.5 reads 2 and -0.75
  // reads -1. Booleans follow the numeric value rather than the integer, so 0.1235 is true
  // although its integer is 0. Type 0x84 acts as type 4, and "i\x01" is too short to be a range,
  // so 200 passes.
  const std::vector<ConversionCase> cases = {
      {"none holds nothing", 0, "", "5", 0, "", 0, false, 0},
      {"text reads loosely", 1, "", "12px", 0, "12px", 12, true, 120000},
      {"text as decimal fixed", 1, "", "2.25", 0, "2.25", 2, true, 22500},
      {"text cut by sl", 1, sl3, "abcdef", 0, "abc", 0, false, 0},
      {"empty font name", 1, "sf", "", 0, "MS Sans Serif", 0, false, 0},
      {"text from integer", 1, "", std::nullopt, 42, "42", 42, true, 420000},
      {"scrambled kind is text", 6, "", "s3cret", 0, "s3cret", 0, false, 0},
      {"extended", 2, "", "2.5", 0, "2.5", 2, true, 25000},
      {"extended on the grid", 2, ExtendedRange(0, 1), "0.123456", 0, "0.1235", 0, true, 1235},
      {"extended clamped", 2, ExtendedRange(0, 1), "7", 0, "1", 1, true, 10000},
      {"extended unreadable", 2, "", "abc", 0, "0", 0, false, 0},
      {"extended from integer", 2, "", std::nullopt, -3, "-3", -3, true, -30000},
      {"fixed keeps its fraction", 3, "", "2.5", 0, "2.5", 2, true, 25000},
      {"fixed clamped", 3, c0to15, std::nullopt, 7, "1.5", 2, true, 15000},
      {"fixed negative", 3, "", "-0.75", 0, "-0.75", -1, true, -7500},
      {"integer clamped high", 4, i8to128, std::nullopt, 200, "128", 128, true, 1280000},
      {"integer clamped low", 4, i8to128, std::nullopt, 0, "8", 8, true, 80000},
      {"integer from loose text", 4, i8to128, "12px", 0, "12", 12, true, 120000},
      {"integer negative", 4, "", "-7", 0, "-7", -7, true, -70000},
      {"integer short constraint is no rule", 4, "i\x01", std::nullopt, 200, "200", 200, true,
       2000000},
      {"integer with the top bit", 0x84, i8to128, std::nullopt, 200, "128", 128, true, 1280000},
      {"boolean from text", 5, "", "3", 0, "1", 1, true, 10000},
      {"boolean from zero", 5, "", std::nullopt, 0, "0", 0, false, 0},
      {"boolean forced false", 5, "b0", std::nullopt, 1, "0", 0, false, 0},
      {"boolean forced true", 5, "b1", "0", 0, "1", 1, true, 10000},
  };
  // Each case gets its own index n, so no row shares a slot with another.
  tvirtualstorage& s = Plain();
  int32_t n = 0;
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(s.Define(n, c.type));
    s.SetConstraint(n, c.constraint);
    // Only a typed slot counts a change; a write to type 0 leaves both the counter and the set
    // flag alone.
    const int32_t before = s.ChangeCounter;
    if (c.setText) s.SetText(n, *c.setText);
    else s.SetInteger(n, c.setInteger);
    EXPECT_EQ(s.ChangeCounter, c.type == 0 ? before : before + 1);
    EXPECT_EQ(s.IsValueSet(n), c.type != 0);
    EXPECT_EQ(s.GetText(n), c.text);
    EXPECT_EQ(s.GetInteger(n), c.integer);
    EXPECT_EQ(s.GetBoolean(n), c.boolean);
    EXPECT_EQ(s.GetFixed(n).Raw(), c.fixedRaw);
    ++n;
  }
}

TEST_F(StorageTest, InvalidIndexesGiveNeutralResultsAndChangeNothing) {
  tvirtualstorage& s = Plain();
  s.Define(0, SettingInteger);
  const int32_t counter = s.ChangeCounter;
  // Covers a negative index, the first index past the single defined slot, and one far beyond;
  // GetType reports 1 (text) for each.
  for (int32_t n : {-1, 1, 5000}) {
    EXPECT_EQ(s.GetType(n), 1);
    EXPECT_EQ(s.GetText(n), "");
    EXPECT_EQ(s.GetInteger(n), 0);
    EXPECT_FALSE(s.GetBoolean(n));
    EXPECT_EQ(s.GetDefaultText(n), "");
    s.SetInteger(n, 5);
    s.SetText(n, "x");
    s.SetAppearance(n, true);
    EXPECT_FALSE(s.IsAppearance(n));
  }
  // The dropped writes neither grew the table nor counted a change.
  EXPECT_EQ(s.SettingCount, 1);
  EXPECT_EQ(s.ChangeCounter, counter);
  EXPECT_FALSE(s.Define(-1, SettingText));
}

TEST_F(StorageTest, DefineKeepsASetValueThroughItsTextAcrossTypeChanges) {
  struct Case {
    const char* name;
    uint8_t from;
    std::optional<std::string> value;
    uint8_t to;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"text 42 to integer", SettingText, "42", SettingInteger, "42"},
      {"never set becomes zero", SettingText, std::nullopt, SettingInteger, "0"},
      {"integer to text", SettingInteger, "-5", SettingText, "-5"},
      {"fixed to extended", SettingFixed, "2.5", SettingExtended, "2.5"},
      {"extended to fixed", SettingExtended, "0.25", SettingFixed, "0.25"},
      {"text to boolean", SettingText, "7", SettingBoolean, "1"},
      {"text to scrambled", SettingText, "abc", SettingScrambled, "abc"},
  };
  tvirtualstorage& s = Plain();
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(s.Define(n, c.from));
    if (c.value) s.SetText(n, *c.value);
    // Redefining converts the value through its text: "7" becomes boolean "1", and a slot never
    // set reads "0" once it is an integer.
    ASSERT_TRUE(s.Define(n, c.to));
    EXPECT_EQ(s.GetType(n), c.to);
    EXPECT_EQ(s.GetText(n), c.text);
    ++n;
  }
  // Defining index 40 grows the table to 41 slots; the skipped slots in between stay SettingNone.
  EXPECT_TRUE(s.Define(40, SettingText));
  EXPECT_EQ(s.SettingCount, 41);
  EXPECT_EQ(s.GetType(39), SettingNone);
}

TEST_F(StorageTest, DefaultsAndConstraintsFromTheDefinition) {
  tvirtualstorage& s = Plain();
  // The default "4" also becomes the value, so the slot counts as set from the start.
  s.DefineWithDefault(3, SettingInteger, tvirtualstorage::MakeIntRangeConstraint(1, 9), "4");
  EXPECT_EQ(s.GetInteger(3), 4);
  EXPECT_TRUE(s.IsValueSet(3));
  s.SetText(3, "");  // the empty text stands for the default
  EXPECT_EQ(s.GetInteger(3), 4);
  s.SetInteger(3, 6);
  s.SetDefaultText(3, "2");  // already set: only the default moves
  EXPECT_EQ(s.GetInteger(3), 6);
  EXPECT_EQ(s.GetDefaultText(3), "2");

  s.Define(5, SettingText);
  s.SetDefaultText(5, "fresh");  // never set: the value follows
  EXPECT_EQ(s.GetText(5), "fresh");

  int32_t lo = -1, hi = -1;
  tvirtualstorage::ParseIntRangeConstraint(s.GetConstraint(3), lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 9);
  // "i1234567" is eight bytes, one short of "i" plus two 4-byte bounds, so both outputs are reset
  // to 0 instead of keeping 1 and 9.
  tvirtualstorage::ParseIntRangeConstraint("i1234567", lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
}

TEST_F(StorageTest, BroadcastsRunInOrderOnlyAfterTheStartUpHold) {
  tvirtualstorage& s = Plain();
  std::vector<std::string> log;
  s.AddListener([&](void*) { log.push_back("code" + std::to_string(s.EventCode)); });
  FoundationHooksSlots().ApplyScheme.Set([&] { log.push_back("scheme" + std::to_string(s.EventCode)); });
  FoundationHooksSlots().MarkMainTabs.Set([&] { log.push_back("tabs" + std::to_string(s.EventCode)); });
  FoundationHooksSlots().RefreshHostWindows.Set([&] { log.push_back("refresh" + std::to_string(s.EventCode)); });

  // Before EndStartup both calls do nothing, and no change is counted.
  const int32_t counter = s.ChangeCounter;
  s.NotifyChanged();
  s.ApplyChanges();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(s.ChangeCounter, counter);

  s.EndStartup();
  s.NotifyChanged();
  // One NotifyChanged runs three listener rounds with EventCode 1, 2 and 3. The scheme hook runs
  // after round 2 and the tab hook after round 3. The refresh hook then runs with EventCode
  // already back at 0.
  EXPECT_EQ(log, (std::vector<std::string>{"code1", "code2", "scheme2", "code3", "tabs3",
                                           "refresh0"}));
  EXPECT_EQ(s.EventCode, StorageEventNone);
  EXPECT_EQ(s.ChangeCounter, counter + 1);

  log.clear();
  // Once closing is requested, broadcasts are skipped again.
  AppState = AppCloseRequested;
  s.NotifyChanged();
  EXPECT_TRUE(log.empty());
}

TEST_F(StorageTest, AFailingBroadcastStopsSilentlyAndLeavesNoEventCode) {
  tvirtualstorage& s = Plain();
  s.EndStartup();
  int refreshed = 0;
  FoundationHooksSlots().ApplyScheme.Set([] { throw std::runtime_error("scheme"); });
  FoundationHooksSlots().RefreshHostWindows.Set([&] { ++refreshed; });
  // The throw from the scheme hook does not escape; the broadcast ends there, the refresh hook
  // never runs, and EventCode is reset.
  s.ApplyChanges();
  EXPECT_EQ(s.EventCode, StorageEventNone);
  EXPECT_EQ(refreshed, 0);
}

TEST_F(StorageTest, DisableSavingClearsTheStartupShortcutAndStopsSaves) {
  tvirtualstorage* s = GetStorage();
  ASSERT_NE(s, nullptr);
  s->EndStartup();
  std::vector<int> codes;
  s->AddListener([&](void*) { codes.push_back(s->EventCode); });
  // Index 95 is a built-in boolean; DisableSaving clears it and broadcasts rounds 1 to 3.
  s->SetBoolean(95, true);
  s->DisableSaving();
  EXPECT_FALSE(s->SavingAllowed);
  EXPECT_FALSE(s->GetBoolean(95));
  EXPECT_EQ(codes, (std::vector<int>{1, 2, 3}));
  // With saving disabled, SaveIfChanged reports false.
  EXPECT_FALSE(s->SaveIfChanged());
}

TEST_F(StorageTest, ChangeCounterWrapsToOne) {
  tvirtualstorage& s = Plain();
  // At the largest int32, the next change wraps the counter to 1 rather than overflowing.
  s.ChangeCounter = 2147483647;
  s.CountChange();
  EXPECT_EQ(s.ChangeCounter, 1);
}

// ---- Built-in settings ---------------------------------------------------------------------

TEST_F(StorageTest, BuiltinSettingsWithTheirTypesDefaultsAndGaps) {
  tvirtualstorage* s = GetStorage();
  ASSERT_NE(s, nullptr);
  // The built-in table spans 405 slots, of which 76 are defined; every defined slot starts with a
  // value set.
  EXPECT_EQ(s->SettingCount, 405);
  int defined = 0;
  for (int32_t n = 0; n < s->SettingCount; ++n) {
    if (s->GetType(n) != SettingNone) {
      ++defined;
      EXPECT_TRUE(s->IsValueSet(n)) << n;
    }
  }
  EXPECT_EQ(defined, 76);
  // A sample of indexes left undefined between built-in groups.
  for (int32_t gap : {5, 8, 17, 50, 88, 121, 129, 139, 199, 206, 210, 215, 290, 295, 329, 331, 399})
    EXPECT_EQ(s->GetType(gap), SettingNone) << gap;

  struct Expect {
    int32_t n;
    uint8_t type;
    std::string text;
    bool appearance;
  };
  const std::vector<Expect> expects = {
      {0, SettingInteger, "14610671", true},  {1, SettingInteger, "4166294", true},
      {6, SettingInteger, "20", true},        {9, SettingInteger, "80", false},
      {10, SettingInteger, "1024000", false}, {16, SettingInteger, "8", true},
      {89, SettingInteger, "3", true},        {90, SettingBoolean, "1", true},
      {95, SettingBoolean, "0", false},       {113, SettingBoolean, "1", false},
      {120, SettingBoolean, "1", true},       {130, SettingText, "MS Sans Serif", true},
      {132, SettingText, kAgentText, false},  {138, SettingText, "", false},
      {203, SettingInteger, "16775167", true}, {205, SettingInteger, "22", false},
      {214, SettingInteger, "12632256", true}, {291, SettingBoolean, "1", true},
      {330, SettingText, "MS Sans Serif", true}, {404, SettingText, "", true},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.n);
    EXPECT_EQ(s->GetType(e.n), e.type);
    EXPECT_EQ(s->GetText(e.n), e.text);
    // Each built-in value starts equal to its default.
    EXPECT_EQ(s->GetDefaultText(e.n), e.text);
    EXPECT_EQ(s->IsAppearance(e.n), e.appearance);
  }
  // Slot 131 defaults to a temp folder resolved under the data folders rather than to fixed text.
  EXPECT_EQ(s->GetText(131), GetDataFolder("System\\Critical\\Temp\\"));
  EXPECT_TRUE(std::string(kAgentText).rfind("Vorantis/2.00.655 (+", 0) == 0);

  // Built-in constraints apply: 100 is capped at 72 for slot 16, empty text on the font slot gives
  // its default name back, and 1 is raised to 4 for slot 205.
  s->SetInteger(16, 100);
  EXPECT_EQ(s->GetInteger(16), 72);
  s->SetText(130, "");
  EXPECT_EQ(s->GetText(130), "MS Sans Serif");
  s->SetInteger(205, 1);
  EXPECT_EQ(s->GetInteger(205), 4);
}

TEST_F(StorageTest, RestoringTheAppearanceLeavesTheOtherSettings) {
  tvirtualstorage* s = GetStorage();
  ASSERT_NE(s, nullptr);
  const std::vector<int32_t> others = {9, 10, 95, 100, 108, 110, 113, 131, 138, 205};
  std::vector<std::string> set;
  for (int32_t n : others) {
    s->SetText(n, "77");
    set.push_back(s->GetText(n));
  }
  s->SetInteger(0, 123);
  s->SetInteger(16, 30);
  // RestoreDefaults(false, false) resets only the appearance slots 0 and 16, and each slot in
  // others keeps what was set.
  s->RestoreDefaults(false, false);
  EXPECT_EQ(s->GetInteger(0), 14610671);
  EXPECT_EQ(s->GetInteger(16), 8);
  for (size_t i = 0; i < others.size(); ++i) EXPECT_EQ(s->GetText(others[i]), set[i]) << others[i];

  // Asked without anyone to answer: nothing happens.
  s->SetInteger(16, 30);
  s->RestoreDefaults(true, true);
  EXPECT_EQ(s->GetInteger(16), 30);
  std::vector<int> kinds;
  FoundationHooksSlots().Ask.Set([&](int kind, const std::string&) {
    kinds.push_back(kind);
    return StorageAnswerYes;
  });
  // With the Ask hook answering yes, RestoreAllDefaults resets appearance and other slots alike,
  // after a single question of kind StorageAskConfirmTwice.
  s->RestoreAllDefaults(true);
  EXPECT_EQ(s->GetInteger(16), 8);
  EXPECT_EQ(s->GetInteger(9), 80);
  EXPECT_EQ(kinds, std::vector<int>{StorageAskConfirmTwice});
}

TEST_F(StorageTest, StartUpCreatesTheStoreAndReleasesItsHold) {
  InstallStorageHooks();
  ASSERT_TRUE(FoundationHooksSlots().CreateSettingsStore);
  ASSERT_TRUE(FoundationHooksSlots().ReleaseSettingsHold);
  // CreateSettingsStore puts a loaded store into StorageSlot, still held in start-up with saving
  // allowed; ReleaseSettingsHold then ends the hold.
  FoundationHooksSlots().CreateSettingsStore();
  tvirtualstorage* s = StorageSlot.Get();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->StartingUp);
  EXPECT_TRUE(s->Loaded);
  EXPECT_TRUE(s->SavingAllowed);
  FoundationHooksSlots().ReleaseSettingsHold();
  EXPECT_FALSE(s->StartingUp);
  ASSERT_TRUE(FoundationHooksSlots().SaveSettingsIfChanged);
  s->SetInteger(16, 10);
  FoundationHooksSlots().SaveSettingsIfChanged();
  // Saving records the change counter in SavedCounter, so the change made above now counts as
  // saved.
  EXPECT_EQ(s->SavedCounter, s->ChangeCounter);
  FoundationHooksSlots().SaveSettingsIfChanged.Clear();
}

}  // namespace
