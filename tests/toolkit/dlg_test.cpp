// The message, question and prompt dialogs run headless: scripted clicks, keys and the test
// clock act inside their nested loops, and the results, captions and bounds are checked.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "form_fixture.h"
#include "foundation/programstate.h"
#include "platform/messagebox.h"
#include "toolkit/dlg.h"
#include "toolkit/dlgmemo.h"
#include "toolkit/droplist.h"
#include "toolkit/edit.h"
#include "toolkit/button.h"
#include "toolkit/controlscheme.h"
#include "toolkit/factory.h"
#include "toolkit/head.h"
#include "toolkit/hooks.h"
#include "toolkit/menuedit.h"
#include "toolkit/menus.h"
#include "toolkit/popmenu.h"
#include "toolkit/widgets.h"
#include "toolkit/wraptext.h"
#include "support/testlanguage.h"
#include "translation/multilingual.h"

namespace {

// Runs the queued steps, one per message, inside whatever loop is running when it arrives.
class Script : public platform::MessageTarget {
 public:
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  intptr_t HandleMessage(const platform::Message&) override {
    if (next < steps.size()) {
      const size_t i = next++;
      steps[i]();
    }
    return 0;
  }
  void Post() { platform::Post(Id(), platform::WM_USER, 0); }
  // Queues a step and posts it now (it runs once a nested loop pumps).
  void Then(std::function<void()> step) {
    steps.push_back(std::move(step));
    Post();
  }
};

class Dialogs : public FormTest {
 protected:
  Script script;

  void SetUp() override {
    FormTest::SetUp();
    SetDialogFontsReady(true);
    platform::ClearMessageBoxLog();
    Appearance().softCloseDialogs = false;
  }
  void TearDown() override {
    SetDialogFontsReady(false);
    FormTest::TearDown();
  }

  tvirtualform* Active() {
    platform::Window* w = display.ActiveWindow();
    return w ? dynamic_cast<tvirtualform*>(w->Handler()) : nullptr;
  }
  tvirtualdlg* ActiveDialog() { return dynamic_cast<tvirtualdlg*>(Active()); }
  // The button of the active dialog whose caption starts with the text.
  tvirtualcontrol* Button(const std::string& caption) {
    tvirtualdlg* d = ActiveDialog();
    if (!d) return nullptr;
    for (int i = 0; i < d->ButtonBar()->Children().Count(); ++i) {
      tvirtualcontrol* b = d->ButtonBar()->Children().Item(i);
      if (b->GetCaption().rfind(caption, 0) == 0) return b;
    }
    return nullptr;
  }
  // A click in the middle of the active dialog's button, through the display.
  void Click(const std::string& caption) {
    tvirtualcontrol* b = Button(caption);
    ASSERT_NE(b, nullptr) << caption;
    const platform::Rect r = b->FormRect();
    const platform::Rect at = Active()->Bounds();
    display.Click({at.left + (r.left + r.right) / 2, at.top + (r.top + r.bottom) / 2});
  }
  void Key(uint16_t key) { display.Key({key, ""}); }
  void Type(const std::string& text) {
    for (const char c : text) {
      const char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
      display.Key({uint16_t(static_cast<unsigned char>(upper)), std::string(1, c)});
    }
  }
  // Moves the test clock a second at a time until the active dialog's button has pressed
  // itself; the captions it showed, each once.
  std::vector<std::string> RunOut(const std::string& caption) {
    std::vector<std::string> shown;
    tvirtualcontrol* b = Button(caption);
    EXPECT_NE(b, nullptr) << caption;
    if (!b) return shown;
    tvirtualform* dialog = Active();
    shown.push_back(b->DisplayCaption());
    b->Events().OnCountdown = [&shown](tvirtualcontrol* c) { shown.push_back(c->DisplayCaption()); };
    // A tick that comes late still counts one second, so the clock may have to run past 60 s.
    for (int step = 0; step < 2000 && dialog->ModalResult() == 0; ++step) driver->Advance(250);
    if (dialog->ModalResult() == 0) {
      ADD_FAILURE() << caption << " never pressed itself; shown " << ::testing::PrintToString(shown)
                    << " countdown " << b->Countdown();
      dialog->CloseModal(99);
    }
    return shown;
  }
  // The text the active dialog shows, without the line end the text control adds.
  std::string Message() {
    tvirtualdlg* d = ActiveDialog();
    if (!d || d->Container()->Children().Count() == 0) return {};
    auto* t = dynamic_cast<tvirtualbasetext*>(d->Container()->Children().Item(0));
    std::string text = t ? t->GetText() : std::string();
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    return text;
  }
};

TEST_F(Dialogs, ErrorsAndInformationFallBackToThePlainBoxWithoutAWindow) {
  struct Case {
    const char* name;
    uint8_t state;
    bool fonts;
  };
  const Case cases[] = {{"closing", AppCloseRequested, true}, {"before the fonts", AppRunning, false}};
  for (const Case& c : cases) {
    platform::ClearMessageBoxLog();
    AppState = c.state;
    SetDialogFontsReady(c.fonts);
    EXPECT_TRUE(ShowError("disk full")) << c.name;
    EXPECT_TRUE(ShowInformation("done")) << c.name;
    EXPECT_TRUE(display.Stack().empty()) << c.name << ": no host window was built";
    const auto& log = platform::MessageBoxLog();
    ASSERT_EQ(log.size(), 2u) << c.name;
    EXPECT_EQ(log[0].caption, "Error!");
    EXPECT_EQ(log[0].text, "disk full");
    EXPECT_EQ(log[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(log[1].caption, "Information");
    EXPECT_EQ(log[1].icon, platform::MessageIcon::Information);
  }
  AppState = AppRunning;
  ShowErrorBox("could not delete");
  EXPECT_EQ(platform::MessageBoxLog().back().caption, "Error!");
}

// The error caption is one whole phrase where the language has it, with the marks it sets (the
// Spanish opening one, or none); a language file made before it joins the word and "!", as English
// does, with the blank before it where the language sets one (French). The dialog and the plain
// box before it say the same.
TEST_F(Dialogs, TheErrorCaptionIsOneWholePhraseAndFallsBackToTheJoinedWord) {
  const struct {
    const char* name;
    testlanguage::Pairs table;
    const char* caption;
  } cases[] = {
      {"Spanish, with the phrase", {{"Error", "Error"}, {"Error!", "\xA1" "Error!"}}, "\xA1" "Error!"},
      {"German, without a mark", {{"Error", "Fehler"}, {"Error!", "Fehler"}}, "Fehler"},
      {"Spanish, made before the phrase", {{"Error", "error"}}, "Error!"},
      {"French, made before the phrase", {{"Error", "erreur"}, {kPunctuationSample, "Ponctuation : exclamation !"}},
       "Erreur\xA0!"},
      {"English", {}, "Error!"},
  };
  InstallTranslationHooks();  // the marks come through the program's lookup, as the words do
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testlanguage::Speak(c.table));
    std::string shown;
    script.Then([&] {
      shown = Active()->Caption();
      Key(27);
    });
    ShowError("disk full");
    EXPECT_EQ(shown, c.caption);
    platform::ClearMessageBoxLog();
    SetDialogFontsReady(false);
    ShowError("disk full");
    SetDialogFontsReady(true);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].caption, c.caption);
  }
}

