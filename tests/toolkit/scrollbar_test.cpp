// The scroll bar: its range rules, geometry, zones, held repeat, thumb drag, keys, wheel,
// the integer binding and the thumb's pixels.
#include <gtest/gtest.h>

#include "foundation/general.h"
#include "foundation/storage.h"
#include "toolkit/scrollbar.h"
#include "toolkit_fixture.h"

namespace {

// Each test starts with one borderless bar added by the shared fixture and counts its change
// events. The helpers write into the form's input record and hand it to the bar's HandleInput
// directly.
class ScrollBarTest : public ToolkitTest {
 protected:
  tvirtualscrollbar* bar = nullptr;
  int changes = 0;

  void SetUp() override {
    ToolkitTest::SetUp();
    bar = Add<tvirtualscrollbar>();
    bar->SetBorderWidth(0);
    // Counting OnChange lets tests tell the setters that notify from those that stay quiet.
    bar->Events().OnChange = [this](tvirtualcontrol*) { ++changes; };
  }
  // The bar is 16 pixels wide, paints into its own bounds and gets the form's focus before any key
  // is sent.
  void MakeVertical(int32_t height) {
    bar->SetVertical(true);
    bar->SetBoundsNoRepaint(0, 0, 16, height);
    bar->SetPaintRects(Bounds(bar), Bounds(bar));
    form->SetFocusControl(bar);
  }
  // The pointer's x stays at 5, inside the 16-pixel width. The press point is written only on
  // Press, so Move and Release keep the position of the last press.
  void Mouse(uint8_t phase, int32_t y, bool held) {
    FormInput& in = form->EditInput();
    in.source = FormInput::Mouse;
    in.phase = phase;
    in.buttonOrKey = 0;
    in.held = held;
    in.pointer = {5, y};
    if (phase == FormInput::Press) in.press = in.pointer;
    bar->HandleInput(form.get());
  }
  // One keystroke is sent as a press with held set, then a release with held cleared.
  void Key(uint8_t key) {
    FormInput& in = form->EditInput();
    in.source = FormInput::KeyDown;
    in.phase = FormInput::Press;
    in.held = true;
    in.buttonOrKey = key;
    bar->HandleInput(form.get());
    in.phase = FormInput::Release;
    in.held = false;
    bar->HandleInput(form.get());
  }
};

TEST_F(ScrollBarTest, ParamsKeepMinPositionMaxInOrder) {
  // 150 lies past the maximum 100, so it is clamped to 100; the last argument asks for
  // notification, so one event fires.
  EXPECT_TRUE(bar->SetParams(0, 150, 100, true));
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(changes, 1);
  // The same values again change nothing: false, and no event.
  EXPECT_FALSE(bar->SetParams(0, 100, 100, true));
  // A maximum below the minimum is raised to it (5 becomes 10), and position 0 is lifted to 10.
  // True comes back, but with notification off the counter stays at 1.
  EXPECT_TRUE(bar->SetParams(10, 0, 5, false));
  EXPECT_EQ(bar->Min(), 10);
  EXPECT_EQ(bar->Max(), 10);
  EXPECT_EQ(bar->Position(), 10);
  EXPECT_EQ(changes, 1);  // without notification
  // Zero and negative steps are both stored as 1.
  bar->SetSmallStep(0);
  bar->SetPageStep(-4);
  EXPECT_EQ(bar->SmallStep(), 1);
  EXPECT_EQ(bar->PageStep(), 1);
  // The page's link sets the range quietly.
  bar->SetScrollRange(0, 50, 70);
  EXPECT_EQ(bar->ScrollPosition(), 50);
  EXPECT_EQ(changes, 1);
}

TEST_F(ScrollBarTest, GeometryTable) {
  struct Row {
    int32_t height, maximum, lineSize;
    int32_t arrow, track, thumb;
  } rows[] = {
      // The arrow pictures are 4 pixels high: arrows of 14.
      {100, 100, 1, 14, 72, 24},  // the range outgrows the track: the shortest thumb
      {100, 20, 1, 14, 72, 52},
      {100, 100, 10, 14, 72, 62},
      {100, 0, 1, 14, 72, 0},     // no range, no thumb
      {53, 100, 1, 14, 25, 24},   // the shortest track
      {52, 100, 1, 14, 0, 0},     // a track of 24 is no track
      {20, 100, 1, 10, 0, 0},     // arrows take at most half the bar each
  };
  // The rows fit track = height − 2 × arrow and thumb = track − maximum / lineSize, never under
  // 24: 72 − 20 = 52, 72 − 100 / 10 = 62, and 72 − 100 rises to 24.
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.height << " " << r.maximum << " " << r.lineSize);
    MakeVertical(r.height);
    bar->SetLineSize(r.lineSize);
    bar->SetParams(0, 0, r.maximum, false);
    EXPECT_EQ(bar->ArrowSize(), r.arrow);
    EXPECT_EQ(bar->TrackLength(), r.track);
    EXPECT_EQ(bar->ThumbLength(), r.thumb);
  }
}

