/*
 * Exercises the program's own files: the help text and the help files it writes and opens, the
 * support package and its stored version, the reinstall and delete questions in several languages,
 * the installed copy of the executable with its autostart entry, and deleting the program. The
 * fixture replaces process launching and error display with recorders, so each test asserts on the
 * commands and messages instead of seeing them happen. Packed blocks, services and program state
 * are reset before and after each test. Tests that need the scheduler call GlobalStartup
 * themselves and end with Shutdown.
 */
#include "app/programfiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/hooks.h"
#include "app/viewers.h"
#include "foundation/datafolders.h"
#include "foundation/io.h"
#include "foundation/labels.h"
#include "foundation/mt.h"
#include "foundation/packeddata.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "foundation/storage.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/strings.h"
#include "support/services.h"
#include "support/testenv.h"
#include "support/testlanguage.h"
#include "translation/multilingual.h"
#include "../foundation/codec_fixtures.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, which lets
// the later comparisons simply see no content.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parent folders are created first so a test can write deep into the data folder before any
// program code has made it.
void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct ProgramFiles : ::testing::Test {
  testenv::ScopedHome home;
  // Each recorded call is the program followed by its arguments, so one vector comparison checks
  // both what was opened and with what.
  std::vector<std::vector<std::string>> spawned;
  std::vector<std::string> errors;
  // Ends in a slash, so file paths such as "System/Help/..." are appended directly.
  std::string data() const { return home.path() + "/.local/share/Kestrum/"; }
  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    // Blocks are numbered from 1 to kPackedBlockCount inclusive; clearing all of them keeps one
    // test's help or package from reaching the next.
    for (int n = 1; n <= kPackedBlockCount; ++n) PackedBlock(n) = tpackedblock();
    ProductName = ProductNameConst;
    // Nothing is launched: the spawner only records the call and reports success.
    platform::SetSpawner([this](const std::string& program, const std::vector<std::string>& args) {
      std::vector<std::string> call{program};
      call.insert(call.end(), args.begin(), args.end());
      spawned.push_back(call);
      return true;
    });
    // OpenHelpFile's failure is asserted through this list rather than a shown dialog.
    FoundationHooksSlots().ShowError.Set([this](const std::string& text) { errors.push_back(text); });
  }
  void TearDown() override {
    platform::SetSpawner(nullptr);
    AppHooksSlots() = AppHooks();
    for (int n = 1; n <= kPackedBlockCount; ++n) PackedBlock(n) = tpackedblock();
    // The tests that translate leave the table, the scheduler and its timers: they go.
    testenv::FreeServices();
    ResetProgramState();
  }
  // Decoding with the identity function leaves the given bytes as the block's content, so a test
  // can supply plain help text or a prepared container.
  static void SetBlock(int n, const std::string& bytes) {
    PackedBlock(n) = tpackedblock(bytes);
    PackedBlock(n).Decode([](const std::string& s) { return s; });
  }
};

}  // namespace

