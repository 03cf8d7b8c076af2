// Rounded window regions, shaping host windows and reading the screen through the display's
// hooks.
#include "foundation/hooks.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "imaging/ccs.h"
#include "imaging/hooks.h"
#include "pixelfixture.h"
#include "support/testenv.h"

namespace {

using platform::ScopedHook;

// Builds the print file by hand, then destroys a tccs in the inner block: the file must be gone
// afterwards, so the destructor alone removes it.
TEST(Ccs, TheEndRemovesThePrintFile) {
  testenv::ScopedHome home;
  const std::string folder = GetDataFolderEx("System\\Critical\\Temp\\", true);
  const std::string file = AddTrailingBackslash(folder) + "vorantis-printimage.bmp";
  std::ofstream(file) << "BM";
  ASSERT_TRUE(std::filesystem::exists(file));
  { tccs ccs; }
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Shapes, RoundedRegionsCoverTheWholeWindow) {
  testenv::ScopedHome home;
  tccs ccs;
  ccs.Create();
  // Our rasteriser's rounded regions leave out the last column and row, as the system's do.
  EXPECT_TRUE(ccs.WidenRoundRegions);
  EXPECT_TRUE(ccs.HeightenRoundRegions);
  // With both flags set, the rounded region keeps the full 200 x 100 bounds, while its corner
  // pixel 0,0 falls outside and the last column and row fall inside.
  const TRegionVar rounded = ccs.CreateWindowRegion(0, 0, 200, 100, true);
  ASSERT_TRUE(rounded);
  EXPECT_EQ(rounded->Bounds(), (platform::Rect{0, 0, 200, 100}));
  EXPECT_FALSE(rounded->Contains(0, 0));  // a cut corner
  EXPECT_TRUE(rounded->Contains(199, 50));
  EXPECT_TRUE(rounded->Contains(100, 99));
  const TRegionVar square = ccs.CreateWindowRegion(0, 0, 200, 100, false);
  ASSERT_TRUE(square);
  EXPECT_TRUE(square->IsRect());

  // This tccs is never created, so with both flags clear the same call yields bounds one short on
  // each axis: 0..199 by 0..99.
  tccs quirkless;  // not measured: both flags clear
  EXPECT_EQ(quirkless.CreateWindowRegion(0, 0, 200, 100, true)->Bounds(), (platform::Rect{0, 0, 199, 99}));
}

TEST(Shapes, DeleteRegionDeletesOnce) {
  // DeleteRegion reports true only for the call that actually deletes; the second call finds the
  // variable already empty and returns false.
  TRegionVar region = platform::Region::FromRect(0, 0, 3, 3);
  EXPECT_TRUE(tccs::DeleteRegion(region));
  EXPECT_FALSE(tccs::DeleteRegion(region));
  EXPECT_FALSE(region);
}

TEST(Shapes, ShapeWindowHandsTheRegionToTheDisplay) {
  testenv::ScopedHome home;
  tccs ccs;
  ccs.Create();
  int window = 0;
  // Only &window counts as usable, so the second ShapeWindow call on &other must leave the
  // display's shape hook untouched.
  ScopedHook usable(FoundationHooksSlots().WindowUsable, [&](void* w) { return w == &window; });
  auto& hooks = ImagingHooksSlots();
  // The window's size, 50 x 40, is what the applied region's bounds are checked against below.
  ScopedHook size(hooks.WindowSize, [](void*) { return platform::Size{50, 40}; });
  std::optional<platform::Region> applied;
  bool redrawn = false;
  ScopedHook apply(hooks.SetWindowShape, [&](void*, const platform::Region& r, bool redraw) {
    applied = r;
    redrawn = redraw;
    return true;
  });
  ccs.ShapeWindow(&window, true, true);
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->Bounds(), (platform::Rect{0, 0, 50, 40}));
  EXPECT_TRUE(redrawn);
  applied.reset();
  int other = 0;
  ccs.ShapeWindow(&other, true, true);  // not usable: left alone
  EXPECT_FALSE(applied);
}

