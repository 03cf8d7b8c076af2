/*
 * Tests how container controls lay out their children. Split pages divide their area between two
 * panes, either by a percentage or by a fixed size given to one pane. A scrolling page sizes its
 * bar's range from the content that lies beyond its view, and grids place their children to the
 * right of a caption, in lines. Pages make their tab control once through hooks, and managed pages
 * read a descriptor whose first character is its separator. The fixture's form records what it
 * makes, paints and recomputes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/misc.h"
#include "foundation/storage.h"
#include "platform/hook.h"
#include "toolkit/hooks.h"
#include "toolkit/managed.h"
#include "toolkit/scheme.h"
#include "toolkit_fixture.h"

namespace {

using A = ControlAlignment;

class Containers : public ToolkitTest {
 protected:
  // Both panes are made at once, so the split can realign. The caller owns the returned split and
  // must delete it.
  tvirtualpagevsplit* Split(int32_t w, int32_t h) {
    auto* split = Add<tvirtualpagevsplit>(Root(), A::None);
    split->CreatePanes(false, false);
    split->SetBoundsNoRepaint(0, 0, w, h);
    return split;
  }
};

// ---- Split pages -----------------------------------------------------------------------------

TEST_F(Containers, SplitPanes) {
  struct Case {
    const char* name;
    bool sideBySide;
    // A negative size fixes the first pane and a positive size fixes the second one. Side by side
    // the panes are 1 apart: 50 percent of 400 gives 0..200 and 201..400, while stacked panes
    // touch.
    int32_t size;           // 0: by percentage
    long double percent;
    HeightMode mode1, mode2;
    platform::Rect pane1, pane2;
  };
  const HeightMode line = HeightMode::Line, fixed = HeightMode::Fixed;
  const Case cases[] = {
      {"side by side at 50 percent with gap 1", true, 0, 50, line, line, {0, 0, 200, 300}, {201, 0, 400, 300}},
      {"side by side, a fixed first pane", true, -120, 0, line, line, {0, 0, 120, 300}, {121, 0, 400, 300}},
      {"side by side, a fixed second pane", true, 100, 0, line, line, {0, 0, 299, 300}, {300, 0, 400, 300}},
      {"stacked, a fixed first pane", false, -120, 0, line, line, {0, 0, 400, 120}, {0, 120, 400, 300}},
      {"stacked, a fixed second pane", false, 120, 0, line, line, {0, 0, 400, 180}, {0, 180, 400, 300}},
      {"stacked at 25 percent", false, 0, 25, line, line, {0, 0, 400, 75}, {0, 75, 400, 300}},
      {"a size beyond the page is cut to it", false, -900, 0, line, line, {0, 0, 400, 300}, {0, 300, 400, 300}},
      {"stacked, the second pane measures itself", false, 0, 50, line, fixed, {0, 0, 400, 210}, {0, 210, 400, 300}},
      {"stacked, the first pane measures itself", false, 0, 50, fixed, line, {0, 0, 400, 90}, {0, 90, 400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvirtualpagevsplit* split = Split(400, 300);
    ASSERT_TRUE(split->Pane(0) && split->Pane(1));
    split->Pane(0)->SetHeightMode(c.mode1);
    split->Pane(1)->SetHeightMode(c.mode2);
    // Each pane is given a height of 90 first, so a Fixed pane has a height to keep. With the
    // second pane Fixed, the first pane gets 300 - 90 = 210.
    split->Pane(0)->SetBoundsNoRepaint(0, 0, 10, 90);
    split->Pane(1)->SetBoundsNoRepaint(0, 0, 10, 90);
    split->SetSideBySide(c.sideBySide);
    // Setting the size clears the percentage and the reverse, so only the value set last here
    // takes effect.
    if (c.size != 0) split->SetSplitSize(c.size);
    else split->SetSplitPercent(c.percent);
    split->Realign();
    EXPECT_EQ(Bounds(split->Pane(0)), c.pane1);
    EXPECT_EQ(Bounds(split->Pane(1)), c.pane2);
    delete split;
  }
}

// A pane that fits its children is measured at the width it gets: when the split narrows, a
// row of buttons that wraps gets the height of both its lines.
TEST_F(Containers, AFittingPaneGetsTheHeightOfEveryLineAtItsNewWidth) {
  tvirtualpagevsplit* split = Split(400, 300);
  tvirtualpage* bar = split->Pane(1);
  bar->SetHeightMode(HeightMode::FitChildren);
  for (int i = 0; i < 3; ++i) Add(bar, A::Left)->autoWidth = 60;
  split->Realign();
  EXPECT_EQ(Bounds(bar), (platform::Rect{0, 280, 400, 300}));
  split->SetBoundsNoRepaint(0, 0, 100, 300);
  EXPECT_EQ(Bounds(bar), (platform::Rect{0, 240, 100, 300})) << "three lines of 20";
  delete split;
}

TEST_F(Containers, SplitPercentIsClampedAndClearsTheSize) {
  tvirtualpagevsplit* split = Split(400, 300);
  // The percentage is kept within 0..100. Pane indices are clamped to the two panes: -3 gives pane
  // 0 and 7 gives pane 1.
  split->SetSplitPercent(150);
  EXPECT_EQ(split->SplitPercent(), 100);
  split->SetSplitPercent(-5);
  EXPECT_EQ(split->SplitPercent(), 0);
  split->SetSplitSize(40);
  EXPECT_EQ(split->SplitPercent(), 0);
  split->SetSplitPercent(30);
  EXPECT_EQ(split->SplitSize(), 0);
  EXPECT_EQ(split->Pane(-3), split->Pane(0));
  EXPECT_EQ(split->Pane(7), split->Pane(1));
}

TEST_F(Containers, ASplitWithoutPanesDoesNotRealign) {
  auto* split = Add<tvirtualpagevsplit>(Root(), A::None);
  // Without panes the split refuses to realign, and Realign does nothing.
  EXPECT_FALSE(split->CanRealign());
  split->Realign();
  form->made.clear();
  split->CreatePanes(true, false);
  // The scrolling pane makes its parts before the factory hands it out.
  EXPECT_EQ(form->made, (std::vector<std::string>{"scrollbar", "page", "page", "pagescroll", "page"}));
  // Panes that already exist are kept, so this second call makes nothing even though it asks for
  // other kinds.
  split->CreatePanes(true, true);
  EXPECT_EQ(form->made.size(), 5u) << "existing panes are kept";
  EXPECT_TRUE(split->CanRealign());
  EXPECT_EQ(split->Pane(0)->BorderWidth(), 0);
}

// ---- Scrolling pages -------------------------------------------------------------------------

class ScrollPage : public Containers {
 protected:
  tvirtualpagescroll* page = nullptr;
  RecordingScrollBar* bar = nullptr;

  // The page has no border, so the bar and the inner page fill its 200 × 300 bounds exactly. A
  // contentHeight of 0 adds no content row.
  void Build(int32_t contentHeight) {
    page = Add<tvirtualpagescroll>(Root(), A::None);
    ASSERT_NE(page, nullptr);
    page->SetBorderWidth(0);
    bar = dynamic_cast<RecordingScrollBar*>(page->ScrollBar());
    ASSERT_NE(bar, nullptr);
    if (contentHeight > 0) {
      ControlRequest row;
      row.kind = "control";
      row.alignment = A::Row;
      // The content is a single Row child whose own height is contentHeight.
      auto* content = dynamic_cast<SizedControl*>(page->AddChild(row));
      ASSERT_NE(content, nullptr);
      content->autoHeight = contentHeight;
    }
    page->SetBoundsNoRepaint(0, 0, 200, 300);
    page->Realign();
  }
};

TEST_F(ScrollPage, TheRangeIsTheContentBeyondTheView) {
  Build(1000);
  EXPECT_TRUE(bar->vertical);
  EXPECT_EQ(bar->minimum, 0);
  // The range covers the part of the content beyond the view: 1000 - 300 = 700. The bar takes a 16
  // pixel strip on the right, and the inner page gets the remaining 184.
  EXPECT_EQ(bar->maximum, 700);
  EXPECT_EQ(Bounds(bar), (platform::Rect{184, 0, 200, 300}));
  EXPECT_EQ(Bounds(page->InnerPage()), (platform::Rect{0, 0, 184, 300}));
  EXPECT_EQ(bar->smallStep, 4);
  // The page step is 90 percent of the view: 300 gives 270, and 900 gives 810 below.
  EXPECT_EQ(bar->largeStep, 270);
  EXPECT_EQ(bar->wheelStep, 16);

  int scrolled = 0;
  page->InnerPage()->Events().OnScroll = [&](tvirtualcontrol*) { ++scrolled; };
  // Moving the bar shifts the inner page's origin and its children by the negative position, and
  // fires OnScroll once.
  bar->MoveTo(200);
  EXPECT_EQ(page->InnerPage()->OriginY(), -200);
  EXPECT_EQ(page->InnerPage()->Children().Item(0)->Top(), -200);
  EXPECT_EQ(scrolled, 1);

  // A smaller content pulls the position back into the range.
  page->SetBoundsNoRepaint(0, 0, 200, 900);
  page->Realign();
  // A 900-pixel view leaves 1000 - 900 = 100, and the position of 200 is clamped down to it.
  EXPECT_EQ(bar->maximum, 100);
  EXPECT_EQ(bar->position, 100);
  EXPECT_EQ(page->InnerPage()->OriginY(), -100);
  EXPECT_EQ(bar->largeStep, 810);
}

TEST_F(ScrollPage, WithoutContentTheRangeIsEmpty) {
  Build(0);
  EXPECT_EQ(bar->minimum, 0);
  EXPECT_EQ(bar->maximum, 0);
}

TEST_F(ScrollPage, TheBottomBarHoldsTheSystemButtons) {
  Build(1000);
  form->made.clear();
  // Adds three buttons to a bottom bar that fits its children, 20 high. The bar and the range
  // shrink with it: 1000 - 280 = 720.
  page->AddSystemButtons();
  EXPECT_EQ(form->made, (std::vector<std::string>{"sb-apply", "sb-defaults", "sb-defaultappearance"}));
  page->Realign();
  tvirtualcontrol* bottom = page->BottomBar();
  EXPECT_EQ(bottom->GetHeightMode(), HeightMode::FitChildren);
  EXPECT_EQ(Bounds(bottom), (platform::Rect{0, 280, 200, 300}));
  EXPECT_EQ(bar->Height(), 280);
  EXPECT_EQ(bar->maximum, 720);
  EXPECT_EQ(page->ContentPage(), page->InnerPage());
}

TEST_F(ScrollPage, ANewScrollBarSizeInTheAppearanceRealigns) {
  Build(1000);
  const int32_t was = Appearance().pageScrollBarSize;
  Appearance().pageScrollBarSize = 24;
  // A load event does not resize the bar; only the appearance event below uses the new size of 24,
  // giving 176..200.
  page->StorageEvent(StorageEventLoad);
  EXPECT_EQ(bar->Width(), 16) << "not an appearance change";
  const int recomputes = form->recomputes;
  page->StorageEvent(StorageEventAppearance);
  EXPECT_EQ(Bounds(bar), (platform::Rect{176, 0, 200, 300}));
  EXPECT_EQ(page->InnerPage()->Width(), 176);
  EXPECT_GT(form->recomputes, recomputes) << "the strip the bar gave up or took is painted again";
  // The appearance is shared with the other tests, so its old value is put back.
  Appearance().pageScrollBarSize = was;
}

TEST_F(ScrollPage, ASmallViewStillStepsAPage) {
  Build(1000);
  page->SetBoundsNoRepaint(0, 0, 200, 10);
  page->Realign();
  // A 10-pixel view would give a step of 9 at 90 percent, but the large step comes out at 16.
  EXPECT_EQ(bar->largeStep, 16);
}

// ---- Grids -----------------------------------------------------------------------------------

TEST_F(Containers, AGridPlacesItsChildrenRightOfItsCaption) {
  auto* grid = Add<tvirtualgrid>(Root(), A::Row);
  grid->SetCaption("Options");
  grid->SetBorderWidth(0);
  auto* child = Add(grid);
  grid->SetBoundsNoRepaint(0, 0, 300, 50);
  grid->Realign();
  const platform::Font font = grid->CaptionFont();
  EXPECT_TRUE(font.bold);
  EXPECT_EQ(font.height, grid->HeightLine());
  const int32_t width = tmisc::TextWidthFont(&font, "Options");
  ASSERT_GT(width, 0);
  EXPECT_EQ(child->Placement().margin, grid->ChildMargin()) << "the grid gives its children its margin";
  // The child starts after the caption text plus 5 and the grid's child margin of 2. Without a
  // caption column it starts at the margin alone.
  EXPECT_EQ(child->Left(), width + 5 + 2);
  grid->SetCaptionColumn(false);
  grid->Realign();
  EXPECT_EQ(child->Left(), 2);
}

TEST_F(Containers, AGridRowIsMeasuredAgainAfterItsChildrenArePlaced) {
  auto* page = Add<tvirtualpage>(Root(), A::Row);
  page->SetBorderWidth(0);
  auto* grid = Add<tvirtualgrid>(page, A::Row);
  grid->SetBorderWidth(0);
  std::vector<SizedControl*> cells;
  for (int i = 0; i < 6; ++i) {
    cells.push_back(Add(grid));
    cells.back()->autoWidth = 50;
  }
  page->SetBoundsNoRepaint(0, 0, 200, 400);
  page->Realign();
  // Margin 2 around each cell: 54 pixels each, three to a 200 pixel line, two lines. The
  // first measure, at the grid's old width of 32, put every cell on a line of its own.
  EXPECT_EQ(grid->Width(), 200);
  // The fourth cell starts the second line: below the margin of 2 and the first line of 20.
  EXPECT_EQ(cells[3]->Top(), 2 + 20);
  EXPECT_EQ(grid->Height(), 2 + cells[5]->Top() + 20);
  EXPECT_EQ(grid->PreferredHeight(), grid->Height());
}

TEST_F(Containers, AGridWithoutParentOrChildren) {
  auto* loose = NewControl<tvirtualgrid>(form.get());
  // A grid with no parent measures 0.
  EXPECT_EQ(loose->PreferredHeight(), 0);
  delete loose;
  auto* grid = Add<tvirtualgrid>(Root(), A::Row);
  EXPECT_EQ(grid->PreferredHeight(), 2 + 2 * 1 + 4);
}

// ---- Pages, tabs and described pages ---------------------------------------------------------

TEST_F(Containers, APageIsNeitherHoveredNorFocusedAndMakesItsTabsOnce) {
  // A page reports no hover or focus flags. Until a MakeTabs hook is set, EnsureTabs makes
  // nothing.
  auto* page = Add<tvirtualpage>(Root(), A::Row);
  EXPECT_EQ(page->InteractionFlags(), 0);
  EXPECT_EQ(page->EnsureTabs(), nullptr) << "no tab control yet";
  int inits = 0;
  platform::ScopedHook make(ToolkitHooksSlots().MakeTabs,
                            [](tformlink* f) -> tvirtualcontrol* { return NewControl<tvirtualcontrol>(f); });
  platform::ScopedHook init(ToolkitHooksSlots().InitTabs, [&](tvirtualcontrol*) { ++inits; });
  tvirtualcontrol* tabs = page->EnsureTabs();
  ASSERT_NE(tabs, nullptr);
  // A second call returns the same tab control and does not run InitTabs again.
  EXPECT_EQ(page->EnsureTabs(), tabs);
  EXPECT_EQ(tabs->Parent(), page);
  EXPECT_EQ(tabs->Placement().alignment, A::Row);
  EXPECT_EQ(inits, 1);
  page->FreeChildren();
  // FreeChildren also frees the tab control, so the next call makes and initialises a new one.
  tvirtualcontrol* again = page->EnsureTabs();
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(inits, 2) << "freed tabs are made anew";
}

TEST_F(Containers, DescribedPages) {
  std::vector<std::string> errors;
  platform::ScopedHook hook(ToolkitHooksSlots().ShowError, [&](const std::string& t) { errors.push_back(t); });
  struct Case { const char* descriptor; int32_t index; const char* name; const char* value; };
  // The first character of a descriptor is its separator, and each part reads "name: value". With
  // ";" as the separator, "host: a;b" yields "a".
  const Case cases[] = {
      {"|kind: LIST|rows: 3", 5, "rows", "3"},
      {"\nkind: LIST\nrows: 3", 5, "kind", "LIST"},
      {";port: 80;host: a;b", 7, "host", "a"},
      {"", -1, "kind", ""},
  };
  for (const Case& c : cases) {
    auto* page = new tmanaged;
    ASSERT_TRUE(page->Create(form.get(), c.descriptor, c.index)) << c.descriptor;
    EXPECT_EQ(page->BorderWidth(), 0);
    EXPECT_EQ(page->Height(), 250);
    EXPECT_EQ(page->SettingsIndex(), c.index);
    ASSERT_NE(page->Descriptor(), nullptr);
    if (c.index >= 0) {
      EXPECT_EQ(page->Descriptor()->GetValue(c.name), c.value) << c.descriptor;
    }
    delete page;
  }
  // Only the first error shown is checked, and it must be the range message.
  EXPECT_EQ(errors.front(), "Index out of range");
}

}  // namespace
