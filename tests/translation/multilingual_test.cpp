/*
 * Tests tmultilingual, the language table the program translates through, together with the custom
 * table from GetSuptrans, which answers first and records every text met. The looped tests free
 * the registered services and reset the registry before each case, so GetMultilingual and
 * GetSuptrans start afresh; CreatePlain gives free-standing tables for the file tests. The cases
 * cover hot-letter marks, trailing punctuation, line breaks, the answer cache, recording limits,
 * statistics, the LLF2.0 file form and its damage, loading the active language at first use, and
 * the phrase fallbacks reached through hooks, including the storage questions.
 */
#include "translation/multilingual.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/hooks.h"
#include "foundation/io.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "support/testlanguage.h"
#include "translation/suptrans.h"
#include "translation_fixture.h"

namespace {

using Multilingual = TranslationTest;

// One Translate case: table goes to SetText and custom to the custom table's SetNewText, while
// before is translated first so that an earlier answer sits in the cache.
struct TranslateCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> table;   // original -> translation
  std::vector<std::pair<std::string, std::string>> custom;  // original -> new text
  std::vector<std::string> before;                          // texts asked first
  std::string input;
  std::string expected;
  bool found;
};

TEST_F(Multilingual, TranslateCases) {
  // Longer than any label, so that its key without the mark is put together on the heap.
  const std::string longText = "Long" + std::string(200, 'x');
  const std::string longTranslation = "Lang" + std::string(200, 'y');
  // A hot letter moves to the first matching letter of the translation, case aside, and is dropped
  // where there is none: &File becomes &Fichier, but Datei has no f and loses the mark. In
  // Werkzeug && Extras the doubled ampersand is passed over and the mark lands on the t of Extras.
  // Trailing full stops and a trailing comma with its space are put back around the looked-up
  // text. An empty translation counts as none.
  const std::vector<TranslateCase> cases = {
      {"accelerator moves", {{"File", "Fichier"}}, {}, {}, "&File", "&Fichier", true},
      {"accelerator without letter", {{"File", "Datei"}}, {}, {}, "&File", "Datei", true},
      {"accelerator at the end", {{"File", "Datei"}}, {}, {}, "File&", "Datei", true},
      {"trailing full stops", {{"Save", "Sichern"}}, {}, {}, "Save...", "Sichern...", true},
      {"inner comma kept", {{"Open, Close", "Auf, Zu"}}, {}, {}, "Open, Close, ", "Auf, Zu, ", true},
      {"only punctuation", {{"...", "…"}}, {}, {}, "...", "…", true},
      {"several lines", {{"A", "X"}, {"B", "Y"}}, {}, {}, "A\r\nB", "X\r\nY", true},
      {"final break dropped", {{"A", "X"}}, {}, {}, "A\n", "X", true},
      {"unknown text", {}, {}, {}, "Nothing here", "Nothing here", false},
      {"empty translation", {{"Blank", ""}}, {}, {}, "Blank", "Blank", false},
      {"custom first", {{"File", "Datei"}}, {{"File", "Fach"}}, {}, "&File", "&Fach", true},
      {"literal ampersand kept", {}, {}, {}, "Save && Exit", "Save && Exit", false},
      {"literal ampersand translated", {{"Save & Exit", "Sichern & Ende"}}, {}, {},
       "Save && Exit", "Sichern && Ende", true},
      {"own hot letter kept", {{"Languages", "&Sprog"}}, {}, {}, "&Languages", "&Sprog", true},
      {"own hot letter over the English one", {{"File", "Fic&hier"}}, {}, {}, "&File", "Fic&hier", true},
      {"own hot letter of a custom text", {{"File", "Datei"}}, {{"File", "F&ach"}}, {}, "&File", "F&ach", true},
      {"own hot letter gone without an English one", {{"Yes", "&Ja"}}, {}, {}, "Yes", "Ja", true},
      {"doubled ampersand is no hot letter", {{"Tools", "Werkzeug && Extras"}}, {}, {}, "&Tools",
       "Werkzeug && Ex&tras", true},
      {"doubled ampersand without an English one", {{"Tools", "Werkzeug && Extras"}}, {}, {}, "Tools",
       "Werkzeug && Extras", true},
      {"long text with a hot letter", {{longText, longTranslation}}, {}, {}, "&" + longText,
       "&" + longTranslation, true},
      {"long text with its hot letter inside", {{longText, longTranslation}}, {}, {},
       "Long" + std::string(100, 'x') + "&" + std::string(100, 'x'), longTranslation, true},
      {"cache does not mix case", {}, {}, {"FILE"}, "File", "File", false},
      {"cache with case difference", {{"FILE", "DATEI"}, {"File", "Datei"}}, {}, {"FILE"}, "File",
       "Datei", true},
  };
  for (const TranslateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh services and registry for each case, so no table, custom text or cache carries over.
    FreeRegisteredServices();
    ResetRegistry();
    tmultilingual* table = GetMultilingual();
    ASSERT_NE(table, nullptr);
    for (const auto& [o, t] : c.table) table->SetText(o, t);
    for (const auto& [o, t] : c.custom) GetSuptrans()->SetNewText(o, t);
    std::string out;
    for (const std::string& b : c.before) table->Translate(b, out, kTranslateInterface);
    // Translate returns whether a translation was found; out holds the text to show either way.
    EXPECT_EQ(table->Translate(c.input, out, kTranslateInterface), c.found);
    EXPECT_EQ(out, c.expected);
    // Asked again: the cache gives the same answer and the same success.
    EXPECT_EQ(table->Translate(c.input, out, kTranslateHelp), c.found);
    EXPECT_EQ(out, c.expected);
  }
}