// Every placeholder must be replaced in both the plain text and the HTML build, and HTML must not
// carry it in escaped form either.
TEST_F(ProgramFiles, TheHelpLeavesNoPlaceholderInTextOrPage) {
  SetBlock(6, "Licence words.");
  const std::string help =
      "<programname> Help\r\nAbout\r\n<programname> <programstartbutton> <programclassification>\r\n"
      "<programdownload> <programinformationpage> <programlink>\r\n<programeula>\r\n\r\n\r\n"
      "Codes\r\n<programnetworkcodes>\r\n";
  for (bool html : {false, true}) {
    const std::string out = BuildHelp(help, html);
    EXPECT_EQ(out.find("<program"), std::string::npos) << html;
    EXPECT_EQ(out.find("&lt;program"), std::string::npos) << html;
    EXPECT_NE(out.find("Licence words."), std::string::npos);
    EXPECT_NE(out.find("VOR.ZIP"), std::string::npos);
  }
  // The network codes appear as "code = " lines in the text and as table cells in the page, and
  // the page keeps no bracketed mark such as "[html]".
  EXPECT_NE(BuildHelp(help, false).find("404 = "), std::string::npos);
  const std::string page = BuildHelp(help, true);
  EXPECT_NE(page.find("<td>404</td>"), std::string::npos);
  EXPECT_EQ(page.find("[html]"), std::string::npos);

  // The program's own help text.
  const std::string content = std::string(VORANTIS_TEST_DATA) + "/../../content/help/";
  SetBlock(6, Read(content + "licence.txt"));
  const std::string own = Read(content + "help.txt");
  ASSERT_NE(own.find("<programnetworkcodes>"), std::string::npos);
  for (bool html : {false, true}) {
    const std::string out = BuildHelp(own, html);
    EXPECT_EQ(out.find("<program"), std::string::npos) << html;
    EXPECT_EQ(out.find("&lt;program"), std::string::npos) << html;
    EXPECT_NE(out.find("Licence agreement"), std::string::npos) << html;
    EXPECT_EQ(out.find("[nospacing]"), std::string::npos) << html << ": the spacing mark never shows";
  }
  // The viewer lists every topic the page lists, and the mark works only in a topic's first
  // line: every one the text holds stands there.
  const TopicSplit topics = SplitTopicText(own, false);
  const std::string ownPage = BuildHelp(own, true);
  size_t listed = 0;
  for (size_t at = ownPage.find("<li><a href="); at != std::string::npos; at = ownPage.find("<li><a href=", at + 1)) ++listed;
  EXPECT_EQ(topics.titles.size(), listed);
  ASSERT_FALSE(topics.titles.empty());
  EXPECT_EQ(topics.titles.front(), "Welcome");
  size_t marked = 0;
  for (const std::string& title : topics.titles) marked += title.find("[nospacing]") != std::string::npos;
  size_t marks = 0;
  for (size_t at = own.find("[nospacing]"); at != std::string::npos; at = own.find("[nospacing]", at + 1)) ++marks;
  EXPECT_GT(marks, 0u);
  EXPECT_EQ(marked, marks);
  // Once the plain text has been built, split titles no longer carry the mark, so the viewer never
  // shows it.
  for (const std::string& title : SplitTopicText(BuildHelp(own, false), true).titles)
    EXPECT_EQ(title.find("[nospacing]"), std::string::npos) << title;
}

TEST_F(ProgramFiles, HelpFilesAreWrittenOpenedAndRemovedAtTheEnd) {
  // With block 7 still empty the help cannot be built and the only trace is the recorded error;
  // once the block is set, true writes and opens the text file and false the HTML page, in that
  // order.
  OpenHelpFile(true);
  EXPECT_EQ(errors, std::vector<std::string>{"Unexpected error"});
  SetBlock(7, "Guide\r\nTopic\r\nline\r\n");
  OpenHelpFile(true);
  OpenHelpFile(false);
  const std::string txt = data() + "System/Help/Vorantis.TXT", page = data() + "System/Help/Vorantis.HTML";
  EXPECT_EQ(Read(txt), "Guide\r\nTopic\r\nline\r\n");
  EXPECT_NE(Read(page).find("<h2>Topic</h2>"), std::string::npos);
  EXPECT_EQ(spawned, (std::vector<std::vector<std::string>>{{"xdg-open", txt}, {"xdg-open", page}}));
  // Shutdown removes both help files but leaves their folder in place.
  Shutdown();
  EXPECT_FALSE(std::filesystem::exists(txt));
  EXPECT_FALSE(std::filesystem::exists(page));
  EXPECT_TRUE(std::filesystem::is_directory(data() + "System/Help"));
}

TEST_F(ProgramFiles, ThePackageKeepsExistingFilesAndStoresItsVersion) {
  using codecfix::Container;
  using codecfix::Zlib;
  // The container maps path-style names to files under Files/Schemes and Files/Cursors; the
  // "|"-prefixed entry carries a 26-byte record for the scheme. The scheme already on disk is
  // kept, and only the missing cursor is written.
  const std::string attributes(26, '\0');
  SetBlock(3, Container("EAT!", {{"C:\\SCHEMES\\OCEAN.SCHEME", "C!1" + Zlib("ocean")},
                                 {"|C:\\SCHEMES\\OCEAN.SCHEME", attributes},
                                 {"C:\\SCHEMES\\ARROW.ICO", "C!1" + Zlib("arrow")}}));
  // No version snippet exists yet, so the version counts as different until an install succeeds.
  EXPECT_TRUE(VersionDiffers());
  Write(data() + "Files/Schemes/Ocean.scheme", "mine");
  std::string error;
  EXPECT_TRUE(InstallPackage(error));
  EXPECT_EQ(Read(data() + "Files/Schemes/Ocean.scheme"), "mine");
  EXPECT_EQ(Read(data() + "Files/Cursors/Arrow.ico"), "arrow");
  EXPECT_FALSE(VersionDiffers());
  EXPECT_EQ(Read(tio::SnippetFileName("ver")), "2.00.655");

  // A question left unanswered installs nothing; a broken package stores no version.
  std::filesystem::remove(data() + "Files/Cursors/Arrow.ico");
  // The fixture resets the app hooks, so the question goes unanswered and the removed cursor stays
  // absent.
  ReinstallSupport(true);
  EXPECT_FALSE(std::filesystem::exists(data() + "Files/Cursors/Arrow.ico"));
  std::filesystem::remove(tio::SnippetFileName("ver"));
  // A container cut short after its tag fails to install. With the snippet removed beforehand and
  // no new version written, the version differs again.
  SetBlock(3, "EAT!\x05");
  EXPECT_FALSE(InstallPackage(error));
  EXPECT_TRUE(VersionDiffers());
}