TEST_F(ScrollBarTest, ZonesOfPointerAndKeys) {
  MakeVertical(100);
  bar->SetParams(0, 50, 100, false);
  int32_t start = 0, end = 0;
  // The free track is 72 − 24 = 48 pixels for a range of 100, so position 50 puts the thumb's
  // start at 24 and its end at 24 + 24 = 48.
  bar->ThumbSpan(start, end);
  EXPECT_EQ(start, 24);  // 50 / (100 / 48)
  EXPECT_EQ(end, 48);
  // ZoneAt takes offsets from the track's start: −1 falls on the back arrow and 72, the track
  // length, on the forward arrow. Both ends of the thumb span, 24 and 48, count as the thumb.
  EXPECT_EQ(bar->ZoneAt(-1), tvirtualscrollbar::SmallBack);
  EXPECT_EQ(bar->ZoneAt(23), tvirtualscrollbar::PageBack);
  EXPECT_EQ(bar->ZoneAt(24), tvirtualscrollbar::NoZone);
  EXPECT_EQ(bar->ZoneAt(48), tvirtualscrollbar::NoZone);
  EXPECT_EQ(bar->ZoneAt(49), tvirtualscrollbar::PageForward);
  EXPECT_EQ(bar->ZoneAt(72), tvirtualscrollbar::SmallForward);
  const std::pair<uint8_t, tvirtualscrollbar::Zone> keys[] = {
      {33, tvirtualscrollbar::PageBack},     {34, tvirtualscrollbar::PageForward},
      {35, tvirtualscrollbar::ToMax},        {36, tvirtualscrollbar::ToMin},
      {37, tvirtualscrollbar::SmallBack},    {38, tvirtualscrollbar::SmallBack},
      {39, tvirtualscrollbar::SmallForward}, {40, tvirtualscrollbar::SmallForward},
      {65, tvirtualscrollbar::NoZone}};
  for (auto [key, zone] : keys) EXPECT_EQ(tvirtualscrollbar::ZoneOfKey(key), zone) << int(key);

  // From ToMax at 100, a page back gives 90 and a small step back 89, so the default page step is
  // 10 and the small step 1.
  Key(35);
  EXPECT_EQ(bar->Position(), 100);
  Key(33);
  EXPECT_EQ(bar->Position(), 90);
  Key(38);
  EXPECT_EQ(bar->Position(), 89);
  Key(36);
  EXPECT_EQ(bar->Position(), 0);
}

TEST_F(ScrollBarTest, HeldForwardArrowStepsUntilTheMaximum) {
  MakeVertical(100);
  bar->SetParams(0, 0, 20, false);
  bar->SetSmallStep(3);
  // y = 95 falls in the forward arrow, rows 86 to 99 of the 100-pixel bar; the press itself takes
  // the first step, to 3.
  Mouse(FormInput::Press, 95, true);  // the forward arrow
  EXPECT_EQ(bar->PressedZone(), tvirtualscrollbar::SmallForward);
  EXPECT_EQ(bar->Position(), 3);
  // Ten repeats ask for more than the range holds: 6, 9, 12, 15, 18, then 20 clamped, and the
  // later ones change nothing.
  for (int i = 0; i < 10; ++i) bar->HeldRepeat();
  EXPECT_EQ(bar->Position(), 20);
  EXPECT_EQ(changes, 7);  // 3, 6, ... 18, then 20; no event once at the maximum
  Mouse(FormInput::Release, 95, false);
  EXPECT_EQ(bar->PressedZone(), tvirtualscrollbar::NoZone);
  // After the release no zone is pressed, so a repeat moves nothing.
  bar->HeldRepeat();
  EXPECT_EQ(bar->Position(), 20);
}