// A 4 x 3 screen whose pixel x, y has red x * 10 and green y * 10.
class FakeScreen {
 public:
  // Installs screen size, screen reading and cursor hooks; the read hook records every rectangle
  // asked for and fills each pixel from its absolute screen position, so a test can check both the
  // area read and where each pixel came from.
  FakeScreen()
      : size_(ImagingHooksSlots().ScreenSize, [] { return platform::Size{4, 3}; }),
        read_(ImagingHooksSlots().ReadScreen,
              [this](const platform::Rect& r, platform::Bitmap24& out) {
                reads.push_back(r);
                out = platform::Bitmap24(r.Width(), r.Height());
                for (int y = 0; y < r.Height(); ++y)
                  for (int x = 0; x < r.Width(); ++x)
                    out.SetPixel(x, y, Colour(r.left + x, r.top + y));
                return true;
              }),
        cursor_(ImagingHooksSlots().CursorPosition, [] { return std::optional<platform::Point>({{2, 1}}); }) {}
  static platform::Colour Colour(int x, int y) { return platform::MakeColour(uint8_t(x * 10), uint8_t(y * 10), 0); }
  std::vector<platform::Rect> reads;

 private:
  ScopedHook<platform::Hook<platform::Size()>> size_;
  ScopedHook<platform::Hook<bool(const platform::Rect&, platform::Bitmap24&)>> read_;
  ScopedHook<platform::Hook<std::optional<platform::Point>()>> cursor_;
};

TEST(Shapes, ScreenGrabReadsTheScreenAndStretches) {
  FakeScreen screen;
  platform::Bitmap24 b;
  // Widths and heights of -1 mean the whole 4 x 3 screen.
  ASSERT_TRUE(tccs::ScreenGrab(0, 0, -1, -1, 0, 0, -1, -1, &b));  // the whole screen
  ASSERT_EQ(b.Width(), 4);
  ASSERT_EQ(b.Height(), 3);
  EXPECT_EQ(b.Pixel(3, 2), FakeScreen::Colour(3, 2));

  // The recorded rectangle {1, 0, 2, 1} shows the source clamped to the top row at x = 1, one
  // pixel wide and high, which then fills the whole 2 x 2 target.
  ASSERT_TRUE(tccs::ScreenGrab(0, 0, 2, 2, 1, -7, 1, 1, &b));  // a negative top reads from the top
  EXPECT_EQ(screen.reads.back(), (platform::Rect{1, 0, 2, 1}));
  EXPECT_EQ(b.Pixel(1, 1), FakeScreen::Colour(1, 0));  // one pixel stretched over 2 x 2

  // Source x = 3, two wide, on a 4-wide screen: column 3 is read, and column 4 lies off the screen
  // and comes out black.
  ASSERT_TRUE(tccs::ScreenGrab(0, 0, 2, 1, 3, 0, 2, 1, &b));  // half off the screen reads black
  EXPECT_EQ(b.Pixel(0, 0), FakeScreen::Colour(3, 0));
  EXPECT_EQ(b.Pixel(1, 0), 0u);

  EXPECT_EQ(tccs::ScreenColourAt(2, 2), FakeScreen::Colour(2, 2));
  EXPECT_EQ(tccs::ScreenColourAtCursor(), FakeScreen::Colour(2, 1));
  // Without a target bitmap the grab fails, even with a working screen.
  EXPECT_FALSE(tccs::ScreenGrab(0, 0, 1, 1, 0, 0, 1, 1, nullptr));
}

// No FakeScreen is installed here, so the grab fails and both colour reads fall back to white.
TEST(Shapes, WithoutADisplayTheScreenReadsFail) {
  platform::Bitmap24 b;
  EXPECT_FALSE(tccs::ScreenGrab(0, 0, 1, 1, 0, 0, 1, 1, &b));
  EXPECT_EQ(tccs::ScreenColourAt(0, 0), platform::kWhite);
  EXPECT_EQ(tccs::ScreenColourAtCursor(), platform::kWhite);
}

}  // namespace
