// The program's side of the colour, folder and file dialogs: the filter texts and type names,
// FilterIndexOf, the custom colours file, the extension rules of the save dialog, the
// overwrite question, the folder rules and what the cursor dialog remembers.
#include <gtest/gtest.h>

#include "foundation/datafolders.h"
#include "foundation/hooks.h"
#include "foundation/misc.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "imaging/bitmap.h"
#include "toolkit/commondialogs.h"
#include "toolkit/hooks.h"
#include "toolkit_fixture.h"

namespace {

// Each test gets a fresh scripted dialog set: every dialog the code opens is recorded in
// dialogs.requests and answered from dialogs.script. An empty script, or a default-made entry,
// answers as a cancel.
class CommonDialogs : public ToolkitTest {
 protected:
  platform::ScriptedDialogs dialogs;
  // Declared after dialogs so it is built after it and torn down before it; the scripted set must
  // outlive the scope that installs it.
  platform::ScopedDialogs useDialogs{dialogs};
  std::string Path(const std::string& name) const { return home.path() + "/" + name; }
  // Three entries, numbered from 1: .ico is entry 1, .gif is entry 2, and entry 3 holds two
  // patterns.
  std::string GifFilter() const { return "Icon (*.ico)|*.ico|Graphics (*.gif)|*.gif|All Pictures|*.ico;*.gif|"; }
};

TEST_F(CommonDialogs, PictureFiltersAndTypeNames) {
  // The extension is written in lower case in both the description and the pattern whatever case
  // it is given in. The second call shows that an empty second separator drops the pattern.
  EXPECT_EQ(FilterEntry("gif", "|", "|"), "Graphics Interchange Format (*.gif)|*.gif|");
  EXPECT_EQ(FilterEntry("GIF", "\t", ""), "Graphics Interchange Format (*.gif)\t");
  struct Row {
    const char* extension;
    bool known;
    const char* name;
  } rows[] = {{"gif", true, "Graphics Interchange Format"}, {"TEP", true, "Text Picture"},
              {"ico", true, "Icon"},                          {"jpgt", true, "Optimised Transparent Jpeg"},
              {"xyz", false, ""},                             {"", false, ""}};
  for (const Row& r : rows) {
    // Starts as "?" so each row also proves the name is written, and is emptied for an unknown
    // extension. "TEP" shows the lookup ignores case.
    std::string name = "?";
    EXPECT_EQ(PictureTypeName(r.extension, name), r.known) << r.extension;
    EXPECT_EQ(name, r.name) << r.extension;
  }
  // Every listed type is loadable here, so all are offered, in the listed order.
  int32_t count = 0;
  EXPECT_EQ(PictureFilter(true, "|", "|", count),
            "Bitmap (*.bmp)|*.bmp|Windows Metafile (*.wmf)|*.wmf|Windows Enhanced Metafile (*.emf)|*.emf|"
            "Optimised Jpeg (*.jpg)|*.jpg|Optimised Transparent Jpeg (*.jpgt)|*.jpgt|Jpeg (*.jif)|*.jif|"
            "Graphics Interchange Format (*.gif)|*.gif|Icon (*.ico)|*.ico|Portable Pixelmap (*.ppm)|*.ppm|"
            "Portable Graymap (*.pgm)|*.pgm|Portable Bitmap (*.pbm)|*.pbm|X Bitmap (*.xbm)|*.xbm|"
            "Text Picture (*.tep)|*.tep|Animated Text Picture (*.atep)|*.atep|"
            "Optimised Multiformat Image (*.omi)|*.omi|Simple Animation (*.san)|*.san|"
            "Enhanced Animation (*.ean)|*.ean|Email Signature (*.htm)|*.htm|Email Signature (*.html)|*.html|"
            "All Pictures|*.bmp;*.wmf;*.emf;*.jpg;*.jpgt;*.jif;*.gif;*.ico;*.ppm;*.pgm;*.pbm;*.xbm;*.tep;*.atep;"
            "*.omi;*.san;*.ean;*.htm;*.html|All Files (*.*)|*.*|");
  // Nineteen picture types, plus "All Pictures" and "All Files". The call with false below leaves
  // out those two and counts 19.
  EXPECT_EQ(count, 21);
  EXPECT_EQ(PictureFilter(false, "\t", "", count).substr(0, 30), "Bitmap (*.bmp)\tWindows Metafil");
  EXPECT_EQ(count, 19);
  // The same types in the same order, one per line, each ending in CR LF, with no dots.
  EXPECT_EQ(PictureExtensions().substr(0, 15), "bmp\r\nwmf\r\nemf\r\n");
}

// Only an entry with a single pattern can match, so a.gif gives 2 and never the two-pattern entry
// 3. A file with no match still gets index 1, and the extension is taken only from the last path
// component.
TEST_F(CommonDialogs, FilterIndexOfFindsTheSinglePatternOfTheExtension) {
  int32_t count = 0;
  const std::string pictures = PictureFilter(true, "|", "|", count);
  struct Row {
    std::string file, filter;
    bool found;
    int32_t index;
  } rows[] = {
      {"/p/a.gif", GifFilter(), true, 2},
      {"/p/A.GIF", GifFilter(), true, 2},
      {"/p/a.ico", GifFilter(), true, 1},
      {"/p/a.xyz", GifFilter(), false, 1},
      {"/p.gif/a", GifFilter(), false, 1},  // a dotted folder names no extension
      {"/p/a.xyz", pictures, false, 1},     // not loadable: the first entry
  };
  for (const Row& r : rows) {
    // Starts at -1 so every row proves the index is written, also when nothing is found.
    int32_t index = -1;
    std::string extension;
    EXPECT_EQ(FilterIndexOf(r.file, r.filter, index, extension), r.found) << r.file;
    EXPECT_EQ(index, r.index) << r.file;
  }
}

// Each line of the file is "#RRGGBB". A colour is held with red in the low byte, so "#FF0000"
// loads as 0x0000FF. Lines the file lacks load as white.
TEST_F(CommonDialogs, CustomColoursFileHoldsSixteenLines) {
  const std::string file = CustomColorsFileName();
  ASSERT_TRUE(platform::CreateFolders(file.substr(0, file.rfind('/'))));
  ASSERT_EQ(platform::ReplaceFile(file, "#FF0000\r\n#00ff00\r\n#0000FF\r\n"), platform::FileStatus::Ok);
  platform::CustomColours colours{};
  std::string error;
  ASSERT_TRUE(LoadCustomColors(file, colours, error)) << error;
  EXPECT_EQ(colours[0], 0x0000FFu);
  EXPECT_EQ(colours[1], 0x00FF00u);
  EXPECT_EQ(colours[2], 0xFF0000u);
  for (size_t i = 3; i < 16; ++i) EXPECT_EQ(colours[i], 0xFFFFFFu);

  platform::Colour colour = 0x123456;
  // A cancelled dialog leaves the colour as it was, but the custom colours are still written back
  // to the file.
  EXPECT_FALSE(ColorDialog(colour)) << "cancelled";
  EXPECT_EQ(colour, 0x123456u);
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].custom[1], 0x00FF00u) << "the dialog starts from the file's colours";
  std::string saved;
  ASSERT_EQ(platform::ReadWholeFile(file, saved), platform::FileStatus::Ok);
  // Sixteen lines of 9 bytes each: "#", six hex digits and CR LF. The digits are upper case even
  // where the file had them in lower case.
  EXPECT_EQ(saved.size(), 16u * 9u);
  EXPECT_EQ(saved.substr(0, 18), "#FF0000\r\n#00FF00\r\n");

  dialogs.script.push_back(platform::ScriptedDialogs::ChosenColour(0x00AA00));
  EXPECT_TRUE(ColorDialog(colour));
  EXPECT_EQ(colour, 0x00AA00u);
  // A file that cannot be read returns false with a message and leaves white in colours[0], where
  // 0x0000FF had been loaded.
  EXPECT_FALSE(LoadCustomColors(Path("none.txt"), colours, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(colours[0], 0xFFFFFFu);
}

// In Save mode a typed name without an extension takes the extension of the chosen entry, written
// in upper case; a dot in a folder name does not count. A name that already has an extension keeps
// it, even one the filter lacks. An entry with several patterns adds nothing, and Open mode never
// changes the name.
TEST_F(CommonDialogs, SaveDialogGivesATypedNameTheChosenExtension) {
  struct Row {
    std::string typed;
    int32_t index;
    FileDialogMode mode;
    std::string result;
  } rows[] = {
      {"/p/photo", 2, FileDialogMode::Save, "/p/photo.GIF"},
      {"/p/photo.png", 2, FileDialogMode::Save, "/p/photo.png"},
      {"/p/my.folder/photo", 2, FileDialogMode::Save, "/p/my.folder/photo.GIF"},
      {"/p/photo", 3, FileDialogMode::Save, "/p/photo"},  // several patterns: none
      {"/p/noext", 2, FileDialogMode::Open, "/p/noext"},  // an opened file keeps its name
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    dialogs.script.push_back(platform::ScriptedDialogs::Chosen(r.typed, r.index));
    std::string name = "/start/old.txt";
    int32_t index = 1;
    ASSERT_TRUE(FileDialog("", true, false, r.mode, name, index, "Save", "", GifFilter()));
    EXPECT_EQ(name, r.result);
    EXPECT_EQ(index, r.index);
    const platform::FileDialogRequest& asked = dialogs.requests.back().file;
    // The dialog is offered the stem of the current name in Save mode and nothing in Open mode. It
    // starts in the current name's folder because the folder argument is empty.
    EXPECT_EQ(asked.fileName, r.mode == FileDialogMode::Save ? "old" : "");
    EXPECT_EQ(asked.initialFolder, "/start/");
    EXPECT_EQ(asked.fileMustExist, r.mode == FileDialogMode::Open);
  }
  // The script is empty, so this call is cancelled and must leave both the name and the index
  // untouched.
  std::string name = "/keep.txt";
  int32_t index = 2;
  EXPECT_FALSE(FileDialog("", true, false, FileDialogMode::Save, name, index, "Save", "/x/", GifFilter()));
  EXPECT_EQ(name, "/keep.txt");
  EXPECT_EQ(index, 2);
}

// The replace hook is asked only about the file that exists. Its "no" reopens the dialog, and the
// second name, which does not exist, is returned without a question: two dialogs and one question.
TEST_F(CommonDialogs, DecliningToReplaceOpensTheSaveDialogAgain) {
  const std::string existing = Path("taken.gif");
  ASSERT_EQ(platform::ReplaceFile(existing, "x"), platform::FileStatus::Ok);
  std::vector<std::string> asked;
  platform::ScopedHook replace(ToolkitHooksSlots().QueryReplace, [&](const std::string& file) {
    asked.push_back(file);
    return false;
  });
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(existing));
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(Path("free.gif")));
  std::string name;
  int32_t index = 1;
  ASSERT_TRUE(FileDialog("", true, true, FileDialogMode::Save, name, index, "Save", "", GifFilter()));
  EXPECT_EQ(name, Path("free.gif"));
  EXPECT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(asked, std::vector<std::string>{existing});
}

