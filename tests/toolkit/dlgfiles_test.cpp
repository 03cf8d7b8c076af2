// The file chooser over a temporary folder, and the open, save and colour windows run
// headless with typed input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "form_fixture.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "support/testlanguage.h"
#include "toolkit/baselist.h"
#include "toolkit/dlg.h"
#include "toolkit/dlgfiles.h"
#include "toolkit/edit.h"
#include "translation/multilingual.h"

namespace {

// Runs the step inside the nested loop of the window under test.
struct Later : platform::MessageTarget {
  // The step is set before each Post; if it is left empty, a delivered message does nothing.
  std::function<void()> step;
  // This is called when the posted message is delivered. That only happens once the window under
  // test is running its own message loop, so the step sees that window as the active one.
  intptr_t HandleMessage(const platform::Message&) override {
    if (step) step();
    return 0;
  }
  // RunFileWindow and RunColourWindow block inside their own loop, so the post must come before
  // those calls for the step to run inside that loop.
  void Post() { platform::Post(Id(), platform::WM_USER, 0); }
};

// Each test gets a fresh temporary folder laid out by SetUp. The shared later target is given a
// step and posted just before a window runs.
class FileChooser : public FormTest {
 protected:
  testenv::TempDir dir;
  std::string root;
  Later later;

  // The tree holds two folders (one with a dot in its name), two GIF files whose names differ in
  // case, a text file, a file whose name starts with a dot, a file one level down, and one name
  // the code page cannot show.
  void SetUp() override {
    FormTest::SetUp();
    SetDialogFontsReady(true);
    // Folder() reports folders with a trailing slash, so root is kept in that form and can be
    // compared directly.
    root = dir.path() + "/";
    std::filesystem::create_directories(root + "v1.2");
    std::filesystem::create_directories(root + "Pictures");
    // Each file gets one byte. B.GIF tests case-blind filter matching, and .hidden.gif never
    // appears in any listing below.
    for (const char* name : {"a.gif", "B.GIF", "notes.txt", ".hidden.gif", "v1.2/inner.gif"})
      std::ofstream(root + name) << "x";
    // A name the code page cannot hold (Cyrillic).
    std::ofstream(root + "\xd0\xb4\xd0\xb0.gif") << "x";
  }
  void TearDown() override {
    // This undoes the flag set in SetUp, so later tests in the process start without it.
    SetDialogFontsReady(false);
    FormTest::TearDown();
  }

  // Each entry is turned into the text its row shows: folders in brackets and unshowable
  // characters as question marks, as the expectations spell them.
  std::vector<std::string> Rows(const tfilebrowser& b) {
    std::vector<std::string> rows;
    for (const auto& e : b.Entries()) rows.push_back(tfilebrowser::RowText(e));
    return rows;
  }
};

// The filter string is pipe-separated pairs of description and pattern, ending with a separator.
// The filter index counts from 1, so 2 selects the text filter and 9 is clamped to the third and
// last filter.
TEST_F(FileChooser, ListsFoldersFirstAndFilesThroughTheFilter) {
  tfilebrowser b;
  b.SetFilter("GIF (*.gif)|*.gif|Text (*.txt)|*.txt|All|*.*|");
  ASSERT_EQ(b.Filters().size(), 3u);
  // The folder is passed without a trailing slash, and Folder() then reports it with one.
  ASSERT_TRUE(b.SetFolder(dir.path()));
  EXPECT_EQ(b.Folder(), root);
  // Folders come first and files follow; a sorts before B regardless of case. The file with the
  // dot-started name and notes.txt are left out under the GIF filter.
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"[Pictures]", "[v1.2]", "??.gif", "a.gif", "B.GIF"}));
  b.SetFilterIndex(2);
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"[Pictures]", "[v1.2]", "notes.txt"}));
  b.SetFilterIndex(9);
  EXPECT_EQ(b.FilterIndex(), 3) << "clamped to the filters";
  // A missing folder returns false and keeps the current folder and its listing.
  EXPECT_FALSE(b.SetFolder(root + "missing"));
  EXPECT_EQ(b.Folder(), root);
}