// A line ends at its first CR, LF or CR LF and the text at a NUL, wherever in the text they
// fall; the lines are asked one by one (none is known here) and joined with CR LF.
TEST_F(Multilingual, LinesEndAtEveryBreakWhereverItFalls) {
  tmultilingual* table = GetMultilingual();
  const std::pair<std::string, const char*> breaks[] = {
      {"\r", "\r\n"}, {"\n", "\r\n"}, {"\r\n", "\r\n"}, {std::string(1, '\0'), nullptr}};
  // Each length puts the break at a new offset, and odd lengths add a closing CR LF, which is
  // dropped. For length 3 and a CR, ddd CR Tail end comes back as ddd CR LF Tail end.
  for (size_t length = 0; length <= 40; ++length) {
    for (const auto& [mark, joint] : breaks) {
      const std::string line(length, static_cast<char>('a' + length % 26));
      const std::string text = line + mark + "Tail end" + (length % 2 ? "\r\n" : "");
      // Nothing after a NUL is read, so only the line before it comes back; at length 0 that is
      // the empty string.
      const std::string expected = joint ? line + joint + "Tail end" : line;
      std::string out;
      table->Translate(text, out, kTranslateInterface);
      EXPECT_EQ(out, expected) << length << " " << static_cast<int>(mark[0]);
    }
  }
  // Empty lines and a lone CR before a CR LF, in and after the first sixteen characters.
  for (const std::string& head : {std::string("abc"), std::string(19, 'h')}) {
    std::string out;
    // abc CR CR LF LF xyz CR splits at the CR, the CR LF and the LF into abc, two empty lines and
    // xyz; the last CR is a final break and is dropped.
    table->Translate(head + "\r\r\n\nxyz\r", out, kTranslateInterface);
    EXPECT_EQ(out, head + "\r\n\r\n\r\nxyz");
  }
}

TEST_F(Multilingual, RecordsEveryLineMetAndCountsLookups) {
  tmultilingual* table = GetMultilingual();
  table->SetText("Save", "Sichern");
  // Save is found inside &Save..., and the mark and the dots are put back around Sichern.
  EXPECT_EQ(Translate("&Save..."), "&Sichern...");
  EXPECT_EQ(Translate("Quit"), "Quit");
  // With no translation, the title form capitalises each word.
  EXPECT_EQ(TranslateTitle("quit now"), "Quit Now");
  EXPECT_EQ(RecordHelpText("Some help"), "Some help");
  int help = -1;
  GetSuptrans()->Find("Some help", help);
  const tsuptrans* custom = GetSuptrans();
  bool sawHelp = false, sawQuit = false;
  for (int i = 0; i < custom->Count(); ++i) {
    // The custom table keeps a category for each recorded text, which tells help apart from
    // interface.
    if (custom->Original(i) == "Some help") sawHelp = custom->Category(i) == kCategoryHelp;
    if (custom->Original(i) == "Quit") sawQuit = custom->Category(i) == kCategoryInterface;
  }
  EXPECT_TRUE(sawHelp);
  EXPECT_TRUE(sawQuit);
  int index = -1;
  EXPECT_FALSE(table->Lookup("quit now", index));  // recorded, no translation, now used
  table->RecountStatistics();
  EXPECT_EQ(table->Stats()[0], 4);                  // Save, Quit, quit now, Some help
  EXPECT_EQ(table->Stats()[5], 1);
  EXPECT_EQ(table->LookupCounters()[0], Fixed4::Count(1));
  const std::string report = table->StatisticsReport("", "");
  EXPECT_NE(report.find("English"), std::string::npos);
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 14);
}

