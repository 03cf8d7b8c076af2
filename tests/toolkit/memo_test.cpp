// The long-text editor's memo: selection, the edit commands through the shared shortcuts and
// menu, its scroll bars, the page keys and the wheel.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/clipboard.h"
#include "platform/hook.h"
#include "toolkit/colorsets.h"
#include "toolkit/dlgmemo.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"
#include "toolkit/scrollbar.h"
#include "listtext_fixture.h"

namespace {

// Fixture for the memo tests; the form and the Key, Type, Mouse and Clip helpers come from
// ListTextTest.
class Memo : public ListTextTest {
 protected:
  // Places a memo on the root page at 0,0, w by h, sets wrap and then the text, and gives it the
  // form's focus so the keys and shortcuts the tests send go to it; the row counts below rest on
  // the default 300 by 200 box.
  tvirtualmemo* Make(const std::string& text, bool wrap = false, int w = 300, int h = 200) {
    auto* memo = Add<tvirtualmemo>(Root(), ControlAlignment::None);
    memo->SetBounds(0, 0, w, h);
    memo->SetWordWrap(wrap);
    memo->SetText(text);
    form->SetFocusControl(memo);
    return memo;
  }
  static std::string Numbered(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
  }
};

TEST_F(Memo, ShiftedKeysSelectAndWhatIsTypedReplacesTheSelection) {
  auto* memo = Make("abc\r\nabc\r\nghi");
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* selected;
    const char* text;
  };
  const Step steps[] = {
      {"shift right twice", [&] { memo->SetCaret(0, 1); Key(memo, 39, true); Key(memo, 39, true); }, "bc", "abc\r\nabc\r\nghi"},
      {"shift down across a line", [&] { Key(memo, 40, true); }, "bc\r\nabc", "abc\r\nabc\r\nghi"},
      {"typing replaces it", [&] { Type(memo, 'X'); }, "", "aX\r\nghi"},
      {"shift home back", [&] { Key(memo, 36, true); }, "aX", "aX\r\nghi"},
      {"backspace removes it", [&] { Key(memo, 8); }, "", "\r\nghi"},
      {"shift end then delete", [&] { memo->SetCaret(1, 0); Key(memo, 35, true); Key(memo, 46); }, "", "\r\n"},
      {"left collapses to the start", [&] { memo->SetText("ghi"); memo->SetCaret(0, 1); Key(memo, 39, true); Key(memo, 37); }, "", "ghi"},
  };
  for (const Step& s : steps) {
    s.act();
    // The step's name goes into each failure so the broken step can be told apart.
    EXPECT_EQ(memo->SelectedText(), s.selected) << s.name;
    EXPECT_EQ(memo->GetText(), s.text) << s.name;
  }
  // After the last step: the shifted step selected "h" from column 1, and the unshifted one
  // dropped the selection at its start rather than one column left of the caret.
  EXPECT_EQ(memo->CaretLine(), 0);
  EXPECT_EQ(memo->CaretColumn(), 1) << "left with a selection stops at its start";
}

TEST_F(Memo, ALongTextIsPastedAtTheCaretAndScrolledTo) {
  auto* memo = Make("head\r\ntail");
  memo->SetCaret(0, 4);
  const std::string clip = Numbered(500);
  platform::SetClipboardText(clip);
  // CTRL+P is the shared edit menu's paste shortcut.
  ASSERT_TRUE(memo->HandleShortcut("CTRL+P"));
  EXPECT_EQ(memo->GetText(), "head" + clip + "\r\ntail");
  EXPECT_EQ(memo->Lines().size(), 502u);
  EXPECT_EQ(memo->CaretLine(), 500);
  EXPECT_EQ(memo->CaretColumn(), 0);
  EXPECT_GT(memo->TopRow(), 0) << "the caret is in view";
  EXPECT_EQ(memo->VerticalBar()->Position(), memo->TopRow());
  // The bar's maximum is the line count less the visible rows, so it reaches the last page but not
  // past it, and its position is kept equal to the top row.
  EXPECT_EQ(memo->VerticalBar()->Max(), 502 - memo->VisibleRows());

  // The desktop's paste key pastes too, over the selection.
  platform::SetClipboardText("one");
  memo->SetText("abc");
  memo->SetCaret(0, 1);
  // The third argument extends the selection from the caret set just before, so "bc" is selected
  // and then replaced.
  memo->SetCaret(0, 3, true);
  ASSERT_TRUE(memo->HandleShortcut("CTRL+V"));
  EXPECT_EQ(memo->GetText(), "aone");
}

