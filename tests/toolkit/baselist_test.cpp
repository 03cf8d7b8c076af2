/*
 * Tests the virtual list controls through a fixture that builds a five-row-high list, counts its
 * index, view and activate events, and reads cursor, anchor, top row and selection count as one
 * State. Keys, typed characters, mouse steps, wheel, held repeats and scroll-bar moves drive a
 * list, and each test compares the State or counts after the step. Beyond navigation, the tests
 * check clamping, repaint counts, clipboard and edit-command bits, deletion through the owner and
 * binding of the cursor to a storage setting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/storage.h"
#include "platform/hook.h"
#include "platform/hooks.h"
#include "toolkit/baselist.h"
#include "toolkit/hooks.h"
#include "toolkit/list.h"
#include "listtext_fixture.h"

namespace {

// The list's state after a step: cursor, anchor, top row, selected rows.
struct State {
  // Every field is compared exactly, so an expected State gives all four; an index of -1 means no
  // cursor.
  int32_t index, anchor, top, selected;
  // Defaulted equality compares the four fields, which lets EXPECT_EQ take two States directly.
  friend bool operator==(const State&, const State&) = default;
};
// Printing a State lets gtest show both sides readably when a comparison fails.
std::ostream& operator<<(std::ostream& os, const State& s) {
  return os << "{index " << s.index << ", anchor " << s.anchor << ", top " << s.top << ", selected " << s.selected
            << "}";
}

// The counters are bumped by the handlers MakeList installs, so tests zero them before the step
// they measure when making the list may already fire events.
class BaseList : public ListTextTest {
 protected:
  std::vector<std::string> rows;
  int indexChanges = 0, viewChanges = 0, activations = 0;

  // A list over rows, 5 rows high (16-pixel rows, client height 80).
  tvirtuallist* MakeList(std::vector<std::string> texts, bool multi = false) {
    auto* list = Add<tvirtuallist>(Root(), ControlAlignment::None);
    // 82 pixels high leaves the 80-pixel client the comment above counts on: five rows of 16.
    list->SetBounds(0, 0, 200, 82);
    list->SetMultiSelect(multi);
    for (auto& t : texts) list->Items().Add(t);
    // Each handler only counts, so tests see how often an event fires, not what it carries.
    list->ListEventSlots().OnIndexChange = [this](auto*) { ++indexChanges; };
    list->ListEventSlots().OnViewChange = [this](auto*) { ++viewChanges; };
    list->ListEventSlots().OnActivate = [this](auto*) { ++activations; };
    return list;
  }
  // The anchor is the fixed end of a shift or drag selection: Shift+Down moves the cursor and
  // leaves it.
  static State Of(const tvirtualbaselist* l) { return {l->ItemIndex(), l->AnchorIndex(), l->TopIndex(), l->SelectedCount()}; }
  // Rows are named "row 0" to "row n-1", so a row's text tells its first index, as the deletion
  // test relies on.
  static std::vector<std::string> Numbered(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("row " + std::to_string(i));
    return v;
  }
};

TEST_F(BaseList, StateSetterClampsAndDerivesTheRowHeight) {
  auto* list = MakeList(Numbered(3));
  // The line height is the larger of the row height and the font height plus 2, so at the starting
  // 16 it is 16 unless the font is taller than 14.
  EXPECT_EQ(list->LineHeight(), std::max(16, list->HeightFont() + 2));
  // Too small a row height is raised: 3 becomes 6.
  list->SetRowHeight(3);
  EXPECT_EQ(list->RowHeight(), 6);
  EXPECT_EQ(list->LineHeight(), std::max(6, list->HeightFont() + 2));
  // Cursor and anchor 9 fall to the last row 2, and top 9 falls to 0 because all 3 rows fit the
  // 5-row view; true reports that something changed.
  EXPECT_TRUE(list->SetState(9, 9, false, 16, 3, 9));
  EXPECT_EQ(Of(list), (State{2, 2, 0, 1}));  // 3 rows fit: nothing to scroll
  EXPECT_FALSE(list->SetState(2, 2, false, 16, 3, 0)) << "nothing changed";
  // A negative count leaves no rows, so the cursor becomes -1, the anchor 0 and nothing is
  // selected.
  EXPECT_TRUE(list->SetState(0, -5, false, 16, -4, 0));
  EXPECT_EQ(Of(list), (State{-1, 0, 0, 0}));
}

TEST_F(BaseList, KeyAndMouseTable) {
  auto* list = MakeList(Numbered(12), true);
  // The mouse positions below are in row heights from the client top, so they hit the intended
  // visible rows whatever height the font gives.
  const int32_t h = list->LineHeight();
  struct Step {
    const char* what;
    std::function<void()> act;
    State expect;
  };
  // Steps run in order on one list, each starting from the State the one before expects. With 12
  // rows and 5 visible, End sets top 12-5=7; Page Up from 11 moves four rows to 7; Right from 4 to
  // 5 scrolls top to 1 because row 5 is below view rows 0..4; a press at h+2 with top 1 hits row
  // 1+1=2, and dragging to 3h+2 reaches row 4, selecting rows 2..4.
  const Step steps[] = {
      {"Down from no cursor", [&] { Key(list, 40); }, {0, 0, 0, 1}},
      {"Shift+Down", [&] { Key(list, 40, true); }, {1, 0, 0, 2}},
      {"Shift+Down", [&] { Key(list, 40, true); }, {2, 0, 0, 3}},
      {"Down collapses", [&] { Key(list, 40); }, {3, 3, 0, 1}},
      {"End scrolls", [&] { Key(list, 35); }, {11, 11, 7, 1}},
      {"Page Up by four rows", [&] { Key(list, 33); }, {7, 7, 7, 1}},
      {"Up above the top scrolls", [&] { Key(list, 38); }, {6, 6, 6, 1}},
      {"Home", [&] { Key(list, 36); }, {0, 0, 0, 1}},
      {"Page Down", [&] { Key(list, 34); }, {4, 4, 0, 1}},
      {"Right is Down", [&] { Key(list, 39); }, {5, 5, 1, 1}},
      {"Left is Up", [&] { Key(list, 37); }, {4, 4, 1, 1}},
      {"press on the second visible row", [&] { Mouse(list, FormInput::Press, 5, h + 2); }, {2, 2, 1, 1}},
      {"drag down two rows extends", [&] { Mouse(list, FormInput::Move, 5, 3 * h + 2); }, {4, 2, 1, 3}},
      {"release keeps the range", [&] { Mouse(list, FormInput::Release, 5, 3 * h + 2); }, {4, 2, 1, 3}},
      {"a new press starts over", [&] { Mouse(list, FormInput::Press, 5, 2); }, {1, 1, 1, 1}},
      {"release", [&] { Mouse(list, FormInput::Release, 5, 2); }, {1, 1, 1, 1}},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Of(list), s.expect) << s.what;
  }
  // The two press-release pairs, on rows 2..4 and on row 1, give the two activations before any
  // key.
  EXPECT_EQ(activations, 2) << "each end of a mouse selection activates";
  Key(list, 13);
  Key(list, 32);
  EXPECT_EQ(activations, 4) << "Enter and Space";
}

TEST_F(BaseList, EventsFollowTheCursorAndTheView) {
  auto* list = MakeList(Numbered(12));
  // Making the list may already have fired events, so counting starts from zero here.
  indexChanges = viewChanges = 0;
  // A cursor move counts as one index change and one view change.
  list->SetItemIndex(1);
  EXPECT_EQ(indexChanges, 1);
  EXPECT_EQ(viewChanges, 1);
  list->SetItemIndex(1);
  EXPECT_EQ(indexChanges, 1) << "no move, no event";
  // Scrolling alone fires only the view event; the index count stays 1.
  list->SetTopIndex(3);
  EXPECT_EQ(viewChanges, 2);
  EXPECT_EQ(indexChanges, 1);
}

TEST_F(BaseList, EmptyListKeepsNoCursor) {
  auto* list = MakeList({});
  // Page Down, End, Down and Home on no rows leave the cursor at -1 instead of clamping it to row
  // 0.
  for (uint16_t vk : {34, 35, 40, 36}) {
    Key(list, vk);
    EXPECT_EQ(Of(list), (State{-1, 0, 0, 0})) << vk;
  }
  // With no rows there is nothing to copy or select.
  EXPECT_FALSE(list->CanCopyAll());
  EXPECT_FALSE(list->CanSelectAll());
}

TEST_F(BaseList, TypeAheadFindsTheNextRowAndWraps) {
  auto* list = MakeList({"apple", "banana", "berry"});
  list->SetItemIndex(1);
  // The search starts after the cursor: from banana at 1, b matches berry at 2.
  Type(list, 'b');
  EXPECT_EQ(list->ItemIndex(), 2);
  // Case is ignored and the search wraps: from 2 it passes the end and stops on banana at 1, not
  // apple.
  Type(list, 'B');
  EXPECT_EQ(list->ItemIndex(), 1);
  // No row starts with z, so the cursor stays.
  Type(list, 'z');
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->IndexOfText("BERRY"), 2);
  // Started at row 1 with false, the prefix search does not come back to apple at 0 and returns
  // -1.
  EXPECT_EQ(list->FindPrefix(0, "ap", false), 0);
  EXPECT_EQ(list->FindPrefix(1, "ap", false), -1);
}

// A typed character is text: "." (the Delete key's code) and "(" (Down's) only search.
TEST_F(BaseList, TypedCharactersAreNotNavigationKeys) {
  auto* list = MakeList({"alpha", ".hidden", "(note)", "beta"});
  // Editing is allowed, so a real Delete would remove a row and the count checks below would see
  // it.
  list->ReadOnly = false;
  list->SetItemIndex(0);
  Type(list, '.');
  EXPECT_EQ(list->ItemCount(), 4) << "nothing deleted";
  EXPECT_EQ(list->ItemIndex(), 1);
  Type(list, '(');
  EXPECT_EQ(list->ItemIndex(), 2);
  Type(list, '$');  // Home's code
  // No row begins with $, so the cursor stays on row 2.
  EXPECT_EQ(list->ItemIndex(), 2);
  // Key sends a key code, not a character, so this one deletes the cursor row.
  Key(list, 46);
  EXPECT_EQ(list->ItemCount(), 3) << "the Delete key deletes";
}

TEST_F(BaseList, CursorMoveRepaintsOnlyTheRowsWhoseSelectionChanged) {
  // With 100 rows, row 40 lies far outside the first view, so the last move must scroll.
  auto* list = MakeList(Numbered(100), true);
  list->SetItemIndex(1);
  list->Invalidate();
  EXPECT_EQ(list->RowsPainted(), 5) << "a full paint draws every visible row";
  // Moving from row 1 to row 2 changes the selection of exactly those two rows.
  list->SetItemIndex(2);
  EXPECT_EQ(list->RowsPainted(), 2);
  // Shift+Down to row 3 adds one row; row 2 stays selected and is not drawn again.
  Key(list, 40, true);
  EXPECT_EQ(list->RowsPainted(), 1) << "extending adds one row";
  list->SetItemIndex(40);
  EXPECT_EQ(list->RowsPainted(), 5) << "a scroll repaints the view";
}

// New rows in place of as many old ones: the list shows them at once, whole, and rows that
// fit their columns are measured again.
TEST_F(BaseList, RowsThatChangeRepaintEvenWhenTheirCountStays) {
  auto* list = MakeList({"Arrow.cur", "Beam.cur", "Busy.ani"});
  list->SetFitColumns(true);
  // Measured before any change, then compared after the long row replaces row 1.
  const int32_t narrow = list->ContentWidth();
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"the whole text", [&] { list->Items().SetText("Document.tep\r\nFolder.tep\r\nPrinter.tep\r\n"); }},
      {"one row", [&] { list->Items().Put(1, "A much longer name than any before.tep"); }},
      {"another list's rows", [&] {
         // Another string list with three rows, copied in through Assign.
         platform::TStringList other;
         for (const char* s : {"x", "y", "z"}) other.Add(s);
         list->Items().Assign(other);
       }},
  };
  // The form's paint record is cleared before each change, so finding the list in it proves that
  // change itself repainted the list.
  for (const auto& c : changes) {
    pform->painted.clear();
    c.change();
    EXPECT_EQ(list->ItemCount(), 3) << c.what;
    EXPECT_NE(std::find(pform->painted.begin(), pform->painted.end(), list), pform->painted.end()) << c.what;
    EXPECT_EQ(list->RowsPainted(), 3) << c.what << ": every row, not only those whose selection changed";
    // Only the long row is expected to widen the content; the other changes are not checked for
    // width.
    if (std::string(c.what) == "one row") {
      EXPECT_GT(list->ContentWidth(), narrow) << "the longer row is measured";
    }
  }

  // A list over rows it does not own hears of new ones through their count.
  auto* base = Add<tvirtualbaselist>(Root(), ControlAlignment::None);
  base->SetBounds(0, 100, 200, 182);
  // The base list has no rows of its own; its count is set directly.
  base->SetCount(4);
  pform->painted.clear();
  // Setting the same count again must still repaint, since the count is how this list hears that
  // its rows changed.
  base->SetCount(4);
  EXPECT_NE(std::find(pform->painted.begin(), pform->painted.end(), base), pform->painted.end());
}

TEST_F(BaseList, ResizeRecomputesTheScrollRange) {
  auto* list = MakeList(Numbered(10));
  // The fixture's scroll bar records its range and position; if the cast fails the test stops.
  auto* bar = dynamic_cast<RecordingScrollBar*>(list->ScrollBar());
  ASSERT_NE(bar, nullptr);
  // 10 rows with 5 visible: the top can go from 0 to 10-5=5.
  EXPECT_EQ(bar->maximum, 5);
  EXPECT_TRUE(bar->Visible());
  // A 160-pixel client holds all 10 rows of 16, so the range is 0.
  list->SetBounds(0, 0, 200, 162);
  EXPECT_EQ(bar->maximum, 0);
  EXPECT_FALSE(bar->Visible()) << "hidden with nothing to scroll";
  bar->position = 0;
  list->SetBounds(0, 0, 200, 50);
  // A 50-pixel list has a 48-pixel client; with 16-pixel rows 3 fit and the range is 10-3=7.
  EXPECT_EQ(bar->maximum, 10 - 48 / list->LineHeight());
}

TEST_F(BaseList, WheelAndScrollBarMoveTheTop) {
  auto* list = MakeList(Numbered(20));
  auto* bar = dynamic_cast<RecordingScrollBar*>(list->ScrollBar());
  viewChanges = 0;
  In().wheelSteps = -2.6;  // towards the user
  // -2.6 steps round to 3 rows down; the 0.4 left over (-2.6+3) stays in the input for later wheel
  // events.
  list->MouseWheel();
  EXPECT_EQ(list->TopIndex(), 3) << "rounded to the nearest notch";
  EXPECT_NEAR(In().wheelSteps, 0.4, 1e-9) << "the fraction stays";
  EXPECT_EQ(viewChanges, 1);
  // Moving the bar sets the top directly and fires a second view change.
  bar->MoveTo(7);
  EXPECT_EQ(list->TopIndex(), 7);
  EXPECT_EQ(viewChanges, 2);
}

TEST_F(BaseList, DragBelowTheRowsAutoScrollsOnHeldRepeat) {
  auto* list = MakeList(Numbered(30), true);
  const int32_t h = list->LineHeight();
  // The press lands on view row 0, so cursor and anchor start at 0.
  Mouse(list, FormInput::Press, 5, 2);
  // Rows 0..4 are visible, so 5h is the view's bottom edge; 3h+1 more puts the pointer three rows
  // below it.
  In().pointer.y = 5 * h + 3 * h + 1;  // three rows below the view
  // A held repeat moves the cursor while the anchor stays 0, so the selection grows with it; here
  // it reaches row 2.
  list->HeldRepeat();
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(list->AnchorIndex(), 0);
  // A pointer above the view moves the cursor back up, from 2 to 1.
  In().pointer.y = -1;
  list->HeldRepeat();
  EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(BaseList, ClipboardTextsOfTheCommands) {
  auto* list = MakeList({"one", "two", "three"}, true);
  list->ReadOnly = false;
  list->SetItemIndex(0);
  // Shift+Down from row 0 selects rows 0 and 1 with the cursor on 1.
  Key(list, 40, true);
  ASSERT_TRUE(list->Copy());
  // Every copied row ends with CR LF, the last one too.
  EXPECT_EQ(Clip(), "one\r\ntwo\r\n");
  ASSERT_TRUE(list->CopyAll());
  EXPECT_EQ(Clip(), "one\r\ntwo\r\nthree\r\n");
  // Cut puts the selection on the clipboard, removes both rows and leaves the cursor on the
  // remaining row 0.
  ASSERT_TRUE(list->Cut());
  EXPECT_EQ(Clip(), "one\r\ntwo\r\n");
  EXPECT_EQ(list->GetAllText(), "three\r\n");
  EXPECT_EQ(list->ItemIndex(), 0);
  ASSERT_TRUE(list->UpperCase());
  EXPECT_EQ(list->GetAllText(), "THREE\r\n");
}

TEST_F(BaseList, PasteAppendsInsertsOrReplaces) {
  struct Case {
    int32_t cursor, anchorExtra;  // anchorExtra rows selected below the cursor
    const char* expect;
  } cases[] = {
      {-1, 0, "a\r\nb\r\nc\r\nx\r\n"},
      {0, 0, "a\r\nx\r\nb\r\nc\r\n"},
      {0, 1, "x\r\nc\r\n"},
  };
  // Each case makes a fresh list and deletes it at the end, so the next starts on its own rows.
  // Cursor -1 appends x at the end; cursor 0 alone inserts x after row 0; cursor 0 with row 1 also
  // selected replaces both rows with x.
  for (const Case& c : cases) {
    auto* list = MakeList({"a", "b", "c"}, true);
    list->ReadOnly = false;
    list->SetItemIndex(c.cursor);
    for (int i = 0; i < c.anchorExtra; ++i) Key(list, 40, true);
    platform::SetClipboardText("x");
    ASSERT_TRUE(list->Paste());
    EXPECT_EQ(list->GetAllText(), c.expect) << c.cursor << "/" << c.anchorExtra;
    delete list;
  }
}

TEST_F(BaseList, EachCommandAnswersOnlyToItsOwnBit) {
  auto* list = MakeList({"Ab", "cD"});
  list->ReadOnly = false;
  list->SetItemIndex(0);
  // Only the cut bit is set: cutting is allowed while copying and lower-casing are not, although a
  // cursor row exists.
  list->EditCommandMask = kEditCut;
  EXPECT_TRUE(list->CanCut());
  EXPECT_FALSE(list->CanCopy());
  EXPECT_FALSE(list->CanLowerCase());
  list->EditCommandMask = kEditLowerCase;
  EXPECT_FALSE(list->CanCut());
  // With only the lower-case bit, the other shortcut reports false, while CTRL+L runs and lowers
  // only the cursor row Ab.
  EXPECT_FALSE(list->HandleShortcut("CTRL+T"));
  EXPECT_TRUE(list->HandleShortcut("CTRL+L"));
  EXPECT_EQ(list->GetAllText(), "ab\r\ncD\r\n");
  // Read-only refuses the change even with its bit set.
  list->ReadOnly = true;
  EXPECT_FALSE(list->CanLowerCase()) << "read-only refuses changes";
}

TEST_F(BaseList, SelectAllNeedsMultiSelectAndScrollsToTheEnd) {
  auto* list = MakeList(Numbered(12));
  // 511 sets the low nine bits of the mask, yet select-all still fails while multi-select is off.
  list->EditCommandMask = 511;
  EXPECT_FALSE(list->CanSelectAll());
  list->SetMultiSelect(true);
  // Select-all puts the cursor on the last row 11 with the anchor at 0, selects all 12 rows and
  // scrolls top to 12-5=7.
  ASSERT_TRUE(list->HandleShortcut("CTRL+S"));
  EXPECT_EQ(Of(list), (State{11, 0, 7, 12}));
}

TEST_F(BaseList, FailedClipboardReportsTaskFailed) {
  auto* list = MakeList({"a"});
  list->SetItemIndex(0);
  std::string shown;
  // The error hook records the text that would be shown; the clipboard hook makes every copy fail.
  platform::ScopedHook error(ToolkitHooksSlots().ShowError, [&](const std::string& t) { shown = t; });
  platform::ScopedHook fail(platform::PlatformHooksSlots().SetClipboardText, [](const std::string&) { return false; });
  // The shortcut counts as handled even though its copy failed; the failure goes through the error
  // hook.
  EXPECT_TRUE(list->HandleShortcut("CTRL+C")) << "the shortcut ran";
  EXPECT_EQ(shown, "Task failed");
}

TEST_F(BaseList, EditMenuOffersWhatTheTestsAllowAndRunsTheChoice) {
  auto* list = MakeList({"a", "b"});
  // The edit menu is offered only when the behaviour allows it.
  list->Behaviour().editMenuAllowed = true;
  list->SetItemIndex(1);
  uint16_t offered = 0;
  // Records the enabled-command bits the menu is given and answers Copy, which the list then runs.
  platform::ScopedHook menu(ToolkitHooksSlots().RunEditMenu, [&](tvirtualcontrol*, uint16_t enabled) {
    offered = enabled;
    return int32_t(EditMenuCommand::Copy);
  });
  Mouse(list, FormInput::Press, 5, 2, 2);
  Mouse(list, FormInput::Release, 5, 2, 2);
  EXPECT_EQ(offered, EditMenuBit(EditMenuCommand::Copy) | EditMenuBit(EditMenuCommand::CopyAll))
      << "read-only: only the copies";
  // The chosen Copy ran on the cursor row b.
  EXPECT_EQ(Clip(), "b\r\n");
}

// Deleting a large selection notifies once, not once a row.
TEST_F(BaseList, DeletingManyRowsNotifiesOnce) {
  // With 5000 rows, notifying once a row would show up as thousands of events.
  auto* list = MakeList(Numbered(5000), true);
  list->ReadOnly = false;
  list->SetItemIndex(10);
  // Cursor 4000 with anchor 10 selects rows 10..4000, 3991 of them, with top 10.
  list->SetState(4000, 10, false, 16, 5000, 10);
  viewChanges = indexChanges = 0;
  ASSERT_TRUE(list->DeleteSelection());
  // 5000-3991 leaves 1009 rows; rows 0..9 stay, so index 10 now holds what was row 4001.
  EXPECT_EQ(list->ItemCount(), 1009);
  EXPECT_EQ(list->Items()[10], "row 4001");
  // Small bounds rather than exact counts: the deletion may notify a few times, but never once a
  // row.
  EXPECT_LE(viewChanges, 4);
  EXPECT_LE(indexChanges, 2);
}

TEST_F(BaseList, BaseListDeletesThroughItsOwner) {
  auto* list = Add<tvirtualbaselist>(Root(), ControlAlignment::None);
  list->SetBounds(0, 0, 200, 82);
  std::vector<int32_t> deleted;
  // The base list owns no rows, so deleting calls this event with each row index.
  list->ListEventSlots().OnDeleteItem = [&](auto*, int32_t i) { deleted.push_back(i); };
  list->SetCount(6);
  list->SetMultiSelect(true);
  list->ReadOnly = false;
  // Cursor 1 with anchor 3 selects rows 1..3.
  list->SetState(1, 3, false, 16, 6, 0);
  ASSERT_TRUE(list->DeleteSelection());
  // Rows go from last to first, so each index still names the intended row when its turn comes.
  EXPECT_EQ(deleted, (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->ItemIndex(), 0);
  std::string text;
  // Row 4 is past the new count of 3, yet the base list still builds a text for it.
  list->GetItemText(4, text);
  EXPECT_EQ(text, "Example\tItem - \t4");
}

TEST_F(BaseList, CursorIsBoundToAnIntegerSetting) {
  tvirtualstorage* store = GetStorage();
  ASSERT_NE(store, nullptr);
  // The store is grown by one, so index n, the former count, is a fresh setting for this test.
  const int32_t n = store->SettingCount;
  store->SetCount(n + 1);
  ASSERT_TRUE(store->Define(n, 4));
  auto* list = MakeList({"a", "b", "c", "d", "e"});
  list->SetSettingsIndex(n);
  list->SetItemIndex(3);
  // Saving writes the cursor row 3 into the setting.
  list->StorageEvent(StorageEventSave);
  EXPECT_EQ(store->GetInteger(n), 3);
  store->SetInteger(n, 7);
  // Loading 7 with only 5 rows clamps the cursor to the last row 4.
  list->StorageEvent(StorageEventLoad);
  EXPECT_EQ(list->ItemIndex(), 4) << "clamped to the last row";
  // Adding to Items updates the count straight away, with no further call.
  list->Items().Add("f");
  EXPECT_EQ(list->ItemCount(), 6) << "the rows follow the strings at once";
}

}  // namespace
