// The carried catalogue and the language page's logic: what it lists, the files it installs
// in the three folders, and what it does when an entry or a folder is bad.
#include "app/vorlanguages.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "foundation/hooks.h"
#include "foundation/io.h"
#include "foundation/namevalue.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "imaging/virtualimage.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "support/testenv.h"
#include "translation/language.h"
#include "translation/multilingual.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::string data;
  // The result of ReadWholeFile is ignored; callers compare whatever data holds against the
  // expected contents.
  platform::ReadWholeFile(path, data);
  return data;
}

// Each test gets its own home folder from ScopedHome and gathers ShowError messages in shown.
// Registered services are freed before and after each test, so every test reads the installed
// language afresh.
class Languages : public ::testing::Test {
 protected:
  testenv::ScopedHome home;
  std::vector<std::string> shown;
  platform::ScopedHook<decltype(FoundationHooks::ShowError)> errors{
      FoundationHooksSlots().ShowError, [this](const std::string& text) { shown.push_back(text); }};

  void SetUp() override { FreeRegisteredServices(); }
  void TearDown() override {
    FreeRegisteredServices();
    ResetRegistry();
    ResetProgramState();
  }
  // AddOwnedFiles gives the files the page installs, with a folder's llf always followed by its
  // ll2; the tests rely on that order when they pick even and odd entries.
  std::vector<std::string> Targets(const tvorlanguages& languages) {
    platform::TStringList list;
    languages.AddOwnedFiles(list);
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
  }
};

// The languages of a catalogue built here: each (entry name, language.llf stream or raw bytes).
std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& entries, bool pack = true) {
  // Each entry is written as a named record, compressed with a zlib header when pack is set, and
  // followed by a "|"-prefixed companion record. The final empty record ends the catalogue. Writer
  // errors are not checked.
  std::string data, error;
  tnv writer;
  writer.Data = &data;
  writer.BeginWrite("EAT!", error);
  for (auto [name, value] : entries) {
    if (pack) GetIo()->ZlibCodec(value, error, ZlibCompress | ZlibHeader);
    writer.AddRecord(name, value, error);
    writer.AddRecord("|" + name, std::string(26, '\0'), error);
  }
  writer.AddRecord("", "", error);
  return data;
}

// A minimal language stream with one item, "File" translated as the name plus " file", so a good
// catalogue entry can be built from only a name.
std::string LanguageStream(const std::string& name) {
  TLanguage language;
  language.Name = name;
  language.Picture = "T1200200~0#";
  language.AddItem("File", name + " file");
  return language.SaveToData();
}

TEST_F(Languages, TheCarriedCatalogueListsEnglishThenTheEightInOrder) {
  tvorlanguages languages;
  ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
  EXPECT_TRUE(shown.empty());
  // English always comes first; the rest follow in the catalogue's order.
  const std::vector<std::string> expected = {"English",  "Dansk",    "Deutsch",    "Espa\xf1ol",
                                             "Fran\xe7" "ais", "Italiano", "Nederlands",
                                             "Portugu\xeas", "Svenska"};
  ASSERT_EQ(languages.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < languages.Count(); ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(languages.ItemCaption(i), expected[i]);
    ASSERT_NE(languages.ItemPicture(i), nullptr);
    EXPECT_EQ(languages.ItemPicture(i)->Width(), 20);
    EXPECT_EQ(languages.ItemPicture(i)->Height(), 12);
    const tvoritem& item = languages.Item(i);
    if (i == 0) {
      // English is built in and carries no files, so it is skipped by the file checks that follow.
      EXPECT_TRUE(item.Llf.empty() && item.Ll2.empty());
      continue;
    }
    EXPECT_NE(item.Notes.find("Vorantis"), std::string::npos);
    // The ll2 holds the llf's language, pair for pair.
    TLanguage llf;
    ASSERT_TRUE(llf.LoadFromData(item.Llf)) << llf.Error;
    auto ll2 = CreatePlain<tmultilingual>();
    std::string error;
    ASSERT_TRUE(ll2->LoadFromText(item.Ll2, error)) << error;
    EXPECT_EQ(ll2->Name, llf.Name);
    EXPECT_EQ(ll2->Notes, llf.Notes);
    EXPECT_EQ(ll2->Picture, llf.Picture);
    // Over a hundred pairs each, compared one by one, so the ll2 text and the llf stream must
    // agree on every original and translation.
    ASSERT_GT(llf.ItemCount(), 100);
    ASSERT_EQ(ll2->Count(), llf.ItemCount());
    for (int k = 0; k < llf.ItemCount(); ++k) {
      EXPECT_EQ(ll2->Original(k), llf.Item(k).Original);
      EXPECT_EQ(ll2->TranslationOf(k), llf.Item(k).Translation);
    }
  }
  // Rows out of range, below zero or past the ninth row, give "?" as caption and no picture.
  EXPECT_EQ(languages.ItemCaption(-1), "?");
  EXPECT_EQ(languages.ItemCaption(9), "?");
  EXPECT_EQ(languages.ItemPicture(9), nullptr);
}