// The reinstall question is one whole question where the language has it: the location takes
// the place of "*" on a line of its own, and the question mark stands as the language sets it.
// A language file made before it joins the sentence and the location; no blank is set before
// the question mark then, nor in English.
TEST_F(ProgramFiles, TheReinstallQuestionIsOneWholeQuestion) {
  // The sentence alone is the older key. The sentence plus " *?" is the whole-question key, whose
  // "*" takes the location on a line of its own.
  const std::string sentence =
      "Reinstall the support files (schemes, shades, pictures and cursors), keeping the files already there, into";
  const struct {
    const char* name;
    testlanguage::Pairs table;
    std::string asked;
  } cases[] = {
      {"Spanish, with the question",
       {{sentence, "Reinstalar los archivos de soporte, en"},
        {sentence + " *?", "\xBFReinstalar los archivos de soporte, conservando los existentes, en *?"},
        {"start", "inicio"},
        {"programs", "programas"},
        {"files", "archivos"}},
       "\xBFReinstalar los archivos de soporte, conservando los existentes, en\r\nInicio > Programas > Kestrum > "
       "Archivos?"},
      {"French, with its own blank",
       {{sentence + " *?", "R\xE9installer les fichiers de support dans * ?"},
        {"start", "d\xE9marrer"},
        {"programs", "programmes"},
        {"files", "fichiers"}},
       "R\xE9installer les fichiers de support dans\r\nD\xE9marrer > Programmes > Kestrum > Fichiers ?"},
      {"Dutch, made before the question",
       {{sentence, "De ondersteuningsbestanden opnieuw installeren, in"},
        {"programs", "programma's"},
        {"files", "bestanden"}},
       "De ondersteuningsbestanden opnieuw installeren, in\r\nStart > Programma's > Kestrum > Bestanden?"},
      {"English", {}, sentence + "\r\nStart > Programs > Kestrum > Files?"},
  };
  // Services, registry and translation hooks are rebuilt for each case so no table carries over.
  // The dialog answers no, so only its text is captured and nothing is installed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreeRegisteredServices();
    ResetRegistry();
    InstallTranslationHooks();
    // Location words come from "start", "programs" and "files" with a capital first letter. An
    // untranslated word keeps its English form, as "Start" shows in the Dutch case.
    ASSERT_TRUE(testlanguage::Speak(c.table));
    std::vector<std::string> asked;
    AppHooksSlots().QueryDialog.Set([&](const std::string&, const std::string& text, int32_t) {
      asked.push_back(text);
      return false;
    });
    ReinstallSupport(true);
    EXPECT_EQ(asked, std::vector<std::string>{c.asked});
  }
  // The last case's table is freed here because the fixture's teardown does not reset the
  // registry.
  FreeRegisteredServices();
}

