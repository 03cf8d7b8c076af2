// The picture browser: which files it lists, the support-folder rule, selection with and
// without reload, previews of sound, broken and oversized files, the stored selection, and
// the labels.
#include "app/animationviewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/datafolders.h"
#include "imaging/dispatch.h"
#include "pagekinds_fixture.h"
#include "platform/cursorfile_fixtures.h"
#include "toolkit/button.h"
#include "toolkit/list.h"
#include "toolkit/widgets.h"
#include "translation/multilingual.h"

namespace {

// Each test starts with a pictures folder holding a subfolder named sub.gif, six one-byte files
// and c.bmp, a real 6 × 4 bitmap; only c.bmp can be previewed.
class AnimationViewerTest : public PageKindsTest {
 protected:
  std::string folder;

  void SetUp() override {
    PageKindsTest::SetUp();
    folder = home.path() + "/pictures/";
    std::filesystem::create_directories(folder + "sub.gif");  // a folder is never listed
    for (const char* name : {"b.GIF", "a.ico", "notes.txt", "readme", "longname1.gif", "z.wav"})
      WriteFile(folder + name, "x");
    WriteFile(folder + "c.bmp", platform::EncodeBmp(TwoColours(6, 4)));
  }
  // Built through the factory with the caption "Pictures"; a test passes a settings index to bind
  // a setting.
  tvirtualanimationviewer* Viewer(int32_t settingsIndex = -1) {
    return Build<tvirtualanimationviewer>("animationviewer", "Pictures", "", settingsIndex);
  }
  static std::vector<std::string> Rows(tvirtualanimationviewer* v) {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < v->PictureList()->ItemCount(); ++i) {
      std::string text;
      v->PictureList()->GetItemText(i, text);
      rows.push_back(text);
    }
    return rows;
  }
  // 0 × 0 when the preview has no picture, else the size of one cell of it.
  static platform::Size PreviewSize(tvirtualanimationviewer* v) {
    tvirtualbutton* preview = v->Preview();
    if (!preview->HasGlyph()) return {0, 0};
    return {preview->Glyph()->Info().CellWidth, preview->Glyph()->Info().CellHeight};
  }
};

// Only files that pass every filter are listed, after the "(none)" row. The text, extension-less
// and wave files and the folder never appear, and a limit of 8 drops longname1.gif. Masks are
// ";"-separated and match in any case, and OnAcceptName may refuse names. Each listing records its
// mask and selects row 0.
TEST_F(AnimationViewerTest, ListsTheWritablePictureFilesSortedAfterTheNoneRowUnderEachFilter) {
  const std::string none = "(" + TranslateTitle("none") + ")";
  struct Case {
    const char* what;
    int32_t maxNameLength;
    const char* mask;
    bool refuseIcons;
    std::vector<std::string> rows;
  } cases[] = {
      {"everything", 2147483647, "", false, {none, "a.ico", "b.GIF", "c.bmp", "longname1.gif"}},
      {"names of 8 at most", 8, "", false, {none, "a.ico", "b.GIF", "c.bmp"}},
      {"a mask list, any case", 2147483647, "*.GIF;c*", false, {none, "b.GIF", "c.bmp", "longname1.gif"}},
      {"the page's own filter", 2147483647, "", true, {none, "b.GIF", "c.bmp", "longname1.gif"}},
  };
  for (const Case& c : cases) {
    tvirtualanimationviewer* v = Viewer();
    ASSERT_NE(v, nullptr);
    v->MaxNameLength = c.maxNameLength;
    v->NameMask = c.mask;
    if (c.refuseIcons)
      v->OnAcceptName = [](tvirtualanimationviewer*, const std::string& name) { return name.find(".ico") == std::string::npos; };
    v->SetFolder(folder);
    EXPECT_EQ(Rows(v), c.rows) << c.what;
    EXPECT_EQ(v->ListedMask, c.mask) << c.what;
    EXPECT_EQ(v->PictureList()->ItemIndex(), 0) << c.what;
    delete v;
  }
}