TEST_F(Memo, EditCommandsAnswerTheSharedShortcuts) {
  auto* memo = Make("alpha\r\nbeta");
  // Copy with no selection is not taken, so the shortcut answers false.
  EXPECT_FALSE(memo->HandleShortcut("CTRL+C")) << "nothing selected to copy";
  ASSERT_TRUE(memo->HandleShortcut("CTRL+S"));
  EXPECT_EQ(memo->SelectedText(), "alpha\r\nbeta");
  ASSERT_TRUE(memo->HandleShortcut("CTRL+C"));
  EXPECT_EQ(Clip(), "alpha\r\nbeta");

  memo->SetCaret(1, 0);
  memo->SetCaret(1, 2, true);
  // CTRL+T is the shared cut shortcut: "be" goes to the clipboard and out of the text.
  ASSERT_TRUE(memo->HandleShortcut("CTRL+T"));
  EXPECT_EQ(Clip(), "be");
  EXPECT_EQ(memo->GetText(), "alpha\r\nta");
  memo->SetCaret(0, 0);
  memo->SetCaret(0, 2, true);
  // The desktop's cut key is taken as well and removes the selected "al".
  ASSERT_TRUE(memo->HandleShortcut("CTRL+X"));
  EXPECT_EQ(memo->GetText(), "pha\r\nta");
  // CTRL+A copies the whole text without needing a selection.
  ASSERT_TRUE(memo->HandleShortcut("CTRL+A"));
  EXPECT_EQ(Clip(), "pha\r\nta") << "copy all";
  memo->SetCaret(1, 0);
  memo->SetCaret(1, 2, true);
  ASSERT_TRUE(memo->HandleShortcut("CTRL+D"));
  EXPECT_EQ(memo->GetText(), "pha\r\n");
  EXPECT_FALSE(memo->HandleShortcut("CTRL+E")) << "it is the editor";

  // Read-only refuses paste and cut even with all selected and a clipboard to paste from, and the
  // text stays as it was.
  memo->ReadOnly = true;
  memo->SelectAll();
  platform::SetClipboardText("x");
  EXPECT_FALSE(memo->HandleShortcut("CTRL+P"));
  EXPECT_FALSE(memo->HandleShortcut("CTRL+T"));
  EXPECT_TRUE(memo->HandleShortcut("CTRL+C")) << "a read-only text can still be copied";
  EXPECT_EQ(memo->GetText(), "pha\r\n");
}

// Upper and lower case turn the selected text, as in a one-line field they turn its text: the
// rest stays as it is, and the selection stays on what was turned.
TEST_F(Memo, TheCaseCommandsTurnTheSelectionOnly) {
  auto* memo = Make("caf\xE9 one\r\nTwo Three");
  EXPECT_FALSE(memo->CanUpperCase()) << "nothing selected";
  EXPECT_FALSE(memo->HandleShortcut("CTRL+U"));
  memo->SetCaret(0, 2);
  memo->SetCaret(1, 3, true);
  ASSERT_TRUE(memo->CanUpperCase());
  ASSERT_TRUE(memo->HandleShortcut("CTRL+U"));
  // Only the selected span changes, the non-ASCII byte with it; "ca" and " Three" stay as they
  // were.
  EXPECT_EQ(memo->GetText(), "caF\xC9 ONE\r\nTWO Three");
  EXPECT_EQ(memo->SelectedText(), "F\xC9 ONE\r\nTWO");
  // Runs lower case by its command number, as a menu choice would, on the selection kept from
  // upper case.
  ASSERT_TRUE(memo->RunEditCommand(int32_t(EditMenuCommand::LowerCase)));
  EXPECT_EQ(memo->GetText(), "caf\xE9 one\r\ntwo Three");
  EXPECT_EQ(memo->CaretLine(), 1);
  EXPECT_EQ(memo->CaretColumn(), 3);
  memo->ReadOnly = true;
  EXPECT_FALSE(memo->CanUpperCase());
  EXPECT_FALSE(memo->CanLowerCase());
  EXPECT_FALSE(memo->HandleShortcut("CTRL+U"));
  EXPECT_EQ(memo->GetText(), "caf\xE9 one\r\ntwo Three");
}

TEST_F(Memo, TheEditMenuOffersWhatTheSelectionAllowsAndRunsTheChoice) {
  auto* memo = Make("one two");
  uint16_t offered = 0;
  // The hook takes the place of the pop-up menu: it checks the owner, records the mask of offered
  // commands and answers Cut as if it were chosen.
  platform::ScopedHook menu(ToolkitHooksSlots().RunEditMenu, [&](tvirtualcontrol* owner, uint16_t enabled) {
    EXPECT_EQ(owner, memo);
    offered = enabled;
    return int32_t(EditMenuCommand::Cut);
  });
  platform::SetClipboardText("x");
  const int32_t y = memo->RowHeight() / 2;
  // A press at x 3 dragged to 300, past the text's end, selects all of it.
  Mouse(memo, FormInput::Press, 3, y);  // the start of the text
  Mouse(memo, FormInput::Move, 300, y);
  Mouse(memo, FormInput::Release, 300, y);
  EXPECT_EQ(memo->SelectedText(), "one two") << "a drag selects";
  // This press, with 2 as its last argument, opens the edit menu through the hook.
  Mouse(memo, FormInput::Press, 100, y, 2);
  Mouse(memo, FormInput::Release, 100, y, 2);
  using C = EditMenuCommand;
  // Everything but Edit is offered: the whole text is selected, the memo is editable and the
  // clipboard holds "x" to paste.
  EXPECT_EQ(offered, EditMenuBit(C::Cut) | EditMenuBit(C::Copy) | EditMenuBit(C::CopyAll) | EditMenuBit(C::Paste) |
                         EditMenuBit(C::Delete) | EditMenuBit(C::SelectAll) | EditMenuBit(C::UpperCase) |
                         EditMenuBit(C::LowerCase));
  EXPECT_EQ(memo->GetText(), "") << "the chosen cut ran";
  EXPECT_EQ(Clip(), "one two");
}