TEST_F(CommonDialogs, BrowseFolderStartsWithoutTheTrailingSeparatorExceptAtTheRoot) {
  int mainForm = 0;
  // Both hooks are set so the folder dialog finds a main form and an active form.
  platform::ScopedHook main(FoundationHooksSlots().MainForm,
                            [&] { return reinterpret_cast<tvirtualform*>(&mainForm); });
  platform::ScopedHook active(FoundationHooksSlots().ActiveForm, [&]() -> void* { return &mainForm; });
  const std::string folder = home.path() + "/";
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(home.path() + "/sub"));
  std::string chosen = folder;
  ASSERT_TRUE(BrowseFolder("", chosen));
  // The chosen folder comes back with a trailing "/". The dialog starts at the current folder
  // without one, and an empty title becomes "Select Folder".
  EXPECT_EQ(chosen, home.path() + "/sub/");
  EXPECT_EQ(dialogs.requests.back().start, home.path());
  EXPECT_EQ(dialogs.requests.back().title, "Select Folder");

  std::string root = "/";
  EXPECT_FALSE(BrowseFolder("Where", root));
  // The root keeps its separator, because "/" stripped of it would name nothing.
  EXPECT_EQ(dialogs.requests.back().start, "/");
  EXPECT_EQ(root, "/") << "cancelled: unchanged";
  std::string missing = Path("gone/");
  BrowseFolder("Where", missing);
  EXPECT_EQ(dialogs.requests.back().start, "") << "a folder that does not exist is not selected";
}

