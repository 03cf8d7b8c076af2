// Strip animations and animated icons stepped by the scheduler on a test clock.
#include "foundation/hooks.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/clockdriver.h"
#include "foundation/program.h"
#include "imaging/bitmapenhanced.h"
#include "imaging/gifwriter.h"
#include "imaging/hooks.h"
#include "imaging/iconanimation.h"
#include "imaging/icofile.h"
#include "imaging/stripanimation.h"
#include "support/services.h"

using platform::Bitmap24;
using platform::Colour;

namespace {

constexpr uint64_t T0 = 1000;
constexpr Colour kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// The scheduler with its heartbeat on a virtual clock: time moves only through the driver.
class Animations : public ::testing::Test {
 protected:
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  platform::TestClock clock{T0};
  platform::ScopedClock useClock{clock};
  ClockDriver driver{clock, loop};
  tmt* mt = nullptr;
  int invalidated = 0;
  bool showing = true;
  int control = 0;  // stands for the owning control
  platform::ScopedHook<platform::Hook<bool(void*)>> isShowing{
      ImagingHooksSlots().ControlIsShowing, [this](void* c) { return c == &control && showing; }};
  platform::ScopedHook<platform::Hook<void(void*)>> invalidate{
      ImagingHooksSlots().InvalidateControl, [this](void*) { ++invalidated; }};

  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    ResetSchedulerState();
    ResetTickTime();
    StartMarker = "#";
    InstallSchedulerHooks();
    FoundationHooksSlots().TerminateApplication.Set([this] { loop.Quit(); });
    ASSERT_TRUE(loop.HandleSignals());
    PrimeSchedulerClock();
    mt = GetMt();
    ASSERT_NE(mt, nullptr);
    driver.Settle();
    RunTo(1);
  }
  void TearDown() override {
    Shutdown();
    EXPECT_TRUE(driver.AwaitTasksEnded());
    ResetRegistry();
    ResetProgramState();
    ResetSchedulerState();
    ResetTickTime();
  }
  void RunTo(uint64_t t) { driver.AdvanceTo(T0 + t); }
};

// A GIF strip of cells of the given colours, each with a 1-pixel key border colour at 0,0.
std::string GifStrip(const std::vector<Colour>& cells, int w, int h, int delayMs, bool transparent) {
  Bitmap24 p(w * int(cells.size()), h);
  for (size_t c = 0; c < cells.size(); ++c)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.SetPixel(int(c) * w + x, y, x == 0 ? kBlue : cells[c]);
  std::string data, error;
  EXPECT_TRUE(EncodeGif(p, int(cells.size()), delayMs, transparent, data, error));
  return data;
}

Colour DrawnAt(tvirtualbitmapanimated& a, int x, int y, Colour background = 0x333333) {
  Bitmap24 target(40, 40, background);
  platform::Canvas canvas(target);
  a.Draw(&canvas, {0, 0, 100, 100}, platform::kNoColour, background, nullptr, false);
  return target.Pixel(x, y);
}

}  // namespace

TEST_F(Animations, StripsStepTheirCellsAtTheDelayAndRepaintTheirControl) {
  tvirtualbitmapanimated a(&control);
  std::string error;
  ASSERT_TRUE(a.LoadFromText(GifStrip({kRed, kGreen, 0x00FFFF}, 6, 4, 100, false), error)) << error;
  EXPECT_EQ(a.Info().CellCount, 3);
  EXPECT_EQ(a.Info().CellWidth, 6);
  EXPECT_EQ(a.Info().Delay, 100);
  EXPECT_EQ(RunningAnimationCount, Fixed4::Count(1));
  ASSERT_NE(a.Timer(), 0);
  int changes = 0;
  a.OnChange = [&](tvirtualbitmapanimated&) { ++changes; };
  invalidated = 0;
  EXPECT_EQ(DrawnAt(a, 3, 2), kRed);
  // A new timer is first seen by the next tick of the scheduler (it ticks at least every
  // 200 ms), then it fires at every multiple of its delay.
  RunTo(201);
  EXPECT_EQ(a.Info().CurrentCell, 1);
  EXPECT_EQ(DrawnAt(a, 3, 2), kGreen);
  RunTo(400);
  EXPECT_EQ(a.Info().CurrentCell, 0);  // wrapped after the last cell
  EXPECT_EQ(invalidated, 3);
  EXPECT_EQ(changes, 3);

  // Hidden: the cells still step, nothing repaints.
  showing = false;
  RunTo(600);
  EXPECT_EQ(a.Info().CurrentCell, 2);
  EXPECT_EQ(invalidated, 3);
  EXPECT_EQ(changes, 3);

  // Delay 0 stops the timer and shows the first cell.
  tanimationinformation r = a.Info();
  r.Delay = 0;
  EXPECT_TRUE(a.SetInfo(r, true));
  EXPECT_EQ(a.Timer(), 0);
  EXPECT_EQ(a.Info().CurrentCell, 0);
  EXPECT_EQ(DrawnAt(a, 3, 2), kRed);
}