// The seconds rule: -n counts down on Cancel, +n on Yes; messages count down on OK.
TEST_F(Dialogs, AnUnattendedQueryCancelsAfterSixtySeconds) {
  std::vector<std::string> captions;
  script.Then([&] { captions = RunOut("&Cancel"); });
  EXPECT_FALSE(Query("Delete?")) << "Cancel pressed itself";
  ASSERT_EQ(captions.size(), 61u) << ::testing::PrintToString(captions);
  EXPECT_EQ(captions.front(), "&Cancel [60]");
  EXPECT_EQ(captions[1], "&Cancel [59]");
  EXPECT_EQ(captions[59], "&Cancel [1]");
  EXPECT_EQ(captions.back(), "&Cancel") << "the count gone as it pressed itself";
}

TEST_F(Dialogs, AnUnattendedMessageConfirmsAfterSixtySeconds) {
  std::vector<std::string> captions;
  // A button's caption is title-cased as every caption is.
  script.Then([&] { captions = RunOut("&Ok"); });
  EXPECT_TRUE(ShowInformation("Saved")) << "OK pressed itself";
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front(), "&Ok [60]");
}

TEST_F(Dialogs, APositiveCountRunsOnYes) {
  script.Then([&] { RunOut("&Yes"); });
  EXPECT_TRUE(QueryTimed("Go on?", 60));
}

TEST_F(Dialogs, YesNoCancelAnswersByButtonAndKey) {
  struct Case {
    const char* name;
    std::function<void()> act;
    int32_t want;
  };
  const Case cases[] = {
      {"Yes", [&] { Click("&Yes"); }, 1},
      {"No", [&] { Click("&No"); }, 7},
      {"Cancel", [&] { Click("&Cancel"); }, 2},
      {"Escape", [&] { Key(27); }, 2},
      {"Enter", [&] { Key(13); }, 1},
  };
  for (const Case& c : cases) {
    script.Then(c.act);
    EXPECT_EQ(QueryYesNoCancel("Save the changes?", -60), c.want) << c.name;
  }
}