// The delete question ends in one whole question where the language has it, with the marks it
// sets (the French blank before "?"); a language file made before it joins the sentence and
// "?", as English does. A wrong code is answered with a sentence, not a title.
TEST_F(ProgramFiles, TheDeleteQuestionAndItsCancelMessageAreSentencesOfTheLanguage) {
  // The plain sentence is the older key, and the sentence with "?" is the whole question; when
  // neither is translated, English joins the sentence and "?" with no blank.
  const std::string sentence = "Are you sure you wish to proceed with deletion";
  const std::string cancelled = "T\xE2" "che annul\xE9" "e";
  const struct {
    const char* name;
    testlanguage::Pairs table;
    std::string question, cancelled;
  } cases[] = {
      {"French, with the question",
       {{sentence + "?", "Voulez-vous vraiment poursuivre la suppression ?"}, {"Task cancelled", cancelled}},
       "Voulez-vous vraiment poursuivre la suppression ?", cancelled},
      {"French, made before the question",
       {{sentence, "Voulez-vous vraiment poursuivre la suppression"}, {"Task cancelled", cancelled}},
       "Voulez-vous vraiment poursuivre la suppression?", cancelled},
      {"German", {{"Task cancelled", "Aufgabe abgebrochen"}}, sentence + "?", "Aufgabe abgebrochen"},
      {"English", {}, sentence + "?", "Task cancelled"},
  };
  // GlobalStartup creates the scheduler that DeleteProgram relies on; RequestClose is made a no-op
  // so the test keeps running.
  GlobalStartup();
  FoundationHooksSlots().RequestClose.Set([] {});
  ASSERT_NE(GetMt(), nullptr);
  InstallTranslationHooks();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testlanguage::Speak(c.table));
    std::string asked, informed;
    AppHooksSlots().QueryDialog.Set([&](const std::string&, const std::string& text, int32_t) {
      asked = text;
      return true;
    });
    // Every typed code is "wrong", so each case ends with the cancel message and DeleteOnExit
    // stays false.
    AppHooksSlots().InputText.Set([](std::string& text, const std::string&, const std::string&, const std::string&) {
      text = "wrong";
      return true;
    });
    AppHooksSlots().Inform.Set([&](const std::string& text) { return informed = text, true; });
    DeleteProgram();
    // Only the question's last line, after the final CRLF, is compared; the warning above it is
    // the same in every language.
    const size_t last = asked.rfind("\r\n");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(asked.substr(last + 2), c.question);
    EXPECT_EQ(informed, c.cancelled);
    EXPECT_FALSE(DeleteOnExit);
  }
  // Ends the global start so the scheduler and its timers are gone before teardown.
  Shutdown();
}

