// Hot letters as the user meets them: the program is shown headless in English and in every
// carried language, and every window is read as it shows (the main window with each tab, the
// shared edit menu, every dialog the toolkit and the main window's commands open). In each of
// them no letter may stand for two captions, and every command button carries a letter of its
// own, so the keyboard reaches it.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/catalogue.h"
#include "app/packedblocks.h"
#include "app/vorlanguages.h"
#include "foundation/dates.h"
#include "foundation/packeddata.h"
#include "toolkit/dlgparts.h"
#include "toolkit/menus.h"
#include "toolkit/systemcontrols.h"
#include "translation/suptrans.h"
#include "whole_program_fixture.h"

namespace {

// The captions one window shows at a time, with the letter each answers to.
struct HotLetterGroup {
  std::string name;
  std::vector<std::pair<char, std::string>> captions;
  // Command buttons whose caption marks no letter.
  std::vector<std::string> unmarked;
};

// What is wrong with the groups: each letter two captions of a group share, each letter no key
// gives (an accented one: the keys give A to Z and 0 to 9) and each command button without a
// letter, one line each, named by its group.
std::vector<std::string> HotLetterFaults(const std::vector<HotLetterGroup>& groups) {
  std::vector<std::string> faults;
  std::set<std::string> seen;
  auto add = [&](const std::string& fault) {
    if (seen.insert(fault).second) faults.push_back(fault);
  };
  for (const HotLetterGroup& group : groups) {
    std::map<char, std::vector<std::string>> byLetter;
    for (const auto& [letter, caption] : group.captions) byLetter[letter].push_back(caption);
    for (const auto& [letter, captions] : byLetter) {
      if (!std::isupper(static_cast<unsigned char>(letter)) && !std::isdigit(static_cast<unsigned char>(letter)))
        for (const std::string& caption : captions) add(group.name + ": no key gives the letter of \"" + caption + "\"");
      if (captions.size() < 2) continue;
      std::string fault = group.name + ": " + std::string(1, letter) + " in";
      for (const std::string& caption : captions) fault += " \"" + caption + "\"";
      add(fault);
    }
    for (const std::string& caption : group.unmarked) add(group.name + ": no letter in \"" + caption + "\"");
  }
  return faults;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A button that runs a command; the tabs, the ticks, labels, links, cursors and swatches,
// which derive from the button, are no command buttons.
bool IsCommandButton(const tvirtualcontrol* c) {
  const std::type_info& kind = typeid(*c);
  return kind == typeid(tvirtualbutton) || kind == typeid(tdlgbutton) || kind == typeid(tvirtualsystembutton);
}

class HotLetters : public WholeProgramTest {
 protected:
  std::vector<HotLetterGroup> groups;

  void SetUp() override {
    WholeProgramTest::SetUp();
    // The blocks the program carries: with its help text the Tools tab offers the help buttons.
    InstallPackedBlocks();
  }
  void TearDown() override {
    canceller.OnRun = nullptr;
    WholeProgramTest::TearDown();
    for (int n = 1; n <= kPackedBlockCount; ++n) PackedBlock(n) = tpackedblock();
  }

  // What the window shows now, named by the name given and the tabs that are showing.
  void Read(tvirtualform& form, std::string name) {
    std::set<const tvirtualcontrol*> tabs;
    for (tvirtualcontrol* c : form.AllControls(true, false)) {
      auto* pages = dynamic_cast<tvirtualpages*>(c);
      if (!pages) continue;
      for (int32_t i = 0; i < pages->PageCount(); ++i) tabs.insert(pages->TabButton(i));
      if (tvirtualcontrol* shown = pages->TabButton(pages->ActivePageIndex())) name += " > " + shown->GetCaption();
    }
    HotLetterGroup group{name, {}, {}};
    for (tvirtualcontrol* c : form.AllControls(true, true)) {
      const std::string caption = c->GetCaption();
      if (char letter = c->HotLetter()) group.captions.emplace_back(letter, caption);
      else if (!caption.empty() && !tabs.count(c) && IsCommandButton(c)) group.unmarked.push_back(caption);
    }
    groups.push_back(std::move(group));
  }

  // The window with every tab of every set of tabs it shows, nested ones within each tab.
  void ReadEveryTab(tvirtualform& form, std::set<tvirtualpages*>& walked) {
    tvirtualpages* next = nullptr;
    for (tvirtualcontrol* c : form.AllControls(true, false)) {
      auto* pages = dynamic_cast<tvirtualpages*>(c);
      if (pages && !walked.count(pages)) {
        next = pages;
        break;
      }
    }
    if (!next) return Read(form, "main window");
    walked.insert(next);
    const int32_t was = next->ActivePageIndex();
    for (int32_t i = 0; i < next->PageCount(); ++i) {
      tvirtualcontrol* tab = next->TabButton(i);
      if (!tab || !tab->Visible()) continue;
      next->SetActivePage(i);
      ReadEveryTab(form, walked);
    }
    next->SetActivePage(was);
    walked.erase(next);
  }

  void ReadEditMenu() {
    tmenus* menus = GetMenus();
    ASSERT_NE(menus, nullptr);
    menus->ReleaseMenu(&EditMenuString);
    BuildEditMenu();
    HotLetterGroup group{"edit menu", {}, {}};
    for (int32_t slot : tmenus::SlotsOf(EditMenuString)) {
      const std::string caption = menus->Caption(slot);
      if (caption == "-") continue;
      if (char letter = tmenus::AccelChar(caption)) group.captions.emplace_back(letter, caption);
      else group.unmarked.push_back(caption);
    }
    ASSERT_GE(group.captions.size() + group.unmarked.size(), 9u);
    groups.push_back(std::move(group));
  }

  // Every window of the program in the language installed now.
  void ReadEverything() {
    // What the start-up translated once is translated again.
    if (tmultilingual* shared = GetMultilingual()) shared->ClearCache();
    FillServerColumnCaptions();
    FillSharedLabels();
    FreeObj(*DatesSlot.Address());
    CreateMainWindow();
    tvirtualform* main = MainWindow();
    ASSERT_NE(main, nullptr);
    std::set<tvirtualpages*> walked;
    ReadEveryTab(*main, walked);
    tvirtualcontrol* tabs = main->MainTabs();
    ReadEditMenu();
    canceller.OnRun = [this](tvirtualform& running) {
      Read(running, running.Caption().empty() ? std::string("a window") : "\"" + running.Caption() + "\"");
    };
    RunEveryCommand(tabs);
    OpenEveryDialog("1", "1");
    canceller.OnRun = nullptr;
    FreeMainWindow();
  }

  // The language of the catalogue's row (0: English), installed as the program installs it.
  void Speak(int row) {
    tvorlanguages languages;
    ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
    ASSERT_LT(row, languages.Count());
    tmultilingual* shared = GetMultilingual();
    ASSERT_NE(shared, nullptr);
    shared->Reset();
    if (row == 0) return;
    std::string error;
    ASSERT_TRUE(shared->LoadFromText(languages.Item(row).Ll2, error)) << error;
  }

  // A made-up language from the pairs of a work text.
  void Speak(const std::string& workText) {
    tmultilingual* shared = GetMultilingual();
    ASSERT_NE(shared, nullptr);
    shared->Reset();
    for (const tworktext::Entry& entry : ReadWorkText(workText, nullptr).Entries)
      ASSERT_TRUE(shared->SetText(entry.Original, entry.NewText));
  }
};

class HotLettersOfLanguage : public HotLetters, public ::testing::WithParamInterface<int> {};

TEST_P(HotLettersOfLanguage, NeverShareALetterAndMarkEveryCommandButton) {
  ASSERT_NO_FATAL_FAILURE(Speak(GetParam()));
  ASSERT_NO_FATAL_FAILURE(ReadEverything());
  EXPECT_GT(groups.size(), 20u) << "far fewer windows than the program shows were read";
  const std::vector<std::string> faults = HotLetterFaults(groups);
  EXPECT_TRUE(faults.empty()) << faults.size() << " hot-letter faults:\n" << Lines(faults);
}

// English and the eight languages of the catalogue, in its order.
INSTANTIATE_TEST_SUITE_P(Catalogue, HotLettersOfLanguage, ::testing::Range(0, 9), [](const auto& info) {
  tvorlanguages languages;
  std::string name = "Row" + std::to_string(info.param);
  if (languages.LoadLanguages(DecodedCatalogue()) && info.param < languages.Count()) {
    // The accented letters of the Windows-1252 names, folded to the plain ones a test name takes.
    static constexpr char kFolded[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo-ouuuuyty";
    name.clear();
    for (char c : languages.ItemCaption(info.param)) {
      const unsigned char u = static_cast<unsigned char>(c);
      const char plain = u >= 0xC0 ? kFolded[u - 0xC0] : c;
      if (std::isalpha(static_cast<unsigned char>(plain))) name += plain;
    }
  }
  return name;
});

// A language whose edit menu gives "l" to both Paste and Select All, whose question gives "n"
// to both No and Cancel and whose Apply marks an accented letter is named for each, in the
// windows where they show.
TEST_F(HotLetters, NameAPlantedClashWhereItShows) {
  ASSERT_NO_FATAL_FAILURE(Speak(
      "[ORG]>Paste\r\n[NEW]>Co&ller\r\n\r\n"
      "[ORG]>Select All\r\n[NEW]>Tout s\xe9&lectionner\r\n\r\n"
      "[ORG]>Lower Case\r\n[NEW]>M&inuscules\r\n\r\n"
      "[ORG]>No\r\n[NEW]>&Non\r\n\r\n"
      "[ORG]>Cancel\r\n[NEW]>An&nuler\r\n\r\n"
      "[ORG]>Apply\r\n[NEW]>&\xdc" "bernehmen\r\n"));
  ASSERT_NO_FATAL_FAILURE(ReadEverything());
  const std::vector<std::string> faults = HotLetterFaults(groups);
  const std::string all = Lines(faults);
  EXPECT_NE(all.find("edit menu: L in \"Co&ller\" \"Tout S\xe9&lectionner\"\n"), std::string::npos) << all;
  EXPECT_NE(all.find("\"Query\": N in \"An&nuler\" \"&Non\"\n"), std::string::npos) << all;
  EXPECT_NE(all.find("main window > &Optarium: no key gives the letter of \"&\xdc" "bernehmen\"\n"), std::string::npos)
      << all;
}

}  // namespace