TEST_F(Dialogs, ConfirmTwiceNeedsTwoYes) {
  std::vector<std::string> asked;
  const auto answer = [&](bool yes) {
    script.Then([&, yes] {
      asked.push_back(Active()->Caption() + " / " + Message());
      if (yes) Click("&Yes");
      else Key(27);
    });
  };
  answer(true);
  answer(false);
  EXPECT_FALSE(ConfirmTwice("Delete everything"));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Confirm - 1 of 2 / Delete everything");
  EXPECT_EQ(asked[1], "Confirm - 2 of 2 / Confirm: Delete everything");

  asked.clear();
  answer(false);
  EXPECT_FALSE(ConfirmTwice("Delete everything"));
  EXPECT_EQ(asked.size(), 1u) << "a first Cancel asks nothing more";

  asked.clear();
  answer(true);
  answer(true);
  EXPECT_TRUE(ConfirmTwice("Delete everything"));
}

// A dialog opened as another closes counts its own 60 seconds, however long the one before
// stood open.
TEST_F(Dialogs, EachDialogOfAChainStartsItsOwnCountdown) {
  std::vector<std::string> shown;
  // Each step notes what the dialog shows, lets six seconds pass, queues the next step (which
  // runs in the next dialog's loop) and answers.
  std::vector<std::function<void()>> answers;
  std::function<void(size_t)> step = [&](size_t i) {
    tvirtualcontrol* counting = Button("&Cancel") ? Button("&Cancel") : Button("&Ok");
    shown.push_back(counting ? counting->DisplayCaption() : "none");
    for (int tick = 0; tick < 24; ++tick) driver->Advance(250);
    if (i + 1 < answers.size()) script.Then([&, i] { step(i + 1); });
    answers[i]();
  };
  answers = {[&] { Click("&Yes"); }, [&] { Key(27); }};
  script.Then([&] { step(0); });
  EXPECT_FALSE(ConfirmTwice("Delete everything"));

  std::string text;
  answers = {[&] { Key(27); }};
  script.Then([&] { step(0); });
  EXPECT_FALSE(InputText(text, "Code", "Type the code", "&Confirm"));
  answers = {[&] { Key(13); }};
  script.Then([&] { step(0); });
  EXPECT_TRUE(ShowInformation("Task cancelled"));
  EXPECT_EQ(shown, (std::vector<std::string>{"&Cancel [60]", "&Cancel [60]", "&Cancel [60]", "&Ok [60]"}));
}

TEST_F(Dialogs, ReplaceAsksOnlyForAnExistingFile) {
  const std::string path = home.path() + "/blue.scheme";
  int dialogs = 0;
  script.Then([&] { ++dialogs; });
  EXPECT_TRUE(QueryReplace(path, "scheme", false)) << "a missing file is replaced without asking";
  std::ofstream(path) << "x";
  std::string shown;
  script.steps.clear();
  script.next = 0;
  script.Then([&] {
    shown = Message();
    Click("&Yes");
  });
  EXPECT_TRUE(QueryReplace(path, "scheme", false));
  EXPECT_EQ(shown, "Replace existing scheme:\r\nblue.scheme?");
  script.Then([&] {
    shown = Message();
    Click("&Cancel");
  });
  EXPECT_FALSE(QueryReplaceFile(path, true));
  EXPECT_EQ(shown, "Replace existing file:\r\n" + path + "?");
  // The name is cut after the last separator or colon.
  const std::string colon = home.path() + "/drive:blue.scheme";
  std::ofstream(colon) << "x";
  script.Then([&] {
    shown = Message();
    Click("&Yes");
  });
  EXPECT_TRUE(QueryReplace(colon, "scheme", false));
  EXPECT_EQ(shown, "Replace existing scheme:\r\nblue.scheme?");
}

TEST_F(Dialogs, BoundsFitTheButtonsAndKeepTheMinimumWidth) {
  {
    tvirtualdlg dialog;
    dialog.AddButton("&OK", "", 1);
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    dialog.AddText("", words, true);
    dialog.AutoSize();
    EXPECT_EQ(dialog.Bounds().Width(), 450) << "a long one-line message keeps the minimum width";
    EXPECT_GT(dialog.Bounds().Height(), dialog.ButtonBar()->Height() + dialog.Gap());
    EXPECT_EQ(dialog.ButtonBar()->Top() + dialog.ButtonBar()->Height(), dialog.RootPage()->ClientHeight());
  }
  tvirtualdlg dialog;
  int32_t buttons = 0;
  for (int i = 0; i < 4; ++i) {
    tvirtualcontrol* b = dialog.AddButton("A rather long caption " + std::to_string(i), "", 1);
    ASSERT_NE(b, nullptr);
    buttons += b->PreferredWidth() + 5;
  }
  dialog.AutoSize();
  EXPECT_GE(dialog.Bounds().Width(), buttons) << "never narrower than the buttons";
  tvirtualcontrol* leftmost = dialog.ButtonBar()->Children().Item(3);
  EXPECT_GE(leftmost->Left(), 0) << "every button shows";
}