TEST_F(Memo, BarsFollowTheWrapAndMoveTheView) {
  const std::string wide = std::string(200, 'w');
  // Without wrap the 200-character first line is wider than the memo and the 41 lines taller than
  // it, so both bars show.
  auto* memo = Make(wide + "\r\n" + Numbered(40), false);
  tvirtualscrollbar* vertical = memo->VerticalBar();
  tvirtualscrollbar* horizontal = memo->HorizontalBar();
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  EXPECT_TRUE(vertical->Visible());
  EXPECT_TRUE(horizontal->Visible());
  EXPECT_EQ(horizontal->Top() + horizontal->Height(), memo->ClientHeight());
  EXPECT_GT(horizontal->Max(), 0) << "the wide line can be scrolled to";
  horizontal->SetPosition(horizontal->Max());
  // The horizontal bar counts pixels and the vertical one rows: each position becomes the memo's
  // left offset or top row as it stands.
  EXPECT_EQ(memo->LeftPixels(), horizontal->Max());
  vertical->SetPosition(5);
  EXPECT_EQ(memo->TopRow(), 5);

  // Wrapping hides the horizontal bar, gives the vertical bar the full client height and puts the
  // left offset back to 0.
  memo->SetWordWrap(true);
  EXPECT_FALSE(horizontal->Visible());
  EXPECT_EQ(vertical->Height(), memo->ClientHeight());
  EXPECT_EQ(memo->LeftPixels(), 0);
  EXPECT_GT(memo->Rows().size(), memo->Lines().size()) << "the wide line wraps";
}

TEST_F(Memo, PageKeysMoveCaretAndViewAndTheWheelScrollsOnly) {
  auto* memo = Make(Numbered(100));
  // A page is one row less than the visible rows, so one row of the old view stays in sight.
  const int32_t page = memo->VisibleRows() - 1;
  ASSERT_GT(page, 1);
  Key(memo, 34);
  EXPECT_EQ(memo->CaretLine(), page);
  EXPECT_EQ(memo->TopRow(), page);
  Key(memo, 34, true);
  EXPECT_EQ(memo->CaretLine(), 2 * page);
  // Shift keeps the selection anchored where it began, one page down.
  EXPECT_EQ(memo->SelectionStart().line, page) << "shift extends the selection";
  Key(memo, 33);
  EXPECT_EQ(memo->CaretLine(), page);
  EXPECT_FALSE(memo->HasSelection());
  for (int i = 0; i < 20; ++i) Key(memo, 34);
  // Numbered(100) has 101 lines, the empty last one at index 100; the caret stops there and the
  // top row at 101 less the visible rows, the last full page.
  EXPECT_EQ(memo->CaretLine(), 100) << "stops at the last line";
  EXPECT_EQ(memo->TopRow(), 101 - memo->VisibleRows());

  memo->SetCaret(0, 0);
  // Negative wheel steps scroll down: -2 notches give 6 rows.
  form->EditInput().wheelSteps = -2;
  memo->MouseWheel();
  EXPECT_EQ(memo->TopRow(), 6) << "three rows a notch";
  EXPECT_EQ(memo->CaretLine(), 0) << "the wheel leaves the caret";
  // Fifty notches up would pass the start, so the top row stops at 0.
  form->EditInput().wheelSteps = 50;
  memo->MouseWheel();
  EXPECT_EQ(memo->TopRow(), 0);
}

TEST_F(Memo, TheSelectionIsPaintedInTheHighlightColours) {
  ColorSet& set = StandardColorSet();
  // The standard colour set is shared, so it is copied here and put back at the end.
  const ColorSet saved = set;
  set.highlight = 0x3366CC;
  set.fontHighlight = 0xFFFFFF;
  auto* memo = Make("selected text\r\nnot this");
  memo->SetCaret(0, 0);
  memo->SetCaret(0, 8, true);
  pform->PaintControl(memo, false);
  const platform::Bitmap24& surface = pform->surfaces[memo];
  // Counts the pixels of the highlight colour in one row's band, a row height tall across the
  // client width.
  auto highlighted = [&](int row) {
    int n = 0;
    for (int x = 0; x < memo->ClientWidth(); ++x)
      for (int y = row * memo->RowHeight(); y < (row + 1) * memo->RowHeight(); ++y) n += surface.Pixel(x, y) == 0x3366CC;
    return n;
  };
  EXPECT_GT(highlighted(0), 0);
  // Only the first 8 characters of row 0 are selected, so no pixel of "not this" takes the
  // highlight colour.
  EXPECT_EQ(highlighted(1), 0) << "only the selected row";
  set = saved;
}

}  // namespace
