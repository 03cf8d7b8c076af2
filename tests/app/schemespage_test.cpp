// The schemes page on the headless display: names and the group prefix, loading whole and
// only the appearance, the replace question, save as, the commands' enabling, and the
// settings page holding it as its schemes tab.
#include "app/schemespage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/datafolders.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "page_fixture.h"
#include "toolkit/factory_fixture.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "support/testlanguage.h"
#include "toolkit/button.h"
#include "toolkit/list.h"
#include "toolkit/pages.h"

namespace {

constexpr int32_t kFontSize = 16;      // an appearance setting
constexpr int32_t kOptionValue = 10;   // an option, outside the appearance group

class SchemesPage : public PageTest {
 protected:
  tvirtualschemes* page = nullptr;
  tvirtualstorage* store = nullptr;

  void SetUp() override {
    PageTest::SetUp();
    store = GetStorage();
    ASSERT_NE(store, nullptr);
    page = Build<tvirtualschemes>("schemes");
    ASSERT_NE(page, nullptr);
  }
  std::string Folder() { return GetDataFolder("Files/Schemes/"); }
  // Writes the store as a scheme file of that file name with the two settings.
  void WriteScheme(const std::string& fileName, int32_t fontSize, int32_t option) {
    store->SetInteger(kFontSize, fontSize);
    store->SetInteger(kOptionValue, option);
    std::string error;
    ASSERT_TRUE(store->SaveToFile(Folder() + fileName, error)) << error;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < page->SchemeList()->ItemCount(); ++i) {
      std::string row;
      page->SchemeList()->GetItemText(i, row);
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(SchemesPage, NamesFollowTheGroupPrefixBothWays) {
  WriteScheme("Vorantis__mine.SCHEME", 8, 1024000);
  WriteScheme("blue.scheme", 8, 1024000);
  WriteScheme("Alpha.SCHEME", 8, 1024000);
  WriteScheme("Dark.Blue.SCHEME", 8, 1024000);
  platform::ReplaceFile(Folder() + "notes.txt", "not a scheme");
  page->Press(SchemeCommand::Refresh);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Alpha", "blue", "Dark.Blue", "Vorantis__mine"})) << "sorted ignoring case";
  page->SchemeList()->SetItemIndex(2);
  EXPECT_TRUE(page->CanLoad()) << "a dotted name keeps its file";

  page->Press(SchemeCommand::Group);
  EXPECT_TRUE(dynamic_cast<tvirtualbutton*>(page->Control(SchemeCommand::Group))->Down());
  EXPECT_EQ(page->SchemePrefix, "Vorantis__");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"mine"}));

  // With the group down a new scheme gets the prefix in its file name and is listed without it.
  typed = {"ours"};
  page->Press(SchemeCommand::SaveAs);
  EXPECT_TRUE(std::filesystem::exists(Folder() + "Vorantis__ours.scheme")) << "spelt as the shipped schemes are";
  EXPECT_EQ(Rows(), (std::vector<std::string>{"mine", "ours"}));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].caption, "Save As");
  EXPECT_EQ(prompts[0].label, "Scheme Name");

  page->Press(SchemeCommand::Group);
  EXPECT_EQ(page->SchemePrefix, "");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Alpha", "blue", "Dark.Blue", "Vorantis__mine", "Vorantis__ours"}));
  EXPECT_TRUE(errors.empty());

  const struct {
    std::string prefix, file, shown;
  } names[] = {
      {"", "/x/Files/Schemes/Vorantis__mine.SCHEME", "Vorantis__mine"},
      {"Vorantis__", "/x/Files/Schemes/Vorantis__mine.SCHEME", "mine"},
      {"", "C:\\old\\Dark.Blue.scheme", "Dark.Blue"},
  };
  for (const auto& n : names) {
    page->SchemePrefix = n.prefix;
    EXPECT_EQ(page->DisplayName(n.file), n.shown) << n.file;
  }
}

// Group on with none of this program's schemes: the list says "(None)" rather than standing
// empty, its row stands for no scheme, and the Group link keeps a pressed look while it is
// down, away from the pointer and the focus, so the user sees why the list holds no scheme.
TEST_F(SchemesPage, AnEmptyGroupSaysNoneAndItsLinkLooksPressed) {
  WriteScheme("blue.scheme", 8, 1024000);
  page->Press(SchemeCommand::Refresh);
  auto* group = dynamic_cast<tvirtualbutton*>(page->Control(SchemeCommand::Group));
  ASSERT_NE(group, nullptr);
  window->SetFocusControl(nullptr);
  const auto highlighted = [&] {
    window->RefreshAll();
    const platform::Rect r = group->FormRect();
    const platform::Bitmap24& shown = Shown(*window);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += shown.Pixel(x, y) == group->Colors().highlight;
    return n;
  };
  EXPECT_EQ(highlighted(), 0);
  page->Press(SchemeCommand::Group);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"(None)"}));
  page->SchemeList()->SetItemIndex(0);
  EXPECT_EQ(page->SelectedFileName(), "");
  EXPECT_FALSE(page->CanLoad());
  EXPECT_GT(highlighted(), group->Width() * group->Height() / 2) << "the down link looks pressed";
  page->Press(SchemeCommand::Group);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"blue"}));
  EXPECT_EQ(highlighted(), 0);
}