TEST_F(CommonDialogs, CursorDialogStartsAmongTheCursorsAndRemembersItsFolderAndFilter) {
  // The first run starts in the program's cursor folder at filter entry 4. A successful choice
  // stores its folder and filter index in the shared misc settings, and the next run starts from
  // those.
  dialogs.script.emplace_back();
  std::string none;
  EXPECT_FALSE(CursorFileDialog(none));
  const platform::FileDialogRequest& first = dialogs.requests.back().file;
  EXPECT_EQ(first.initialFolder, GetDataFolder("Files/Cursors/")) << "the program's own cursors lie there";
  EXPECT_EQ(first.filterIndex, 4) << "the entry that shows .ico, .cur and .ani files together";
  EXPECT_EQ(first.title, "Open");

  dialogs.script.push_back(platform::ScriptedDialogs::Chosen("/cursors/beam.cur", 2));
  std::string file;
  ASSERT_TRUE(CursorFileDialog(file));
  EXPECT_EQ(file, "/cursors/beam.cur");
  EXPECT_EQ(GetMisc()->CursorFolder(), "/cursors/");
  EXPECT_EQ(GetMisc()->CursorFilterIndex(), 2);
  dialogs.script.emplace_back();
  std::string again;
  EXPECT_FALSE(CursorFileDialog(again));
  EXPECT_EQ(dialogs.requests.back().file.initialFolder, "/cursors/");
  EXPECT_EQ(dialogs.requests.back().file.filterIndex, 2);
}

}  // namespace