// Accept turns typed text into one of three outcomes: navigating, choosing a path, or refusing
// with a reason. The save or open request supplies the rules.
TEST_F(FileChooser, TypedNamesOpenFoldersOrChooseFilesByTheRules) {
  tfilebrowser b;
  b.SetFilter("GIF (*.gif)|*.gif|");
  ASSERT_TRUE(b.SetFolder(root));
  FileWindowRequest save;
  save.save = true;
  save.defaultExtension = "gif";
  FileWindowRequest open;
  open.fileMustExist = true;
  struct Case {
    const char* name;
    const char* typed;
    const FileWindowRequest* rules;
    tfilebrowser::Outcome want;
    std::string path;
  };
  using O = tfilebrowser::Outcome;
  // Take the backslash case as an example. The backslash becomes a slash, the Pictures folder
  // exists, and new has no extension, so the default gif is added, giving root +
  // "Pictures/new.gif".
  const Case cases[] = {
      {"typed extension kept", "picture.png", &save, O::Chosen, root + "picture.png"},
      {"default extension added", "picture", &save, O::Chosen, root + "picture.gif"},
      {"backslash separators", "Pictures\\new", &save, O::Chosen, root + "Pictures/new.gif"},
      {"missing folder refused", "nowhere/new", &save, O::Refused, ""},
      {"missing file refused when it must exist", "gone.gif", &open, O::Refused, ""},
      {"existing file", "a.gif", &open, O::Chosen, root + "a.gif"},
      {"empty name", "  ", &open, O::Refused, ""},
  };
  // path and reason are fresh for each case, so an expected empty path checks that a refusal
  // writes nothing into it.
  for (const Case& c : cases) {
    std::string path, reason;
    EXPECT_EQ(b.Accept(c.typed, *c.rules, path, reason), c.want) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
    if (c.want == O::Refused) {
      EXPECT_FALSE(reason.empty()) << c.name;
    }
  }
  std::string path, reason;
  // Without this rule, v1.2 would read as a name with extension 2. Because it is an existing
  // folder, it is opened rather than saved to.
  EXPECT_EQ(b.Accept("v1.2", save, path, reason), O::Navigated) << "a dotted folder name opens";
  EXPECT_EQ(b.Folder(), root + "v1.2/");
  // Inside the folder the browser lists only inner.gif, with no parent row.
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"inner.gif"}));
  EXPECT_EQ(b.Accept("..", save, path, reason), O::Navigated);
  EXPECT_EQ(b.Folder(), root);
  // The name the code page cannot show keeps the bytes it is spelled with, and the path opens.
  EXPECT_EQ(b.Accept("??.gif", open, path, reason), O::Chosen);
  // The chosen path carries the native bytes rather than the typed question marks, which is why
  // reading it succeeds.
  EXPECT_EQ(path, root + "\xd0\xb4\xd0\xb0.gif");
  std::string content;
  EXPECT_EQ(platform::ReadWholeFile(path, content), platform::FileStatus::Ok);
}

TEST_F(FileChooser, NamesTheCodePageCannotShowKeepTheirOwnBytes) {
  const std::string folder = "\xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0";  // shown "?????"
  std::filesystem::create_directories(root + folder);
  std::ofstream(root + folder + "/\xd0\xb6\xd0\xb0.gif") << "second";  // shown "??.gif" too
  std::ofstream(root + folder + "/\xd0\xb4\xd0\xb0.gif") << "first";
  tfilebrowser b;
  b.SetFilter("GIF (*.gif)|*.gif|");
  ASSERT_TRUE(b.SetFolder(root));
  FileWindowRequest open;
  open.fileMustExist = true;
  std::string path, reason;
  // Typing the folder's shown text is matched against shown names and opens it.
  ASSERT_EQ(b.Accept("?????", open, path, reason), tfilebrowser::Outcome::Navigated);
  EXPECT_EQ(b.Folder(), root + folder + "/") << "the folder keeps its own bytes";
  ASSERT_EQ(b.Entries().size(), 2u) << "and lists";
  // Both files show "??.gif": the picked entry decides, a typed name takes the first.
  const platform::FolderEntry second = b.Entries()[1];
  ASSERT_EQ(second.shown, "??.gif");
  // The optional last argument is the picked entry, and its native name wins over the typed text.
  ASSERT_EQ(b.Accept("??.gif", open, path, reason, &second), tfilebrowser::Outcome::Chosen);
  std::string content;
  ASSERT_EQ(platform::ReadWholeFile(path, content), platform::FileStatus::Ok);
  // The test does not assume an entry order: whichever native name the second entry has decides
  // the content expected.
  EXPECT_EQ(content, second.native == "\xd0\xb6\xd0\xb0.gif" ? "second" : "first");
  // With no picked entry, the typed text resolves to the first entry that shows it.
  ASSERT_EQ(b.Accept("??.gif", open, path, reason), tfilebrowser::Outcome::Chosen);
  EXPECT_EQ(path, b.Folder() + b.Entries()[0].native);
  // Saving over the picked file replaces that file, not a new one spelled in the code page.
  FileWindowRequest save;
  save.save = true;
  // Under save rules with a picked entry, the chosen path is that entry's existing file.
  ASSERT_EQ(b.Accept("??.gif", save, path, reason, &second), tfilebrowser::Outcome::Chosen);
  ASSERT_EQ(platform::ReplaceFile(path, "saved"), platform::FileStatus::Ok);
  ASSERT_EQ(platform::ReadWholeFile(root + folder + "/" + second.native, content), platform::FileStatus::Ok);
  EXPECT_EQ(content, "saved");
  EXPECT_EQ(b.Entries().size(), 2u);
  // Re-reading the folder from disk confirms that the replace wrote over the picked file.
  b.SetFolder(b.Folder());
  EXPECT_EQ(b.Entries().size(), 2u) << "no third file";
}