TEST_F(ProgramFiles, TheInstalledCopyIsTheRunningExecutableAndAutostartsWhenAsked) {
  // The copy goes to System under the data folder with mode 0755, and ShortcutTarget names it so
  // an autostart entry can point there.
  InstallCopy();
  const std::string copy = data() + "System/Vorantis";
  EXPECT_EQ(Read(copy), Read(platform::ExecutablePath()));
  EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all, std::filesystem::perms(0755));
  EXPECT_EQ(ShortcutTarget, copy);
  // A later start leaves a current copy alone and replaces one that differs from the program.
  struct stat before {}, after {};
  // An unchanged inode shows that a matching copy is not rewritten, while different content,
  // including an empty file, is replaced with the running program.
  ASSERT_EQ(stat(copy.c_str(), &before), 0);
  InstallCopy();
  ASSERT_EQ(stat(copy.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  for (const char* stale : {"an older program", ""}) {
    Write(copy, stale);
    InstallCopy();
    EXPECT_EQ(Read(copy), Read(platform::ExecutablePath())) << "after \"" << stale << "\"";
  }
  const std::string entry = home.path() + "/.config/autostart/Vorantis.desktop";
  EXPECT_EQ(StartupShortcutPath, entry);
  // The entry quotes the copy's path in Exec and gives the data folder as Path;
  // CreateShortcut(false) deletes the entry file.
  CreateShortcut(true);
  EXPECT_EQ(Read(entry), "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Vorantis\nExec=\"" + copy +
                             "\"\nPath=" + data() + "\nTerminal=false\n");
  CreateShortcut(false);
  EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(ProgramFiles, StandaloneAutostartStartsTheRunningCopy) {
  // The running executable is placed outside the data folder, so InstallCopy makes no System
  // folder and the autostart entry starts this file from its own folder.
  const std::string exe = home.path() + "/stick/Vorantis~";
  Write(exe, "program");
  FoundationHooksSlots().ExecutablePath.Set([exe] { return exe; });
  GlobalStartup();
  InstallCopy();
  EXPECT_FALSE(std::filesystem::exists(data() + "System"));
  CreateShortcut(true);
  const std::string text = Read(StartupShortcutPath);
  EXPECT_EQ(platform::FolderPart(StartupShortcutPath), home.path() + "/.config/autostart/");
  EXPECT_NE(text.find("Exec=\"" + exe + "\"\n"), std::string::npos);
  // The working folder is a data folder beside the running file, not the one under the home
  // folder.
  EXPECT_NE(text.find("Path=" + home.path() + "/stick/Kestrum/\n"), std::string::npos);
}

TEST_F(ProgramFiles, DeletingTheProgramTakesTheRightCodeAndRemovesOnlyItsOwnFiles) {
  GlobalStartup();
  FoundationHooksSlots().RequestClose.Set([] {});
  // DeleteInstalledCopy is hooked to delete the file for real, so the final check can find the
  // copy gone.
  FoundationHooksSlots().DeleteInstalledCopy.Set([](const std::string& path) { return platform::DeleteFile(path); });
  ASSERT_NE(GetMt(), nullptr);
  InstallCopy();
  // The copy is the running test program, a few hundred megabytes under the sanitizers.
  ASSERT_FALSE(StartupShortcutPath.empty()) << "the program could not be copied to " << data() << "System/";
  CreateShortcut(true);
  // The program's own files are the copy, the autostart entry, settings, colours, version snippet,
  // lock file, help files and six language files; any not present yet is written as a one-byte
  // file so removal can be checked for each.
  std::vector<std::string> own = {InstalledExePath, StartupShortcutPath, tvirtualstorage::GetFileName(),
                                  data() + "System/Critical/Settings/Vorantis.colors", tio::SnippetFileName("ver"),
                                  data() + "System/Critical/Active/Vorantis", data() + "System/Help/Vorantis.TXT",
                                  data() + "System/Help/Vorantis.HTML"};
  for (int i = 0; i < 6; ++i) own.push_back(home.path() + "/lang/language" + std::to_string(i) + ".ll2");
  for (const std::string& f : own)
    if (!std::filesystem::exists(f)) Write(f, "x");
  // A support file must survive deletion: only the program's own files are removed.
  const std::string support = data() + "Files/Schemes/Ocean.scheme";
  Write(support, "kept");
  FoundationHooksSlots().SettingsFileName.Set([] { return tvirtualstorage::GetFileName(); });
  FoundationHooksSlots().AddLanguageFiles.Set([this](platform::TStringList& list) {
    for (int i = 0; i < 6; ++i) list.Add(home.path() + "/lang/language" + std::to_string(i) + ".ll2");
  });
  AppHooksSlots().LockFileName.Set([this] { return data() + "System/Critical/Active/Vorantis"; });
  std::string prompt;
  std::string typed;
  int informed = 0;
  // Before any code is asked, the dialog must carry this caption, the -60 argument and the warning
  // at the start of its text.
  AppHooksSlots().QueryDialog.Set([](const std::string& caption, const std::string& text, int32_t seconds) {
    EXPECT_EQ(caption, "delete program");
    EXPECT_EQ(seconds, -60);
    EXPECT_EQ(text.rfind("WARNING: You have chosen to permanently delete this program (Vorantis)", 0), 0u);
    return true;
  });
  AppHooksSlots().InputText.Set([&](std::string& text, const std::string&, const std::string& label,
                                    const std::string&) {
    prompt = label;
    // With no typed answer, the four characters after '[' in the label are returned, which is the
    // code the prompt shows.
    text = typed.empty() ? label.substr(label.find('[') + 1, 4) : typed;
    return true;
  });
  AppHooksSlots().Inform.Set([&](const std::string&) { return ++informed, true; });

  // A code with a leading blank and a non-numeric code are both refused. Each refusal informs once
  // and leaves DeleteOnExit false.
  for (const char* wrong : {" 0000", "abcd"}) {
    typed = wrong;
    DeleteProgram();
  }
  EXPECT_EQ(informed, 2);
  EXPECT_FALSE(DeleteOnExit);
  // After refused attempts, shutdown leaves every owned file in place.
  Shutdown();
  for (const std::string& f : own) EXPECT_TRUE(std::filesystem::exists(f)) << f;

  // A fresh start with state and registry reset and the same hooks set again. With typed cleared,
  // the right code is entered this time.
  ResetRegistry();
  ResetProgramState();
  FoundationHooksSlots().ShowError.Set([this](const std::string& text) { errors.push_back(text); });
  FoundationHooksSlots().RequestClose.Set([] {});
  FoundationHooksSlots().SettingsFileName.Set([] { return tvirtualstorage::GetFileName(); });
  FoundationHooksSlots().AddLanguageFiles.Set([this](platform::TStringList& list) {
    for (int i = 0; i < 6; ++i) list.Add(home.path() + "/lang/language" + std::to_string(i) + ".ll2");
  });
  GlobalStartup();
  ASSERT_NE(GetMt(), nullptr);
  InstallCopy();
  typed.clear();
  DeleteProgram();
  EXPECT_EQ(prompt.substr(0, 28), "Type 4-digit code in box bel");
  // Accepted, the deletion waits for Shutdown, which removes every listed file but keeps the
  // support file, the Settings folder and the autostart folder.
  EXPECT_TRUE(DeleteOnExit);
  Shutdown();
  for (const std::string& f : own) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  EXPECT_EQ(Read(support), "kept");
  EXPECT_TRUE(std::filesystem::is_directory(data() + "System/Critical/Settings"));
  EXPECT_TRUE(std::filesystem::is_directory(home.path() + "/.config/autostart"));
}