// SetFolder with an unchanged folder and mask keeps the old list, so d.gif appears only when the
// new mask rebuilds it; refresh rebuilds to the same four rows.
TEST_F(AnimationViewerTest, TheSameFolderAndMaskDoNotRebuildButANewMaskDoes) {
  tvirtualanimationviewer* v = Viewer();
  v->SetFolder(home.path() + "/pictures");  // the separator is added
  EXPECT_EQ(v->Folder(), folder);
  WriteFile(folder + "d.gif", "x");
  v->SetFolder(folder);
  EXPECT_EQ(Rows(v).size(), 5u) << "nothing changed, so the list stands";
  v->NameMask = "*.gif";
  v->SetFolder(folder);
  EXPECT_EQ(Rows(v).size(), 4u) << "(None), b.GIF, d.gif, longname1.gif";
  v->TitleLink("refresh")->Click();
  EXPECT_EQ(Rows(v).size(), 4u);
}

// With SupportFoldersOnly, a folder that is not a support folder is replaced by the animations
// folder. The pictures folder is accepted in any letter case, and the cursors link creates its
// folder.
TEST_F(AnimationViewerTest, WithSupportFoldersOnlyEveryOtherFolderShowsTheAnimations) {
  tvirtualanimationviewer* v = Viewer();
  v->SupportFoldersOnly = true;
  v->SetFolder(folder);
  EXPECT_EQ(v->Folder(), AnimationsSupportFolder());
  // Letter case does not matter to the rule.
  std::string pictures = PicturesSupportFolder();
  const size_t at = pictures.rfind("Pictures");
  ASSERT_NE(at, std::string::npos);
  pictures.replace(at, 8, "PICTURES");
  v->SetFolder(pictures);
  EXPECT_EQ(v->Folder(), pictures);
  v->TitleLink("cursors")->Click();
  EXPECT_EQ(v->Folder(), CursorsSupportFolder());
  EXPECT_TRUE(std::filesystem::is_directory(CursorsSupportFolder()));
}

TEST_F(AnimationViewerTest, TheCursorsLinkListsAndPreviewsIconsAndCursorsAnimatedOnesIncluded) {
  const auto solid = [](int side, uint16_t type) {
    return cursortest::StaticCursor(side, side, {0, 0}, [](int, int) { return 0x00FF00u; }, [](int, int) { return false; }, type);
  };
  // An icon of two images, the smaller first.
  const std::string small = solid(16, 1), large = solid(32, 1);
  std::string icon;
  // An icon file is a 6-byte header (0, type 1, two images), one 16-byte entry per image, then the
  // images. Each one-image cursor from StaticCursor has its entry at byte 6 and its image from
  // byte 22. The first 8 entry bytes are copied, and the size and offset are written anew. The
  // small image starts at 6 + 2 × 16 = 38, the large one right after it.
  cursortest::Le16(icon, 0), cursortest::Le16(icon, 1), cursortest::Le16(icon, 2);
  uint32_t offset = 6 + 2 * 16;
  for (const std::string* f : {&small, &large}) {
    icon += f->substr(6, 8);
    cursortest::Le32(icon, uint32_t(f->size() - 22));
    cursortest::Le32(icon, offset);
    offset += uint32_t(f->size() - 22);
  }
  icon += small.substr(22) + large.substr(22);
  const std::string cursors = CursorsSupportFolder();
  WriteFile(cursors + "Busy.ani", cursortest::Animation({solid(8, 2), solid(12, 2)}, {}, 15));
  WriteFile(cursors + "Arrow.cur", solid(8, 2));
  WriteFile(cursors + "Two.ico", icon);
  WriteFile(cursors + "Readme.txt", "x");

  tvirtualanimationviewer* v = Viewer();
  v->TitleLink("cursors")->Click();
  // Only the .cur, .ani and .ico files are listed; Readme.txt is not.
  EXPECT_EQ(Rows(v), (std::vector<std::string>{"(" + TranslateTitle("none") + ")", "Arrow.cur", "Busy.ani", "Two.ico"}));
  const struct {
    const char* name;
    platform::Size cell;
    int32_t cells;
  } shown[] = {{"Arrow.cur", {8, 8}, 1}, {"Busy.ani", {12, 12}, 2}, {"Two.ico", {16, 16}, 1}};
  // The animated cursor previews as two 12 × 12 cells from its 8 and 12 frames, the two-image icon
  // as one 16 × 16 cell.
  for (const auto& s : shown) {
    v->SelectName(s.name, false);
    EXPECT_EQ(PreviewSize(v), s.cell) << s.name;
    ASSERT_TRUE(v->Preview()->HasGlyph()) << s.name;
    EXPECT_EQ(v->Preview()->Glyph()->Info().CellCount, s.cells) << s.name;
  }
}