// A word that no line of the message holds, as a long path is, is not cut in the middle: the
// window grows to hold it, up to the width of the work area, beyond which it is cut after all.
TEST_F(Dialogs, AMessageWidensToHoldItsLongestWordUpToTheWorkArea) {
  const std::string path = "/home/someone/.local/share/Kestrum/System/Help/" + std::string(30, 'x') + ".HTML";
  const struct {
    std::string message;
    std::vector<std::string> lines;
    bool workAreaWide;
  } cases[] = {
      {"Nothing opens it\r\n" + path, {"Nothing opens it", path}, false},
      {std::string(300, 'w'), {}, true},
  };
  for (const auto& c : cases) {
    tvirtualdlg dialog;
    dialog.AddButton("&OK", "", 1);
    tvirtualbasetext* text = dialog.AddText("", c.message, true);
    ASSERT_NE(text, nullptr);
    dialog.AutoSize();
    auto* wrap = dynamic_cast<tvirtualtextwrap*>(text);
    ASSERT_NE(wrap, nullptr);
    std::vector<std::string> lines(wrap->DisplayLines().begin(), wrap->DisplayLines().end());
    if (!c.lines.empty()) {
      EXPECT_EQ(lines, c.lines) << c.message;
    }
    if (c.workAreaWide) {
      EXPECT_EQ(dialog.Bounds().Width(), display.WorkArea().Width()) << c.message;
    } else {
      EXPECT_GT(dialog.Bounds().Width(), 450) << c.message;
    }
  }
}

TEST_F(Dialogs, PromptsReplaceTheTextOnlyWhenConfirmed) {
  std::string text = "old";
  script.Then([&] {
    Type("er");
    Key(13);
  });
  EXPECT_TRUE(InputText(text, "", "Name", ""));
  EXPECT_EQ(text, "older");

  script.Then([&] {
    Type("x");
    Key(27);
  });
  EXPECT_FALSE(InputText(text, "", "Name", ""));
  EXPECT_EQ(text, "older");

  script.Then([&] { RunOut("&Cancel"); });
  EXPECT_FALSE(InputText(text, "", "Name", "")) << "Cancel presses itself";

  std::string choice = "two";
  std::string items;
  script.Then([&] {
    // The list comes under its header label.
    tvirtualdroplist* list = nullptr;
    for (tvirtualcontrol* c : ActiveDialog()->AllControls(true, true))
      if (!list) list = dynamic_cast<tvirtualdroplist*>(c);
    if (!list) {
      ADD_FAILURE() << "no drop list";
      Key(27);
      return;
    }
    items = list->GetItemsText();
    list->SetText("three");
    Click("&Take");
  });
  EXPECT_TRUE(InputChoice(choice, "one\r\ntwo\r\nthree", "", "&Take", "Pick", ""));
  EXPECT_EQ(choice, "three");
  EXPECT_EQ(items, "one\r\ntwo\r\nthree\r\n");
}