// The custom translation answers first: the language table still records the text, but
// neither marks it used nor counts a lookup; the custom table counts one.
TEST_F(Multilingual, ACustomAnswerRecordsTheTextWithoutALanguageLookup) {
  tmultilingual* table = GetMultilingual();
  table->SetText("Open", "Oeffnen");
  GetSuptrans()->SetNewText("Open", "Offen");
  // The answer comes from the custom text Offen, with the mark kept on the O.
  EXPECT_EQ(Translate("&Open"), "&Offen");
  EXPECT_EQ(table->LookupCounters()[2], Fixed4());
  EXPECT_EQ(GetSuptrans()->LookupCounters()[0], Fixed4::Count(1));
  EXPECT_EQ(Translate("Close"), "Close");
  int index = -1;
  EXPECT_FALSE(table->Lookup("Close", index));  // recorded by the first translation
  // Both texts are recorded, Open first; only Close, which the language table was asked for, is
  // marked used.
  EXPECT_EQ(table->Count(), 2);
  EXPECT_FALSE(table->Used(0));
  EXPECT_TRUE(table->Used(1));
}

TEST_F(Multilingual, RecordingStaysBounded) {
  tmultilingual* table = GetMultilingual();
  std::string out;
  // Fifty more distinct texts than the record limit.
  for (int i = 0; i < tmultilingual::kRecordLimit + 50; ++i) {
    table->Translate("Item " + std::to_string(i), out, kTranslateInterface);
  }
  EXPECT_EQ(table->Count(), tmultilingual::kRecordLimit);
  EXPECT_LE(GetSuptrans()->Count(), tsuptrans::kRecordLimit);
  // SetText is not bound by the record limit, so a language loaded afterwards still translates.
  EXPECT_TRUE(table->SetText("Loaded later", "Spaeter"));  // a language file still loads
  EXPECT_EQ(Translate("Loaded later"), "Spaeter");
}

TEST_F(Multilingual, LanguageFileRoundTrip) {
  auto source = CreatePlain<tmultilingual>();
  source->Name = "Deutsch";
  source->Notes = "by someone";
  source->Picture = "T1picture#";
  source->KeyA = "a per-file key";
  source->SetText("File", "Datei");
  // An empty translation is not stored, which is why the reloaded table holds two pairs.
  source->SetText("Edit", "");
  source->SetText("Help", "Hilfe");
  std::string data, error;
  ASSERT_TRUE(source->SaveToText(data, error));
  // The file opens with LLF2.0 and a NUL, seven bytes in all.
  ASSERT_EQ(data.substr(0, 7), std::string("LLF2.0\0", 7));
  // Nothing of the texts stands in clear.
  EXPECT_EQ(data.find("Datei"), std::string::npos);

  auto target = CreatePlain<tmultilingual>();
  ASSERT_TRUE(target->LoadFromText(data, error)) << error;
  EXPECT_EQ(target->Name, "Deutsch");
  EXPECT_EQ(target->Notes, "by someone");
  EXPECT_EQ(target->Picture, "T1picture#");
  EXPECT_EQ(target->KeyA, "a per-file key");
  EXPECT_EQ(target->Count(), 2);
  int index = -1;
  // Lookup ignores case: help finds the pair saved as Help.
  ASSERT_TRUE(target->Lookup("help", index));
  EXPECT_EQ(target->TranslationOf(index), "Hilfe");

  // A language without any translation still gives a file that reads back.
  auto empty = CreatePlain<tmultilingual>();
  ASSERT_TRUE(empty->SaveToText(data, error));
  auto reread = CreatePlain<tmultilingual>();
  EXPECT_TRUE(reread->LoadFromText(data, error)) << error;
  // An untouched table is named English, and so is the one read back from it.
  EXPECT_EQ(reread->Name, "English");
}

