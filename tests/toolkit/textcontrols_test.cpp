/*
 * Tests the text controls (edit, password, line and wrapped text, the two drop lists) and the
 * factory kinds that build them. Each test feeds typed characters, keys and clicks through the
 * fixture's helpers, then checks text, clipboard, storage or painted pixels. Make adds each
 * control under the root with fixed bounds. NewSetting gives storage tests a fresh setting index.
 * Pixel checks read the fixture's per-control surfaces after Invalidate and compare them with its
 * ink and paper colours. Popups and dialogs are answered by scoped hooks, and the Caret fixture
 * runs a test clock and loop so that time moves only through Advance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/clockdriver.h"
#include "foundation/mt.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "platform/clock.h"
#include "platform/hook.h"
#include "platform/text.h"
#include "toolkit/dropliststatic.h"
#include "toolkit/droplist.h"
#include "toolkit/edit.h"
#include "toolkit/factory.h"
#include "toolkit/fontmap.h"
#include "toolkit/hooks.h"
#include "toolkit/list.h"
#include "toolkit/menus.h"
#include "toolkit/multiline.h"
#include "toolkit/password.h"
#include "toolkit/scheme.h"
#include "toolkit/wraptext.h"
#include "listtext_fixture.h"

namespace {

class TextControls : public ListTextTest {
 protected:
  // The control is added with no alignment, so the width and height given here stay its bounds;
  // the defaults are 120 × 22.
  template <class T>
  T* Make(int w = 120, int h = 22) {
    auto* c = Add<T>(Root(), ControlAlignment::None);
    c->SetBounds(0, 0, w, h);
    return c;
  }
  // The store's current SettingCount is used as the new index, so each call defines the next index
  // after the existing ones.
  int32_t NewSetting(uint8_t type) {
    tvirtualstorage* store = GetStorage();
    const int32_t n = store->SettingCount;
    store->Define(n, type);
    return n;
  }
  // Whether a column of ink pixels stands anywhere in the surface.
  bool CaretDrawn(tvirtualcontrol* c) {
    const platform::Bitmap24& s = pform->surfaces[c];
    for (int x = 0; x < s.Width(); ++x) {
      int run = 0;
      for (int y = 0; y < s.Height(); ++y) {
        run = s.Pixel(x, y) == kInk ? run + 1 : 0;
        // A column counts as the caret only when its unbroken ink run reaches the surface height
        // less 8, which is 14 pixels on a 22-high edit; letters of the text are meant to stay
        // shorter than that.
        if (run >= s.Height() - 8) return true;
      }
    }
    return false;
  }
};

TEST_F(TextControls, TypingBackspaceDeleteAndTheMaximum) {
  auto* edit = Make<tvirtualedit>();
  form->SetFocusControl(edit);
  for (char ch : std::string("abc")) Type(edit, ch);
  EXPECT_EQ(edit->GetText(), "abc");
  edit->SetMaxLength(3);
  Type(edit, 'd');
  EXPECT_EQ(edit->GetText(), "abc") << "at the maximum";
  // Lowering the maximum cuts text already held, "abc" to "ab"; the typed control character and
  // the typed backspace then change nothing.
  edit->SetMaxLength(2);
  EXPECT_EQ(edit->GetText(), "ab");
  Type(edit, '\x03');  // Ctrl+C arrives as a character too; it is not text
  Type(edit, '\b');
  EXPECT_EQ(edit->GetText(), "ab");
  Key(edit, 8);
  EXPECT_EQ(edit->GetText(), "a");
  edit->SetText("xyz");
  // Key 46 empties the whole "xyz" at once, and key 8 on an empty text leaves it empty.
  Key(edit, 46);
  EXPECT_EQ(edit->GetText(), "") << "Delete clears at once";
  Key(edit, 8);
  EXPECT_EQ(edit->GetText(), "");
  // Leading empty lines are skipped, and only the first non-empty line is kept, cut to the maximum
  // of 2.
  edit->SetText("\r\nfirst\r\nsecond");
  EXPECT_EQ(edit->GetText(), "fi") << "the first non-empty line, cut to the maximum";
}

TEST_F(TextControls, TypedTextArrivesOnlyWithTheFocusAndNotReadOnly) {
  auto* edit = Make<tvirtualedit>();
  Type(edit, 'a');
  EXPECT_EQ(edit->GetText(), "") << "not focused";
  form->SetFocusControl(edit);
  edit->ReadOnly = true;
  Type(edit, 'a');
  // Read-only blocks typing and key deletion but not SetText; of the edit commands only Copy stays
  // available.
  edit->SetText("k");
  Key(edit, 8);
  Key(edit, 46);
  EXPECT_EQ(edit->GetText(), "k");
  EXPECT_FALSE(edit->CanCut());
  EXPECT_FALSE(edit->CanPaste());
  EXPECT_FALSE(edit->CanDelete());
  EXPECT_FALSE(edit->CanUpperCase());
  EXPECT_TRUE(edit->CanCopy());
}

TEST_F(TextControls, EnterAndEscapeFireOnTheirRelease) {
  auto* edit = Make<tvirtualedit>();
  form->SetFocusControl(edit);
  int enters = 0, escapes = 0;
  edit->OnEnterKey = [&](tvirtualcontrol*) { ++enters; };
  edit->OnEscapeKey = [&](tvirtualcontrol*) { ++escapes; };
  // Key down alone fires nothing; the Enter handler runs on the release, and Key sends both down
  // and up.
  KeyDown(edit, 13);
  EXPECT_EQ(enters, 0);
  KeyUp(edit, 13);
  Key(edit, 27);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(escapes, 1);
}

TEST_F(TextControls, ClipboardCommandsAndShortcuts) {
  auto* edit = Make<tvirtualedit>();
  edit->SetText("abc");
  platform::SetClipboardText("hello\r\nworld");
  // Paste replaces the whole "abc" and keeps only the first line of the clipboard text; CTRL+A is
  // not handled by the edit and returns false.
  ASSERT_TRUE(edit->HandleShortcut("CTRL+P"));
  EXPECT_EQ(edit->GetText(), "hello") << "the whole text replaced, one line kept";
  EXPECT_FALSE(edit->HandleShortcut("CTRL+A"));
  ASSERT_TRUE(edit->HandleShortcut("CTRL+C"));
  EXPECT_EQ(Clip(), "hello");
  ASSERT_TRUE(edit->HandleShortcut("CTRL+U"));
  EXPECT_EQ(edit->GetText(), "HELLO");
  // Cut copies the upper-cased text to the clipboard and empties the edit, so a second cut finds
  // nothing and returns false.
  ASSERT_TRUE(edit->HandleShortcut("CTRL+T"));
  EXPECT_EQ(edit->GetText(), "");
  EXPECT_EQ(Clip(), "HELLO");
  EXPECT_FALSE(edit->HandleShortcut("CTRL+T")) << "nothing left to cut";
}

TEST_F(TextControls, PasswordShowsMasksAndOffersNoCutOrCopy) {
  auto* password = Make<tvirtualpassword>(200);
  password->SetText("secret");
  EXPECT_FALSE(password->CanCut());
  EXPECT_FALSE(password->CanCopy());
  EXPECT_FALSE(password->HandleShortcut("CTRL+C"));
  EXPECT_TRUE(password->CanDelete());
  platform::SetClipboardText("untouched");
  uint16_t offered = 0;
  // The hook records the command bits the edit menu would offer and returns 0, so no command runs;
  // the clipboard must stay as set above.
  platform::ScopedHook menu(ToolkitHooksSlots().RunEditMenu, [&](tvirtualcontrol*, uint16_t e) {
    offered = e;
    return 0;
  });
  password->PopupEditMenu();
  EXPECT_EQ(offered & (EditMenuBit(EditMenuCommand::Cut) | EditMenuBit(EditMenuCommand::Copy) |
                       EditMenuBit(EditMenuCommand::CopyAll) | EditMenuBit(EditMenuCommand::SelectAll)),
            0);
  EXPECT_EQ(Clip(), "untouched");
  // The painted text is six mask characters: the same pixels as an edit holding "######".
  auto* plain = Make<tvirtualedit>(200);
  plain->SetText("######");
  password->Invalidate();
  plain->Invalidate();
  EXPECT_TRUE(pform->surfaces[password].SamePixels(pform->surfaces[plain]));
}

// The caret on a test clock: time moves only through the driver, and the scheduler's ticks
// run in this thread.
class Caret : public TextControls {
 protected:
  // Test clock time starts at T0, and now counts milliseconds past it.
  static constexpr uint64_t T0 = 1000;
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  platform::TestClock clock{T0};
  platform::ScopedClock useClock{clock};
  // Declared after the loop, the clock and their scoped installers, so it is built after them and
  // destroyed before them.
  std::unique_ptr<ClockDriver> driver;
  uint64_t now = 0;

  // Tick time and scheduler state are reset before the base setup creates the form, and the driver
  // is made last, on the installed clock and loop.
  void SetUp() override {
    ResetTickTime();
    ResetSchedulerState();
    TextControls::SetUp();
    driver = std::make_unique<ClockDriver>(clock, loop);
  }
  // The form goes first, then registered services; only then is the driver expected to report
  // every scheduled task ended, before the base teardown and the final resets.
  void TearDown() override {
    form.reset();
    FreeRegisteredServices();
    EXPECT_TRUE(driver->AwaitTasksEnded());
    TextControls::TearDown();
    ResetSchedulerState();
    ResetTickTime();
  }
  // The offset accumulates, and the driver is moved to the absolute time T0 + now; after
  // Advance(400) it stands at 1400.
  void Advance(uint64_t ms) {
    now += ms;
    driver->AdvanceTo(T0 + now);
  }
};

TEST_F(Caret, BlinksOverTheClockOnlyWithTheFocus) {
  auto* edit = Make<tvirtualedit>();
  auto* other = Make<tvirtualedit>();
  form->SetFocusControl(edit);
  edit->SetText("ab");
  EXPECT_TRUE(CaretDrawn(edit)) << "shown at once after an edit";
  // 400 ms after the edit the caret still shows; the following sixteen steps of 125 ms cover two
  // seconds and must see it both shown and hidden.
  Advance(400);
  edit->Invalidate();
  EXPECT_TRUE(CaretDrawn(edit)) << "still within 500 ms of the edit";
  int shown = 0, hidden = 0;
  for (int step = 0; step < 16; ++step) {
    Advance(125);
    edit->Invalidate();
    ++(CaretDrawn(edit) ? shown : hidden);
  }
  EXPECT_GT(shown, 0);
  EXPECT_GT(hidden, 0);
  // Once the focus is on the other edit, no step of the next second may show the caret.
  form->SetFocusControl(other);
  for (int step = 0; step < 8; ++step) {
    Advance(125);
    edit->Invalidate();
    EXPECT_FALSE(CaretDrawn(edit)) << "never without the focus";
  }
}

TEST_F(TextControls, LongTextKeepsItsEndAndTheCaretInView) {
  auto* edit = Make<tvirtualedit>(40);
  form->SetFocusControl(edit);
  // Thirty W's cannot fit 40 pixels, so the view must scroll to keep the end and caret visible.
  edit->SetText(std::string(30, 'W'));
  edit->Invalidate();
  const platform::Bitmap24& s = pform->surfaces[edit];
  int caretX = -1;
  for (int x = 0; x < s.Width(); ++x)
    if (s.Pixel(x, s.Height() / 2) == kInk && s.Pixel(x, 3) == kInk) caretX = x;
  EXPECT_EQ(caretX, edit->ClientWidth() - 5) << "the caret stays at the right";
}

TEST_F(TextControls, FilterRunsOnSaveAndLoad) {
  const int32_t n = NewSetting(1);
  auto* edit = Make<tvirtualedit>();
  edit->SetSettingsIndex(n);
  // The filter upper-cases, and the checks expect it applied both ways: the store receives "MIXED"
  // and loading "loaded" shows "LOADED".
  edit->OnFilterText = [](tvirtualbasetext*, std::string& t) { t = platform::AsciiUpperCase(t); };
  edit->SetText("mixed");
  edit->StorageEvent(StorageEventSave);
  EXPECT_EQ(GetStorage()->GetText(n), "MIXED");
  GetStorage()->SetText(n, "loaded");
  edit->StorageEvent(StorageEventLoad);
  EXPECT_EQ(edit->GetText(), "LOADED");
}

TEST_F(TextControls, LinesAreSelectedAndDeselectedByClicks) {
  auto* text = Make<tvirtualtext>(200, 200);
  // Clearing kEditText lets a click select a line instead of opening the editor.
  text->EditCommandMask &= uint16_t(~kEditText);  // with Edit permitted a click opens the editor
  text->SetText("one\r\ntwo\r\nthree");
  EXPECT_EQ(text->Length(), 3);
  const int32_t h = text->LineHeightPx();
  Mouse(text, FormInput::Press, 5, h + 2);
  Mouse(text, FormInput::Release, 5, h + 2);
  EXPECT_EQ(text->SelectedLine(), 1);
  EXPECT_EQ(text->SelectedText(), "two");
  ASSERT_TRUE(text->Copy());
  EXPECT_EQ(Clip(), "two") << "Copy takes the selected line";
  Mouse(text, FormInput::Press, 5, h + 2);
  Mouse(text, FormInput::Release, 5, h + 2);
  EXPECT_EQ(text->SelectedLine(), -1);
  // With three lines, y = 3h + 2 lies below the last one and leaves nothing selected.
  Mouse(text, FormInput::Press, 5, 3 * h + 2);
  Mouse(text, FormInput::Release, 5, 3 * h + 2);
  EXPECT_EQ(text->SelectedLine(), -1) << "below the last line";
  text->SetMaxLength(7);
  // Line breaks count toward the maximum: "one\r\n" is 5 characters, so 7 leaves "tw" of the
  // second line and drops "three".
  EXPECT_EQ(text->GetText(), "one\r\ntw\r\n") << "the maximum counts characters";
}

TEST_F(TextControls, EditCommandOpensTheEditorWhenPermitted) {
  auto* text = Make<tvirtualtextwrap>(200, 100);
  text->SetText("draft");
  std::vector<bool> wraps;
  // The hook records the wrap flag it is given and answers with "final", as if the user edited and
  // confirmed.
  platform::ScopedHook dialog(ToolkitHooksSlots().EditTextDialog, [&](std::string& t, bool wrap, uint8_t) {
    wraps.push_back(wrap);
    t = "final";
    return true;
  });
  Mouse(text, FormInput::Press, 5, 2);
  Mouse(text, FormInput::Release, 5, 2);
  EXPECT_EQ(wraps, std::vector<bool>{true});
  // The edited text comes back as a line list, so it ends with CR LF.
  EXPECT_EQ(text->GetText(), "final\r\n");
}

// Widths of the pinned font: the cases are built from its own measures.
TEST_F(TextControls, WordWrapTable) {
  // Every width is measured with the pinned font map, so the cases hold whatever its glyph sizes
  // are.
  const tfontmap& map = StandardFontMap();
  const CharWidths& w = map.Widths();
  auto width = [&](const std::string& s) { return map.TextWidth(s); };
  struct Case {
    std::string text;
    int32_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaa bbb ccc", width("aaa bbb c") - 1, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", width("aaa bbb ccc"), {"aaa bbb ccc"}},
      {"aaaa bbb", width("aaaa"), {"aaaa", "bbb"}},  // the blank at the overflow is the break
      {"abcdefgh", width("abc"), {"abc", "def", "gh"}},
      {"one\r\n\r\ntwo", width("one"), {"one", "", "two"}},
      {"a\tb", width("a b"), {"a b"}},
      {"xyz", 0, {"x", "y", "z"}},
  };
  // Each case wraps the source lines to the given width; one pixel short of "aaa bbb c" moves
  // "ccc" to a second line. A tab wraps as a blank, an empty line survives, and width 0 leaves one
  // character per line.
  for (const Case& c : cases) {
    platform::TStringList source, display;
    source.SetText(c.text);
    WrapLines(source, c.width, w, display);
    std::vector<std::string> got(display.begin(), display.end());
    EXPECT_EQ(got, c.lines) << c.text << " at " << c.width;
  }
  // MeasureBreak gives 0 for an empty text and for a third argument of 3, past "ab"'s end; with −4
  // it gives 2, the whole "ab".
  EXPECT_EQ(MeasureBreak("", 100, 1, w), 0);
  EXPECT_EQ(MeasureBreak("ab", 100, 3, w), 0);
  EXPECT_EQ(MeasureBreak("ab", 100, -4, w), 2);
}

TEST_F(TextControls, WrapFollowsWidthChangesOnly) {
  auto* text = Make<tvirtualtextwrap>(300, 100);
  text->SetText("the quick brown fox jumps over the lazy dog");
  // WrapCount counts rewraps, so a height-only resize must leave it unchanged while a narrower
  // width raises it and adds display lines.
  const int32_t wraps = text->WrapCount();
  const int32_t lines = text->DisplayLines().Count();
  text->SetBounds(0, 0, 300, 150);
  EXPECT_EQ(text->WrapCount(), wraps) << "height only";
  text->SetBounds(0, 0, 100, 150);
  EXPECT_GT(text->WrapCount(), wraps);
  EXPECT_GT(text->DisplayLines().Count(), lines);
  EXPECT_EQ(text->Length(), 1) << "one source line";
  // A wider scroll bar leaves less room at the same width.
  const int32_t before = text->WrapCount();
  const int32_t bar = Appearance().controlScrollBarSize;
  Appearance().controlScrollBarSize = bar + 20;
  text->StorageEvent(StorageEventAppearance);
  // The size is restored straight after the appearance event, before the check, so a failing check
  // cannot leave other tests with the wider bar.
  Appearance().controlScrollBarSize = bar;
  EXPECT_GT(text->WrapCount(), before) << "the scroll bar size changed";
}

// Another font measures the text anew, also where its lines are as high as the old font's (the
// family's bold face, whatever fonts the machine has).
TEST_F(TextControls, AnotherFontOfTheSameHeightWrapsAnew) {
  tfontmap& map = StandardFontMap();
  // The whole map is copied so that it can be restored after the font changes.
  const tfontmap was = map;
  auto* text = Make<tvirtualtextwrap>(100, 100);
  text->SetText("the quick brown fox jumps over the lazy dog");
  map.Font().name = "DejaVu Sans";
  map.Rebuild();
  text->StorageEvent(StorageEventAppearance);
  const int32_t wraps = text->WrapCount();
  const int32_t height = map.MaxHeight();
  // The bold face keeps the line height but widens letters, so only a fresh measurement of widths
  // can change the wrap.
  map.Font().bold = true;  // the family's bold face: wider letters on lines as high
  map.Rebuild();
  const bool sameHeight = map.MaxHeight() == height;
  text->StorageEvent(StorageEventAppearance);
  const int32_t after = text->WrapCount();
  // The map is restored before the assertion, so a failure cannot leave later tests with the
  // changed font.
  map = was;
  ASSERT_TRUE(sameHeight) << "the two fonts' lines are as high";
  EXPECT_GT(after, wraps);
}

TEST_F(TextControls, TheSameLinesGivenAgainFireNoChangeAndNoRewrap) {
  auto* text = Make<tvirtualtext>(200, 100);
  auto* wrap = Make<tvirtualtextwrap>(200, 100);
  // Both classes go through the same checks; changes is fresh for each, and WrapCount always
  // refers to the wrapping control.
  for (tvirtualtextlines* c : {static_cast<tvirtualtextlines*>(text), static_cast<tvirtualtextlines*>(wrap)}) {
    int changes = 0;
    c->Events().OnChange = [&](tvirtualcontrol*) { ++changes; };
    c->SetText("one\r\ntwo");
    const int32_t wraps = wrap->WrapCount();
    // The same lines again, with a trailing CR LF or with LF breaks, count as no change, fire
    // nothing and do not rewrap; one more empty line does change the text.
    c->SetText("one\r\ntwo");
    c->SetText("one\r\ntwo\r\n");
    c->SetText("one\ntwo\n");
    EXPECT_EQ(changes, 1) << c->ClassName();
    EXPECT_EQ(wrap->WrapCount(), wraps);
    c->SetText("one\r\ntwo\r\n\r\n");
    EXPECT_EQ(changes, 2) << "a further empty line is a change";
  }
}

TEST_F(TextControls, StaticDropListCaptionKeysAndCancelledPreview) {
  auto* drop = Make<tvirtualdropliststatic>(200);
  drop->SetPrefix("Colour: ");
  drop->SetItemsText("red\r\ngreen\r\nblue\r\n");
  drop->SetItemIndex(1);
  // The caption is the prefix, the 1-based item number and the item; key 35 moves it to the last
  // item, "3. blue".
  EXPECT_EQ(drop->GetCaption(), "Colour: 2. green");
  Key(drop, 35);
  EXPECT_EQ(drop->GetCaption(), "Colour: 3. blue");
  drop->SetItemIndex(0);
  Key(drop, 34);
  EXPECT_EQ(drop->ItemIndex(), 2) << "Page Down stops at the last item";
  Type(drop, '$');
  EXPECT_EQ(drop->ItemIndex(), 2) << "a typed character is not Home";
  std::vector<std::string> seen;
  // The hook previews items 0 and 1 through onSelect, reading the caption after each, then returns
  // false; the checks below expect the selection back at "3. blue".
  platform::ScopedHook popup(ToolkitHooksSlots().RunPopupList, [&](tvirtualcontrol*, PopupListRequest& r) {
    EXPECT_EQ(r.title, "Colour: ");
    r.onSelect(0);
    seen.push_back(drop->GetCaption());
    r.onSelect(1);
    seen.push_back(drop->GetCaption());
    return false;  // Escape
  });
  EXPECT_FALSE(drop->OpenPopup());
  EXPECT_EQ(seen, (std::vector<std::string>{"Colour: 1. red", "Colour: 2. green"}));
  EXPECT_EQ(drop->GetCaption(), "Colour: 3. blue") << "the preview is undone";
}

TEST_F(TextControls, DropListSettingsRoundTrips) {
  const int32_t number = NewSetting(4);
  auto* numeric = Make<tvirtualdroplist>(200);
  numeric->NumericMode = 1;
  numeric->SetSettingsIndex(number);
  GetStorage()->SetInteger(number, 5000);
  numeric->StorageEvent(StorageEventLoad);
  // Numeric mode shows 5000 with a thousands separator. On save, the shown "5,000" is written back
  // as 5000, over the 1 set in storage.
  EXPECT_EQ(numeric->GetText(), "5,000");
  GetStorage()->SetInteger(number, 1);
  numeric->StorageEvent(StorageEventSave);
  EXPECT_EQ(GetStorage()->GetInteger(number), 5000);

  auto* escaped = Make<tvirtualdroplist>(200);
  escaped->EscapeMode = 1;
  // Escape mode stores the blank and '#' as percent escapes.
  escaped->SetText("a b#c");
  EXPECT_EQ(escaped->GetText(), "a%20b%23c");

  const int32_t choice = NewSetting(4);
  auto* drop = Make<tvirtualdropliststatic>(200);
  drop->SetItemsText("a\r\nb\r\nc\r\nd\r\ne\r\n");
  drop->SetSettingsIndex(choice);
  // A stored 7 lies beyond the five items, and the expected index is 4, the last one.
  GetStorage()->SetInteger(choice, 7);
  drop->StorageEvent(StorageEventLoad);
  EXPECT_EQ(drop->ItemIndex(), 4);
}

// A caption's TAB is a column, as in the list it comes from: the text after it starts at the
// stop, and nothing (no box for an unknown letter) stands between the columns.
TEST_F(TextControls, ACaptionWithATabShowsItsSecondColumnAtTheStop) {
  auto* drop = Make<tvirtualdropliststatic>(240);
  drop->SetBorderWidth(0);
  drop->SetTabs("TABS:S5,L0,L120");
  drop->SetItemsText("Bip\tSpeaker\r\n");
  drop->SetItemIndex(0);
  drop->Invalidate();
  const platform::Bitmap24& s = pform->surfaces[drop];
  // Reports whether any pixel in columns from up to to, over the full height, differs from paper.
  const auto inked = [&s](int from, int to) {
    for (int x = from; x < to; ++x)
      for (int y = 0; y < s.Height(); ++y)
        if (s.Pixel(x, y) != kPaper) return true;
    return false;
  };
  EXPECT_TRUE(inked(2, 45)) << "the first column";
  // Nothing may be drawn between the first column and the stop at 120 pixels past the text's start
  // at x = 2.
  EXPECT_FALSE(inked(50, 2 + 120)) << "the gap up to the stop";
  EXPECT_TRUE(inked(2 + 120, 2 + 120 + 40)) << "the second column at the stop";
}

TEST_F(TextControls, DropListEnterOpensThePopupAndTakesTheChoice) {
  auto* drop = Make<tvirtualdroplist>(200);
  drop->SetItemsText("alpha\r\nbeta\r\n");
  form->SetFocusControl(drop);
  int opened = 0;
  // The hook opens nothing; it counts calls and chooses item 1, which must become the text and the
  // popup index.
  platform::ScopedHook popup(ToolkitHooksSlots().RunPopupList, [&](tvirtualcontrol*, PopupListRequest& r) {
    ++opened;
    r.chosenIndex = 1;
    return true;
  });
  Key(drop, 13);
  EXPECT_EQ(opened, 1) << "empty: Enter opens";
  EXPECT_EQ(drop->GetText(), "beta");
  EXPECT_EQ(drop->PopupIndex(), 1);
  // With EnterAlwaysOpens off and "beta" held, Enter must not open the popup again.
  drop->EnterAlwaysOpens = false;
  Key(drop, 13);
  EXPECT_EQ(opened, 1) << "holding text, Enter does not open";
}

TEST_F(TextControls, FactoryBuildsTheListAndTextKinds) {
  auto make = [&](const char* kind, const std::string& extra) {
    // Each control is built from a kind name, the caption "Caption" and the given extra text, in a
    // row.
    return AddControl(form.get(), kind, "Caption", extra, "", ControlAlignment::Row);
  };
  // "|red|green" lists the items; the list's own caption stays empty.
  auto* list = dynamic_cast<tvirtuallist*>(make("list", "|red|green"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetAllText(), "red\r\ngreen\r\n");
  EXPECT_EQ(list->GetCaption(), "") << "the caption goes to the header";
  auto* tabbed = dynamic_cast<tvirtuallist*>(make("LIST", "TABS:40"));
  ASSERT_NE(tabbed, nullptr);
  // An extra starting "TABS:" gives tab stops and adds no item.
  EXPECT_EQ(tabbed->ItemCount(), 0) << "a tab spec is no item";
  auto* tight = dynamic_cast<tvirtuallist*>(make("LISTB", "|a|b|c"));
  ASSERT_NE(tight, nullptr);
  // LISTB sizes itself to its items: three line heights plus a border on each side.
  EXPECT_EQ(tight->Height(), 3 * tight->LineHeight() + 2 * tight->BorderWidth());
  EXPECT_NE(dynamic_cast<tvirtualbaselist*>(make("BASELIST", "")), nullptr);

  auto* drop = dynamic_cast<tvirtualdroplist*>(make("DROPLIST", "|x|y"));
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->GetItemsText(), "x\r\ny\r\n");
  auto* sizes = dynamic_cast<tvirtualdroplist*>(make("FONTSIZE", ""));
  ASSERT_NE(sizes, nullptr);
  // FONTSIZE fills its own 18 sizes, from "6" to "72", without any extra text.
  ASSERT_EQ(sizes->Items().Count(), 18);
  EXPECT_EQ(sizes->Items()[0], "6");
  EXPECT_EQ(sizes->Items()[17], "72");
  auto* choice = dynamic_cast<tvirtualdropliststatic*>(make("DROPLISTSTATIC", "|one|two"));
  ASSERT_NE(choice, nullptr);
  // A static drop list keeps "1. one" as its caption, and its placement has a top gap of 2.
  EXPECT_EQ(choice->GetCaption(), "1. one") << "its own caption stays";
  EXPECT_EQ(choice->Placement().topGap, 2);

  EXPECT_NE(dynamic_cast<tvirtualedit*>(make("EDIT", "")), nullptr);
  EXPECT_NE(dynamic_cast<tvirtualpassword*>(make("PASSWORD", "")), nullptr);
  auto* text = dynamic_cast<tvirtualtext*>(make("TEXT", "one\r\ntwo"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Length(), 2);
  auto* wrapped = dynamic_cast<tvirtualtextwrap*>(make("TEXTWRAP", "one"));
  ASSERT_NE(wrapped, nullptr);
  // TEXTWRAP stores its extra text as lines, so "one" comes back ending in CR LF.
  EXPECT_EQ(wrapped->GetText(), "one\r\n");
}

}  // namespace

// Upper Case and Lower Case change the language's letters, not a-z alone; sharp s has no
// capital, the signs among the letters are none; a list changes its selected rows only.
TEST_F(TextControls, UpperAndLowerCaseChangeWindows1252Letters) {
  auto* edit = Make<tvirtualedit>();
  struct Case {
    int32_t command;
    const char* text;
    const char* changed;
  } cases[] = {
      {EditUpperCase, "fr\xE5n Gr\xFC\xDF" "e d\xE9" "c \xF7\xD7", "FR\xC5N GR\xDC\xDF" "E D\xC9" "C \xF7\xD7"},
      {EditLowerCase, "\xC5\xC4\xD6 \x8A\x8C\x8E\x9F", "\xE5\xE4\xF6 \x9A\x9C\x9E\xFF"},
  };
  // Each command runs on the whole edit text; the expected strings leave the bytes named above
  // unchanged.
  for (const Case& c : cases) {
    edit->SetText(c.text);
    ASSERT_TRUE(edit->RunEditCommand(c.command));
    EXPECT_EQ(edit->GetText(), c.changed);
  }
  auto* list = Make<tvirtuallist>(120, 80);
  list->ReadOnly = false;
  list->SetAllText("\xE9t\xE9\r\n\xE0 propos\r\n");
  list->SetItemIndex(1);
  // Only the selected row 1 is converted; row 0 keeps its bytes.
  ASSERT_TRUE(list->RunEditCommand(EditUpperCase));
  EXPECT_EQ(list->GetAllText(), "\xE9t\xE9\r\n\xC0 PROPOS\r\n");
}
