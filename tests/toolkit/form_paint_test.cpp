// The host window's painter on the headless display: frame rings, clipping by the ancestors,
// suspended updates, the fast resize text, buffering and the paint event.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/general.h"
#include "form_fixture.h"
#include "platform/hooks.h"
#include "translation/multilingual.h"

namespace {

// Adds nothing to FormTest; each test builds its form with MakeForm, places children with AddChild
// and reads the painted pixels through Shown.
class FormPaint : public FormTest {};

TEST_F(FormPaint, FrameRingsShadeOutwardInAndTheTitleRowSitsInside) {
  auto form = MakeForm(10, 10, 180, 60);
  const platform::Bitmap24& shown = Shown(*form);
  ASSERT_EQ(shown.Width(), 180);
  // Five rings from the border colour, each shifted by 5 more; the last one filled.
  for (int i = 1; i <= 5; ++i) {
    // Ring i takes the border colour 0x202020 shifted by (i - 1) * 5, so ring 1 is the border
    // colour itself and ring 5 is shifted by 20; each ring is sampled on the top, left and right
    // edges, the right one counted back from column 179 of the 180-wide bitmap.
    const platform::Colour ring = tgeneral::ShiftColour(0x202020, (i - 1) * 5);
    EXPECT_EQ(shown.Pixel(90, i - 1), ring) << "ring " << i;
    EXPECT_EQ(shown.Pixel(i - 1, 30), ring) << "ring " << i;
    EXPECT_EQ(shown.Pixel(179 - (i - 1), 30), ring) << "ring " << i;
  }
  // Row 7 lies past the five rings, so this pixel near the right end belongs to the title row, not
  // to the frame.
  EXPECT_EQ(shown.Pixel(170, 7), 0x804000u) << "the title row in the title colours";
  ExpectSnapshot(shown, "frame");
}

TEST_F(FormPaint, ResizingShowsTheActiveColourInTheFrame) {
  auto form = MakeForm(10, 10, 180, 60);
  // The form sits at 10, 10, so screen point 12, 40 is form point 2, 30.
  display.MouseDown({12, 40}, platform::MouseButton::Left);  // on the left ring, lower half
  EXPECT_TRUE(form->Resizing());
  // The left ring shows 0x0000C0 only while the drag lasts, and the border colour again once the
  // button is released.
  EXPECT_EQ(Shown(*form).Pixel(0, 30), 0x0000C0u);
  display.MouseUp({12, 40}, platform::MouseButton::Left);
  EXPECT_FALSE(form->Resizing());
  EXPECT_EQ(Shown(*form).Pixel(0, 30), 0x202020u);
}

TEST_F(FormPaint, BordersOffGiveTheRingTheBackgroundColour) {
  auto form = MakeForm(10, 10, 180, 80);
  auto* c = AddChild(*form, nullptr, {20, 30, 60, 50}, 2);
  c->Look().stateBackground = false;
  c->Repaint(false);
  // The child's top-left pixel sits at 5 + 20, 5 + 30 because the root page's frame is 5 wide;
  // with borders off its ring shows the background 0xE0E0E0, and with them on the border colour.
  EXPECT_EQ(Shown(*form).Pixel(5 + 20, 5 + 30), 0xE0E0E0u);
  Appearance().borders = true;
  c->Repaint(false);
  EXPECT_EQ(Shown(*form).Pixel(5 + 20, 5 + 30), 0x202020u);
}

TEST_F(FormPaint, ChildHalfOutsideItsRoundedParentIsClippedToIt) {
  auto form = MakeForm(10, 10, 120, 90);
  auto* parent = AddChild(*form, nullptr, {10, 10, 70, 60}, 1);
  parent->Look().roundedMode = 1;
  // The child starts 30 into a parent 70 wide and is 100 wide, so only its left part falls inside
  // the parent.
  auto* child = AddChild(*form, parent, {30, 20, 100, 40}, 0);
  child->Look().backgroundColour = 0x00FF00;
  child->Look().stateBackground = false;
  // Placed at 80 in a parent 70 wide, this child and its grandchild lie wholly outside it.
  auto* outside = AddChild(*form, parent, {80, 0, 90, 10}, 0);
  auto* grandchild = AddChild(*form, outside, {0, 0, 5, 5}, 0);
  outside->paints = grandchild->paints = 0;  // painted where they were first placed
  form->RefreshAll();
  const platform::Bitmap24& shown = Shown(*form);
  // The parent's client area starts at 5 + 10 + 1 = 16 in form coordinates.
  EXPECT_EQ(shown.Pixel(16 + 35, 16 + 25), 0x00FF00u) << "inside the parent";
  // Parent-local x 75 is past the parent's width of 70, so the green child must not show there.
  EXPECT_NE(shown.Pixel(16 + 75, 16 + 25), 0x00FF00u) << "beyond the parent's right edge";
  EXPECT_EQ(outside->paints, 0) << "a child wholly outside is not painted";
  EXPECT_EQ(grandchild->paints, 0) << "nor is its subtree";
  ExpectSnapshot(shown, "clipped-child");
}

TEST_F(FormPaint, NothingPaintsInsideASuspendedUpdate) {
  auto form = MakeForm(10, 10, 120, 90);
  auto* page = AddChild(*form, nullptr, {10, 10, 90, 60});
  auto* child = AddChild(*form, page, {5, 5, 30, 30});
  form->RefreshAll();
  const int before = child->paints;
  // Until EndUpdate the page's subtree takes no paint, whether the paint is asked for directly or
  // comes from above.
  page->BeginUpdate();
  child->Invalidate();
  form->PaintControl(child, false);
  EXPECT_EQ(child->paints, before);
  form->PaintControl(form->RootPage(), true);
  EXPECT_EQ(child->paints, before) << "the root paints, the updating subtree does not";
  page->EndUpdate();
  form->PaintControl(page, true);
  EXPECT_GT(child->paints, before);
}

TEST_F(FormPaint, FastResizeShowsOnlyTheSizeText) {
  Appearance().fastResizeMove = true;
  auto form = MakeForm(100, 100, 200, 80);
  auto* child = AddChild(*form, nullptr, {10, 30, 60, 20});
  const int before = child->paints;
  // Screen point 290, 102 is form point 190, 2: the top ring, 10 pixels short of the right edge.
  display.MouseDown({100 + 190, 100 + 2}, platform::MouseButton::Left);  // top-right ring
  ASSERT_TRUE(form->Resizing());
  // A move of 10 pixels to the right widens the form from 200 to 210 at once, while the children
  // keep their old paint count.
  display.MouseMove({100 + 200, 100 + 2});
  EXPECT_EQ(form->Bounds().Width(), 210);
  EXPECT_EQ(child->paints, before) << "children wait for the end of the resize";
  ExpectSnapshot(Shown(*form), "fast-resize");
  display.MouseUp({100 + 200, 100 + 2}, platform::MouseButton::Left);
  EXPECT_GT(child->paints, before);
}

// The height letter of the size text has a key of its own: the "h" of the durations is the hours.
// The letters are looked up as the text is painted, not kept from an earlier resize.
TEST_F(FormPaint, TheSizeTextsHeightLetterIsNotTheHoursLetter) {
  tmultilingual* table = GetMultilingual();
  ASSERT_NE(table, nullptr);
  std::set<std::string> painted;
  // Every text the platform paints is collected; the set makes a text painted twice count once.
  platform::ScopedHook seam(platform::PlatformHooksSlots().TextPainted,
                            [&](std::string_view text) { painted.emplace(text); });
  Appearance().fastResizeMove = true;
  auto form = MakeForm(100, 100, 200, 80);
  display.MouseDown({100 + 190, 100 + 2}, platform::MouseButton::Left);
  display.MouseMove({100 + 195, 100 + 2});
  Shown(*form);
  // The width is 200 + 5 after the first move, and the letters are those the table held before any
  // change.
  ASSERT_EQ(painted.count("205w x 80h"), 1u) << "the letters of the table as it was";
  // The width letter comes from the "w" key and the height letter from "height letter"; giving "h"
  // and "height letter" different texts shows which key the size text uses.
  table->SetText("w", "an");
  table->SetText("h", "h");
  table->SetText("height letter", "al");
  display.MouseMove({100 + 200, 100 + 2});
  Shown(*form);
  std::string all;
  for (const std::string& t : painted) all += "[" + t + "]";
  EXPECT_EQ(painted.count("210an x 80al"), 1u) << all;
  display.MouseUp({100 + 200, 100 + 2}, platform::MouseButton::Left);
}

TEST_F(FormPaint, FlickerFreePaintsTheSamePixels) {
  auto form = MakeForm(10, 10, 160, 90);
  auto* c = AddChild(*form, nullptr, {10, 10, 70, 60}, 3);
  c->SetCaption("Ab");
  AddChild(*form, c, {10, 10, 20, 20});
  // Children along the left and top edges: the part that shows starts inside the client.
  auto* d = AddChild(*form, nullptr, {85, 10, 70, 60}, 2);
  d->Events().contentPainter = [](tvirtualcontrol* self, platform::Canvas& canvas) {
    canvas.brush.colour = 0xC0C0FF;
    canvas.FillRect(self->GetClientRect());
    canvas.brush.colour = 0x00A000;
    canvas.FillRect({40, 30, 50, 44});
  };
  AddChild(*form, d, {0, 0, 22, 56}, 0);
  AddChild(*form, d, {0, 0, 66, 9}, 0);
  form->RefreshAll();
  const platform::Bitmap24 direct = Shown(*form);
  Appearance().flickerFree = true;
  form->RefreshAll();
  const platform::Rect dAt = d->FormRect();
  // d's frame is 2 wide, so client point 45, 35 falls inside the green rectangle 40..50 by 30..44;
  // this proves the direct paint ran the content painter before the two bitmaps are compared.
  EXPECT_EQ(direct.Pixel(dAt.left + 2 + 45, dAt.top + 2 + 35), platform::Colour(0x00A000));
  EXPECT_TRUE(Shown(*form).SamePixels(direct));
  EXPECT_EQ(c->PaintBitmap(), nullptr);
}

TEST_F(FormPaint, RepaintWhileNestedWaitsForTheTick) {
  auto form = MakeForm(10, 10, 120, 90);
  auto* c = AddChild(*form, nullptr, {10, 10, 90, 60});
  int exposes = 0;
  c->Events().contentPainter = [&](tvirtualcontrol*, platform::Canvas&) {
    // The first content paint calls OnExpose from inside a paint; that nested expose is only
    // marked as deferred, and the housekeeping tick then runs it, which gives the second paint.
    if (exposes++ == 0) form->OnExpose();
  };
  c->Repaint(false);
  EXPECT_TRUE(form->DeferredRepaint());
  form->HousekeepingTick();
  EXPECT_FALSE(form->DeferredRepaint());
  EXPECT_EQ(exposes, 2);
}

TEST_F(FormPaint, PartialExposeBecomesOneFullRepaint) {
  auto form = MakeForm(10, 10, 120, 90);
  auto* c = AddChild(*form, nullptr, {60, 50, 20, 20});
  const int before = c->paints;
  // The exposed 10 x 10 corner does not touch the child at 60, 50, yet the child paints exactly
  // once.
  form->PaintEvent(platform::Region::FromRect(0, 0, 10, 10));
  EXPECT_EQ(c->paints, before + 1);
}

}  // namespace