// The count presses the default button only of a dialog nobody attends to: a prompt counted on
// while a name was typed into it and its field's edit menu stood open, and at 0 it cancelled
// and lost the name. A key or a click in the dialog, or in the menu it opened, stops the count.
TEST_F(Dialogs, TheCountStopsOnceTheUserActsInTheDialogOrItsMenu) {
  BuildEditMenu();
  platform::ScopedHook factory(ToolkitHooksSlots().CreateControl, [](tformlink* form, const ControlRequest& r) {
    return FindControlKind(r.kind) ? CreateControl(form, r) : nullptr;
  });
  platform::ScopedHook menu(ToolkitHooksSlots().RunEditMenu,
                            [](tvirtualcontrol* owner, uint16_t enabled) { return RunEditMenuFor(owner, enabled); });
  const auto field = [this]() -> tvirtualedit* {
    for (tvirtualcontrol* c : ActiveDialog()->AllControls(true, true))
      if (auto* edit = dynamic_cast<tvirtualedit*>(c)) return edit;
    ADD_FAILURE() << "no field";
    return nullptr;
  };
  const auto middle = [this](const tvirtualcontrol* c) -> platform::Point {
    const platform::Rect r = c->FormRect();
    return {Active()->Bounds().left + (r.left + r.right) / 2, Active()->Bounds().top + (r.top + r.bottom) / 2};
  };
  const struct {
    const char* name;
    std::function<void()> act;
    const char* typed;
  } ways[] = {
      {"a letter typed", [&] { Type("s"); }, "names"},
      {"a click in the field", [&] { display.Click(middle(field())); }, "name"},
      // Opened without a click in the dialog: only the keys in the menu are the user's.
      {"keys in the field's edit menu",
       [&] {
         script.Then([&] {
           Key(40);
           Key(27);
         });
         field()->PopupEditMenu();
       },
       "name"},
  };
  script.steps.reserve(16);  // steps queue steps while they run
  for (const auto& way : ways) {
    std::string text = "name";
    std::string caption;
    bool stillOpen = false;
    script.Then([&] {
      tvirtualcontrol* cancel = Button("&Cancel");
      tvirtualform* dialog = Active();
      ASSERT_NE(cancel, nullptr);
      for (int tick = 0; tick < 8; ++tick) driver->Advance(250);
      way.act();
      for (int tick = 0; tick < 300 && dialog->ModalResult() == 0; ++tick) driver->Advance(250);
      stillOpen = dialog->ModalResult() == 0;
      caption = cancel->DisplayCaption();
      if (stillOpen) Key(13);
    });
    EXPECT_TRUE(InputText(text, "", "Name", "")) << way.name << ": Cancel pressed itself";
    EXPECT_TRUE(stillOpen) << way.name;
    EXPECT_EQ(caption, "&Cancel") << way.name << ": the count goes";
    EXPECT_EQ(text, way.typed) << way.name;
  }
  EditMenuString.clear();
}

// A row that fits its children is measured at the dialog's width: at the width it stood at
// before, each of its cells took a line and the window came out many times too tall.
TEST_F(Dialogs, TheContentIsMeasuredAtTheWidthTheDialogGets) {
  tvirtualdlg dialog;
  dialog.AddButton("&OK", "", 1);
  auto* row = NewControl<tvirtualcontrol>(&dialog);
  row->Attach(dialog.Container(), ControlAlignment::Row);
  row->SetHeightMode(HeightMode::FitChildren);
  for (int i = 0; i < 10; ++i) {
    auto* cell = NewControl<tvirtualcontrol>(&dialog);
    cell->Attach(row, ControlAlignment::Left);
    cell->SetHeightMode(HeightMode::Fixed);
    cell->Placement().widthMode = WidthMode::Fixed;
    cell->SetBounds(0, 0, 30, 30);
  }
  dialog.AutoSize();
  EXPECT_EQ(row->Height(), 32) << "one line of cells and the row's border";
  EXPECT_LT(dialog.Bounds().Height(), 150);
}

// A prompt shows whole: the dialog widens to hold it on one line, up to the width of the
// screen, and a prompt wider than the screen breaks into lines above its box.
TEST_F(Dialogs, APromptWidensTheDialogUpToTheScreenAndWrapsPastIt) {
  InstallFactoryHooks();  // the prompt is the factory's header label
  const platform::Rect area = display.WorkArea();
  struct Case { int32_t pixels; bool wider; bool wraps; };
  for (const Case c : {Case{200, false, false}, Case{600, true, false}, Case{2000, true, true}}) {
    std::string prompt = "Type";
    for (int i = 0; StandardFontMap().TextWidth(prompt) < c.pixels; ++i) prompt += " word" + std::to_string(i);
    prompt += " [1234]";
    const auto check = [&, c] {
      tvirtualdlg* d = ActiveDialog();
      ASSERT_NE(d, nullptr);
      auto* label = dynamic_cast<tvirtuallabelb*>(d->Container()->Children().Item(0));
      auto* edit = dynamic_cast<tvirtualedit*>(d->Container()->Children().Item(1));
      ASSERT_TRUE(label && edit);
      const platform::Rect b = d->Bounds();
      EXPECT_GE(b.left, area.left) << c.pixels;
      EXPECT_LE(b.right, area.right) << c.pixels;
      EXPECT_EQ(b.Width() > tvirtualdlg::kMinimumDialogWidth, c.wider) << c.pixels;
      const std::vector<std::string> lines = label->CaptionLines();
      EXPECT_EQ(lines.size() > 1, c.wraps) << c.pixels;
      std::string joined;
      for (const std::string& line : lines) {
        joined += (joined.empty() ? "" : " ") + line;
        EXPECT_LE(label->textInset + 2 + StandardFontMap().TextWidth(line), label->ClientWidth()) << line;
      }
      EXPECT_EQ(joined, prompt) << "every word shows";
      EXPECT_GE(label->Height(), int32_t(lines.size()) * ControlLineFontHeight());
      // Each line is painted in a band of its own, the last one too.
      platform::Bitmap24 picture(label->ClientWidth(), label->ClientHeight());
      platform::Canvas canvas(picture);
      canvas.font = StandardFontMap().Font();
      canvas.font.colour = platform::kBlack;
      canvas.brush.colour = platform::kWhite;
      label->PaintContent(canvas);
      int32_t inkedBands = 0;
      for (size_t i = 0; i < lines.size(); ++i) {
        bool ink = false;
        const int32_t top = int32_t(i) * ControlLineFontHeight();
        for (int32_t y = top; y < std::min(top + ControlLineFontHeight(), picture.Height()); ++y)
          for (int32_t x = 0; x < picture.Width() && !ink; ++x) ink = (picture.Pixel(x, y) & 0xFF) < 0x80;
        inkedBands += ink;
      }
      EXPECT_EQ(inkedBands, int32_t(lines.size())) << c.pixels;
      EXPECT_GE(edit->Top(), label->Top() + label->Height()) << "the box stands below the prompt";
      EXPECT_LE(edit->Top() + edit->Height(), d->ContentPage()->ClientHeight()) << "and shows";
    };
    script.Then([&] {
      check();
      Key(27);
    });
    std::string text;
    EXPECT_FALSE(InputText(text, "", prompt, ""));
  }
  ToolkitHooksSlots().CreateControl.Clear();
  ToolkitHooksSlots().MakeLink.Clear();
}