TEST_F(Multilingual, DamagedLanguageFiles) {
  auto source = CreatePlain<tmultilingual>();
  source->SetText("One", "Eins");
  source->SetText("Two", "Zwei");
  std::string good, error;
  ASSERT_TRUE(source->SaveToText(good, error));
  std::string longLength = good;
  longLength[7 + 3] = 0x7F;  // the first chunk claims far more bytes than there are
  std::string topBit = good;
  topBit[7 + 3] = static_cast<char>(0x80);
  struct Damaged {
    const char* name;
    std::string data;
    const char* error;
    int pairsKept;
  };
  // Every damaged form gives Unknown format. A file cut inside its last pair keeps the pair read
  // before it, so loading adds pairs as it goes.
  const std::vector<Damaged> cases = {
      {"empty", "", "Unknown format", 0},
      {"signature only", std::string("LLF2.0\0", 7), "Unknown format", 0},
      {"no NUL in reach", "LLF2.0" + std::string(30, 'x'), "Unknown format", 0},
      {"seventh character", std::string("LLF2.00\0", 8) + good.substr(7), "Unknown format", 0},
      {"wrong signature", "LLF1.0" + good.substr(6), "Unknown format", 0},
      {"length past the end", longLength, "Unknown format", 0},
      {"length with top bit", topBit, "Unknown format", 0},
      {"cut in the last pair", good.substr(0, good.size() - 2), "Unknown format", 1},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = CreatePlain<tmultilingual>();
    EXPECT_FALSE(table->LoadFromText(c.data, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(table->Count(), c.pairsKept);
  }
}

TEST_F(Multilingual, ActiveLanguageLoadsAtFirstUse) {
  auto source = CreatePlain<tmultilingual>();
  source->Name = "Francais";
  source->SetText("File", "Fichier");
  std::string data, error;
  ASSERT_TRUE(source->SaveToText(data, error));
  // The file is saved where the active language is looked for, and the first Translate loads it.
  ASSERT_TRUE(GetIo()->SaveToFile(tmultilingual::ActiveLanguageFileName(), data, error)) << error;
  EXPECT_EQ(Translate("&File"), "&Fichier");
  EXPECT_EQ(GetMultilingual()->Name, "Francais");
  // Loading the same file again gives the same table: the load resets first.
  ASSERT_TRUE(GetMultilingual()->LoadFromFile(tmultilingual::ActiveLanguageFileName(), error));
  EXPECT_EQ(GetMultilingual()->Count(), 1);
}

TEST_F(Multilingual, HooksReachTheHelpers) {
  // InstallTranslationHooks lets the foundation's TranslateText and TranslateTitleText reach this
  // table.
  InstallTranslationHooks();
  GetMultilingual()->SetText("Hits", "Treffer");
  EXPECT_EQ(TranslateText("Hits"), "Treffer");
  // hits finds the pair saved as Hits, and the title form returns the translation as stored, not
  // recapitalised.
  EXPECT_EQ(TranslateTitleText("hits"), "Treffer");
}

// A label joined from words is looked up as its whole phrase first; a language without the
// phrase, made before it, still shows the joined words.
TEST_F(Multilingual, AJoinedLabelTakesItsPhraseAndFallsBackToTheJoinedWords) {
  const testlanguage::Pairs words = {{"boot", "d\xe9marrage"}, {"time", "temps"}};
  const struct {
    const char* name;
    testlanguage::Pairs table;
    testlanguage::Pairs custom;
    const char* title;
    const char* text;
  } cases[] = {
      {"the language has the phrase", {{"boot time", "heure de d\xe9marrage"}}, {},
       "Heure De D\xe9marrage", "heure de d\xe9marrage"},
      {"an older language without it", {}, {}, "D\xe9marrage Temps", "d\xe9marrage temps"},
      {"an empty phrase is none", {{"boot time", ""}}, {}, "D\xe9marrage Temps", "d\xe9marrage temps"},
      {"the custom text wins", {{"boot time", "heure de d\xe9marrage"}}, {{"boot time", "lancement"}},
       "Lancement", "lancement"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreeRegisteredServices();
    ResetRegistry();
    InstallTranslationHooks();
    ASSERT_TRUE(testlanguage::Speak(words, c.table));
    for (const auto& [o, t] : c.custom) GetSuptrans()->SetNewText(o, t);
    // The title form capitalises each word of whichever text wins, the phrase or the joined words;
    // an empty phrase translation counts as none.
    EXPECT_EQ(TranslateTitlePhrase("boot time", TranslateTitle("boot") + " " + TranslateTitle("time")), c.title);
    EXPECT_EQ(TranslatePhrase("boot time", Translate("boot") + " " + Translate("time")), c.text);
    EXPECT_EQ(TranslateTitlePhraseText("boot time", TranslateTitleText("boot") + " " + TranslateTitleText("time")),
              c.title)
        << "the foundation's labels reach it through their hook";
    // Translators see the phrase among the texts met.
    bool listed = false;
    // The phrase is recorded in the custom table even where the joined words are shown.
    for (int i = 0; i < GetSuptrans()->Count(); ++i) listed = listed || GetSuptrans()->Original(i) == "boot time";
    EXPECT_TRUE(listed);
  }
  // English: no table at all gives the words as joined.
  FreeRegisteredServices();
  ResetRegistry();
  // With no language, the fallback passed in comes back as it is.
  EXPECT_EQ(TranslateTitlePhrase("boot time", "Boot Time"), "Boot Time");
}

// The restore-defaults questions are asked as whole questions where the language has them, with
// the question marks the language sets (the Spanish opening one) and none added; a language file made before
// them asks the words joined, and English asks them as before.
TEST_F(Multilingual, TheRestoreQuestionsAreWholeQuestionsAndFallBackToTheJoinedWords) {
  const testlanguage::Pairs words = {
      {"Restore Default", "Restaurar predeterminado"},
      {"Appearance", "Apariencia"},
      {"Border, Fonts, Cursors and Colors", "Borde, fuentes, cursores y colores"},
      {"Options, Settings and Appearance", "Opciones, ajustes y apariencia"}};
  const testlanguage::Pairs questions = {
      {"Restore the default appearance (border, fonts, cursors and colors)?",
       "\xBFRestaurar la apariencia predeterminada (borde, fuentes, cursores y colores)?"},
      {"Restore the default options, settings and appearance?",
       "\xBFRestaurar los valores predeterminados de opciones, ajustes y apariencia?"}};
  const struct {
    const char* name;
    bool words, questions;
    const char* appearance;
    const char* entire;
  } cases[] = {
      {"the language has the questions", true, true,
       "\xBFRestaurar la apariencia predeterminada (borde, fuentes, cursores y colores)?",
       "\xBFRestaurar los valores predeterminados de opciones, ajustes y apariencia?"},
      {"an older language without them", true, false,
       "Restaurar Predeterminado Apariencia (Borde, Fuentes, Cursores Y Colores)?",
       "Restaurar Predeterminado Opciones, Ajustes Y Apariencia?"},
      {"English", false, false, "Restore Default Appearance (Border, Fonts, Cursors And Colors)?",
       "Restore Default Options, Settings And Appearance?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreeRegisteredServices();
    ResetRegistry();
    InstallTranslationHooks();
    ASSERT_TRUE(testlanguage::Speak(c.words ? words : testlanguage::Pairs{},
                                    c.questions ? questions : testlanguage::Pairs{}));
    std::vector<std::pair<int, std::string>> asked;
    // Records each question and answers cancel. Only one question per call is expected, although
    // the second call asks with StorageAskConfirmTwice.
    FoundationHooksSlots().Ask.Set([&](int kind, const std::string& text) {
      asked.emplace_back(kind, text);
      return StorageAnswerCancel;
    });
    tvirtualstorage* store = GetStorage();
    ASSERT_NE(store, nullptr);
    // RestoreDefaults asks the appearance question, and RestoreAllDefaults asks the question about
    // everything.
    store->RestoreDefaults(true, false);
    store->RestoreAllDefaults(true);
    // The opening Spanish question mark comes only from the language's text; the fallbacks build
    // the question from title-cased words and add only the closing mark.
    EXPECT_EQ(asked, (std::vector<std::pair<int, std::string>>{{StorageAskYesCancel, c.appearance},
                                                                {StorageAskConfirmTwice, c.entire}}));
    // Cleared before asked goes out of scope at the end of the pass, since the hook's lambda holds
    // it by reference.
    FoundationHooksSlots().Ask.Clear();
  }
}

}  // namespace