namespace {

// The dialog starts at the current file's entry in PictureFilter: gif is the seventh type there
// (bmp, wmf, emf, jpg, jpgt, jif, gif), so index 7. An extension the list lacks falls back to
// entry 1.
TEST_F(CommonDialogs, OpenImageDialogStartsAtTheEntryOfTheCurrentFile) {
  TBitmap picture;
  std::string name = "/p/old.gif";
  EXPECT_FALSE(OpenImageDialog(&picture, "/p/", name)) << "cancelled";
  EXPECT_EQ(name, "/p/old.gif");
  EXPECT_EQ(dialogs.requests.back().file.filterIndex, 7);
  EXPECT_EQ(dialogs.requests.back().file.defaultExtension, "gif");
  EXPECT_EQ(dialogs.requests.back().file.title, "Open Image");
  name = "/p/old.abc";
  OpenImageDialog(&picture, "/p/", name);
  EXPECT_EQ(dialogs.requests.back().file.filterIndex, 1) << "not loadable: the first entry";
  // With no picture, the call returns false before any dialog opens, so the request count stays at
  // the two made above.
  EXPECT_FALSE(OpenImageDialog(nullptr, "/p/", name));
  EXPECT_EQ(dialogs.requests.size(), 2u) << "no dialog without a picture";
}

}  // namespace