TEST_F(Languages, EveryCarriedLanguageTranslatesThePageAndTheSharedTexts) {
  tvorlanguages languages;
  ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
  const char* const texts[] = {"Languages", "Acknowledgement", "Select target language",
                               "Author accreditation / translation notes", "Unexpected error",
                               "Data corrupt", "Out of disk space", "hits", "url/day"};
  // Starts at 1 because English needs no translation table.
  for (int i = 1; i < languages.Count(); ++i) {
    auto table = CreatePlain<tmultilingual>();
    std::string error;
    ASSERT_TRUE(table->LoadFromText(languages.Item(i).Ll2, error));
    for (const char* text : texts) {
      int index = -1;
      EXPECT_TRUE(table->Lookup(text, index)) << languages.ItemCaption(i) << ": " << text;
    }
  }
}

TEST_F(Languages, HighlightingALanguageInstallsItInTheThreeFoldersAndEnglishRemovesIt) {
  tvorlanguages languages;
  ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
  const std::vector<std::string> targets = Targets(languages);
  const std::vector<std::string> expected = {
      home.path() + "/.local/share/Kestrum/System/Critical/Language/language.llf",
      home.path() + "/.local/share/Kestrum/System/Critical/Language/language.ll2",
      home.path() + "/.local/state/Kestrum/Settings/language.llf",
      home.path() + "/.local/state/Kestrum/Settings/language.ll2",
      home.path() + "/.config/Kestrum/Settings/language.llf",
      home.path() + "/.config/Kestrum/Settings/language.ll2"};
  ASSERT_EQ(targets.size(), expected.size());
  // The paths are compared in normalised form, so only the folders and file names must match.
  for (size_t i = 0; i < targets.size(); ++i)
    EXPECT_EQ(fs::path(targets[i]).lexically_normal(), fs::path(expected[i])) << i;

  std::string notes;
  languages.OnNotes = [&notes](const std::string& text) { notes = text; };
  for (int index = 1; index < languages.Count(); ++index) {
    SCOPED_TRACE(languages.ItemCaption(index));
    // A highlighted row with the page shown is applied at once. It writes all six files and passes
    // the row's notes to OnNotes.
    languages.Tick(index, true);
    EXPECT_EQ(languages.LastApplied(), index);
    EXPECT_EQ(notes, languages.Item(index).Notes);
    for (size_t t = 0; t < targets.size(); ++t)
      EXPECT_EQ(ReadFile(targets[t]), t % 2 ? languages.Item(index).Ll2 : languages.Item(index).Llf);
  }
  // The active language the family now reads is the one highlighted last.
  std::string error;
  auto active = CreatePlain<tmultilingual>();
  ASSERT_TRUE(active->LoadFromFile(targets[1], error)) << error;
  // The loop ends on the last row, the ninth language in the expected order, so the installed ll2
  // names it.
  EXPECT_EQ(active->Name, "Svenska");

  // Highlighting English removes all six files and reports no error.
  languages.Tick(0, true);
  for (const std::string& target : targets) EXPECT_FALSE(fs::exists(target)) << target;
  EXPECT_TRUE(shown.empty());
}