// Translations come in small letters ("&ja", "&speichern", "übernehmen"); the buttons show
// them in title case, accented first letters too.
TEST_F(Dialogs, ButtonsShowTheirCaptionsInTitleCase) {
  tvirtualdlg dialog;
  EXPECT_EQ(dialog.AddButton("&ja", "", 1)->GetCaption(), "&Ja");
  EXPECT_EQ(dialog.AddButton("&speichern unter", "", 1)->GetCaption(), "&Speichern Unter");
  EXPECT_EQ(dialog.AddButton("\xFC" "bernehmen", "", 1)->GetCaption(), "\xDC" "bernehmen");
}

TEST_F(Dialogs, NothingIsAddedWhileTheRunGoes) {
  tvirtualdlg dialog;
  dialog.AddButton("&OK", "", 1);
  tvirtualcontrol* during = reinterpret_cast<tvirtualcontrol*>(1);
  script.Then([&] {
    during = dialog.AddButton("&More", "", 1);
    dialog.CloseModal(1);
  });
  EXPECT_EQ(dialog.ShowModal(), 1);
  EXPECT_EQ(during, nullptr);
  EXPECT_EQ(dialog.ButtonBar()->Children().Count(), 1);
}

TEST_F(Dialogs, TheTextEditorSizesEditsAndKeepsTheTextOnEscape) {
  std::string text = "first\r\nsecond";
  platform::Rect bounds;
  script.Then([&] {
    bounds = Active()->Bounds();
    Key(35);  // End of the first line
    Type("!");
    Key(27);
  });
  EXPECT_FALSE(TextDialog(text, true, 1));
  EXPECT_EQ(bounds.Width(), 550);
  EXPECT_EQ(bounds.Height(), 400);
  EXPECT_EQ(text, "first\r\nsecond");

  script.Then([&] {
    bounds = Active()->Bounds();
    Key(40);  // down to the second line
    Key(35);
    Key(13);
    Type("x");
    tvirtualcontrol* ok = nullptr;
    for (tvirtualcontrol* c : Active()->AllControls(true, true))
      if (c->GetCaption() == "&Ok") ok = c;
    ASSERT_NE(ok, nullptr);
    const platform::Rect r = ok->FormRect();
    display.Click({bounds.left + r.left + 5, bounds.top + r.top + 5});
  });
  EXPECT_TRUE(TextDialog(text, false, 0));
  EXPECT_EQ(bounds.Width(), 350);
  EXPECT_EQ(bounds.Height(), 250);
  EXPECT_EQ(text, "first\r\nsecond\r\nx");
}

