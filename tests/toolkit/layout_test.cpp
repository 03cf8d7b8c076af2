/*
 * Table-driven checks of the toolkit's layout: how a control's preferred width and height follow
 * its size mode, how a page's placement run positions children in left and right flows, rows and
 * fills, and when a bounds update counts as a change. The SizeModes fixture builds each control
 * either under a root sized 150 x 90 or with no parent and owned by the fixture, so the
 * fill-parent cases have known numbers. Each placement case builds a new page and sets every
 * child's sizes and gaps. Only then does it give the page its bounds and call Realign, before
 * reading back every child's rectangle. Layout suspension and origin changes are checked by
 * counting placement runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/scheme.h"
#include "toolkit_fixture.h"

namespace {

using A = ControlAlignment;

// ---- Size modes ----------------------------------------------------------------------------

struct SizeCase {
  const char* name;
  // The value is cast without any check, so a value such as 9 that names no mode exercises the
  // fallback that keeps the stored size.
  int mode;          // WidthMode or HeightMode value
  int32_t border;
  int32_t rows;
  uint8_t fill;
  bool withParent;   // inside a 150 x 90 client area
  int32_t expected;  // the stored size is 77
};

class SizeModes : public ToolkitTest {
 protected:
  // The root border is set to 0 so a fill-parent control gets the whole 150 x 90 client area. The
  // stored 77 x 77 bounds are what fixed mode, unknown modes and fill 1 report. autoWidth and
  // autoHeight are seeded with the control's own line sizes for its border.
  SizedControl* Make(const SizeCase& c) {
    auto* control = c.withParent ? Add(nullptr, A::None) : NewControl<SizedControl>(form.get());
    // A control made without a parent is not attached to the tree, so the fixture keeps it in
    // orphans to free it.
    if (!c.withParent) orphans.emplace_back(control);
    Root()->SetBorderWidth(0);
    Root()->SetBoundsNoRepaint(0, 0, 150, 90);
    control->SetBorderWidth(c.border);
    control->SetBoundsNoRepaint(0, 0, 77, 77);
    control->Placement().rows = c.rows;
    control->Placement().fill = c.fill;
    control->autoWidth = control->WidthLine();
    control->autoHeight = control->HeightLine();
    return control;
  }
  std::vector<std::unique_ptr<tvirtualcontrol>> orphans;
  // Orphans are freed first, before the base teardown runs.
  void TearDown() override {
    orphans.clear();
    ToolkitTest::TearDown();
  }
};

// The line font height of the default scheme is 13.
TEST_F(SizeModes, WidthModes) {
  // Every expected size in the table is derived from 13, so the test stops here if the default
  // scheme differs.
  ASSERT_EQ(Appearance().lineFontHeight, 13);
  // The line width is the font height plus 2 plus twice the border, with a floor of 20. Border 0
  // gives 13 + 2 = 15, raised to 20; border 3 gives 13 + 2 + 6 = 21.
  const SizeCase cases[] = {
      {"line, border 0: 15 raised to 20", 2, 0, 2, 0, true, 20},
      {"line, border 3", 2, 3, 2, 0, true, 21},
      {"wide, border 0: 20 raised to 24", 3, 0, 2, 0, true, 24},
      {"wide, border 3", 3, 3, 2, 0, true, 33},
      {"fixed", 1, 1, 2, 0, true, 77},
      {"fill parent", 4, 1, 2, 0, true, 150},
      {"fill parent without parent", 4, 1, 2, 0, false, 20},
      {"unknown mode keeps the stored width", 9, 1, 2, 0, true, 77},
  };
  for (const SizeCase& c : cases) {
    SizedControl* control = Make(c);
    control->Placement().widthMode = static_cast<WidthMode>(c.mode);
    EXPECT_EQ(control->PreferredWidth(), c.expected) << c.name;
  }
}

// With border 0 and a font height of 30, the line width is 30 + 2 and the line height 30 + 4, both
// above the floor of 20. The shared appearance is put back at the end so later tests see 13 again.
TEST_F(SizeModes, TheLineSizesFollowTheLineFontHeight) {
  auto* c = Add(Root());
  c->SetBorderWidth(0);
  const int32_t was = Appearance().lineFontHeight;
  Appearance().lineFontHeight = 30;
  EXPECT_EQ(c->WidthLine(), 32);
  EXPECT_EQ(c->HeightLine(), 34);
  EXPECT_EQ(c->HeightFont(), 30);
  Appearance().lineFontHeight = was;
}

TEST_F(SizeModes, HeightModes) {
  // In rows mode the height is rows times one line: at border 4 a line is 23, so 3 rows give 69.
  // Rows 0 still counts as one line, 20 at border 0. Fill 1 switches to the stored 77 and fill 2
  // to 0.
  const SizeCase cases[] = {
      {"font: 13 raised to 14", 2, 1, 2, 0, true, 14},
      {"line, border 0: 17 raised to 20", 3, 0, 2, 0, true, 20},
      {"line, border 4", 3, 4, 2, 0, true, 23},
      {"rows 3 of lines", 4, 4, 3, 0, true, 69},
      {"rows 0 gives one line", 4, 0, 0, 0, true, 20},
      {"rows, fill 1: the stored height", 4, 0, 3, 1, true, 77},
      {"rows, fill 2: nothing", 4, 0, 3, 2, true, 0},
      {"tall, border 0", 5, 0, 2, 0, true, 24},
      {"tall, border 4", 5, 4, 2, 0, true, 39},
      {"fixed", 1, 1, 2, 0, true, 77},
      {"fill parent", 6, 1, 2, 0, true, 90},
      {"fill parent without parent", 6, 1, 2, 0, false, 20},
      {"fit children without children", 7, 1, 2, 0, true, 0},
      {"unknown mode keeps the stored height", 9, 1, 2, 0, true, 77},
  };
  for (const SizeCase& c : cases) {
    SizedControl* control = Make(c);
    control->SetHeightMode(static_cast<HeightMode>(c.mode));
    EXPECT_EQ(control->PreferredHeight(), c.expected) << c.name;
  }
}

TEST_F(SizeModes, FitChildrenIsTheLowestChildsPreferredHeightBelowItsTop) {
  auto* box = Add<tvirtualpage>(nullptr, A::None);
  box->SetBoundsNoRepaint(0, 0, 100, 10);
  // FitChildren measures from the lowest child, so the box's own stored height of 10 plays no
  // part.
  box->SetHeightMode(HeightMode::FitChildren);
  auto* first = Add(box, A::Row);
  auto* second = Add(box, A::Row);
  first->autoHeight = 30;
  second->autoHeight = 25;
  second->Placement().topGap = 5;
  // border 1: rows start at 0 in the client area; 30 + 5 gap, then 25, and the border below
  // and above.
  EXPECT_EQ(box->PreferredHeight(), 35 + 25 + 2);
}

TEST_F(SizeModes, AFreedLowestChildIsForgotten) {
  auto* box = Add<tvirtualpage>(nullptr, A::Row);
  box->SetHeightMode(HeightMode::FitChildren);
  auto* only = Add(box, A::Row);
  only->autoHeight = 30;
  EXPECT_EQ(box->PreferredHeight(), 30 + 2);
  form->SuspendLayout(true);  // no placement run refreshes the result
  // Deleting the child alone clears BottomChild without a placement run, and the preferred height
  // then falls back to 0.
  delete only;
  EXPECT_EQ(box->BottomChild(), nullptr);
  EXPECT_EQ(box->PreferredHeight(), 0);
  form->SuspendLayout(false);
}

// ---- The placement run ------------------------------------------------------------------------

struct Child {
  // The table fills these fields by position: alignment, width, height, then margin, topGap,
  // afterGap, fillWidth and fill.
  A alignment;
  int32_t w, h;
  int32_t margin = 0, topGap = 0, afterGap = 0;
  bool fillWidth = false;
  uint8_t fill = 0;
};

struct PlacementCase {
  const char* name;
  int32_t clientW, clientH;
  std::vector<Child> children;
  // Holds one rectangle per child, in the order the children are listed; reverseRight and originY
  // have defaults, so most cases leave them out.
  std::vector<platform::Rect> expected;  // left, top, right, bottom per child
  bool reverseRight = false;
  int32_t originY = 0;
};

class Placement : public ToolkitTest {};

TEST_F(Placement, Table) {
  // Take the margins case. The first child sits at 5,5 inside its margin of 5. The second starts
  // after 55, plus the first child's right margin 5, its afterGap 3 and its own margin 5, so at
  // 68. Its top is 5 plus topGap 2, so 7.
  const PlacementCase cases[] = {
      {"left flow wraps the child that does not fit",
       200, 300, {{A::Left, 80, 20}, {A::Left, 80, 20}, {A::Left, 80, 20}},
       {{0, 0, 80, 20}, {80, 0, 160, 20}, {0, 20, 80, 40}}},
      {"a filler keeps one line and takes the rest; later children overflow",
       200, 300, {{A::Left, 80, 20}, {A::Left, 80, 20, 0, 0, 0, true}, {A::Left, 80, 20}},
       {{0, 0, 80, 20}, {80, 0, 200, 20}, {200, 0, 280, 20}}},
      {"lines are as high as their highest child",
       100, 300, {{A::Left, 60, 20}, {A::Left, 30, 35}, {A::Left, 60, 20}},
       {{0, 0, 60, 20}, {60, 0, 90, 35}, {0, 35, 60, 55}}},
      {"margins and gaps in the left flow",
       200, 300, {{A::Left, 50, 20, 5, 0, 3}, {A::Left, 50, 20, 5, 2}},
       {{5, 5, 55, 25}, {68, 7, 118, 29}}},
      {"a width wider than the line is cut to the line",
       100, 300, {{A::Left, 150, 20, 4}},
       {{4, 4, 96, 24}}},
      {"a height taller than the client area is cut to it",
       100, 30, {{A::Left, 50, 50}},
       {{0, 0, 50, 30}}},
      {"right flow from the right edge",
       200, 300, {{A::Right, 50, 20}, {A::Right, 50, 20}},
       {{150, 0, 200, 20}, {100, 0, 150, 20}}},
      {"right flow reversed: the last child is rightmost",
       200, 300, {{A::Right, 50, 20}, {A::Right, 60, 20}},
       {{90, 0, 140, 20}, {140, 0, 200, 20}}, true},
      // Read from the left, the last placed comes first: it stays on the first line.
      {"a right flow that wraps keeps its first-read children on the first line",
       200, 300, {{A::Right, 80, 20}, {A::Right, 80, 20}, {A::Right, 80, 20}},
       {{120, 20, 200, 40}, {120, 0, 200, 20}, {40, 0, 120, 20}}},
      {"reversed, the child list's first children stay on the first line",
       200, 300, {{A::Right, 80, 20}, {A::Right, 80, 20}, {A::Right, 80, 20}},
       {{40, 0, 120, 20}, {120, 0, 200, 20}, {120, 20, 200, 40}}, true},
      {"the gaps between right-flowing children count where the line breaks",
       200, 300, {{A::Right, 45, 20, 0, 0, 10}, {A::Right, 45, 20, 0, 0, 10}, {A::Right, 45, 20, 0, 0, 10},
                  {A::Right, 45, 20, 0, 0, 10}},
       {{155, 20, 200, 40}, {155, 0, 200, 20}, {100, 0, 145, 20}, {45, 0, 90, 20}}},
      {"a right filler takes what is left of the line",
       200, 300, {{A::Right, 50, 20}, {A::Right, 10, 20, 0, 0, 0, true}},
       {{150, 0, 200, 20}, {0, 0, 150, 20}}},
      {"rows take the full width; margin 4 and top gap 3",
       100, 300, {{A::Row, 0, 20, 4, 3}},
       {{4, 7, 96, 27}}},
      {"rows stack with their gaps; the flows start below them",
       100, 300, {{A::Row, 0, 20, 0, 0, 2}, {A::Row, 0, 10}, {A::Left, 30, 20}, {A::Right, 30, 20}},
       {{0, 0, 100, 20}, {0, 22, 100, 32}, {0, 32, 30, 52}, {70, 52, 100, 72}}},
      {"a single filled row is stretched from its top to the bottom",
       200, 300, {{A::Row, 0, 20, 0, 3, 0, false, 1}},
       {{0, 3, 200, 300}}},
      {"a filled child of a flow grows down from its place on the line, beside the others",
       200, 100, {{A::Left, 50, 20}, {A::Left, 60, 20, 0, 2, 0, true, 1}},
       {{0, 0, 50, 20}, {50, 2, 200, 100}}},
      {"only a filled bottom child is stretched",
       200, 300, {{A::Row, 0, 20, 0, 0, 0, false, 1}, {A::Row, 0, 20}},
       {{0, 0, 200, 20}, {0, 20, 200, 40}}},
      {"the content origin moves the rows",
       100, 300, {{A::Row, 0, 20}, {A::Row, 0, 20}},
       {{0, -50, 100, -30}, {0, -30, 100, -10}}, false, -50},
      {"children that are not placed keep their bounds",
       100, 300, {{A::None, 10, 10}},
       {{0, 0, 32, 32}}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* page = Add<tvirtualpage>(nullptr, A::None);
    // With border 0 the client area equals the page bounds, so expected rectangles read directly
    // as client positions.
    page->SetBorderWidth(0);
    page->Placement().reverseRightFlow = c.reverseRight;
    page->SetOrigin(0, c.originY, false);
    std::vector<SizedControl*> kids;
    for (const Child& k : c.children) {
      auto* child = Add(page, k.alignment);
      child->autoWidth = k.w;
      child->autoHeight = k.h;
      child->Placement().margin = k.margin;
      child->Placement().topGap = k.topGap;
      child->Placement().afterGap = k.afterGap;
      child->Placement().fillWidth = k.fillWidth;
      child->Placement().fill = k.fill;
      kids.push_back(child);
    }
    // The page gets its size only after all children exist, and Realign then places them in one
    // run against that client area.
    page->SetBoundsNoRepaint(0, 0, c.clientW, c.clientH);
    page->Realign();
    for (size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(Bounds(kids[i]), c.expected[i]) << "child " << i;
    // Each case uses its own page and deletes it at the end, so the next case starts from a new
    // one.
    delete page;
  }
}

// Only the shown child is placed: it lands at 0,0 with width 40 and height 20 and becomes the
// bottom child. The hidden one keeps its 32 x 32 starting bounds.
TEST_F(Placement, HeldAndInvisibleChildrenTakeNoPart) {
  auto* page = Add<tvirtualpage>(nullptr, A::None);
  page->SetBorderWidth(0);
  auto* hidden = Add(page);
  hidden->SetVisible(false);
  auto* held = Add(page);
  held->SetHeld(true);
  auto* shown = Add(page);
  shown->autoWidth = 40;
  page->SetBoundsNoRepaint(0, 0, 200, 100);
  page->Realign();
  EXPECT_EQ(Bounds(shown), (platform::Rect{0, 0, 40, 20}));
  EXPECT_EQ(page->BottomChild(), shown);
  EXPECT_EQ(Bounds(hidden), (platform::Rect{0, 0, 32, 32}));
}

// A box measured while it stands short (or not at all) still counts every line of its flow.
TEST_F(Placement, ABoxThatFitsItsChildrenCountsEveryLineOfAWrappingFlow) {
  auto* box = Add<tvirtualpage>(nullptr, A::None);
  box->SetBorderWidth(0);
  box->SetHeightMode(HeightMode::FitChildren);
  // Two 60-wide children never share a 100-wide line, but at 150 two of them do. PreferredHeightAt
  // also leaves the box at the width it was asked about.
  for (int i = 0; i < 3; ++i) Add(box, A::Left)->autoWidth = 60;
  box->SetBoundsNoRepaint(0, 0, 100, 0);
  EXPECT_EQ(box->PreferredHeight(), 60) << "three lines of 20";
  EXPECT_EQ(box->PreferredHeightAt(150), 40) << "two lines at the new width";
  EXPECT_EQ(box->Width(), 150);
}

// Unlike the cut cases in the table, fixed modes are not cut down to the 50 x 30 client area.
TEST_F(Placement, FixedModesKeepAtLeastTheStoredSize) {
  auto* page = Add<tvirtualpage>(nullptr, A::None);
  page->SetBorderWidth(0);
  auto* c = Add(page);
  c->SetBoundsNoRepaint(0, 0, 70, 45);
  c->Placement().widthMode = WidthMode::Fixed;
  c->SetHeightMode(HeightMode::Fixed);
  page->SetBoundsNoRepaint(0, 0, 50, 30);  // narrower and lower than the child
  page->Realign();
  EXPECT_EQ(c->Width(), 70);
  EXPECT_EQ(c->Height(), 45);
}

// ---- The bounds update -----------------------------------------------------------------------

TEST_F(Placement, WhatCountsAsABoundsChange) {
  // UpdateBounds reports true for a real change, a forced call, a pending ForceBoundsOnce flag, or
  // a height mode whose preferred height differs from the 50 asked for. runs is reset after the
  // first call, so the three true calls that follow give 3 runs, while resized also counts the
  // first call, giving 4. Negative sizes are stored as 0.
  auto* page = Add<CountingPage>(nullptr, A::None);
  int resized = 0;
  page->Events().OnResize = [&](tvirtualcontrol*) { ++resized; };
  page->SetHeightMode(HeightMode::Fixed);
  EXPECT_TRUE(page->UpdateBounds(1, 2, 100, 50, false));
  page->runs = 0;
  EXPECT_FALSE(page->UpdateBounds(1, 2, 100, 50, false)) << "unchanged";
  EXPECT_TRUE(page->UpdateBounds(1, 2, 100, 50, true)) << "forced";
  page->ForceBoundsOnce();
  EXPECT_TRUE(page->UpdateBounds(1, 2, 100, 50, false)) << "force-bounds flag";
  EXPECT_FALSE(page->UpdateBounds(1, 2, 100, 50, false)) << "the flag is used up";
  page->SetHeightMode(HeightMode::Line);
  EXPECT_TRUE(page->UpdateBounds(1, 2, 100, 50, false)) << "preferred height differs";
  EXPECT_EQ(page->runs, 3);
  EXPECT_EQ(resized, 4);
  EXPECT_TRUE(page->UpdateBounds(1, 2, -5, -7, true));
  EXPECT_EQ(page->Width(), 0);
  EXPECT_EQ(page->Height(), 0);
}

TEST_F(Placement, SuspendedLayoutBuildsAPageOf300ControlsWithOnePlacementRun) {
  form->SuspendLayout(true);
  auto* page = Add<CountingPage>(nullptr, A::Row);
  // Making every third child a row breaks the flow into several lines, so the last child ends up
  // below the top.
  for (int i = 0; i < 300; ++i) Add(page, i % 3 == 0 ? A::Row : A::Left);
  EXPECT_EQ(page->runs, 0);
  form->SuspendLayout(false);
  EXPECT_EQ(page->runs, 1);
  EXPECT_EQ(page->Children().Count(), 300);
  EXPECT_GT(page->BottomChild()->Top(), 0);

  // Without the suspension every attached child lays its parent's parent out again.
  auto* eager = Add<CountingPage>(nullptr, A::Row);
  for (int i = 0; i < 300; ++i) Add(eager, A::Left);
  EXPECT_GE(eager->runs, 300);
}

TEST_F(Placement, SetOriginRealignsAndReportsTheScroll) {
  // Across the three calls the test expects one placement run and one scroll event, while the
  // origin still ends at -20.
  auto* page = Add<CountingPage>(nullptr, A::None);
  int scrolled = 0;
  page->Events().OnScroll = [&](tvirtualcontrol*) { ++scrolled; };
  page->runs = 0;
  page->SetOriginY(-10);
  page->SetOriginY(-10);
  page->SetOrigin(0, -20, false);
  EXPECT_EQ(page->runs, 1);
  EXPECT_EQ(scrolled, 1);
  EXPECT_EQ(page->OriginY(), -20);
}

}  // namespace