TEST_F(Languages, TheTickAppliesOnlyAChangedHighlightWhileThePageShows) {
  tvorlanguages languages;
  ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
  const std::string llf = Targets(languages)[0];
  // A tick while the page is hidden applies nothing and leaves LastApplied at -1.
  languages.Tick(2, false);
  EXPECT_FALSE(fs::exists(llf));
  EXPECT_EQ(languages.LastApplied(), -1);
  languages.Tick(2, true);
  ASSERT_TRUE(fs::exists(llf));
  fs::remove(llf);
  // The row is the same as the last one applied, so the removed file is not written again; only a
  // changed highlight installs.
  languages.Tick(2, true);  // unchanged: not rewritten
  EXPECT_FALSE(fs::exists(llf));
  // A row past the catalogue is remembered as applied but writes nothing and reports no error.
  languages.Tick(50, true);  // no such row: nothing happens
  EXPECT_EQ(languages.LastApplied(), 50);
  EXPECT_TRUE(shown.empty());
}

TEST_F(Languages, AFolderThatCannotBeWrittenIsReportedAndTheOthersAreStillWritten) {
  tvorlanguages languages;
  ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
  const std::vector<std::string> targets = Targets(languages);
  // The state folder's "Kestrum" is a plain file: no folder can be made beneath it.
  fs::create_directories(home.path() + "/.local/state");
  std::ofstream(home.path() + "/.local/state/Kestrum") << "in the way";

  // A plain file named like the state folder's parent blocks that folder. ApplyLanguage fails and
  // reports once, naming the folder, but the other two folders are still written.
  EXPECT_FALSE(languages.ApplyLanguage(3));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("/.local/state/Kestrum/Settings/"), std::string::npos) << shown[0];
  EXPECT_FALSE(languages.Error().empty());
  for (size_t t : {0u, 1u, 4u, 5u})
    EXPECT_EQ(ReadFile(targets[t]), t % 2 ? languages.Item(3).Ll2 : languages.Item(3).Llf) << t;
  EXPECT_FALSE(fs::exists(targets[2]));
  EXPECT_FALSE(fs::exists(targets[3]));
}

TEST_F(Languages, StandaloneModeInstallsUnderTheExecutablesFolderOnly) {
  testenv::TempDir root;
  // With a standalone root set, the page owns only the llf and ll2 under that root; nothing is
  // created in the home folders.
  StandaloneRoot = root.path() + "/";
  tvorlanguages languages;
  ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
  const std::vector<std::string> targets = Targets(languages);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(fs::path(targets[0]).lexically_normal(),
            fs::path(root.path() + "/Kestrum/System/Critical/Language/language.llf"));
  EXPECT_TRUE(languages.ApplyLanguage(1));
  EXPECT_EQ(ReadFile(targets[1]), languages.Item(1).Ll2);
  EXPECT_FALSE(fs::exists(home.path() + "/.local/state/Kestrum"));
  EXPECT_FALSE(fs::exists(home.path() + "/.config/Kestrum"));
  EXPECT_TRUE(languages.ApplyLanguage(0));
  EXPECT_FALSE(fs::exists(targets[0]));
  EXPECT_FALSE(fs::exists(targets[1]));
}

TEST_F(Languages, ABadEntryIsLeftOutAndToldOnceWhileTheOthersLoad) {
  tvorlanguages languages;
  // The middle entry unpacks, but is no language stream.
  EXPECT_FALSE(languages.LoadLanguages(Catalogue({{"C:\\VOR\\ALPHA.LLF", LanguageStream("alpha")},
                                                  {"C:\\VOR\\BETA.LLF", "not a language"},
                                                  {"C:\\VOR\\DELTA.LLF", LanguageStream("delta")}})));
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(languages.Count(), 3);
  EXPECT_EQ(languages.ItemCaption(1), "Alpha");
  EXPECT_EQ(languages.ItemCaption(2), "Delta");

  shown.clear();
  tnv writer;
  std::string raw, error;
  writer.Data = &raw;
  writer.BeginWrite("EAT!", error);
  // This record is stored without compression, so unpacking it fails; the load reports "Data
  // corrupt" and keeps only English.
  writer.AddRecord("C:\\VOR\\GAMMA.LLF", "C!1 not zlib", error);
  writer.AddRecord("", "", error);
  EXPECT_FALSE(languages.LoadLanguages(raw));
  EXPECT_EQ(shown, std::vector<std::string>{"Data corrupt"});
  EXPECT_EQ(languages.Count(), 1);

  shown.clear();
  // Empty input reports "Unexpected error" and leaves no rows at all, not even English.
  EXPECT_FALSE(languages.LoadLanguages(""));
  EXPECT_EQ(shown, std::vector<std::string>{"Unexpected error"});
  EXPECT_EQ(languages.Count(), 0);
}

