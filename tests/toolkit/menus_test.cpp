/*
 * Tests the shared menu table and the pop-ups built on it. It covers slot handing out and reuse in
 * tmenus, the "MENU" texts that list slot numbers, hot letters, and the arithmetic that places
 * pop-ups and sizes pop lists. It also covers how menu rows are laid out and painted, translated
 * shortcut names and case captions, the shared edit menu, and modal pop-up menus and lists. The
 * pop-up tests queue lambdas on later. Those run inside the pop-up's modal loop, press keys there
 * and let the run return, so the call that opened it can be checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/byteorder.h"
#include "foundation/program.h"
#include "toolkit/menuedit.h"
#include "toolkit/menuitem.h"
#include "toolkit/menus.h"
#include "toolkit/popup.h"
#include "toolkit_fixture.h"
#include "popup_fixture.h"
#include "toolkit/popmenu.h"
#include "toolkit/poplist.h"
#include "toolkit/headglyphs.h"
#include "toolkit/droplist.h"
#include "translation/multilingual.h"
#include "toolkit/dropliststatic.h"

namespace {

// Four little-endian bytes of n, the form in which a menu text lists each slot after "MENU";
// Slot(1) gives the bytes 1, 0, 0, 0.
std::string Slot(uint32_t n) {
  std::string s;
  platform::AppendLe32(s, n);
  return s;
}

class Menus : public ToolkitTest {
 protected:
  // Every test here works on the one slot table GetMenus returns.
  tmenus& m() { return *GetMenus(); }
};

TEST_F(Menus, FirstItemTakesSlotOneAndMakesTheMenu) {
  std::string menu;
  // The first item takes slot 1 and turns the empty text into "MENU" followed by that slot.
  EXPECT_EQ(m().AddItem(&menu, "Cu&t", 1, EditCut, "ctrl+t", ""), 1);
  EXPECT_EQ(menu, "MENU" + Slot(1));
  // The stored shortcut is upper-cased.
  EXPECT_EQ(m().Shortcut(1), "CTRL+T");
  EXPECT_EQ(m().CommandOf(1), EditCut);
  // Slot 0 is never handed out: it is invalid and reads as command 0.
  EXPECT_FALSE(m().IsValidSlot(0));
  EXPECT_EQ(m().CommandOf(0), 0);
  // Without a menu the slot is taken all the same.
  EXPECT_EQ(m().AddItem(nullptr, "x", 1, 5, "", ""), 2);
  // Length counts slot 0 too, so two items give 3.
  EXPECT_EQ(m().Length(), 3);
}

TEST_F(Menus, ReleasedSlotsAreReusedLowestFirst) {
  std::string a, b;
  // a gets slots 1 and 2, since the separator takes a slot of its own, and b gets slot 3.
  m().AddItem(&a, "one", 1, 1, "", "");
  m().AddSeparator(&a);
  m().AddItem(&b, "three", 1, 3, "", "");
  // Releasing a frees both its slots and empties its text.
  EXPECT_TRUE(m().ReleaseMenu(&a));
  EXPECT_TRUE(a.empty());
  EXPECT_FALSE(m().IsValidSlot(1));
  EXPECT_TRUE(m().IsValidSlot(3));
  std::string c;
  EXPECT_EQ(m().AddItem(&c, "new", 1, 7, "", ""), 1);
  EXPECT_EQ(m().AddItem(&c, "new2", 1, 8, "", ""), 2);
  // Slots 1 and 2 are taken again lowest first; 3 is still b's, so the third new item takes 4.
  EXPECT_EQ(m().AddItem(&c, "new3", 1, 9, "", ""), 4);
  // Nothing left to release: false, and the text is still emptied.
  std::string empty = "MENU";
  EXPECT_FALSE(m().ReleaseMenu(&empty));
  // Slot 103 is past any handed out, so there is nothing to release.
  EXPECT_FALSE(m().ReleaseItem(3 + 100));
}

TEST_F(Menus, MenuTextsAndLookups) {
  // The "MENU" prefix is matched whatever its case, and a shorter text is no menu.
  EXPECT_TRUE(tmenus::IsMenu("menu"));
  EXPECT_FALSE(tmenus::IsMenu("MEN"));
  std::string t = "junk";
  // InitMenu overwrites whatever the text held with the bare prefix, and refuses a null text.
  EXPECT_TRUE(tmenus::InitMenu(&t));
  EXPECT_EQ(t, "MENU");
  EXPECT_FALSE(tmenus::InitMenu(nullptr));
  // A trailing piece shorter than a slot number lists nothing.
  EXPECT_EQ(tmenus::SlotsOf("MENU" + Slot(5) + "ab"), std::vector<int32_t>{5});

  std::string menu;
  m().AddItem(&menu, "Copy", 1, EditCopy, "", "");
  const int32_t paste = m().AddItem(&menu, "Paste", 1, EditPaste, "", "");
  // FindCommand answers the slot that holds the command in that menu, and 0 for command 0 or for
  // one the menu lacks.
  EXPECT_EQ(m().FindCommand(menu, EditPaste), paste);
  EXPECT_EQ(m().FindCommand(menu, 0), 0);
  EXPECT_EQ(m().FindCommand(menu, EditDelete), 0);
  // The flag is set by command within the menu and read back by slot.
  m().SetItemFlag(menu, EditPaste, 0);
  EXPECT_EQ(m().Flag(paste), 0);
  // Not a picture: no glyph kept.
  m().AddItem(&menu, "g", 1, 1, "", "not a picture");
  // The third item took slot 3.
  EXPECT_EQ(m().Glyph(3), "");
}

// The shortcut display text goes through the lookup, so it is shown in a fixture of its own
// (Menus.AShortcutShowsTheKeyNamesOfTheLanguagesKeyboards).
TEST(MenuText, Accelerators) {
  // The hot letter is the one after the first single ampersand, upper-cased. "&&&x" is a doubled
  // pair then "&x", and a trailing ampersand has no letter after it, so it gives 0.
  EXPECT_EQ(tmenus::AccelChar("Cu&t"), 'T');
  EXPECT_EQ(tmenus::AccelChar("Copy &All"), 'A');
  EXPECT_EQ(tmenus::AccelChar("Copy"), 0);
  // A doubled ampersand is a plain "&": the hot letter follows the first single one.
  EXPECT_EQ(tmenus::AccelChar("R&&D"), 0);
  EXPECT_EQ(tmenus::AccelChar("R&&D &tools"), 'T');
  EXPECT_EQ(tmenus::AccelChar("&&&x"), 'X');
  EXPECT_EQ(tmenus::AccelChar("end&"), 0);
}

TEST(PopupPlacement, KeptOnA1024By768Screen) {
  const platform::Size screen{1024, 768};
  struct Case { const char* name; int x, y, anchor, w, h; platform::Rect want; };
  // A box that runs off an edge is moved back inside: 900 plus 200 passes 1024, so it starts at
  // 824. Near the bottom an anchor puts it to end at y less the anchor, 700 - 20 = 680. If that
  // would start above 0, as with 700 - 650 = 50, it goes to the top instead. A box wider than the
  // screen moves to 0 and keeps its width.
  const Case cases[] = {
      {"inside", 100, 100, 0, 200, 150, {100, 100, 300, 250}},
      {"left edge", -30, 100, 0, 200, 150, {0, 100, 200, 250}},
      {"right edge", 900, 100, 0, 200, 150, {824, 100, 1024, 250}},
      {"top edge", 100, -5, 20, 200, 150, {100, 0, 300, 150}},
      {"bottom, no anchor: ends at the bottom", 100, 700, 0, 200, 150, {100, 618, 300, 768}},
      {"bottom, anchor: above it", 100, 700, 20, 200, 150, {100, 530, 300, 680}},
      {"bottom, anchor near the top: not above the screen", 100, 700, 650, 200, 150, {100, 0, 300, 150}},
      {"bottom right corner", 1000, 760, 0, 200, 150, {824, 618, 1024, 768}},
      {"exactly fits", 824, 618, 10, 200, 150, {824, 618, 1024, 768}},
      {"tiny sizes grow to 16", 10, 10, 0, 3, 0, {10, 10, 26, 26}},
      {"wider than the screen keeps its start", 50, 10, 0, 1500, 20, {0, 10, 1500, 30}},
  };
  for (const Case& c : cases) EXPECT_EQ(PopupPlacement(screen, c.x, c.y, c.anchor, c.w, c.h), c.want) << c.name;
}

TEST(PopList, HeightFollowsTheRowsUpToTheLimitAndTheCursorSitsMidway) {
  // Two plus rows times the row height, 3 × 15 + 2, with rows past 10 capped: 25 rows give 10 × 15
  // + 2.
  EXPECT_EQ(PopListHeight(0, 1, 0, 10, 3, 15), 2 + 3 * 15);
  EXPECT_EQ(PopListHeight(0, 1, 0, 10, 25, 15), 2 + 10 * 15);
  EXPECT_EQ(PopListHeight(20, 1, 3, 10, 0, 15), 20 + 8 + 15);
  // The top row keeps the cursor four rows down in a 10-row view: 12 gives 8 and 24 gives 20; near
  // the start it stops at 0, and an empty list gives 0.
  EXPECT_EQ(PopListTopRow(12, 10, 25), 8);
  EXPECT_EQ(PopListTopRow(2, 10, 25), 0);
  EXPECT_EQ(PopListTopRow(24, 10, 25), 20);
  EXPECT_EQ(PopListTopRow(5, 10, 0), 0);
}

// A form whose factory builds menu rows.
class MenuForm : public TestForm {
 public:
  // Builds "menuitem" rows itself, with the request's click handler and caption, at a fixed
  // height, attached where asked; every other kind goes to TestForm, whose made list the tests
  // read.
  tvirtualcontrol* AddControl(const ControlRequest& r) override {
    if (r.kind != "menuitem") return TestForm::AddControl(r);
    auto* c = NewControl<tvirtualmenuitem>(this);
    c->Events().OnClick = r.onClick;
    c->SetCaption(r.caption);
    c->SetHeightMode(HeightMode::Fixed);
    c->Attach(r.parent, r.alignment);
    return c;
  }
};

TEST_F(Menus, RowsShareOneCaptionAndShortcutColumn) {
  MenuForm f;
  std::string menu;
  m().AddItem(&menu, "Cu&t", 1, EditCut, "CTRL+T", "");
  m().AddSeparator(&menu);
  m().AddItem(&menu, "Select &All", 0, EditSelectAll, "CTRL+S", "");
  // Slot 999 was never handed out and the rows skip it, so three rows come from two items and the
  // separator.
  std::string withStale = menu + Slot(999);
  int chosen = 0;
  MenuRows rows = BuildMenuRows(*f.RootPage(), withStale, [&](tvirtualcontrol*) { ++chosen; });
  EXPECT_EQ(rows.rows, 3);
  // Only the separator was made through TestForm; the items came from the override.
  EXPECT_EQ(f.made, (std::vector<std::string>{"sep"}));
  const tfontmap& map = StandardFontMap();
  // Captions are measured without their ampersands.
  EXPECT_EQ(rows.widestCaption, std::max(map.TextWidth("Cut"), map.TextWidth("Select All")));
  // With no glyph in the menu the caption column starts at 5.
  EXPECT_EQ(rows.column, 5);
  std::vector<tvirtualmenuitem*> items;
  for (int i = 0; i < f.RootPage()->Children().Count(); ++i)
    if (auto* it = dynamic_cast<tvirtualmenuitem*>(f.RootPage()->Children().Item(i))) items.push_back(it);
  ASSERT_EQ(items.size(), 2u);
  // The caption keeps its ampersand and gets a tab and the shortcut as shown.
  EXPECT_EQ(items[0]->GetCaption(), "Cu&t\tCtrl+T");
  // "Select &All" was added with flag 0 and comes out disabled.
  EXPECT_FALSE(items[1]->Enabled());
  for (auto* it : items) {
    TabStop stop;
    ASSERT_TRUE(it->GetTab(1, stop));
    // Tab stop 1 stands 10 pixels past the widest caption on every row, so all shortcuts line up.
    EXPECT_EQ(stop.position, rows.widestCaption + 10);
    EXPECT_EQ(it->column, 5);
  }
  items[0]->Click();
  EXPECT_EQ(chosen, 1);
  // The menu's width is both borders, the column, the widest caption, the 10-pixel gap, the widest
  // shortcut and 9 more.
  EXPECT_EQ(rows.width, 2 * f.RootPage()->BorderWidth() + 5 + rows.widestCaption + 10 + rows.widestShortcut + 9);
}

// A shortcut shows its key names as the language's keyboards print them ("Strg" on a German
// one), measured as shown; the row keeps the stored shortcut its keys are matched against.
TEST_F(Menus, AShortcutShowsTheKeyNamesOfTheLanguagesKeyboards) {
  tmultilingual* table = GetMultilingual();
  ASSERT_NE(table, nullptr);
  const struct {
    const char* stored;
    const char* english;
    const char* german;
  } cases[] = {
      {"CTRL+T", "Ctrl+T", "Strg+T"},
      {"CTRL+SHIFT+F10", "Ctrl+Shift+F10", "Strg+Umschalt+F10"},
      {"ALT+0", "Alt+0", "Alt+0"},
      {"CTRL++", "Ctrl++", "Strg++"},
      {"DEL", "Del", "Entf"},
      {"x", "X", "X"},
      {"", "", ""},
  };
  // Before any translation the names come out in English title case; "CTRL++" keeps its second
  // plus as the key itself, and "x" is upper-cased.
  for (const auto& c : cases) EXPECT_EQ(ShortcutDisplayText(c.stored), c.english) << c.stored;
  for (const auto& [key, german] : {std::pair{"Ctrl", "Strg"}, {"Shift", "Umschalt"}, {"Del", "Entf"}})
    table->SetText(key, german);
  // The translations are set and the lookup's cache cleared before the German names are expected.
  table->ClearCache();
  for (const auto& c : cases) EXPECT_EQ(ShortcutDisplayText(c.stored), c.german) << c.stored;

  MenuForm f;
  std::string menu;
  m().AddItem(&menu, "&Copy", 1, EditCopy, "CTRL+C", "");
  const MenuRows rows = BuildMenuRows(*f.RootPage(), menu, nullptr);
  ASSERT_EQ(f.RootPage()->Children().Count(), 1);
  auto* item = dynamic_cast<tvirtualmenuitem*>(f.RootPage()->Children().Item(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetCaption(), "&Copy\tStrg+C");
  // The row keeps the stored shortcut for matching keys; only the caption and the measure use the
  // shown text.
  EXPECT_EQ(item->Behaviour().shortcutText, "CTRL+C");
  EXPECT_EQ(rows.widestShortcut, StandardFontMap().TextWidth("Strg+C"));
  // Puts the shared table back for the tests that follow.
  table->Reset();
}

// The leftmost column at or right of from holding a dark pixel; -1 when none.
int FirstInk(const platform::Bitmap24& b, int from) {
  for (int x = std::max(from, 0); x < b.Width(); ++x)
    for (int y = 0; y < b.Height(); ++y)
      if ((b.Pixel(x, y) & 0xFF) < 0x80) return x;
  return -1;
}

TEST_F(Menus, CaptionAndShortcutPixelsStartInTheSameColumnsOnEveryRow) {
  MenuForm f;
  std::string menu;
  m().AddItem(&menu, "Cu&t", 1, EditCut, "CTRL+T", "");
  m().AddItem(&menu, "Copy &All Rows", 1, EditCopyAll, "CTRL+A", "");
  const MenuRows rows = BuildMenuRows(*f.RootPage(), menu, nullptr);
  std::vector<int> captionX, shortcutX;
  for (int i = 0; i < f.RootPage()->Children().Count(); ++i) {
    auto* item = dynamic_cast<tvirtualmenuitem*>(f.RootPage()->Children().Item(i));
    ASSERT_NE(item, nullptr);
    platform::Bitmap24 b(item->ClientWidth(), item->ClientHeight());
    platform::Canvas c(b);
    c.font.name = "DejaVu Sans";
    c.font.height = -11;
    c.font.colour = platform::kBlack;
    item->PaintContent(c);
    TabStop stop;
    ASSERT_TRUE(item->GetTab(1, stop));
    // Row content starts 2 pixels inside the column.
    const int start = rows.column + 2;
    captionX.push_back(FirstInk(b, 0));
    // The shortcut search starts past the widest caption, so caption ink is not found again.
    shortcutX.push_back(FirstInk(b, start + rows.widestCaption + 1));
    EXPECT_GE(captionX.back(), start);
    EXPECT_LE(captionX.back(), start + 2);
    EXPECT_GE(shortcutX.back(), start + stop.position);
    EXPECT_LE(shortcutX.back(), start + stop.position + 2);
  }
  ASSERT_EQ(captionX.size(), 2u);
  EXPECT_EQ(captionX[0], captionX[1]);
  EXPECT_EQ(shortcutX[0], shortcutX[1]);
}

// The widths are measured in the font the rows paint with, whatever the font size: the
// shortcut column stands where they were measured and ends inside the menu.
TEST_F(Menus, TheShortcutColumnEndsInsideTheMenuAtEveryFontScale) {
  // The font scale is shared appearance state, so it is kept here and put back after the loop.
  const double kept = Appearance().fontScale;
  for (const double scale : {1.0, 1.5, 2.3}) {
    Appearance().fontScale = scale;
    MenuForm f;
    std::string menu;
    m().AddItem(&menu, "Cu&t", 1, EditCut, "CTRL+T", "");
    m().AddItem(&menu, "Copy &All Rows", 1, EditCopyAll, "CTRL+A", "");
    const MenuRows rows = BuildMenuRows(*f.RootPage(), menu, nullptr);
    for (int i = 0; i < f.RootPage()->Children().Count(); ++i) {
      auto* item = dynamic_cast<tvirtualmenuitem*>(f.RootPage()->Children().Item(i));
      ASSERT_NE(item, nullptr);
      TabStop stop;
      ASSERT_TRUE(item->GetTab(1, stop));
      EXPECT_EQ(stop.position, rows.widestCaption + 10) << "scale " << scale;
      // The shortcut column's right end, column plus 2 plus stop plus widest shortcut, stays
      // within the width less both borders.
      EXPECT_LE(rows.column + 2 + stop.position + rows.widestShortcut, rows.width - 2 * f.RootPage()->BorderWidth())
          << "scale " << scale;
    }
  }
  Appearance().fontScale = kept;
}

TEST_F(Menus, SharedEditMenuOrderAndShortcutsBuiltOnce) {
  // The shared edit menu text is cleared so BuildEditMenu fills it here.
  EditMenuString.clear();
  BuildEditMenu();
  const std::vector<int32_t> slots = tmenus::SlotsOf(EditMenuString);
  ASSERT_EQ(slots.size(), 10u);
  std::string order;
  for (int32_t slot : slots) {
    order += std::to_string(m().CommandOf(slot)) + ":" + m().Shortcut(slot) + " ";
    // Every slot is stored with flag 0.
    EXPECT_EQ(m().Flag(slot), 0);
  }
  // Command numbers and shortcuts in menu order: the separator is seventh, with command 0 and no
  // shortcut, and Edit, 7, is last.
  EXPECT_EQ(order, "1:CTRL+T 2:CTRL+C 9:CTRL+A 3:CTRL+P 4:CTRL+D 8:CTRL+S 0: 5:CTRL+U 6:CTRL+L 7:CTRL+E ");
  EXPECT_EQ(m().Caption(slots[6]), "-");
  EXPECT_EQ(m().Caption(slots[7]), "&Upper Case");
  // Every item but the separator and Edit keeps a picture; Copy and Copy All share one.
  std::string glyphs;
  for (int32_t slot : slots) glyphs += m().Glyph(slot).empty() ? '-' : 'G';
  // Slot by slot, G marks a picture and - none.
  EXPECT_EQ(glyphs, "GGGGGG-GG-");
  EXPECT_EQ(m().Glyph(slots[1]), m().Glyph(slots[2]));
  EXPECT_NE(m().Glyph(slots[0]), m().Glyph(slots[1]));
  const std::string built = EditMenuString;
  // A second build leaves the text as it was, with no slots added.
  BuildEditMenu();
  EXPECT_EQ(EditMenuString, built);
  // Cleared so later tests build the shared menu anew.
  EditMenuString.clear();
}


// The case items are looked up as whole phrases first; a language without the phrase still
// gets its words joined, so language files made before keep working.
TEST_F(Menus, CaseItemsTakeTheirWholePhraseFirstAndTheWordsWithoutIt) {
  tmultilingual* table = GetMultilingual();
  ASSERT_NE(table, nullptr);
  table->SetText("Upper", "Majuscules");
  table->SetText("Lower", "Minuscules");
  table->SetText("Case", "(texte)");
  // "Upper Case" has a whole-phrase translation; "Lower Case" has none and is joined from "Lower"
  // and "Case".
  table->SetText("Upper Case", "&majuscules");
  EditMenuString.clear();
  BuildEditMenu();
  const std::vector<int32_t> slots = tmenus::SlotsOf(EditMenuString);
  ASSERT_EQ(slots.size(), 10u);
  // The phrase's translation keeps its hot letter where given, and the letter after it is
  // upper-cased.
  EXPECT_EQ(m().Caption(slots[7]), "&Majuscules");
  // Without the phrase the words are joined with a space, and the hot letter lands on the first
  // "l".
  EXPECT_EQ(m().Caption(slots[8]), "Minuscu&les (texte)");
  EditMenuString.clear();
  table->Reset();
}

class PopMenus : public PopupTest {
 protected:
  std::string menu;
  // The menu's items in order: Open, a separator, Save added with flag 0, and Exit.
  void SetUp() override {
    PopupTest::SetUp();
    GetMenus()->AddItem(&menu, "&Open", 1, 11, "CTRL+O", "");
    GetMenus()->AddSeparator(&menu);
    GetMenus()->AddItem(&menu, "&Save", 0, 12, "CTRL+S", "");
    GetMenus()->AddItem(&menu, "E&xit", 1, 13, "", "");
  }
};

platform::KeyStroke KeyOf(uint16_t key, const char* text = "") { return {key, text}; }

TEST_F(PopMenus, KeysAndLostActivationGiveTheCommandAndTheAcceptedFlag) {
  auto owner = MakeForm(0, 0, 300, 200);
  struct Case {
    const char* name;
    std::function<void(tpopmenu&)> act;
    int32_t id;
    bool accepted;
    int32_t slot;
    bool endsLater = false;
  };
  // Down reaches Open, slot 1, command 11, and a second Down passes the separator and the disabled
  // Save to Exit, slot 4. Escape and a click outside the menu, which opens at 400,300, end with 0
  // and not accepted. A typed x matches the hot letter of E&xit.
  const Case cases[] = {
      {"Down, Enter: the first item", [&](tpopmenu&) { display.Key(KeyOf(40)); display.Key(KeyOf(13, "\r")); },
       11, true, 1},
      {"Down skips the separator and the disabled item",
       [&](tpopmenu&) { for (int i = 0; i < 2; ++i) display.Key(KeyOf(40)); display.Key(KeyOf(13, "\r")); }, 13,
       true, 4},
      {"Escape", [&](tpopmenu&) { display.Key(KeyOf(27, "\x1b")); }, 0, false, 0},
      {"a click outside", [&](tpopmenu&) { display.Click({150, 100}); }, 0, false, 0, true},
      {"a hot letter", [&](tpopmenu&) { display.Key(KeyOf('X', "x")); }, 13, true, 4},
  };
  for (const Case& c : cases) {
    tpopmenu pop(owner.get());
    pop.SetMenu(&menu);
    // The posted step runs inside PopupAt's modal run, once the menu is up.
    later.steps = {[&] {
      EXPECT_TRUE(pop.PopupRunning()) << c.name;
      EXPECT_EQ(display.ActiveWindow(), pop.Window()) << c.name << ": the menu takes the keyboard";
      c.act(pop);
      // Keys end the run at once; a lost activation ends it at the loop's next look.
      if (pop.PopupRunning() && !c.endsLater) {
        ADD_FAILURE() << c.name << ": still running";
        // Ends the run so the loop does not hang when a key failed to end it.
        pop.CloseModal(ModalCancel);
      }
    }};
    later.Post(0);
    // PopupAt returns the chosen command id, or 0 when none was chosen.
    EXPECT_EQ(pop.PopupAt(owner.get(), 400, 300, 0), c.id) << c.name;
    EXPECT_EQ(pop.Accepted(), c.accepted) << c.name;
    EXPECT_EQ(pop.ChosenSlot(), c.slot) << c.name;
    EXPECT_FALSE(pop.Visible()) << c.name;
    EXPECT_EQ(pop.RootPage()->Children().Count(), 1) << c.name << ": only the hidden title row is left";
  }
  EXPECT_TRUE(tmenus::IsMenu(menu)) << "a caller's menu stays the caller's";
}

TEST_F(PopMenus, OpensAtTheScreensEdgesAndSizesToItsRows) {
  auto owner = MakeForm(0, 0, 300, 200);
  tpopmenu pop(owner.get());
  pop.SetMenu(&menu);
  platform::Rect shown;
  later.steps = {[&] {
    // The bounds are read inside the run, while the menu is shown. The display here ends at 800 by
    // 600, so a menu opened at 790,590 is moved back to end on both edges.
    shown = pop.Bounds();
    display.Key(KeyOf(27, "\x1b"));
  }};
  later.Post(0);
  pop.PopupAt(owner.get(), 790, 590, 0);
  EXPECT_EQ(shown.right, 800);
  EXPECT_EQ(shown.bottom, 600);
  EXPECT_GT(shown.Width(), 16);
  // Rows: three items and a separator, each at least a line high.
  EXPECT_GE(shown.Height(), 3 * 20);
}

TEST_F(PopMenus, OwnMenuIsReleasedWithTheWindow) {
  int32_t slot = 0;
  {
    // A tpopmenu made without an owner holds a menu of its own, filled here.
    tpopmenu pop;
    slot = GetMenus()->AddItem(&pop.Menu(), "x", 1, 5, "", "");
    EXPECT_TRUE(pop.OwnsMenu());
    EXPECT_TRUE(GetMenus()->IsValidSlot(slot));
  }
  // Destroying the tpopmenu released the slot in its menu.
  EXPECT_FALSE(GetMenus()->IsValidSlot(slot));
}

TEST_F(PopMenus, SharedEditMenuShowsOnlyTheOfferedCommands) {
  BuildEditMenu();
  auto owner = MakeForm(0, 0, 300, 200);
  auto* target = AddChild(*owner, nullptr, {10, 40, 50, 20});
  display.MouseMove({500, 100});
  later.steps = {[&] {
    for (int i = 0; i < 2; ++i) display.Key(KeyOf(40));
    display.Key(KeyOf(13, "\r"));
  }};
  later.Post(0);
  // Copy and Paste offered: the second usable row is Paste.
  const uint16_t offered = EditMenuBit(EditMenuCommand::Copy) | EditMenuBit(EditMenuCommand::Paste);
  EXPECT_EQ(RunEditMenuFor(target, offered), EditPaste);
  EditMenuString.clear();
}

class PopLists : public PopupTest {};

TEST_F(PopLists, HeightFollowsTheRowsAndTheChosenRowIsRecorded) {
  auto owner = MakeForm(0, 0, 300, 200);
  struct Case { int rows; int visibleRows; };
  for (const Case c : {Case{3, 3}, Case{25, 10}}) {
    tpoplist pop(owner.get());
    for (int i = 0; i < c.rows; ++i) pop.itemsText += "row" + std::to_string(i) + "\r\n";
    // The rows end in "\r\n" each, and the current text starts the cursor on row 1.
    pop.currentText = "row1";
    int selects = 0;
    pop.OnSelect = [&](tvirtualcontrol*) { ++selects; };
    platform::Rect shown;
    later.steps = {[&] {
      shown = pop.Bounds();
      display.Key(KeyOf(40));
      display.Key(KeyOf(13, "\r"));
    }};
    later.Post(0);
    // Down then Enter moves to row 2 and accepts it, so PlaceAndShow answers true.
    EXPECT_TRUE(pop.PlaceAndShow(owner.get(), 20, 50, 20, 120, 999));
    const int line = pop.List()->LineHeight();
    // The height is both borders plus the visible rows: all 3 rows, or 10 of the 25.
    EXPECT_EQ(shown.Height(), 2 * pop.List()->BorderWidth() + c.visibleRows * line) << c.rows;
    EXPECT_EQ(shown.Width(), 120);
    // The accepted row is written back as text and index, and OnSelect has been called.
    EXPECT_EQ(pop.currentText, "row2");
    EXPECT_EQ(pop.savedIndex, 2);
    EXPECT_GE(selects, 1);
  }
}

TEST_F(PopLists, DropsAboveItsAnchorNearTheBottomAndEscapeKeepsTheRow) {
  auto owner = MakeForm(0, 0, 300, 200);
  tpoplist pop(owner.get());
  pop.itemsText = "a\r\nb\r\nc\r\nd\r\n";
  pop.savedIndex = 2;
  platform::Rect shown;
  later.steps = {[&] {
    shown = pop.Bounds();
    display.Key(KeyOf(27, "\x1b"));
  }};
  later.Post(0);
  // At y 590 near the bottom the list is placed to end 20 above, at 570; Escape makes PlaceAndShow
  // answer false.
  EXPECT_FALSE(pop.PlaceAndShow(owner.get(), 100, 590, 20, 80, 0));
  EXPECT_EQ(shown.bottom, 570) << "the list ends at the anchor's top";
  EXPECT_EQ(pop.savedIndex, 2);
  // The current text is empty and matches no row, so the cursor starts at saved index 2, which
  // Escape leaves as it was.
  EXPECT_EQ(pop.List()->ItemIndex(), 2) << "a current text not found falls back to the saved index";
}


TEST_F(Menus, GlyphsWidenTheColumnAndPaintLeftOfTheCaption) {
  MenuForm f;
  std::string menu;
  const std::string& glyph = HeadPictureText(HeadPicture::Close);
  m().AddItem(&menu, "Close", 1, 1, "", glyph);
  m().AddItem(&menu, "Other", 1, 2, "", "");
  const MenuRows rows = BuildMenuRows(*f.RootPage(), menu, nullptr);
  // A glyph in any row widens the column from 5 to 16 + 5.
  EXPECT_EQ(rows.column, 16 + 5);
  auto* item = dynamic_cast<tvirtualmenuitem*>(f.RootPage()->Children().Item(0));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->HasGlyph());
  platform::Bitmap24 b(item->ClientWidth(), item->ClientHeight());
  platform::Canvas c(b);
  c.font.name = "DejaVu Sans";
  c.font.height = -11;
  c.font.colour = platform::kBlack;
  // The white brush gives a light ground, so only drawn pixels count as ink.
  c.brush.colour = platform::kWhite;
  item->PaintContent(c);
  const int ink = FirstInk(b, 0);
  EXPECT_GE(ink, 2);
  EXPECT_LT(ink, 2 + item->GlyphWidth()) << "the glyph is drawn from x = 2";
  EXPECT_GE(FirstInk(b, 2 + item->GlyphWidth()), rows.column + 2) << "the caption starts at the column";

  ControlRequest r;
  r.kind = "menuitem";
  r.extra = glyph;
  // The factory's extra field carries the glyph into a menu item made through CreateControl.
  auto* made = dynamic_cast<tvirtualmenuitem*>(CreateControl(&f, r));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->HasGlyph()) << "the factory's extra is the glyph";
}

// A page rebuilt while a list is dropped down frees the list under its open pop-up: the pop-up
// ends as cancelled, and neither the run's end nor a later key in it reaches the freed list.
TEST_F(PopLists, DropListsFreedUnderTheirOpenPopupEndItAndAreNotTouchedAgain) {
  // Routes the pop-up list hook to RunPopupListFor so the drop lists open real pop-ups.
  platform::ScopedHook<decltype(ToolkitHooks::RunPopupList)> run(
      ToolkitHooksSlots().RunPopupList, [](tvirtualcontrol* owner, PopupListRequest& r) { return RunPopupListFor(owner, r); });
  auto owner = MakeForm(0, 0, 300, 200);
  // The first posted step runs inside the pop-up's run: it records that a window other than the
  // owner is active, deletes the list and posts the second step. That step sends keys which would
  // move the cursor and close a pop-up still open.
  const auto openAndFree = [&](tvirtualcontrol* drop, const std::function<bool()>& open) {
    drop->Attach(owner->RootPage(), ControlAlignment::None);
    drop->SetBounds(10, 40, 150, 22);
    bool openWhileRunning = false;
    later.steps = {[&] {
                     openWhileRunning = display.ActiveWindow() != owner->Window();
                     delete drop;
                     later.Post(1);
                   },
                   [&] {
                     // Were the pop-up still open, these would move its cursor and close it.
                     display.Key(KeyOf(40));
                     display.Key(KeyOf(27, "\x1b"));
                   }};
    later.Post(0);
    // The pop-up ends as cancelled.
    EXPECT_FALSE(open());
    EXPECT_TRUE(openWhileRunning);
    int othersShown = 0;
    for (platform::Window* w : display.Stack()) othersShown += w != owner->Window() && w->Visible();
    EXPECT_EQ(othersShown, 0) << "the pop-up ended with its list";
    // Runs what is still posted, the second step among it, with the list gone.
    platform::Pump();
  };
  auto* editable = NewControl<tvirtualdroplist>(owner.get());
  editable->SetItemsText("alpha\r\nbeta\r\n");
  openAndFree(editable, [&] { return editable->OpenPopup(); });
  auto* fixed = NewControl<tvirtualdropliststatic>(owner.get());
  fixed->SetItemsText("red\r\ngreen\r\nblue\r\n");
  openAndFree(fixed, [&] { return fixed->OpenPopup(); });
}

// A drop list hands its pop-up the stops it uses, already at the font scale: the pop-up's
// columns stand where the drop list's own do, at any font size.
TEST_F(PopLists, ThePopupsColumnsStandAtTheDropListsStopsAtEveryFontScale) {
  platform::ScopedHook<decltype(ToolkitHooks::RunPopupList)> run(
      ToolkitHooksSlots().RunPopupList, [](tvirtualcontrol* owner, PopupListRequest& r) { return RunPopupListFor(owner, r); });
  auto owner = MakeForm(0, 0, 400, 200);
  auto* editable = NewControl<tvirtualdroplist>(owner.get());
  auto* fixed = NewControl<tvirtualdropliststatic>(owner.get());
  for (tvirtualcontrol* drop : {static_cast<tvirtualcontrol*>(editable), static_cast<tvirtualcontrol*>(fixed)}) {
    drop->Attach(owner->RootPage(), ControlAlignment::None);
    drop->SetBounds(10, 40, 300, 22);
    drop->SetTabs("TABS:S4,L0,L90,R200");
  }
  editable->SetItemsText("one\t1\t10\r\ntwo\t2\t20\r\n");
  fixed->SetItemsText("red\t1\t10\r\ngreen\t2\t20\r\n");
  // Reads each stop as alignment and position until GetTab fails.
  const auto stops = [](const tvirtualcontrol* c) {
    std::vector<std::pair<int, int32_t>> all;
    TabStop stop;
    for (int i = 0; c->GetTab(i, stop); ++i) all.emplace_back(stop.alignment, stop.position);
    return all;
  };
  for (const double scale : {1.0, 1.6}) {
    Appearance().fontScale = scale;
    for (tvirtualcontrol* drop : {static_cast<tvirtualcontrol*>(editable), static_cast<tvirtualcontrol*>(fixed)}) {
      std::vector<std::pair<int, int32_t>> shown;
      later.steps = {[&] {
        // Inside the run the active window's handler is the pop-up list; its stops are read before
        // Escape closes it.
        platform::Window* w = display.ActiveWindow();
        auto* pop = w ? dynamic_cast<tpoplist*>(w->Handler()) : nullptr;
        if (pop && pop->List()) shown = stops(pop->List());
        display.Key(KeyOf(27, "\x1b"));
      }};
      later.Post(0);
      if (drop == editable) editable->OpenPopup();
      else fixed->OpenPopup();
      // The stop string yields three stops on the drop list.
      EXPECT_EQ(stops(drop).size(), 3u);
      EXPECT_EQ(shown, stops(drop)) << "scale " << scale;
    }
  }
}

// ClosePopup ends the pop-up's run, not the modal run of the window the list sits on.
TEST_F(PopLists, ClosePopupEndsThePopupAndLeavesTheHostsModalRun) {
  platform::ScopedHook<decltype(ToolkitHooks::RunPopupList)> run(
      ToolkitHooksSlots().RunPopupList, [](tvirtualcontrol* owner, PopupListRequest& r) { return RunPopupListFor(owner, r); });
  auto host = MakeForm(0, 0, 300, 200);
  auto* drop = NewControl<tvirtualdropliststatic>(host.get());
  drop->Attach(host->RootPage(), ControlAlignment::None);
  drop->SetBounds(10, 40, 150, 22);
  drop->SetItemsText("red\r\ngreen\r\n");
  bool chosen = true, hostShown = false;
  // This step runs in the host's modal run. It posts the second step and opens the pop-up, whose
  // run takes that step and closes it, so OpenPopup returns false. The host still shows, and it is
  // then closed with ModalOk.
  later.steps = {[&] {
                   later.Post(1);  // runs inside the pop-up's run
                   chosen = drop->OpenPopup();
                   hostShown = host->Visible();
                   host->CloseModal(ModalOk);
                 },
                 [&] { drop->ClosePopup(); }};
  later.Post(0);
  EXPECT_EQ(host->ShowModal(), ModalOk);
  EXPECT_FALSE(chosen) << "closed as cancelled";
  EXPECT_TRUE(hostShown) << "the host's own run went on";
  EXPECT_FALSE(drop->PopupOpen());
}

}  // namespace