// A help text of several lines over the editor shows every line, each wrapped to the window,
// and the memo begins below the last of them.
TEST_F(Dialogs, TheTextEditorShowsEveryLineOfItsLabel) {
  const std::string help =
      "One domain/IP address and name label (optional) set per line\r\nExample 1: 127.0.0.1=A Friend\r\n"
      "Example 2: 127.0.0.1";
  std::vector<std::string> shown;
  int32_t labelBottom = -1, memoTop = -1;
  script.Then([&] {
    for (tvirtualcontrol* c : Active()->AllControls(true, true)) {
      if (auto* label = dynamic_cast<tvirtualtextwrap*>(c)) {
        for (int32_t i = label->TopLine(); i < label->DisplayLines().Count() && i <= label->LastLine(); ++i)
          shown.push_back(label->DisplayLines()[i]);
        labelBottom = label->FormRect().bottom;
        EXPECT_EQ(label->VisibleLines(), label->DisplayLines().Count());
      }
      if (dynamic_cast<tvirtualmemo*>(c)) memoTop = c->FormRect().top;
    }
    Key(27);
  });
  std::string text = "127.0.0.1=A Friend";
  EXPECT_FALSE(TextEditDialog("Edit - friends.txt", help, text, true, 0));
  std::string joined;
  for (const std::string& line : shown) joined += line + " ";
  EXPECT_EQ(joined, "One domain/IP address and name label (optional) set per line Example 1: 127.0.0.1=A Friend "
                    "Example 2: 127.0.0.1 ");
  EXPECT_GE(shown.size(), 3u);
  EXPECT_GE(memoTop, labelBottom);
}

// A short message shows no scroll bar; one longer than its box shows it.
TEST_F(Dialogs, AMessageShowsItsScrollBarOnlyWhenItHasMoreLinesThanItsBox) {
  InstallFactoryHooks();  // the text's scroll bar is a control of the factory
  std::vector<bool> bars;
  for (const std::string& message : {std::string("One line."), std::string(20, 'x') + "\r\n" + std::string(40, '\n')}) {
    script.Then([&] {
      auto* d = ActiveDialog();
      auto* text = d ? dynamic_cast<tvirtualtextwrap*>(d->Container()->Children().Item(0)) : nullptr;
      bool bar = false;
      if (text)
        for (int i = 0; i < text->Children().Count(); ++i) bar = bar || text->Children().Item(i)->Visible();
      bars.push_back(bar);
      Key(13);
    });
    EXPECT_TRUE(ShowInformation(message));
  }
  EXPECT_EQ(bars, (std::vector<bool>{false, true}));
  ToolkitHooksSlots().CreateControl.Clear();
  ToolkitHooksSlots().MakeLink.Clear();
}

// A message of more lines than its box makes the box taller, until the window fills the
// height of the screen; a shorter one keeps the box of eight lines.
TEST_F(Dialogs, AMessageLongerThanItsBoxGrowsItUpToTheScreen) {
  const platform::Rect area = display.WorkArea();
  struct Case { int lines; bool whole; };
  for (const Case c : {Case{3, true}, Case{14, true}, Case{90, false}}) {
    std::string message = "line 1";
    for (int i = 2; i <= c.lines; ++i) message += "\r\nline " + std::to_string(i);
    script.Then([&, c] {
      tvirtualdlg* d = ActiveDialog();
      auto* text = d ? dynamic_cast<tvirtualtextwrap*>(d->Container()->Children().Item(0)) : nullptr;
      if (text) {
        const platform::Rect b = d->Bounds();
        EXPECT_GE(b.top, area.top) << c.lines;
        EXPECT_LE(b.bottom, area.bottom) << c.lines;
        EXPECT_GE(text->Height(), 8 * ControlLineFontHeight()) << c.lines;
        EXPECT_EQ(text->VisibleLines() >= c.lines, c.whole) << c.lines;
        if (!c.whole) {
          EXPECT_GT(b.Height(), area.Height() - text->LineHeightPx()) << "as tall as the screen lets it";
        }
        EXPECT_LE(text->Top() + text->Height(), d->ContentPage()->ClientHeight()) << c.lines;
      } else {
        ADD_FAILURE() << "no message";
      }
      Key(13);
    });
    EXPECT_TRUE(ShowInformation(message));
  }
}

