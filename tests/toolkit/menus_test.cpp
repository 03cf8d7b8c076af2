#include <gtest/gtest.h>

#include <string>

#include "platform/byteorder.h"
#include "foundation/program.h"
#include "toolkit/menuedit.h"
#include "toolkit/menuitem.h"
#include "toolkit/menus.h"
#include "toolkit/popup.h"
#include "toolkit_fixture.h"

namespace {

std::string Slot(uint32_t n) {
  std::string s;
  platform::AppendLe32(s, n);
  return s;
}

class Menus : public ToolkitTest {
 protected:
  tmenus& m() { return *GetMenus(); }
};

TEST_F(Menus, FirstItemTakesSlotOneAndMakesTheMenu) {
  std::string menu;
  EXPECT_EQ(m().AddItem(&menu, "Cu&t", 1, EditCut, "ctrl+t", ""), 1);
  EXPECT_EQ(menu, "MENU" + Slot(1));
  EXPECT_EQ(m().Shortcut(1), "CTRL+T");
  EXPECT_EQ(m().CommandOf(1), EditCut);
  EXPECT_FALSE(m().IsValidSlot(0));
  EXPECT_EQ(m().CommandOf(0), 0);
  // Without a menu the slot is taken all the same.
  EXPECT_EQ(m().AddItem(nullptr, "x", 1, 5, "", ""), 2);
  EXPECT_EQ(m().Length(), 3);
}

TEST_F(Menus, ReleasedSlotsAreReusedLowestFirst) {
  std::string a, b;
  m().AddItem(&a, "one", 1, 1, "", "");
  m().AddSeparator(&a);
  m().AddItem(&b, "three", 1, 3, "", "");
  EXPECT_TRUE(m().ReleaseMenu(&a));
  EXPECT_TRUE(a.empty());
  EXPECT_FALSE(m().IsValidSlot(1));
  EXPECT_TRUE(m().IsValidSlot(3));
  std::string c;
  EXPECT_EQ(m().AddItem(&c, "new", 1, 7, "", ""), 1);
  EXPECT_EQ(m().AddItem(&c, "new2", 1, 8, "", ""), 2);
  EXPECT_EQ(m().AddItem(&c, "new3", 1, 9, "", ""), 4);
  // Nothing left to release: false, and the text is still emptied.
  std::string empty = "MENU";
  EXPECT_FALSE(m().ReleaseMenu(&empty));
  EXPECT_FALSE(m().ReleaseItem(3 + 100));
}

TEST_F(Menus, MenuTextsAndLookups) {
  EXPECT_TRUE(tmenus::IsMenu("menu"));
  EXPECT_FALSE(tmenus::IsMenu("MEN"));
  std::string t = "junk";
  EXPECT_TRUE(tmenus::InitMenu(&t));
  EXPECT_EQ(t, "MENU");
  EXPECT_FALSE(tmenus::InitMenu(nullptr));
  // A trailing piece shorter than a slot number lists nothing.
  EXPECT_EQ(tmenus::SlotsOf("MENU" + Slot(5) + "ab"), std::vector<int32_t>{5});

  std::string menu;
  m().AddItem(&menu, "Copy", 1, EditCopy, "", "");
  const int32_t paste = m().AddItem(&menu, "Paste", 1, EditPaste, "", "");
  EXPECT_EQ(m().FindCommand(menu, EditPaste), paste);
  EXPECT_EQ(m().FindCommand(menu, 0), 0);
  EXPECT_EQ(m().FindCommand(menu, EditDelete), 0);
  m().SetItemFlag(menu, EditPaste, 0);
  EXPECT_EQ(m().Flag(paste), 0);
  // Not a picture: no glyph kept.
  m().AddItem(&menu, "g", 1, 1, "", "not a picture");
  EXPECT_EQ(m().Glyph(3), "");
}

TEST(MenuText, AcceleratorsAndShortcutDisplay) {
  EXPECT_EQ(tmenus::AccelChar("Cu&t"), 'T');
  EXPECT_EQ(tmenus::AccelChar("Copy &All"), 'A');
  EXPECT_EQ(tmenus::AccelChar("Copy"), 0);
  EXPECT_EQ(ShortcutDisplayText("CTRL+T"), "Ctrl+T");
  EXPECT_EQ(ShortcutDisplayText("x"), "X");
  EXPECT_EQ(ShortcutDisplayText(""), "");
}

TEST(PopupPlacement, KeptOnA1024By768Screen) {
  const platform::Size screen{1024, 768};
  struct Case { const char* name; int x, y, anchor, w, h; platform::Rect want; };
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
  EXPECT_EQ(PopListHeight(0, 1, 0, 10, 3, 15), 2 + 3 * 15);
  EXPECT_EQ(PopListHeight(0, 1, 0, 10, 25, 15), 2 + 10 * 15);
  EXPECT_EQ(PopListHeight(20, 1, 3, 10, 0, 15), 20 + 8 + 15);
  EXPECT_EQ(PopListTopRow(12, 10, 25), 8);
  EXPECT_EQ(PopListTopRow(2, 10, 25), 0);
  EXPECT_EQ(PopListTopRow(24, 10, 25), 20);
  EXPECT_EQ(PopListTopRow(5, 10, 0), 0);
}

// A form whose factory builds menu rows.
class MenuForm : public TestForm {
 public:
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
  std::string withStale = menu + Slot(999);
  int chosen = 0;
  MenuRows rows = BuildMenuRows(*f.RootPage(), withStale, [&](tvirtualcontrol*) { ++chosen; });
  EXPECT_EQ(rows.rows, 3);
  EXPECT_EQ(f.made, (std::vector<std::string>{"sep"}));
  const tfontmap& map = StandardFontMap();
  EXPECT_EQ(rows.widestCaption, std::max(map.TextWidth("Cut"), map.TextWidth("Select All")));
  EXPECT_EQ(rows.column, 5);
  std::vector<tvirtualmenuitem*> items;
  for (int i = 0; i < f.RootPage()->Children().Count(); ++i)
    if (auto* it = dynamic_cast<tvirtualmenuitem*>(f.RootPage()->Children().Item(i))) items.push_back(it);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->GetCaption(), "Cu&t\tCtrl+T");
  EXPECT_FALSE(items[1]->Enabled());
  for (auto* it : items) {
    TabStop stop;
    ASSERT_TRUE(it->GetTab(1, stop));
    EXPECT_EQ(stop.position, rows.widestCaption + 10);
    EXPECT_EQ(it->column, 5);
  }
  items[0]->Click();
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(rows.width, 2 * f.RootPage()->BorderWidth() + 5 + rows.widestCaption + 10 + rows.widestShortcut + 9);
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
    const int start = rows.column + 2;
    captionX.push_back(FirstInk(b, 0));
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

TEST_F(Menus, SharedEditMenuOrderAndShortcutsBuiltOnce) {
  EditMenuString.clear();
  BuildEditMenu();
  const std::vector<int32_t> slots = tmenus::SlotsOf(EditMenuString);
  ASSERT_EQ(slots.size(), 10u);
  std::string order;
  for (int32_t slot : slots) {
    order += std::to_string(m().CommandOf(slot)) + ":" + m().Shortcut(slot) + " ";
    EXPECT_EQ(m().Flag(slot), 0);
  }
  EXPECT_EQ(order, "1:CTRL+T 2:CTRL+C 9:CTRL+A 3:CTRL+P 4:CTRL+D 8:CTRL+S 0: 5:CTRL+U 6:CTRL+L 7:CTRL+E ");
  EXPECT_EQ(m().Caption(slots[6]), "-");
  EXPECT_EQ(m().Caption(slots[7]), "&Upper Case");
  const std::string built = EditMenuString;
  BuildEditMenu();
  EXPECT_EQ(EditMenuString, built);
  EditMenuString.clear();
}

}  // namespace