TEST_F(AnimationViewerTest, SelectingShowsThePictureAndReselectingReloadsItOnlyWhenAsked) {
  tvirtualanimationviewer* v = Viewer();
  int changes = 0;
  v->OnPictureChanged = [&](tvirtualcontrol*) { ++changes; };
  v->SetFolder(folder);
  EXPECT_FALSE(v->Preview()->HasGlyph());
  // Names match in any case, and the list's own spelling is kept: "C.BMP" selects c.bmp.
  v->SelectName("C.BMP", false);
  EXPECT_EQ(v->SelectedName(), "c.bmp");
  EXPECT_EQ(v->SelectedPath(), folder + "c.bmp");
  EXPECT_EQ(PreviewSize(v), (platform::Size{6, 4}));
  EXPECT_EQ(changes, 1);

  WriteFile(folder + "c.bmp", platform::EncodeBmp(TwoColours(3, 2)));
  // An unchanged name without reload keeps the old preview. So the rewritten 3 × 2 file shows only
  // after a reload by full path, and only real changes call OnPictureChanged.
  v->SelectName("c.bmp", false);
  EXPECT_EQ(PreviewSize(v), (platform::Size{6, 4})) << "the same name without reload changes nothing";
  v->SelectName(folder + "c.bmp", true);
  EXPECT_EQ(PreviewSize(v), (platform::Size{3, 2}));
  EXPECT_EQ(changes, 2);

  // An empty or unknown name selects row 0, (none), and clears the preview.
  v->SelectName("", false);
  EXPECT_EQ(v->PictureList()->ItemIndex(), 0);
  EXPECT_FALSE(v->Preview()->HasGlyph());
  v->SelectName("missing.gif", false);
  EXPECT_EQ(v->PictureList()->ItemIndex(), 0);
}

TEST_F(AnimationViewerTest, BrokenAndOversizedFilesShowAnEmptyPreview) {
  WriteFile(folder + "broken.gif", "GIF89a\xFF\xFF\xFF\xFF" + std::string(40, '\x01'));
  // Past the pictures' data limit; sparse, so the test writes nothing of it.
  std::ofstream(folder + "huge.bmp", std::ios::binary) << "BM";
  std::filesystem::resize_file(folder + "huge.bmp", imaging::kMaxPictureData + 1);
  tvirtualanimationviewer* v = Viewer();
  v->SetFolder(folder);
  // c.bmp is shown before each, so an empty preview proves the bad file cleared it; the one-byte
  // a.ico counts as broken too. The name stays selected though nothing shows.
  for (const char* name : {"broken.gif", "huge.bmp", "a.ico"}) {
    v->SelectName("c.bmp", false);
    ASSERT_TRUE(v->Preview()->HasGlyph());
    v->SelectName(name, false);
    EXPECT_EQ(v->SelectedName(), name);
    EXPECT_FALSE(v->Preview()->HasGlyph()) << name;
  }
}

// Selecting writes the shown path to the bound setting. A second viewer, reading a path with "\"
// separators, splits it into folder and name and previews the file.
TEST_F(AnimationViewerTest, TheBoundSettingKeepsTheSelectedPathAndBringsItBack) {
  tvirtualstorage* store = GetStorage();
  tvirtualanimationviewer* v = Viewer(520);
  ASSERT_NE(v, nullptr);
  v->SetFolder(folder);
  v->SelectName("c.bmp", false);
  EXPECT_EQ(store->GetText(520), folder + "c.bmp") << "stored as it is shown";
  v->SelectName("b.GIF", false);
  v->StorageEvent(1);
  EXPECT_EQ(store->GetText(520), folder + "b.GIF");

  // A setting written with "\" separators finds the same file.
  tvirtualanimationviewer* other = Viewer(521);
  std::string stored = folder + "c.bmp";
  std::replace(stored.begin(), stored.end(), '/', '\\');
  store->SetText(521, stored);
  other->StorageEvent(2);
  EXPECT_EQ(other->Folder(), folder);
  EXPECT_EQ(other->SelectedName(), "c.bmp");
  EXPECT_EQ(PreviewSize(other), (platform::Size{6, 4}));
}

