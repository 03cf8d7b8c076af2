// The file list page with a stand-in owner: the none row and the title-cased names, load and
// save through the owner, the replace question, save as with its name checks, and the
// selection kept in a setting.
#include "app/filelist.h"

#include <gtest/gtest.h>

#include "foundation/storage.h"
#include "page_fixture.h"
#include "platform/files.h"
#include "support/testlanguage.h"
#include "toolkit/list.h"

namespace {

class FileListPage : public PageTest {
 protected:
  testenv::TempDir folder;
  tvirtualfilelist* page = nullptr;
  // What the owner saw and gives.
  std::vector<std::pair<std::string, std::string>> loaded;  // file name, data
  std::string toSave = "saved data";
  bool ownerAgrees = true;

  void SetUp() override {
    PageTest::SetUp();
    page = Build<tvirtualfilelist>("filelist", "styles");
    ASSERT_NE(page, nullptr);
  }
  void Own() {
    page->Folder = folder.path();
    page->Extension = "sty";
    page->KindName = "Style";
    page->OnLoadFile = [this](tvirtualcontrol*, std::string& file, std::string& error, std::string& data) {
      loaded.emplace_back(file, data);
      error = "owner refused";
      return ownerAgrees;
    };
    page->OnSaveFile = [this](tvirtualcontrol*, std::string&, std::string& error, std::string& data) {
      data = toSave;
      error = "owner refused";
      return ownerAgrees;
    };
    page->Refresh();
  }
  void Write(const std::string& name, const std::string& data) {
    ASSERT_EQ(platform::ReplaceFile(folder / name, data), platform::FileStatus::Ok);
  }
  std::string Read(const std::string& name) {
    std::string data;
    platform::ReadWholeFile(folder / name, data);
    return data;
  }
};

// The initial "\\" and an empty folder alike: an empty one must not become the root.
TEST_F(FileListPage, WithoutAFolderOnlyTheNoneRowAndRefreshAreThere) {
  for (const char* none : {"\\", ""}) {
    page->Folder = none;
    page->OnSaveFile = [](tvirtualcontrol*, std::string&, std::string&, std::string&) { return true; };
    page->Refresh();
    driver->Advance(1000);
    EXPECT_EQ(page->FileList()->GetAllText(), "(None)\r\n") << none;
    EXPECT_EQ(page->SelectedFile(), "");
    for (FileListCommand c : {FileListCommand::SaveAs, FileListCommand::Save, FileListCommand::Load, FileListCommand::Folder})
      EXPECT_FALSE(page->Control(c)->Enabled()) << static_cast<int>(c) << " " << none;
    EXPECT_TRUE(page->Control(FileListCommand::Refresh)->Enabled());
  }
}

TEST_F(FileListPage, LoadHandsTheOwnerTheFileOrNothingForTheNoneRow) {
  Write("dark night.sty", "dark");
  Write("Bright.STY", "bright");
  Write("other.txt", "not listed");
  Own();
  EXPECT_EQ(page->FileList()->GetAllText(), "(None)\r\nBright\r\nDark Night\r\n");

  page->Press(FileListCommand::Load);  // row 0
  page->SelectIndex(2);
  page->Press(FileListCommand::Load);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0], std::make_pair(std::string(), std::string()));
  EXPECT_EQ(loaded[1].first, folder.path() + "/Dark Night.sty");
  EXPECT_EQ(loaded[1].second, "dark") << "the title-cased row still finds its file";
  EXPECT_TRUE(errors.empty());

  ownerAgrees = false;
  page->Press(FileListCommand::Load);
  EXPECT_EQ(errors, (std::vector<std::string>{"owner refused"}));
}