TEST_F(Animations, TransparentCellsShowTheBackgroundAndDrawOneCellOnly) {
  tvirtualbitmapanimated a;  // no owner: it may always repaint
  std::string error;
  ASSERT_TRUE(a.LoadFromText(GifStrip({kRed, kGreen}, 5, 3, 50, true), error)) << error;
  EXPECT_TRUE(a.Info().Transparent);
  // Column 0 holds the key (blue made white by the writer): it takes the background colour.
  EXPECT_EQ(DrawnAt(a, 0, 1, 0x123456), 0x123456u);
  EXPECT_EQ(DrawnAt(a, 2, 1, 0x123456), kRed);
  // A rectangle larger than a cell draws exactly one cell.
  EXPECT_EQ(DrawnAt(a, 5, 1, 0x123456), 0x123456u);
  EXPECT_EQ(DrawnAt(a, 9, 1, 0x123456), 0x123456u);

  // Into a bitmap, key pixels are left out.
  Bitmap24 under(8, 8, 0x010203);
  a.DrawIntoBitmap(&under, {1, 1, 10, 10}, platform::kNoColour, platform::kNoColour, nullptr);
  EXPECT_EQ(under.Pixel(1, 1), 0x010203u);
  EXPECT_EQ(under.Pixel(3, 2), kRed);
  EXPECT_EQ(under.Pixel(7, 2), 0x010203u);
}

TEST_F(Animations, CellsShareTheStripWidthAndTheLastColumnsAreNeverDrawn) {
  tbitmapenhanced p(90, 4);
  p.Image().Fill(kGreen);
  for (int y = 0; y < 4; ++y) p.Image().SetPixel(88, y, kRed);
  p.Info.CellCount = 4;
  p.Info.Delay = 100;
  tvirtualbitmapanimated a;
  std::string error;
  ASSERT_TRUE(a.AssignPicture(&p, error));
  EXPECT_EQ(a.Info().CellWidth, 22);
  tanimationinformation r = a.Info();
  r.CurrentCell = 3;
  a.SetInfo(r, false);
  Bitmap24 target(30, 4, platform::kBlack);
  platform::Canvas canvas(target);
  a.Draw(&canvas, {0, 0, 30, 4}, platform::kNoColour, platform::kNoColour, nullptr, true);
  EXPECT_EQ(target.Pixel(21, 1), kGreen);  // column 87 of the strip
  EXPECT_EQ(target.Pixel(22, 1), platform::kBlack);
}

TEST_F(Animations, IconsAreMadeOnceAndCycleWhileEnabled) {
  tvirtualiconanimated icons;
  std::vector<int> shown;
  icons.OnIcon = [&](tvirtualiconanimated& sender, const std::string& ico) {
    IconImage image;
    ASSERT_TRUE(DecodeIcoFile(ico, image));
    EXPECT_EQ(image.pixels.Width(), 32);
    shown.push_back(sender.FrameIndex());
  };
  icons.LoadFromText(GifStrip({kRed, kGreen, 0x00FFFF}, 16, 16, 200, false));
  ASSERT_EQ(icons.FrameCount(), 3);
  EXPECT_TRUE(shown.empty());  // 200 ms: the timer shows the first frame
  // A 16 x 16 cell is scaled up over the whole icon.
  IconImage first;
  ASSERT_TRUE(DecodeIcoFile(icons.Frame(0), first));
  EXPECT_EQ(first.pixels.Pixel(30, 30), kRed);
  EXPECT_EQ(first.pixels.Pixel(1, 5), kBlue);

  icons.SetEnabled(true);
  driver.Settle();
  EXPECT_TRUE(icons.Running());
  EXPECT_EQ(shown, (std::vector<int>{0}));  // index already moved on to 1 when it was shown
  RunTo(400);
  EXPECT_EQ(shown.size(), 3u);  // ticks at 200 and 400
  // Disabling stops the timer, goes back to frame 0 and shows it once.
  shown.clear();
  icons.SetEnabled(false);
  EXPECT_FALSE(icons.Running());
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(icons.FrameIndex(), 1);
  RunTo(1000);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Animations, OneFrameIconsShowOnceAndWideCellsAreCentred) {
  tvirtualiconanimated icons;
  int shown = 0;
  icons.OnIcon = [&](tvirtualiconanimated&, const std::string&) { ++shown; };
  icons.LoadFromText(GifStrip({kRed}, 64, 32, 100, false));
  ASSERT_EQ(icons.FrameCount(), 1);
  EXPECT_EQ(shown, 1);
  icons.SetEnabled(true);
  EXPECT_FALSE(icons.Running());
  RunTo(3000);
  EXPECT_EQ(shown, 1);
  IconImage icon;
  ASSERT_TRUE(DecodeIcoFile(icons.Frame(0), icon));
  // 64 x 32 becomes 32 x 16 with 8 white rows above and below.
  EXPECT_EQ(icon.pixels.Pixel(16, 7), platform::kWhite);
  EXPECT_EQ(icon.pixels.Pixel(16, 8), kRed);
  EXPECT_EQ(icon.pixels.Pixel(16, 23), kRed);
  EXPECT_EQ(icon.pixels.Pixel(16, 24), platform::kWhite);
}