// The window opens in root on the second filter, and a bare typed name receives the default
// extension txt.
TEST_F(FileChooser, TheSaveWindowTakesATypedName) {
  FileWindowRequest r;
  r.save = true;
  r.initialFolder = root;
  r.filter = "GIF (*.gif)|*.gif|Text (*.txt)|*.txt|";
  r.filterIndex = 2;
  r.defaultExtension = "txt";
  // The focused control must be the name box. It is cleared, then filled with key events that each
  // carry the upper-case letter as the key and the typed character as text; key 13 then accepts.
  later.step = [&] {
    auto* form = dynamic_cast<tvirtualdlg*>(display.ActiveWindow()->Handler());
    ASSERT_NE(form, nullptr);
    auto* edit = dynamic_cast<tvirtualedit*>(form->FocusControl());
    ASSERT_NE(edit, nullptr);
    edit->SetText("");
    for (const char c : std::string("report")) display.Key({uint16_t(c - 'a' + 'A'), std::string(1, c)});
    display.Key({13, ""});
  };
  later.Post();
  // This returns true only when a file was chosen. fileName then holds the full path, and
  // filterIndex still names the filter in use.
  ASSERT_TRUE(RunFileWindow(r));
  EXPECT_EQ(r.fileName, root + "report.txt");
  EXPECT_EQ(r.filterIndex, 2);

  // Key 27 closes the window without a choice.
  later.step = [&] { display.Key({27, ""}); };
  later.Post();
  // A copy is used so its fileName can be compared with the first run's result.
  FileWindowRequest cancelled = r;
  EXPECT_FALSE(RunFileWindow(cancelled));
  EXPECT_EQ(cancelled.fileName, r.fileName) << "cancelling changes nothing";
}