TEST_F(SchemesPage, SaveAlwaysAsksAndADeclinedReplaceIsNoFailure) {
  WriteScheme("Ocean.SCHEME", 8, 1024000);
  page->Press(SchemeCommand::Refresh);
  page->SchemeList()->SetItemIndex(0);
  std::string before;
  ASSERT_EQ(platform::ReadWholeFile(Folder() + "Ocean.SCHEME", before), platform::FileStatus::Ok);
  store->SetInteger(kFontSize, 20);

  answers = {false};
  std::string error;
  EXPECT_TRUE(page->SaveToFile(page->SelectedFileName(), error)) << "declined is no failure";
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Replace Scheme:\r\nOcean?");
  std::string after;
  ASSERT_EQ(platform::ReadWholeFile(Folder() + "Ocean.SCHEME", after), platform::FileStatus::Ok);
  EXPECT_EQ(after, before);

  answers = {true};
  page->Press(SchemeCommand::Save);
  ASSERT_EQ(platform::ReadWholeFile(Folder() + "Ocean.SCHEME", after), platform::FileStatus::Ok);
  EXPECT_NE(after, before);
  EXPECT_EQ(platform::ListFolder(Folder(), "*", platform::ListKind::Files), (std::vector<std::string>{"Ocean.SCHEME"}))
      << "an older spelling is replaced in place";
  // Save as under a name that exists asks the same question.
  answers = {false};
  typed = {"ocean"};
  page->Press(SchemeCommand::SaveAs);
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[2], "Replace Scheme:\r\nocean?");
  EXPECT_TRUE(errors.empty());
}