TEST_F(Languages, MoreThanTheTableHoldsShowsTheFirstHundred) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 101; ++i) {
    // Names run "LAA", "LAB" and so on; i = 27 gives "LBB", and the 101st entry, i = 100, gives
    // "LDW".
    const std::string name = "L" + std::string(1, static_cast<char>('A' + i / 26)) +
                             std::string(1, static_cast<char>('A' + i % 26));
    entries.push_back({"C:\\VOR\\" + name + ".LLF", LanguageStream(name)});
  }
  tvorlanguages languages;
  EXPECT_FALSE(languages.LoadLanguages(Catalogue(entries)));
  // Rows stop at kMaxEntries, and "Capacity reached" is the only message shown.
  EXPECT_EQ(languages.Count(), tvorlanguages::kMaxEntries);
  EXPECT_EQ(shown, std::vector<std::string>{"Capacity reached"});
}

TEST_F(Languages, StartSelectsTheInstalledLanguageAndLeavesAnUnknownOneAlone) {
  tvorlanguages languages;
  ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
  ASSERT_TRUE(languages.ApplyLanguage(4));
  // GetMultilingual reads the installed files, and Start then selects the matching row.
  // LastApplied is reset so the next tick writes the language again.
  GetMultilingual();  // the shared table reads the installed language
  EXPECT_EQ(languages.Start(), 4);
  EXPECT_EQ(languages.LastApplied(), -1);  // the first tick writes it again

  // A language file the catalogue does not know: "English" is selected, but nothing deleted.
  FreeRegisteredServices();
  auto other = CreatePlain<tmultilingual>();
  other->Name = "Klingon";
  other->AddText("File", "Teywj");
  std::string text, error;
  ASSERT_TRUE(other->SaveToText(text, error));
  const std::string ll2 = Targets(languages)[1];
  ASSERT_TRUE(GetIo()->SaveToFile(ll2, text, error));
  GetMultilingual();
  // The installed ll2 names a language the catalogue lacks, so Start selects English but the tick
  // at 0 deletes nothing.
  EXPECT_EQ(languages.Start(), 0);
  languages.Tick(0, true);
  EXPECT_TRUE(fs::exists(ll2));

  // Nor a language file that cannot be read: the shared table stays English.
  FreeRegisteredServices();
  // A damaged ll2 cannot be read, so the shared table stays English and both files are kept
  // through the tick at 0.
  ASSERT_TRUE(GetIo()->SaveToFile(ll2, "LLF2.0 damaged", error));
  GetMultilingual();
  EXPECT_EQ(languages.Start(), 0);
  languages.Tick(0, true);
  EXPECT_TRUE(fs::exists(ll2));
  EXPECT_TRUE(fs::exists(Targets(languages)[0]));
  // Once the highlight has moved to another row and back, English counts as chosen by the user,
  // and the language files are removed.
  languages.Tick(3, true);
  languages.Tick(0, true);  // English picked by the user
  EXPECT_FALSE(fs::exists(ll2));
}

// The index of the catalogue entry whose two files a folder holds; -1 for neither file, -2 for
// anything else (one file alone, or files of two languages).
int PairIn(const tvorlanguages& languages, const std::string& llf, const std::string& ll2) {
  const bool haveLlf = fs::exists(llf), haveLl2 = fs::exists(ll2);
  if (!haveLlf && !haveLl2) return -1;
  const std::string llfData = ReadFile(llf), ll2Data = ReadFile(ll2);
  // English has no files, so only the rows from 1 up can match a pair.
  for (int i = 1; i < languages.Count(); ++i)
    if (haveLlf && haveLl2 && llfData == languages.Item(i).Llf && ll2Data == languages.Item(i).Ll2) return i;
  return -2;
}