// The label over the name box starts with a capital in every language: it has a key of its own,
// apart from the "file name" written small inside sentences, and a language file made before
// that key shows the small one with its first letter raised.
TEST_F(FileChooser, TheNameBoxsLabelStartsWithACapital) {
  // Each case sets the language in force for one run: one with the label key, an older one with
  // only the small key, and English with no table.
  const struct {
    const char* name;
    testlanguage::Pairs table;
    const char* label;
  } cases[] = {
      {"the language has the label", {{"file name", "nome file"}, {"file name label", "Nome file"}}, "Nome file"},
      {"an older language without it", {{"file name", "nome file"}}, "Nome file"},
      {"English", {}, "File name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Switching must succeed before the window opens so that its captions come from that language.
    ASSERT_TRUE(testlanguage::Speak(c.table));
    FileWindowRequest r;
    r.initialFolder = root;
    std::string label;
    // The label is taken as the sibling just before the name box. The null checks leave label
    // empty instead of stopping the step, so the window is always cancelled and RunFileWindow
    // returns.
    later.step = [&] {
      auto* form = dynamic_cast<tvirtualdlg*>(display.ActiveWindow()->Handler());
      auto* edit = form ? dynamic_cast<tvirtualedit*>(form->FocusControl()) : nullptr;
      // The label stands before the box.
      tvirtualcontrol* parent = edit ? edit->Parent() : nullptr;
      // Requiring at > 0 means the box must have a sibling before it.
      const int32_t at = parent ? parent->Children().IndexOf(edit) : -1;
      if (at > 0) label = parent->Children().Item(at - 1)->GetCaption();
      display.Key({27, ""});
    };
    later.Post();
    // Cancelling returns false, but the label was read before the window closed.
    EXPECT_FALSE(RunFileWindow(r));
    EXPECT_EQ(label, c.label);
  }
}

// One click on a row picks it and leaves the window open; a double click opens it, a folder
// as a file.
TEST_F(FileChooser, OneClickPicksARowAndADoubleClickOpensIt) {
  // With fileMustExist set, only an existing file can end the window through a double click.
  FileWindowRequest r;
  r.initialFolder = root;
  r.filter = "GIF (*.gif)|*.gif|";
  r.fileMustExist = true;
  // These flags are read after the window returns, because a failed assertion inside the step only
  // leaves the lambda.
  bool openAfterOneClick = false;
  std::string picked;
  later.step = [&] {
    auto* form = dynamic_cast<tvirtualdlg*>(display.ActiveWindow()->Handler());
    ASSERT_NE(form, nullptr);
    // The first list control among all of the form's controls is used.
    tvirtualbaselist* list = nullptr;
    for (tvirtualcontrol* c : form->AllControls(true, true))
      if (!list) list = dynamic_cast<tvirtualbaselist*>(c);
    ASSERT_NE(list, nullptr);
    // The helper scans down from the list's top until ItemAtPoint reports the row. It then clicks
    // 20 pixels inside the border and 2 below that first matching y, offset by the form's and the
    // list's positions to reach screen coordinates.
    const auto clickRow = [&](int32_t row) {
      const platform::Rect r = list->FormRect();
      const platform::Rect at = form->Bounds();
      int y = 0;
      while (y < r.Height() && list->ItemAtPoint(0, y, false) != row) ++y;
      display.Click({at.left + r.left + list->BorderWidth() + 20, at.top + r.top + list->BorderWidth() + y + 2});
    };
    // The rows: [..], [Pictures], [v1.2], ??.gif, a.gif, B.GIF.
    clickRow(2);
    clickRow(2);
    ASSERT_EQ(list->ItemCount(), 2) << "a double click on a folder opens it: [..] and inner.gif";
    // Row 1 in v1.2 is inner.gif. After one click, ModalResult must still be 0, meaning the window
    // stays open.
    clickRow(1);
    openAfterOneClick = form->ModalResult() == 0;
    auto* edit = dynamic_cast<tvirtualedit*>(form->FocusControl());
    // The last edit among all controls is taken as the name box, replacing the focused control if
    // they differ.
    for (tvirtualcontrol* c : form->AllControls(true, true))
      if (auto* e = dynamic_cast<tvirtualedit*>(c)) edit = e;
    picked = edit ? edit->GetText() : "";
    clock.Advance(1000);  // the next click is a pair of its own
    // A double click on inner.gif chooses it, and the window ends with the path.
    clickRow(1);
    clickRow(1);
  };
  later.Post();
  ASSERT_TRUE(RunFileWindow(r));
  EXPECT_TRUE(openAfterOneClick) << "one click opened the file";
  EXPECT_EQ(picked, "inner.gif") << "one click names the file";
  EXPECT_EQ(r.fileName, root + "v1.2/inner.gif");
}

// The colour window's Add button answers to Alt with its letter, also while the value box
// has the focus (and takes the bare letter as typing).
TEST_F(FileChooser, TheColourWindowKeepsTheColourByAltWithItsLetter) {
  // The sequence is Alt down, then A flagged with Alt, then Alt up. Key 27 then cancels, so the
  // window returns false after Add has already stored the colour.
  later.step = [&] {
    display.KeyDown({18, "", false, false, true});
    display.Key({'A', "a", false, false, true});
    display.KeyUp({18, "", false, false, false});
    display.Key({27, ""});
  };
  later.Post();
  platform::Colour colour = platform::MakeColour(0x10, 0x20, 0x30);
  std::array<platform::Colour, 16> custom{};
  EXPECT_FALSE(RunColourWindow(colour, custom));
  // The first custom slot holding the starting colour shows that Add wrote the current colour
  // there.
  EXPECT_EQ(custom[0], platform::MakeColour(0x10, 0x20, 0x30));
}

TEST_F(FileChooser, TheColourWindowTakesATypedValue) {
  later.step = [&] {
    // The colour window focuses its value box, which shows the starting white as #FFFFFF.
    auto* edit = dynamic_cast<tvirtualedit*>(dynamic_cast<tvirtualform*>(display.ActiveWindow()->Handler())->FocusControl());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), "#FFFFFF");
    edit->SetText("");
    // Key code 0 with only a character makes each key plain typing. Lower-case hex digits are
    // accepted.
    for (const char c : std::string("#10a0ff")) display.Key({0, std::string(1, c)});
    display.Key({13, ""});
  };
  later.Post();
  platform::Colour colour = platform::kWhite;
  std::array<platform::Colour, 16> custom{};
  ASSERT_TRUE(RunColourWindow(colour, custom));
  // #10a0ff splits into the pairs 10, a0 and ff, which become red 0x10, green 0xA0 and blue 0xFF.
  EXPECT_EQ(colour, platform::MakeColour(0x10, 0xA0, 0xFF));

  // Two forms are accepted: # with six hex digits, or three comma-separated decimals. 300 is
  // refused as over a byte, five hex digits are refused, and a word such as red is refused.
  struct Case {
    const char* text;
    bool ok;
    platform::Colour colour;
  } cases[] = {{"#000080", true, platform::MakeColour(0, 0, 0x80)},
               {"10, 20, 30", true, platform::MakeColour(10, 20, 30)},
               {"1, 2, 300", false, 0},
               {"#12345", false, 0},
               {"red", false, 0}};
  for (const Case& c : cases) {
    platform::Colour got = 0;
    EXPECT_EQ(ParseColourText(c.text, got), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.colour) << c.text;
    }
  }
}

}  // namespace