// The replace question is one whole question where the language has it, the name on a line of
// its own; a language file made before it joins the words with the marks as the language sets
// them, and English asks as before.
TEST_F(SchemesPage, TheReplaceQuestionIsOneWholeQuestionAndFallsBackToTheJoinedWords) {
  WriteScheme("Graphite.scheme", 8, 1024000);
  page->Press(SchemeCommand::Refresh);
  page->SchemeList()->SetItemIndex(0);
  InstallTranslationHooks();
  const std::pair<std::string, std::string> frenchMarks = {
      kPunctuationSample, "Ponctuation : deux-points, point-virgule ; question ? exclamation !"};
  const struct {
    const char* name;
    testlanguage::Pairs table;
    std::string asked;
  } cases[] = {
      {"French, with the question", {{"Replace the scheme: *?", "Remplacer le sch\xe9ma : * ?"}, frenchMarks},
       "Remplacer le sch\xe9ma :\r\nGraphite ?"},
      {"French, made before the question", {{"Replace Scheme", "Remplacer le sch\xe9ma"}, frenchMarks},
       "Remplacer le sch\xe9ma\xa0:\r\nGraphite\xa0?"},
      {"German, made before the question",
       {{"Replace Scheme", "Schema ersetzen"}, {frenchMarks.first, "Satzzeichen: Doppelpunkt, Semikolon; Frage? Ausruf!"}},
       "Schema ersetzen:\r\nGraphite?"},
      {"English", {}, "Replace Scheme:\r\nGraphite?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testlanguage::Speak(c.table));
    questions.clear();
    answers = {false};
    page->Press(SchemeCommand::Save);
    EXPECT_EQ(questions, std::vector<std::string>{c.asked});
  }
}

TEST_F(SchemesPage, SaveAsKeepsTypedNamesInsideTheSchemesFolder) {
  const struct {
    std::string typed, file;  // empty file: refused as a bad name
  } cases[] = {
      {"../../escape", "..-..-escape.SCHEME"},
      {"a/b\\c:d", "a-b-c-d.SCHEME"},
      {"with_under score", "with_under score.SCHEME"},
      {"..", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    errors.clear();
    typed = {c.typed};
    page->Press(SchemeCommand::SaveAs);
    if (c.file.empty()) {
      EXPECT_EQ(errors, (std::vector<std::string>{"Bad file name"})) << c.typed;
    } else {
      EXPECT_TRUE(errors.empty()) << c.typed;
      EXPECT_TRUE(platform::FileExists(Folder() + c.file)) << c.typed;
    }
  }
  EXPECT_FALSE(platform::FileExists(GetDataFolder("") + "escape.SCHEME"));
  // Cancel at the prompt is no failure either.
  errors.clear();
  page->Press(SchemeCommand::SaveAs);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SchemesPage, LoadTakesTheWholeSchemeAndTheDoubleClickOnlyItsAppearance) {
  WriteScheme("Big.SCHEME", 30, 4096);
  store->SetInteger(kFontSize, 9);
  store->SetInteger(kOptionValue, 2048);
  page->Press(SchemeCommand::Refresh);
  page->SchemeList()->SetItemIndex(0);

  page->Command(page->SchemeList());  // the list's double click
  EXPECT_EQ(store->GetInteger(kFontSize), 30);
  EXPECT_EQ(store->GetInteger(kOptionValue), 2048) << "the options stay";
  EXPECT_FALSE(dynamic_cast<tvirtualbutton*>(page->Control(SchemeCommand::LoadAppearance))->Down());

  store->SetInteger(kFontSize, 9);
  page->Press(SchemeCommand::Load);
  EXPECT_EQ(store->GetInteger(kFontSize), 30);
  EXPECT_EQ(store->GetInteger(kOptionValue), 4096);
  EXPECT_TRUE(errors.empty());

  // Without a selected row, or with its file gone, loading fails plainly.
  page->SchemeList()->SetItemIndex(-1);
  page->Press(SchemeCommand::Load);
  page->SchemeList()->SetItemIndex(0);
  ASSERT_TRUE(platform::DeleteFile(Folder() + "Big.SCHEME"));
  page->Press(SchemeCommand::LoadAppearance);
  EXPECT_EQ(errors, (std::vector<std::string>{"Unexpected error", "Unexpected error\r\n" + Folder() + "Big.scheme"}));
}

// A scheme file cut inside a record changes no setting, and the message names the file.
TEST_F(SchemesPage, ACorruptSchemeChangesNothingAndTheMessageNamesIt) {
  WriteScheme("Cut.SCHEME", 30, 4096);
  std::string data;
  ASSERT_EQ(platform::ReadWholeFile(Folder() + "Cut.SCHEME", data), platform::FileStatus::Ok);
  ASSERT_EQ(platform::ReplaceFile(Folder() + "Cut.SCHEME", data.substr(0, data.size() - 3)), platform::FileStatus::Ok);
  store->SetInteger(kFontSize, 9);
  store->SetInteger(kOptionValue, 2048);
  page->Press(SchemeCommand::Refresh);
  page->SchemeList()->SetItemIndex(0);
  page->Press(SchemeCommand::Load);
  EXPECT_EQ(store->GetInteger(kFontSize), 9);
  EXPECT_EQ(store->GetInteger(kOptionValue), 2048);
  EXPECT_EQ(errors, (std::vector<std::string>{"Data corrupt\r\n" + Folder() + "Cut.SCHEME"}));
}

TEST_F(SchemesPage, LoadFromTakesTheChosenFileWholeAndStartsThereNextTime) {
  testenv::TempDir elsewhere;
  store->SetInteger(kFontSize, 12);
  store->SetInteger(kOptionValue, 8192);
  std::string error;
  ASSERT_TRUE(store->SaveToFile(elsewhere / "shared.scheme", error)) << error;
  store->ResetToDefaults(true);

  platform::ScriptedDialogs dialogs;
  platform::ScopedDialogs use(dialogs);
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(elsewhere / "shared.scheme"));
  page->Press(SchemeCommand::LoadFrom);
  EXPECT_EQ(store->GetInteger(kFontSize), 12);
  EXPECT_EQ(store->GetInteger(kOptionValue), 8192);
  EXPECT_EQ(page->LastLoadFile, elsewhere / "shared.scheme");
  page->Press(SchemeCommand::LoadFrom);  // cancelled
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[0].file.filter, "Schemes (*.scheme)|*.scheme");
  EXPECT_EQ(dialogs.requests[0].file.defaultExtension, "scheme");
  EXPECT_EQ(dialogs.requests[1].file.initialFolder, elsewhere.path() + "/");
  EXPECT_TRUE(errors.empty());
}