TEST_F(Dialogs, TheMemoEditsAtTheCaret) {
  tvirtualform form;
  auto* memo = NewControl<tvirtualmemo>(&form);
  memo->Attach(form.RootPage(), ControlAlignment::None);
  // The text's width beside the vertical scroll bar.
  memo->SetBounds(0, 0, 300 + Appearance().controlScrollBarSize, 200);
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* text;
    int32_t line, column;
  };
  const Step steps[] = {
      {"set", [&] { memo->SetText("ab\ncd"); }, "ab\r\ncd", 0, 0},
      {"insert", [&] { memo->SetCaret(0, 1); memo->Insert("X"); }, "aXb\r\ncd", 0, 2},
      {"split", [&] { memo->Insert("\n"); }, "aX\r\nb\r\ncd", 1, 0},
      {"join back", [&] { memo->Backspace(); }, "aXb\r\ncd", 0, 2},
      {"delete joins", [&] { memo->MoveEnd(); memo->DeleteForward(); }, "aXbcd", 0, 3},
      {"left from start", [&] { memo->SetText("ab\ncd"); memo->SetCaret(1, 0); memo->MoveLeft(); }, "ab\r\ncd", 0, 2},
      {"right wraps", [&] { memo->MoveRight(); }, "ab\r\ncd", 1, 0},
      {"up keeps column", [&] { memo->SetCaret(1, 2); memo->MoveUp(); }, "ab\r\ncd", 0, 2},
      {"backspace at start", [&] { memo->SetCaret(0, 0); memo->Backspace(); }, "ab\r\ncd", 0, 0},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(memo->GetText(), s.text) << s.name;
    EXPECT_EQ(memo->CaretLine(), s.line) << s.name;
    EXPECT_EQ(memo->CaretColumn(), s.column) << s.name;
  }
  memo->SetText(std::string(40, 'a') + " " + std::string(40, 'b'));
  EXPECT_EQ(memo->Rows().size(), 1u);
  memo->SetWordWrap(true);
  const auto rows = memo->Rows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1].start, 41) << "the line breaks after the blank";
}

}  // namespace

namespace {

// With the soft-close option the dialogs run as pop-ups: a lost activation is a No, a button
// still answers.
TEST_F(Dialogs, SoftCloseDialogsEndWhenTheyLoseActivation) {
  Appearance().softCloseDialogs = true;
  auto other = MakeForm(600, 400, 200, 100);
  script.Then([&] {
    ASSERT_NE(ActiveDialog(), nullptr);
    other->Window()->Activate();
  });
  EXPECT_FALSE(Query("Delete?"));
  script.Then([&] { Click("&Yes"); });
  EXPECT_TRUE(Query("Delete?"));
  script.Then([&] { Click("&No"); });
  EXPECT_EQ(QueryYesNoCancel("Save?", -60), 7);
}

}  // namespace

namespace {

// Every button of a question shows its own picture, and the title row its icon before the
// caption.
TEST_F(Dialogs, ButtonsAndTitleRowsShowTheirPictures) {
  InstallFactoryHooks();
  std::vector<std::string> pictures;
  int32_t textLeft = 0;
  bool headed = false;
  script.Then([&] {
    for (const char* caption : {"&Cancel", "&No", "&Yes"}) {
      auto* b = dynamic_cast<tvirtualbutton*>(Button(caption));
      ASSERT_NE(b, nullptr) << caption;
      EXPECT_TRUE(b->HasGlyph()) << caption;
    }
    if (auto* head = dynamic_cast<tvirtualhead*>(ActiveDialog()->TitleBar())) {
      headed = true;
      textLeft = head->TextLeft();
    }
    Key(27);
  });
  EXPECT_EQ(QueryYesNoCancel("Save?", -60), 2);
  ToolkitHooksSlots().CreateControl.Set(nullptr);
  ToolkitHooksSlots().MakeLink.Set(nullptr);
  ASSERT_TRUE(headed);
  EXPECT_LT(textLeft, 37) << "the caption moves up to the icon";
  for (DialogGlyph g : {DialogGlyph::Ok, DialogGlyph::Cancel, DialogGlyph::No, DialogGlyph::List})
    pictures.push_back(DialogGlyphPicture(g));
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_FALSE(pictures[i].empty());
    for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_NE(pictures[i], pictures[j]);
  }
  for (DialogIcon icon : {DialogIcon::Error, DialogIcon::Information, DialogIcon::Query})
    EXPECT_EQ(DialogIconAnimation(icon).rfind("ANM:c2,d750,", 0), 0u);
}

TEST_F(Dialogs, TheTitleIconAnimatesOnlyUnderTheEnhancedOption) {
  InstallFactoryHooks();
  struct Unhook {
    ~Unhook() {
      ToolkitHooksSlots().CreateControl.Set(nullptr);
      ToolkitHooksSlots().MakeLink.Set(nullptr);
    }
  } unhook;
  for (bool enhanced : {false, true}) {
    Appearance().enhanced = enhanced;
    tvirtualdlg dialog(nullptr);
    dialog.SetIcon(DialogIcon::Query);
    auto* head = dynamic_cast<tvirtualhead*>(dialog.TitleBar());
    ASSERT_TRUE(head && head->Icon());
    EXPECT_EQ(head->Icon()->Animate(), enhanced);
    EXPECT_EQ(head->Icon()->Info().CellCount, 2);
    dialog.SetIcon(DialogIcon::None);
    EXPECT_EQ(head->Icon(), nullptr) << "no icon of its own: the application icon shows";
  }
}

}  // namespace