// The browser opens on the first of its folders, listed, with its folder commands offered,
// and its heading names the support folder it lists; any other folder goes by the browser's
// own caption. A stored empty choice leaves it where it opened.
TEST_F(AnimationViewerTest, OpensOnItsFirstFolderAndItsHeadingNamesWhatItLists) {
  std::filesystem::create_directories(AnimationsSupportFolder());
  WriteFile(AnimationsSupportFolder() + "spin.gif", "x");
  auto* v = Build<tvirtualanimationviewer>("animationviewer", "Gallery", "", 520);
  ASSERT_NE(v, nullptr);
  v->StorageEvent(2);
  EXPECT_EQ(v->Folder(), AnimationsSupportFolder());
  EXPECT_EQ(Rows(v), (std::vector<std::string>{"(" + TranslateTitle("none") + ")", "spin.gif"}));
  EXPECT_TRUE(v->TitleLink("refresh")->Enabled());
  EXPECT_TRUE(v->TitleLink("folder")->Enabled());
  EXPECT_EQ(v->Heading()->GetCaption(), TranslateTitle("animations"));
  const struct {
    const char* link;
    std::string folder;
  } steps[] = {{"cursors", CursorsSupportFolder()}, {"pictures", PicturesSupportFolder()},
               {"animations", AnimationsSupportFolder()}};
  // Each support-folder link moves there and names it in the heading. Another folder shows the
  // viewer's caption, and a viewer without one shows the "images" title.
  for (const auto& s : steps) {
    v->TitleLink(s.link)->Click();
    EXPECT_EQ(v->Folder(), s.folder);
    EXPECT_EQ(v->Heading()->GetCaption(), TranslateTitle(s.link));
  }
  v->SetFolder(folder);
  EXPECT_EQ(v->Heading()->GetCaption(), "Gallery");
  auto* untitled = Build<tvirtualanimationviewer>("animationviewer");
  untitled->SetFolder(folder);
  EXPECT_EQ(untitled->Heading()->GetCaption(), TranslateTitle("images"));
}

// A fresh home leaves the animations folder empty while the pictures and cursors folders hold
// files: the browser opens on the first of its folders that lists something, and on the
// animations folder when none does.
TEST_F(AnimationViewerTest, OpensOnTheFirstOfItsFoldersThatListsSomething) {
  const std::string animations = AnimationsSupportFolder(), pictures = PicturesSupportFolder(),
                    cursors = CursorsSupportFolder();
  const struct {
    const char* what;
    std::vector<std::string> files;
    std::string opens;
    const char* heading;
  } cases[] = {
      {"every folder holds pictures", {animations + "spin.gif", pictures + "cat.bmp"}, animations, "animations"},
      {"a fresh home", {pictures + "cat.bmp", cursors + "Arrow.cur"}, pictures, "pictures"},
      {"only cursors, the animations a text", {animations + "readme.txt", cursors + "Arrow.cur"}, cursors, "cursors"},
      {"nothing anywhere", {}, animations, "animations"},
  };
  // Every case starts from empty support folders. The viewer opens on the first of animations,
  // pictures and cursors that lists a picture, readme.txt not counting. It creates that folder if
  // missing and lists (none) plus one file, or just (none).
  for (const auto& c : cases) {
    for (const std::string& f : {animations, pictures, cursors}) std::filesystem::remove_all(f);
    for (const std::string& file : c.files) {
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      WriteFile(file, "x");
    }
    tvirtualanimationviewer* v = Viewer();
    ASSERT_NE(v, nullptr) << c.what;
    EXPECT_EQ(v->Folder(), c.opens) << c.what;
    EXPECT_EQ(v->Heading()->GetCaption(), TranslateTitle(c.heading)) << c.what;
    EXPECT_EQ(v->PictureList()->ItemCount(), c.files.empty() ? 1 : 2) << c.what;
    EXPECT_TRUE(std::filesystem::is_directory(c.opens)) << c.what;
    delete v;
  }
}

