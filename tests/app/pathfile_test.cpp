// The folder and file setting buttons: their placeholders, the dialogs they open and what a
// choice or a cancel leaves, and their setting.
#include "app/pathfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pagekinds_fixture.h"
#include "translation/multilingual.h"

namespace {

using PathFileTest = PageKindsTest;

// The button shows its translated placeholder until a folder is chosen. The chosen folder becomes
// the value with a trailing slash, for example home/music turns into home/music/, and the caption
// shows the same text.
TEST_F(PathFileTest, ThePathButtonShowsItsPlaceholderAndTakesTheChosenFolder) {
  auto* path = Build<tvirtualpath>("path", "Folder");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetCaption(), TranslateTitle("< no folder specified >"));
  EXPECT_EQ(path->GetCursorKind(), 1);

  const std::string chosen = home.path() + "/music";
  std::filesystem::create_directories(chosen);
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(chosen));
  path->Click();
  EXPECT_EQ(path->Value(), chosen + "/");
  EXPECT_EQ(path->GetCaption(), chosen + "/");
  // The next picker starts where the value is; a cancel keeps the value.
  path->Click();
  // The second request asks for a folder and starts at the value without its trailing slash. With
  // the dialog script empty, that click counts as a cancel.
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[1].kind, platform::ScriptedDialogs::Request::Folder);
  EXPECT_EQ(dialogs.requests[1].start, chosen);
  EXPECT_EQ(path->Value(), chosen + "/");
}

TEST_F(PathFileTest, TheFileButtonOffersItsFilterOrEveryFile) {
  struct Case {
    const char* extra;
    std::string filter;
  } cases[] = {{"", TranslateTitle("all files") + " (*.*)|*.*"}, {"Sounds (*.wav)|*.wav|", "Sounds (*.wav)|*.wav|"}};
  const std::string file = home.path() + "/a.wav";
  WriteFile(file, "RIFF");
  for (const Case& c : cases) {
    // Requests are cleared for each case, so indexes 0 and 1 always refer to this button's two
    // clicks.
    dialogs.requests.clear();
    auto* button = Build<tvirtualfile>("file", "Sound", c.extra);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetCaption(), TranslateTitle("< no file name specified >"));
    dialogs.script.push_back(platform::ScriptedDialogs::Chosen(file));
    button->Click();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].file.filter, c.filter) << c.extra;
    EXPECT_TRUE(dialogs.requests[0].file.defaultExtension.empty());
    EXPECT_EQ(button->Value(), file);
    button->Click();  // cancelled
    EXPECT_EQ(button->Value(), file);
    // The next dialog opens in the folder part of the value, ending in a slash.
    EXPECT_EQ(dialogs.requests[1].file.initialFolder, home.path() + "/") << "starts at the value";
    delete button;
  }
}

// StorageEvent(1) writes the value to its setting index and StorageEvent(2) reads it back,
// replacing the value.
TEST_F(PathFileTest, BothKeepTheirValueInTheirSetting) {
  tvirtualstorage* store = GetStorage();
  auto* path = Build<tvirtualpath>("path", "", "", 530);
  auto* file = Build<tvirtualfile>("file", "", "", 531);
  ASSERT_TRUE(path && file);
  path->SetValue("/srv/a/");
  file->SetValue("/srv/a/b.txt");
  path->StorageEvent(1);
  file->StorageEvent(1);
  EXPECT_EQ(store->GetText(530), "/srv/a/");
  EXPECT_EQ(store->GetText(531), "/srv/a/b.txt");
  store->SetText(530, "/srv/c/");
  path->StorageEvent(2);
  EXPECT_EQ(path->Value(), "/srv/c/");
  EXPECT_FALSE(path->SetValue("/srv/c/")) << "an equal value is no change";

  // A button built without a setting index keeps its own value through both events.
  auto* unbound = Build<tvirtualpath>("path");
  unbound->SetValue("/x/");
  unbound->StorageEvent(1);
  unbound->StorageEvent(2);
  EXPECT_EQ(unbound->Value(), "/x/");
}

}  // namespace