TEST_F(FileListPage, SaveAsksBeforeReplacingAndADeclinedQuestionSavesNothing) {
  Write("dark.sty", "old");
  Own();
  page->SelectName("DARK.sty");
  ASSERT_EQ(page->FileList()->ItemIndex(), 1);
  answers = {false};
  page->Press(FileListCommand::Save);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Replace Style:\r\nDark?");
  EXPECT_EQ(Read("dark.sty"), "old");

  answers = {true};
  page->Press(FileListCommand::Save);
  EXPECT_EQ(Read("dark.sty"), "saved data") << "the file as it is spelled on disk";
  EXPECT_EQ(platform::ListFolder(folder.path(), "*", platform::ListKind::Files).size(), 1u) << "no second copy";
  EXPECT_TRUE(errors.empty());
}

// Without a kind of its own the replace question is one whole question where the language has
// it: the name takes the place of "*" on a line of its own, and the marks stand as the language
// sets them. A language file made before it asks the caption's word and the name, as English.
TEST_F(FileListPage, TheReplaceQuestionIsOneWholeQuestionAndFallsBackToTheJoinedWords) {
  Write("dark.sty", "old");
  Own();
  page->KindName.clear();
  page->SelectName("dark.sty");
  const struct {
    const char* name;
    testlanguage::Pairs table;
    std::string asked;
  } cases[] = {
      {"Spanish, with the question",
       {{"replace", "reemplazar"}, {"Replace the file: *?", "\xBFReemplazar el archivo: *?"}},
       "\xBFReemplazar el archivo:\r\nDark?"},
      {"French, with its own blanks", {{"Replace the file: *?", "Remplacer le fichier : * ?"}},
       "Remplacer le fichier :\r\nDark ?"},
      {"Spanish, made before the question", {{"replace", "reemplazar"}}, "Reemplazar:\r\nDark?"},
      {"English", {}, "Replace:\r\nDark?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testlanguage::Speak(c.table));
    questions.clear();
    answers = {false};
    page->Press(FileListCommand::Save);
    EXPECT_EQ(questions, std::vector<std::string>{c.asked});
  }
  EXPECT_EQ(Read("dark.sty"), "old");
}

TEST_F(FileListPage, SaveAsAsksAgainForABadNameAndListsTheNewFile) {
  Own();
  typed = {"   ", "v1.2 final.sty"};
  page->Press(FileListCommand::SaveAs);
  EXPECT_EQ(errors, (std::vector<std::string>{"Bad file name"}));
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].caption, "Save As");
  EXPECT_EQ(prompts[0].label, "Style Name");
  EXPECT_EQ(prompts[0].ok, "&Save");
  EXPECT_EQ(Read("v1.2 final.sty"), "saved data") << "only the page's own extension is taken off";
  EXPECT_EQ(page->SelectedName(), "V1.2 Final.sty");

  // An existing name is replaced only when the user agrees.
  toSave = "second";
  typed = {"V1.2 FINAL"};
  answers = {false};
  page->Press(FileListCommand::SaveAs);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(Read("v1.2 final.sty"), "saved data");

  page->KindName.clear();
  typed.clear();
  page->Press(FileListCommand::SaveAs);  // cancelled: nothing shown
  EXPECT_EQ(prompts.back().label, "File Name");
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(FileListPage, TheStoredSelectionComesBackOrFallsToTheNoneRow) {
  Write("kept.sty", "k");
  Write("gone.sty", "g");
  Own();
  tvirtualstorage* store = GetStorage();
  ASSERT_NE(store, nullptr);
  const int32_t index = 2400;
  store->Define(index, SettingText);
  page->SetSettingsIndex(index);
  page->SelectName("kept");
  page->StorageEvent(StorageEventSave);
  EXPECT_EQ(store->GetText(index), "Kept.sty");
  page->SelectIndex(0);
  page->StorageEvent(StorageEventLoad);
  EXPECT_EQ(page->SelectedName(), "Kept.sty");

  store->SetText(index, "gone.sty");
  ASSERT_TRUE(platform::DeleteFile(folder / "gone.sty"));
  page->Refresh();
  page->StorageEvent(StorageEventLoad);
  EXPECT_EQ(page->FileList()->ItemIndex(), 0);
}

}  // namespace