TEST_F(ScrollBarTest, DragOverTheFreeTrackGivesTheWholeRange) {
  MakeVertical(100);
  bar->SetParams(0, 0, 1000, false);
  // The free track is the distance the thumb can travel; crossing all of it maps to the whole
  // range 0 to 1000.
  const int32_t free = bar->TrackLength() - bar->ThumbLength();
  // Five pixels past the back arrow is on the thumb, which starts at the track's start while the
  // position is 0.
  const int32_t onThumb = bar->ArrowSize() + 5;
  Mouse(FormInput::Press, onThumb, true);
  EXPECT_TRUE(bar->Dragging());
  EXPECT_EQ(bar->Position(), 0);
  Mouse(FormInput::Move, onThumb + free / 2, true);
  EXPECT_EQ(bar->Position(), 500);
  Mouse(FormInput::Move, onThumb + free, true);
  EXPECT_EQ(bar->Position(), 1000);
  // Past the track's end the position stays at the maximum.
  Mouse(FormInput::Move, onThumb + free + 40, true);
  EXPECT_EQ(bar->Position(), 1000);
  bar->HeldRepeat();  // a drag does not repeat
  EXPECT_EQ(bar->Position(), 1000);
  Mouse(FormInput::Release, onThumb + free, false);
  EXPECT_FALSE(bar->Dragging());
}

TEST_F(ScrollBarTest, WheelTakesWholeNotchesAndLeavesTheFraction) {
  MakeVertical(100);
  bar->SetParams(0, 50, 100, false);
  bar->SetSmallStep(5);
  // Negative wheel steps move forward. Two whole notches of step 5 take 50 to 60, and the −0.25
  // left over stays in the input.
  form->EditInput().wheelSteps = -2.25;
  bar->MouseWheel();
  EXPECT_EQ(bar->Position(), 60);
  EXPECT_DOUBLE_EQ(form->EditInput().wheelSteps, -0.25);
}

TEST_F(ScrollBarTest, BoundToAnIntegerSetting) {
  tvirtualstorage* store = GetStorage();
  ASSERT_NE(store, nullptr);
  // Setting 3000 is defined as an integer, default "0", so the bar has a slot to bind to.
  store->DefineWithDefault(3000, SettingInteger, "", "0");
  bar->SetSettingsIndex(3000);
  bar->SetParams(0, 42, 100, false);
  // Save writes the position into the bound setting; Load reads the setting back into the
  // position.
  bar->StorageEvent(StorageEventSave);
  EXPECT_EQ(store->GetInteger(3000), 42);
  store->SetInteger(3000, 7);
  bar->StorageEvent(StorageEventLoad);
  EXPECT_EQ(bar->Position(), 7);
}

TEST_F(ScrollBarTest, ThumbRowsAreFilledAndFramed) {
  MakeVertical(100);
  bar->SetParams(0, 50, 100, false);
  form->SetFocusControl(nullptr);
  bar->Look().roundedMode = 2;  // square boxes, whatever the scheme says
  // The picture has the bar's 16 × 100 bounds, so pixel coordinates are the bar's own.
  platform::Bitmap24 picture(16, 100);
  platform::Canvas canvas(picture);
  canvas.brush.colour = 0x00FFFFFF;
  canvas.pen.colour = 0x00000080;
  canvas.font.colour = 0;
  bar->PaintContent(canvas);
  // The thumb is filled with the scheme background shifted by −30, not with the canvas brush.
  const platform::Colour thumbFill = tgeneral::ShiftColour(StandardColorSet().background, -30);
  // Thumb rows 14 + 24 .. 14 + 47: framed in the pen colour, filled inside.
  EXPECT_EQ(picture.Pixel(0, 38), 0x00000080u);
  // Row 38 (14 + 24) is the thumb's framed top and row 61 (14 + 47) its framed bottom.
  EXPECT_EQ(picture.Pixel(8, 38), 0x00000080u);
  EXPECT_EQ(picture.Pixel(8, 61), 0x00000080u);
  EXPECT_EQ(picture.Pixel(8, 50), thumbFill);
  EXPECT_EQ(picture.Pixel(8, 62), 0x00FFFFFFu);  // the track below the thumb
  // The track frame lies outside the bar across it: only its ends show.
  EXPECT_EQ(picture.Pixel(8, 14), 0x00000080u);
  // Rows 14 and 85 are the first and last rows of the 72-pixel track: 14 + 72 − 1 = 85.
  EXPECT_EQ(picture.Pixel(8, 85), 0x00000080u);
  // The arrows: some pixels of the font colour in each arrow square, none in the track.
  int back = 0, forward = 0;
  // Pixels in the scheme's font colour are counted above row 14 and from row 86 on, the two arrow
  // squares.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 16; ++x) {
      if (picture.Pixel(x, y) != StandardColorSet().font) continue;
      if (y < 14) ++back;
      else if (y >= 86) ++forward;
    }
  EXPECT_GT(back, 0);
  EXPECT_EQ(back, forward);
}

}  // namespace
