// Blends, gradients, shaded text, graphics into bitmaps, posterising, mirror and flip, keyed
// and stretched copies, fills.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "imaging/ccs.h"
#include "pixelfixture.h"

namespace {

using platform::Colour;
using platform::MakeColour;
using pixelfixture::Art;
using pixelfixture::SamePicture;

// Colours keep red in the low byte, so 'r' is 0x0000FF and 'b' is 0xFF0000; the gradient and blend
// checks below compare low-byte values as red for the same reason.
const pixelfixture::Palette kPal{{'.', platform::kWhite}, {'k', 0},         {'r', 0x0000FF},
                                 {'g', 0x00FF00},         {'b', 0xFF0000},  {'y', 0x00FFFF}};

// Each case moves colour toward target by percent, and the percentage is held to 0..100. Worked
// case: red 200 going 25 % toward black gives 200 - 200 * 25 / 100 = 150, that is 0x96. The last
// two cases show a system colour and kNoColour both resolving to white before the blend.
TEST(CcsDrawing, BlendColourClampsThePercentage) {
  struct Case {
    Colour colour, target;
    int percent;
    Colour expected;
  };
  const Case cases[] = {
      {0x000000, 0xFFFFFF, 150, 0xFFFFFF},
      {0x000000, 0xFFFFFF, -5, 0x000000},
      {0x000000, 0xFFFFFF, 50, 0x7F7F7F},  // integer division: 127, not 128
      {0x0000C8, 0x000000, 25, 0x000096},
      {0x80000005u, 0x000000, 0, 0xFFFFFF},  // system window colour resolved
      {platform::kNoColour, 0, 0, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    // Labels each failure with its case's percentage, since the loop itself gives no hint which
    // row failed.
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(tccs::BlendColour(c.colour, c.target, c.percent), c.expected);
  }
}

// With five rows the red step is 200 / 4 = 50, so the first row holds the start colour and the
// last row holds the end colour exactly.
TEST(CcsDrawing, GradientRunsFromTopToBottomRow) {
  platform::Bitmap24 b(2, 5);
  std::string error;
  ASSERT_TRUE(tccs::GradientFill(&b, 0x000000, 0x0000C8, error));
  const uint8_t reds[] = {0, 50, 100, 150, 200};
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(b.Pixel(0, y), Colour(reds[y]));
    EXPECT_EQ(b.Pixel(1, y), Colour(reds[y]));
  }
  // Both ends kNoColour still succeeds, with white at the top and mid grey 0x808080 at the bottom.
  ASSERT_TRUE(tccs::GradientFill(&b, platform::kNoColour, platform::kNoColour, error));
  EXPECT_EQ(b.Pixel(0, 0), platform::kWhite);
  EXPECT_EQ(b.Pixel(0, 4), 0x808080u);

  ASSERT_TRUE(tccs::DrawGradient(&b, 0x336699, 0, 0, false, error));  // both 0: the colour itself
  EXPECT_TRUE(SamePicture(b, platform::Bitmap24(2, 5, 0x336699), "gradient-flat"));
  ASSERT_TRUE(tccs::DrawGradient(&b, 0x000064, 50, 100, true, error));  // swapped: black on top
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  EXPECT_EQ(b.Pixel(0, 4), MakeColour(177, 127, 127));

  platform::Bitmap24 row(3, 1);
  // A gradient needs at least two rows; on failure the bitmap must be left as it was, which the
  // comparison with a fresh 3 x 1 bitmap checks.
  EXPECT_FALSE(tccs::GradientFill(&row, 0, 0xFF, error));  // one row: nothing to run along
  EXPECT_TRUE(SamePicture(row, platform::Bitmap24(3, 1), "gradient-one-row"));
  // A null bitmap is reported through error as "Out of memory" rather than by a crash.
  EXPECT_FALSE(tccs::GradientFill(static_cast<platform::Bitmap24*>(nullptr), 0, 0, error));
  EXPECT_EQ(error, "Out of memory");

  platform::Bitmap24 target(3, 5);
  platform::Canvas canvas(target);  // clip box 0,0,3,5: rows 0..5, the last outside
  // Through a canvas the run spans the clip box's six rows, so the step is 250 / 5 = 50 and the
  // last visible row, row 4, gets 200 rather than the end colour 250.
  ASSERT_TRUE(tccs::GradientFill(&canvas, 0x000000, 0x0000FA, error));
  EXPECT_EQ(target.Pixel(2, 0), 0u);
  EXPECT_EQ(target.Pixel(2, 4), Colour(200));
}

// The glyph edges are smoothed, so only colours of fully covered pixels are looked for.
int CountOf(const platform::Bitmap24& b, Colour c) {
  // Counts pixels exactly equal to c by walking every row and column.
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
  return n;
}

TEST(CcsDrawing, ShadedTextGoesFromTheBackToTheFrontColour) {
  platform::Bitmap24 b(80, 40);
  platform::Canvas canvas(b);
  canvas.font.height = -28;
  std::string error;
  // The fifth argument is 0, so only the front colour is drawn and the back colour never appears.
  ASSERT_TRUE(tccs::DrawShadedText(canvas, "HH", 0x0000FF, 0x00FF00, 0, 2, 2, 1, 1, error));
  EXPECT_GT(CountOf(b, 0x0000FF), 10);  // once, in the front colour
  EXPECT_EQ(CountOf(b, 0x00FF00), 0);

  b.Fill(platform::kWhite);
  // With 2 in the fifth argument a middle copy is drawn, and its colour lies half way between the
  // back and front colours.
  ASSERT_TRUE(tccs::DrawShadedText(canvas, "HH", 0x0000FF, 0x00FF00, 2, 2, 2, 3, 0, error));
  EXPECT_GT(CountOf(b, 0x0000FF), 10);
  EXPECT_GT(CountOf(b, 0x007F7F), 0);  // the middle copy, half way
  EXPECT_GT(CountOf(b, 0x00FF00), 0);  // the back copy shows left of the others
  // The call changes the brush while drawing and must set the style back to Solid before it
  // returns.
  EXPECT_EQ(canvas.brush.style, platform::BrushStyle::Solid);  // restored

  b.Fill(platform::kWhite);
  // The fifth argument is 5 here, but the last two arguments are 0, and the expected result is a
  // single copy.
  ASSERT_TRUE(tccs::DrawShadedText(canvas, "HH", 0x0000FF, 0x00FF00, 5, 2, 2, 0, 0, error));
  EXPECT_EQ(CountOf(b, 0x00FF00), 0);  // no steps: a single copy

  int width = 0, height = 0;
  // Measuring only: the two lines come from the "\r\n" split. Height is 4 + 2 * 2 plus one line
  // height (measured with "W#") per line. Width is 5 + 2 * 3 plus the widest line, "longer",
  // measured with two trailing spaces.
  ASSERT_TRUE(tccs::ShadedTextCore(canvas, "A\r\nlonger", 0, 0, 2, 5, 4, 3, 2, width, height, true, error));
  const int lineHeight = canvas.TextHeight("W#");
  EXPECT_EQ(height, 4 + 2 * 2 + 2 * lineHeight);
  EXPECT_EQ(width, 5 + 2 * 3 + canvas.TextWidth("longer  "));

  platform::Bitmap24 empty;
  platform::Canvas none(empty);
  // A canvas over an empty bitmap fails and sets error to "Out of memory".
  EXPECT_FALSE(tccs::DrawShadedText(none, "x", 0, 0, 0, 0, 0, 0, 0, error));
  EXPECT_EQ(error, "Out of memory");
}

TEST(CcsDrawing, DrawGraphicTakesTheSizeAndTheAnimationRecord) {
  // The source's CellCount of 3 must reach the target along with the pixels.
  tbitmapenhanced source(3, 2);
  source.Image().Fill(0x0000FF);
  source.Info.CellCount = 3;
  tbitmapenhanced target;
  ASSERT_TRUE(tccs::DrawGraphic(&target, &source));
  EXPECT_TRUE(SamePicture(target.Image(), source.Image(), "draw-graphic"));
  EXPECT_EQ(target.Info.CellCount, 3);
  TBitmap plain;
  tbitmapenhanced empty;
  // An empty source still gives a target of at least 1 x 1, filled with the background colour
  // passed in.
  ASSERT_TRUE(tccs::DrawGraphicOn(&plain, &empty, 0x00FF00));  // at least 1 x 1, filled
  EXPECT_TRUE(SamePicture(plain.Image(), platform::Bitmap24(1, 1, 0x00FF00), "draw-graphic-empty"));
  // A null target or a null source makes the call return false.
  EXPECT_FALSE(tccs::DrawGraphic(nullptr, &source));
  EXPECT_FALSE(tccs::DrawGraphic(&plain, nullptr));
}

TEST(CcsDrawing, PosteriseKeepsAFewColoursAndCoarsensMany) {
  platform::Bitmap24 few = Art({"rgb.", "bgr."}, kPal);
  const platform::Bitmap24 before = few;
  std::vector<TPixel> palette(16);
  int used = 0;
  std::string error;
  // The picture has only four colours: red, green, blue and white. That is within the limit, so
  // the pixels stay as they were. used is 4 because white takes palette slot 0 and also occurs in
  // the picture.
  ASSERT_TRUE(tccs::Posterise(&few, 4, false, palette, 15, used, error));
  EXPECT_EQ(used, 4);
  EXPECT_EQ(palette[0], (TPixel{255, 255, 255}));
  EXPECT_EQ(palette[1], (TPixel{0, 0, 255}));
  EXPECT_TRUE(SamePicture(few, before, "posterise-few"));

  platform::Bitmap24 ramp(64, 1);
  // Red runs 0, 4, ..., 252 across 64 pixels, which is more colours than the limit of 9 allows, so
  // the picture must be coarsened.
  for (int x = 0; x < 64; ++x) ramp.SetPixel(x, 0, MakeColour(uint8_t(x * 4), 0, 0));
  ASSERT_TRUE(tccs::Posterise(&ramp, 9, false, palette, 15, used, error));
  std::set<Colour> left;
  for (int x = 0; x < 64; ++x) left.insert(ramp.Pixel(x, 0));
  EXPECT_LE(int(left.size()), 8);  // white is reserved and absent from the picture
  // used is one more than the distinct colours left, because white keeps its palette slot even
  // though no pixel of the ramp is white.
  EXPECT_EQ(used, int(left.size()) + 1);
  for (Colour c : left) EXPECT_EQ(platform::RedOf(c) % 32, 0);  // step 32: 256 / 32 = 8 values

  platform::Bitmap24 fast = platform::Bitmap24(64, 1);
  for (int x = 0; x < 64; ++x) fast.SetPixel(x, 0, MakeColour(uint8_t(x * 4), 0, 0));
  // With the fast flag set the coarsening uses a different grid, so each red that is left is a
  // multiple of 41 rather than of 32.
  ASSERT_TRUE(tccs::Posterise(&fast, 9, true, palette, 15, used, error));
  for (int x = 0; x < 64; ++x) EXPECT_EQ(platform::RedOf(fast.Pixel(x, 0)) % 41, 0);  // 1 + 10 + 10 + 10 + 10

  EXPECT_EQ(tccs::PaletteIndexOf(palette, 15, palette[2], used), 2);
  // If used is larger than the palette, no lookup past the palette happens, and the result falls
  // back to index 0.
  EXPECT_EQ(tccs::PaletteIndexOf(palette, 15, TPixel{1, 2, 3}, 1000), 0);  // a used count past the palette
  // An empty palette or a null bitmap makes Posterise return false; the null bitmap sets error to
  // "Unexpected error".
  EXPECT_FALSE(tccs::Posterise(&fast, 9, true, {}, 15, used, error));
  EXPECT_FALSE(tccs::Posterise(nullptr, 9, true, palette, 15, used, error));
  EXPECT_EQ(error, "Unexpected error");
}

TEST(CcsDrawing, MirrorAndFlipWithinTheClippedRectangle) {
  std::string error;
  platform::Bitmap24 b = Art({"rgby", "kkkk", "bbbb", "gggg"}, kPal);
  // Rectangles are inclusive left, top, right, bottom. Here x is held to 0..3 and the negative
  // bottom comes back equal to the top, 1.
  EXPECT_EQ(tccs::ClipRect(&b, {-3, 1, 99, -4}), (platform::Rect{0, 1, 3, 1}));
  ASSERT_TRUE(tccs::Mirror(&b, {2, 0, 2, 3}, error));  // one pixel wide: unchanged
  // The inclusive range 0..2 of row 0 reverses r g b into b g r, and the yellow pixel at x 3 stays
  // in place.
  ASSERT_TRUE(tccs::Mirror(&b, {0, 0, 2, 0}, error));
  EXPECT_TRUE(SamePicture(b, Art({"bgry", "kkkk", "bbbb", "gggg"}, kPal), "mirror"));
  // Rows 0..3 are reversed top to bottom, so the mirrored row ends up at the bottom.
  ASSERT_TRUE(tccs::Flip(&b, {0, 0, 3, 3}, error));
  EXPECT_TRUE(SamePicture(b, Art({"gggg", "bbbb", "kkkk", "bgry"}, kPal), "flip"));
  ASSERT_TRUE(tccs::Flip(&b, {0, 2, 3, 2}, error));  // a single row stays
  EXPECT_FALSE(tccs::Mirror(nullptr, {}, error));
}

TEST(CcsDrawing, StretchKeyedScalesMirrorsClipsAndSkipsTheKey) {
  platform::Bitmap24 source = Art({"rg", "b."}, kPal);
  struct Case {
    const char* name;
    platform::Rect rect, clip;
    Colour key;
    std::vector<std::string> expected;
  };
  // A clip box this large puts no limit on the target.
  const platform::Rect all{0, 0, 2147483647, 2147483647};
  // Here the rect's right and bottom are exclusive, so a 0..4 rect scales each source pixel to a 2
  // x 2 block. A left greater than the right mirrors the copy, and a top greater than the bottom
  // flips it. In the clipped case the box keeps x 1..2 and y from 1, so row 1 shows the r and g at
  // x 1 and 2.
  const Case cases[] = {
      {"stretch", {0, 0, 4, 4}, all, platform::kNoColour, {"rrgg", "rrgg", "bb..", "bb.."}},
      {"keyed", {0, 0, 4, 4}, all, platform::kWhite, {"rrggk", "rrggk", "bbkkk", "bbkkk", "kkkkk"}},
      {"mirrored", {4, 0, 0, 4}, all, platform::kNoColour, {"ggrr", "ggrr", "..bb", "..bb"}},
      {"flipped", {0, 4, 2, 0}, all, platform::kNoColour, {"b.kkk", "b.kkk", "rgkkk", "rgkkk", "kkkkk"}},
      {"clipped", {0, 0, 4, 4}, {1, 1, 3, 9}, platform::kNoColour, {"kkkkk", "krgkk", "kb.kk", "kb.kk", "kkkkk"}},
      {"outside", {-2, -2, 2, 2}, all, platform::kNoColour, {"..kkk", "..kkk", "kkkkk", "kkkkk", "kkkkk"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The target starts black, so anything left unwritten, whether keyed, clipped or outside the
    // rect, shows as 'k'.
    platform::Bitmap24 target(5, 5, 0);
    ASSERT_TRUE(tccs::StretchKeyed(c.rect, c.clip, &target, &source, c.key));
    platform::Bitmap24 expected = Art(c.expected, kPal);
    // Art makes a bitmap only as wide as its rows, so short expectations are pasted onto a black 5
    // x 5 before comparing.
    if (expected.Width() < 5) {  // short rows: the rest stays black
      platform::Bitmap24 full(5, 5, 0);
      tccs::DrawBitmapAt(0, 0, &full, &expected, platform::kNoColour);
      expected = full;
    }
    EXPECT_TRUE(SamePicture(target, expected, std::string("stretch-") + c.name));
  }
  platform::Bitmap24 target(5, 5, 0);
  // A rect of zero width fails, and so does a null source.
  EXPECT_FALSE(tccs::StretchKeyedAll({0, 0, 0, 4}, &target, &source, platform::kNoColour));  // empty
  EXPECT_FALSE(tccs::StretchKeyedAll({0, 0, 4, 4}, &target, nullptr, platform::kNoColour));
  // A rectangle of absurd size is walked only where it meets the target.
  EXPECT_TRUE(tccs::StretchKeyedAll({-2147483647, -2147483647, 2147483647, 2147483647}, &target, &source,
                                    platform::kNoColour));
}

TEST(CcsDrawing, DrawBitmapAtCopiesOnlyWhatFallsInside) {
  platform::Bitmap24 source = Art({"rgb", "y.k"}, kPal);
  platform::Bitmap24 target(3, 3, 0x00FF00);
  // The source lands one column left and one row down, so only its columns 1 and 2 reach target
  // columns 0 and 1. The white '.' is the key, so the green under it stays; this gives "gbg" and
  // "gkg".
  ASSERT_TRUE(tccs::DrawBitmapAt(-1, 1, &target, &source, platform::kWhite));
  EXPECT_TRUE(SamePicture(target, Art({"ggg", "gbg", "gkg"}, kPal), "draw-at"));
  // Placing the source wholly outside the target still counts as success.
  EXPECT_TRUE(tccs::DrawBitmapAt(5, 5, &target, &source, platform::kNoColour));  // nothing inside
  EXPECT_FALSE(tccs::DrawBitmapAt(0, 0, &target, nullptr, platform::kNoColour));

  platform::Bitmap24 copy;
  ASSERT_TRUE(tccs::CopyBitmap(&copy, &source));
  EXPECT_TRUE(SamePicture(copy, source, "copy"));
  platform::Bitmap24 nothing;
  // Copying from an empty bitmap fails.
  EXPECT_FALSE(tccs::CopyBitmap(&copy, &nothing));
}

TEST(CcsDrawing, FillBitmapPlainOrShaded) {
  platform::Bitmap24 b(2, 3);
  ASSERT_TRUE(tccs::FillBitmap(&b, 0x0000FF, {}));
  EXPECT_TRUE(SamePicture(b, platform::Bitmap24(2, 3, 0x0000FF), "fill"));
  // The shaded spec takes the red of 100 down by a third of the way to black for each row: 100,
  // then 67 (0x43), then 34 (0x22).
  ASSERT_TRUE(tccs::FillBitmap(&b, 0x000064, "100,s100,s0"));
  EXPECT_EQ(b.Pixel(1, 0), 0x000064u);
  EXPECT_EQ(b.Pixel(1, 1), 0x000043u);  // 33 % of the way to black, rounded down
  EXPECT_EQ(b.Pixel(1, 2), 0x000022u);
}

}  // namespace