TEST_F(AnimationViewerTest, LabelsLinksAndTheFolderPicker) {
  tvirtualanimationviewer* v = Viewer();
  EXPECT_FALSE(v->FolderLink()->Visible());
  v->ShowIndex = true;
  v->SetFolder(folder);
  v->UpdateLinks();
  EXPECT_TRUE(v->TitleLink("refresh")->Enabled());
  v->SelectName("c.bmp", false);
  // With ShowIndex the name label carries the row number: (none) 0, a.ico 1, b.GIF 2, c.bmp 3.
  EXPECT_EQ(v->NameLink()->GetCaption(), v->FilesLabel + " - 3. c.bmp");
  EXPECT_EQ(v->FolderLink()->GetCaption(), v->FolderLabel + ": " + folder);

  const std::string other = home.path() + "/other";
  std::filesystem::create_directories(other);
  WriteFile(other + "/x.gif", "x");
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(other));
  v->Command(v->FolderLink());
  ASSERT_EQ(dialogs.requests.size(), 1u);
  // The picker gets the folder without its trailing separator; the chosen folder gets one, and its
  // list has (none) and x.gif. A cancelled picker, with the script empty, keeps the folder.
  EXPECT_EQ(dialogs.requests[0].start + "/", folder) << "the picker starts at the current folder";
  EXPECT_EQ(v->Folder(), other + "/");
  EXPECT_EQ(Rows(v).size(), 2u);
  v->Command(v->FolderLink());  // cancelled
  EXPECT_EQ(v->Folder(), other + "/");
}

// Every switch of folder shows the new folder's rows: from many pictures, one of them shown,
// to a few animations, and between two folders of as many files (the pictures and cursors of
// a fresh home hold seven each). What the window shows is what a whole repaint of it shows,
// with no row, scroll bar or picture left behind.
TEST_F(AnimationViewerTest, SwitchingFoldersLeavesNoOldPaintBehind) {
  const std::string pictures = PicturesSupportFolder(), animations = AnimationsSupportFolder(),
                    cursors = CursorsSupportFolder();
  for (const std::string& f : {pictures, animations, cursors}) std::filesystem::create_directories(f);
  for (int i = 0; i < 40; ++i) WriteFile(pictures + "p" + std::to_string(10 + i) + ".bmp", platform::EncodeBmp(TwoColours(30, 20)));
  for (int i = 0; i < 3; ++i) WriteFile(animations + "a" + std::to_string(i) + ".bmp", platform::EncodeBmp(TwoColours(8, 8)));
  for (int i = 0; i < 40; ++i) WriteFile(cursors + "c" + std::to_string(10 + i) + ".cur", "x");
  tvirtualanimationviewer* v = Viewer();
  ASSERT_NE(v, nullptr);
  v->Placement().fill = 1;
  form->RefreshAll();
  const auto click = [&](tvirtualcontrol* c) {
    const platform::Rect& r = c->VisibleRect();
    // Clicks the middle of the control's visible rectangle.
    display.Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  const struct {
    const char* link;
    std::string folder;
    int32_t select;  // the row shown before the next switch; -1 none
  } steps[] = {{"pictures", pictures, 5}, {"animations", animations, -1}, {"cursors", cursors, -1},
               {"pictures", pictures, -1}, {"cursors", cursors, -1}};
  for (const auto& s : steps) {
    click(v->TitleLink(s.link));
    ASSERT_EQ(v->Folder(), s.folder) << s.link;
    display.MouseMove({form->Bounds().right + 50, 10});
    // shown is copied before the whole repaint; any pixel where it differs from the repainted form
    // is one the switch left stale.
    const platform::Bitmap24 shown = Shown(*form);
    form->RefreshAll();
    const platform::Bitmap24& whole = Shown(*form);
    int differ = 0;
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x) differ += shown.Pixel(x, y) != whole.Pixel(x, y);
    EXPECT_EQ(differ, 0) << "pixels the switch to " << s.link << " left as they were";
    // On a difference, both captures are written as PNG files for a look.
    if (differ) platform::WritePng(shown, "switch-shown.png"), platform::WritePng(whole, "switch-whole.png");
    // A picture shown on row 5, with the scroll bar the forty pictures need, must be gone after
    // the next switch.
    if (s.select >= 0) {
      ASSERT_TRUE(v->PictureList()->ScrollBar()->Visible());
      v->PictureList()->SetItemIndex(s.select);
      ASSERT_TRUE(v->Preview()->HasGlyph());
    }
  }
}

}  // namespace