TEST_F(SchemesPage, CommandsFollowTheSelectionAndTheClipboardWithinASecond) {
  driver->Advance(1000);
  for (SchemeCommand c : {SchemeCommand::Load, SchemeCommand::LoadAppearance, SchemeCommand::Save, SchemeCommand::Paste})
    EXPECT_FALSE(page->Control(c)->Enabled()) << static_cast<int>(c);
  EXPECT_TRUE(page->Control(SchemeCommand::SaveAs)->Enabled());
  EXPECT_TRUE(page->Control(SchemeCommand::Copy)->Enabled());

  WriteScheme("Plain.SCHEME", 8, 1024000);
  page->Press(SchemeCommand::Refresh);
  page->SchemeList()->SetItemIndex(0);
  page->Press(SchemeCommand::Copy);
  driver->Advance(1000);
  for (SchemeCommand c : {SchemeCommand::Load, SchemeCommand::LoadAppearance, SchemeCommand::Save, SchemeCommand::Paste})
    EXPECT_TRUE(page->Control(c)->Enabled()) << static_cast<int>(c);
  std::string text;
  ASSERT_TRUE(platform::GetClipboardText(text));
  EXPECT_EQ(text, store->GetSchemeText());
}

// A click on a row and, at once, a click on "save" (or "load"): the commands follow the chosen
// scheme at once, not with the page's next second.
TEST_F(SchemesPage, AClickOnSaveRightAfterChoosingASchemeAsksTheQuestion) {
  WriteScheme("Ocean.SCHEME", 8, 1024000);
  WriteScheme("Sand.SCHEME", 8, 1024000);
  page->Press(SchemeCommand::Refresh);
  driver->Advance(1000);
  ASSERT_FALSE(page->Control(SchemeCommand::Save)->Enabled()) << "nothing chosen yet";
  tvirtualform* form = window.get();
  form->SetBounds(20, 20, 600, 420);  // room for the rows
  form->RefreshAll();
  const auto clickOn = [&](tvirtualcontrol* c, int dy = 0) {
    const platform::Rect r = c->FormRect();
    const platform::Rect at = form->Bounds();
    display.Click({at.left + r.left + 20, at.top + r.top + dy});
  };
  tvirtuallist* list = page->SchemeList();
  int y = 0;
  while (y < list->Height() && list->ItemAtPoint(0, y, false) != 1) ++y;
  clickOn(list, list->BorderWidth() + y + 2);
  ASSERT_EQ(list->ItemIndex(), 1) << "the click chose Sand";
  answers = {false};
  clickOn(page->Control(SchemeCommand::Save), 6);
  ASSERT_EQ(questions.size(), 1u) << "the click on save was lost";
  EXPECT_EQ(questions[0], "Replace Scheme:\r\nSand?");
  EXPECT_TRUE(page->Control(SchemeCommand::Load)->Enabled());
}

// After "load from..." the list shows the loaded scheme as chosen where it lists it, and no
// longer the one chosen before.
TEST_F(SchemesPage, LoadFromMovesTheHighlightToTheLoadedScheme) {
  WriteScheme("Ocean.SCHEME", 8, 1024000);
  WriteScheme("Sand.SCHEME", 12, 8192);
  testenv::TempDir elsewhere;
  std::string error;
  ASSERT_TRUE(store->SaveToFile(elsewhere / "shared.scheme", error)) << error;
  page->Press(SchemeCommand::Refresh);
  page->SchemeList()->SetItemIndex(0);

  platform::ScriptedDialogs dialogs;
  platform::ScopedDialogs use(dialogs);
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(Folder() + "Sand.SCHEME"));
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(elsewhere / "shared.scheme"));
  page->Press(SchemeCommand::LoadFrom);
  EXPECT_EQ(page->SchemeList()->ItemIndex(), 1) << "the loaded scheme of the list";
  page->Press(SchemeCommand::LoadFrom);
  EXPECT_EQ(page->SchemeList()->ItemIndex(), -1) << "a file the list does not show";
  EXPECT_FALSE(page->Control(SchemeCommand::Save)->Enabled());
  EXPECT_TRUE(errors.empty());
}

TEST_F(SchemesPage, TheSettingsPageHoldsItAsItsSchemesTab) {
  auto* tabs = NewControl<tvirtualpages>(window.get());
  ASSERT_NE(tabs, nullptr);
  tabs->Attach(window->RootPage(), ControlAlignment::Row);
  window->SetSettingsTabs(tabs);
  ScopedControlKind sysinfo{"SYSINFO", StandInKind<tvirtualpage>(true)};
  AddControl(window.get(), "optarium", "", "", "", ControlAlignment::Row);
  ASSERT_GE(tabs->PageCount(), 2);
  EXPECT_EQ(tabs->TabButton(1)->GetCaption(), "Sche&mes");
  auto* schemes = dynamic_cast<tvirtualschemes*>(tabs->PageAt(1));
  ASSERT_NE(schemes, nullptr);
  EXPECT_EQ(tabs->TabButton(1)->Behaviour().helpLine2,
            "Load/save all Program options, settings, appearances in single \"Scheme\" file");
}

}  // namespace