// The highlight changes over and over while the process is killed at some moment: after the
// start that follows, every folder holds both files of one language or neither.
TEST_F(Languages, AKillAtAnyMomentLeavesEveryFolderWithOneLanguagesPairOrNeither) {
  tvorlanguages languages;
  ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
  const std::vector<std::string> targets = Targets(languages);
  // In each round, a forked child rewrites the language endlessly, choosing English every third
  // step and otherwise row 1 + i % 8 when there are nine rows. The parent kills it after 2000 +
  // (round * 1373 % 30000) microseconds; round 25 waits 6325.
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves its loop; it only ends by SIGKILL.
    if (child == 0) {
      for (int i = round;; ++i) languages.ApplyLanguage(i % 3 == 0 ? 0 : 1 + i % (languages.Count() - 1));
    }
    usleep(useconds_t(2000 + round * 1373 % 30000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Services are freed so that Start reads the installed files afresh, as a new process would,
    // and repairs what it finds before each folder is checked.
    FreeRegisteredServices();  // the next start reads the installed language afresh
    languages.Start();
    for (size_t t = 0; t < targets.size(); t += 2)
      EXPECT_NE(PairIn(languages, targets[t], targets[t + 1]), -2) << "round " << round << ": " << targets[t];
  }
}

// What a start finds after a run that ended between the two files of a folder.
TEST_F(Languages, TheStartRepairsALoneOrMismatchedPairAndLeavesUnknownLanguagesAlone) {
  tvorlanguages languages;
  ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
  const std::vector<std::string> targets = Targets(languages);
  const std::string llf = targets[0], ll2 = targets[1];
  auto other = CreatePlain<tmultilingual>();
  other->Name = "Klingon";
  other->AddText("File", "Teywj");
  std::string klingon, error;
  ASSERT_TRUE(other->SaveToText(klingon, error));
  const std::string klingonLlf = LanguageStream("Klingon");
  // Absent is PairIn's -1 for a folder left with neither file.
  enum { Absent = -1 };
  struct Case {
    const char* name;
    std::string llfData, ll2Data;  // "" writes no file
    int pair;                      // what PairIn gives afterwards; -3: both files kept as they were
  };
  const tvoritem& two = languages.Item(2);
  const tvoritem& five = languages.Item(5);
  const Case cases[] = {
      {"a language.ll2 alone gets its language.llf", "", five.Ll2, 5},
      {"a language.llf alone goes", two.Llf, "", Absent},
      {"the language.ll2 decides between two languages", two.Llf, five.Ll2, 5},
      {"a pair stays", five.Llf, five.Ll2, 5},
      {"an unknown language.ll2 is left alone", two.Llf, klingon, -3},
      {"an unknown language.llf alone is left alone", klingonLlf, "", -3},
      {"a damaged language.ll2 is left alone", "", "LLF2.0 damaged", -3},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder and writes only the files whose data is non-empty.
    fs::create_directories(fs::path(llf).parent_path());
    fs::remove(llf);
    fs::remove(ll2);
    if (!c.llfData.empty()) std::ofstream(llf, std::ios::binary) << c.llfData;
    if (!c.ll2Data.empty()) std::ofstream(ll2, std::ios::binary) << c.ll2Data;
    languages.RepairTargets();
    // For -3 the files must keep the exact bytes written; a file missing before must still be
    // missing.
    if (c.pair == -3) {
      EXPECT_EQ(fs::exists(llf) ? ReadFile(llf) : "", c.llfData) << c.name;
      EXPECT_EQ(fs::exists(ll2) ? ReadFile(ll2) : "", c.ll2Data) << c.name;
    } else {
      EXPECT_EQ(PairIn(languages, llf, ll2), c.pair) << c.name;
    }
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(Languages, TheSlotHandsTheSixFilesToTheSelfDelete) {
  InstallLanguagePageHooks();
  platform::TStringList list;
  // With no page in the slot, AddLanguageFiles adds nothing.
  FoundationHooksSlots().AddLanguageFiles(list);
  EXPECT_EQ(list.Count(), 0);
  {
    tvorlanguages languages;
    LanguagePageSlot() = &languages;
    FoundationHooksSlots().AddLanguageFiles(list);
    EXPECT_EQ(list.Count(), 6);
  }
  // Destroying the page clears the slot, so later calls do not reach a dead page.
  EXPECT_EQ(LanguagePageSlot(), nullptr);
}

}  // namespace
