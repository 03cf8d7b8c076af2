// The graphic base, the bitmap picture kind and the enhanced bitmap.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/bitmapenhanced.h"
#include "imaging/ccs.h"
#include "platform/clock.h"

namespace {

// A picture kind that reports progress as a codec does.
class Reporter : public TBitmap {
 public:
  // Passes each stage and percentage straight to Progress, the throttled path in the graphic base.
  void Report(TProgressStage stage, int percent) { Progress(stage, percent); }
};

TEST(Graphic, RunningReportsAreThrottledToOnePer250Ms) {
  // The clock starts at 1000 ms and moves only by Advance, so each report lands at an exact time.
  platform::TestClock clock(1000);
  platform::ScopedClock scoped(clock);
  Reporter graphic;
  std::vector<std::pair<int, int>> seen;
  graphic.OnProgress = [&](const TGraphic&, TProgressStage stage, int percent, bool, const platform::Rect&,
                           const std::string&) { seen.emplace_back(int(stage), percent); };
  graphic.Report(TProgressStage::Starting, 0);
  // At 1000 ms: Starting passes, but Running 10 comes 0 ms later and is dropped.
  graphic.Report(TProgressStage::Running, 10);  // too soon after the start
  clock.Advance(250);
  // At 1250 ms, 250 ms after the start, Running 20 passes.
  graphic.Report(TProgressStage::Running, 20);
  clock.Advance(249);
  // At 1499 ms, only 249 ms after the last report, Running 30 is dropped; at 1500 ms, Running 40
  // passes, so exactly 250 ms is enough. Ending passes with no wait.
  graphic.Report(TProgressStage::Running, 30);
  clock.Advance(1);
  graphic.Report(TProgressStage::Running, 40);
  graphic.Report(TProgressStage::Ending, 100);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 20}, {1, 40}, {2, 100}}));

  // A handler that throws must not escape Report: the call below returns only if the exception is
  // caught inside.
  graphic.OnProgress = [](const TGraphic&, TProgressStage, int, bool, const platform::Rect&, const std::string&) {
    throw std::runtime_error("handler");
  };
  graphic.Report(TProgressStage::Ending, 100);  // swallowed
}

TEST(Graphic, BitmapStreamsAsBmpAndAFailedLoadLeavesItEmpty) {
  TBitmap bitmap(3, 2);
  bitmap.Image().SetPixel(2, 1, platform::MakeColour(10, 20, 30));
  platform::TMemoryStream stream;
  // Four bytes before the picture check that saving and loading work from the stream's current
  // position, not from its start.
  stream.WriteString("lead");
  ASSERT_TRUE(bitmap.SaveToStream(stream));
  stream.SetPosition(4);
  TBitmap back;
  ASSERT_TRUE(back.LoadFromStream(stream));
  EXPECT_TRUE(back.Image().SamePixels(bitmap.Image()));

  platform::TMemoryStream junk;
  // The "BM" signature gets the data past the first check before it fails; the bitmap that held a
  // picture is then left empty.
  junk.WriteString("BM not really");
  junk.SetPosition(0);
  EXPECT_FALSE(back.LoadFromStream(junk));
  EXPECT_TRUE(back.Empty());
}

TEST(Graphic, AssignCopiesPixelsButNotTheAnimationRecord) {
  tbitmapenhanced source(2, 2);
  source.Image().Fill(platform::MakeColour(1, 2, 3));
  // The target keeps its own CellCount of 1, so Assign copies the pixels but not Info.
  source.Info.CellCount = 2;
  tbitmapenhanced target;
  ASSERT_TRUE(target.Assign(source));
  EXPECT_TRUE(target.Image().SamePixels(source.Image()));
  EXPECT_EQ(target.Info.CellCount, 1);

  platform::Bitmap24 canvasTarget(4, 4, platform::kBlack);
  platform::Canvas canvas(canvasTarget);
  // A 2 x 2 source stretched to 4 x 4 fills even the far corner (3, 3).
  source.Draw(canvas, {0, 0, 4, 4});  // stretched over the whole rectangle
  EXPECT_EQ(canvasTarget.Pixel(3, 3), platform::MakeColour(1, 2, 3));
}

TEST(CcsBitmaps, NewBitmapsAreAtLeastOnePixelAndWithinTheBudget) {
  // Zero and negative sizes each become 1.
  auto bitmap = tccs::NewBitmap(0, -5);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->Width(), 1);
  EXPECT_EQ(bitmap->Height(), 1);
  // 70000 x 70000 is 4.9 billion pixels, so the result is null rather than a huge allocation.
  EXPECT_FALSE(tccs::NewEnhancedBitmap(70000, 70000));
  EXPECT_FALSE(tccs::SetBitmapSize(nullptr, 2, 2));
  platform::Bitmap24 b;
  EXPECT_FALSE(tccs::IsUsable24(&b));
  // A width of -1 becomes 1 and the height of 3 is kept; the refused 40000-wide size below leaves
  // that height unchanged.
  EXPECT_TRUE(tccs::SetBitmapSize(&b, -1, 3));
  EXPECT_EQ(b.Width(), 1);
  EXPECT_TRUE(tccs::IsUsable24(&b));
  EXPECT_FALSE(tccs::SetBitmapSize(&b, 40000, 1));
  EXPECT_EQ(b.Height(), 3);
}

}  // namespace
