// Colour conversions, comparisons, palettes, colour counts and the canvas boxes.
#include <gtest/gtest.h>

#include "imaging/ccs.h"
#include "imaging/systemcolours.h"
#include "pixelfixture.h"

namespace {

using platform::Colour;
using platform::MakeColour;

// Equal channels, so the value is the same in either byte order.
Colour Grey(int v) { return MakeColour(uint8_t(v), uint8_t(v), uint8_t(v)); }

TEST(CcsColours, ConversionsKeepTheByteOrder) {
  // The three low bytes fill the pixel from the highest down: 0x33, 0x22, 0x11.
  EXPECT_EQ(tccs::ColourToPixel(0x00332211), (TPixel{0x33, 0x22, 0x11}));
  // The top byte is dropped and the outer two of the low three swap: 0xAA332211 gives 0x00112233.
  EXPECT_EQ(tccs::SwapRedBlue(0xAA332211u), 0x00112233u);
}

TEST(CcsColours, ComparisonsAndContrast) {
  struct Diff {
    Colour a, b;
    int threshold;
    bool differ;
  };
  // Colours differ once any one channel's gap reaches the threshold. At the default 30, a gap of
  // 29 is alike and 30 on blue alone differs. At 40, a gap of 39 is alike and 40 differs.
  const Diff diffs[] = {
      {0, Grey(29), -1, false},              // a negative threshold means 30
      {0, MakeColour(0, 0, 30), -1, true},
      {Grey(100), Grey(139), 40, false},
      {Grey(100), MakeColour(100, 140, 100), 40, true},
      {Grey(7), Grey(7), 0, true},           // a threshold of 0 always differs
  };
  for (const auto& d : diffs) {
    // std::dec after the colours makes the threshold print in decimal.
    SCOPED_TRACE(testing::Message() << std::hex << d.a << " " << d.b << " " << std::dec << d.threshold);
    EXPECT_EQ(tccs::ColoursDiffer(d.a, d.b, d.threshold), d.differ);
  }
  struct Contrast {
    Colour colour, background, expected;
  };
  // A colour at least the threshold away from its background is kept. One too close is inverted
  // (20 becomes 235, white becomes black), while a mid grey such as 128 gives white.
  const Contrast contrasts[] = {
      {Grey(20), 0, Grey(235)},                                          // inverted
      {Grey(128), Grey(120), platform::kWhite},                          // middling: white
      {platform::kWhite, Grey(230), 0},                                  // inverted to black
      {MakeColour(255, 255, 200), platform::kWhite, MakeColour(255, 255, 200)},  // blue differs by 55
  };
  for (const auto& c : contrasts) EXPECT_EQ(tccs::ContrastingColour(c.colour, c.background, 30), c.expected);
}

TEST(CcsColours, PaletteHoldsAtMost256Colours) {
  TPalette palette;
  // Each new colour takes the next index, so the 256 reds land at 0..255.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(tccs::PaletteAdd(palette, {uint8_t(i), 0, 0}), i);
  // A 257th distinct colour is refused and the count stays 256.
  EXPECT_EQ(tccs::PaletteAdd(palette, {0, 1, 0}), -1);
  EXPECT_EQ(palette.Count, 256);
  EXPECT_EQ(tccs::PaletteAdd(palette, {7, 0, 0}), 7);  // known colours are still found
  // A stored colour holds the pixel's fields in reverse byte order, as ColourToPixel reads them.
  EXPECT_EQ(palette.Colours[7], MakeColour(0, 0, 7));
  palette.Count = 999;  // a corrupt count never reads past the table
  EXPECT_EQ(tccs::PaletteFind(palette, {0, 9, 9}), -1);
  EXPECT_EQ(tccs::PaletteAdd(palette, {0, 9, 9}), -1);

  platform::Bitmap24 picture = pixelfixture::Art({"abca", "ddee"}, {{'a', 1}, {'b', 2}, {'c', 3}, {'d', 4}, {'e', 5}});
  TPalette collected;
  // With a limit of 3, the first three distinct colours in scan order (a, b, c) are taken and d
  // and e are left out.
  ASSERT_TRUE(tccs::CollectPalette(&picture, collected, 3));
  ASSERT_EQ(collected.Count, 3);
  EXPECT_EQ(collected.Colours[2], 3u);
  EXPECT_FALSE(tccs::CollectPalette(nullptr, collected, 3));
}

TEST(CcsColours, ColourCountsPickTheBitDepth) {
  struct Case {
    int colours, bits;
  };
  // Up to 2 colours need 1 bit, up to 16 need 4, up to 256 need 8, and more need 24.
  for (const Case c : {Case{1, 1}, {2, 1}, {3, 4}, {16, 4}, {17, 8}, {256, 8}, {257, 24}, {4000, 24}}) {
    platform::Bitmap24 b(100, 41);  // white, and c.colours - 1 others
    // Multiples of 4099 up to 3999 stay below 0xFFFFFF, so every added colour is distinct and none
    // is white. i starts at 1, so (0, 0) keeps the white.
    for (int i = 1; i < c.colours; ++i) b.SetPixel(i % 100, i / 100, Colour(i) * 4099u);
    SCOPED_TRACE(c.colours);
    EXPECT_EQ(tccs::BitsPerPixel(&b, 0), c.bits);
    EXPECT_EQ(tccs::CountColours(&b, 100000), c.colours);
  }
  platform::Bitmap24 many(300, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) many.SetPixel(x, y, Colour(y * 300 + x));
  EXPECT_EQ(tccs::CountColours(&many, 257), 257);  // stops once past 256
  EXPECT_EQ(tccs::CountColours(&many, 1 << 30), 65536);  // at most 65535 taken, then one more
  EXPECT_EQ(tccs::CountColours(nullptr, 10), 0);
  EXPECT_EQ(tccs::GetPixelColour(&many, 299, 0), Colour(299));
  // A column past the width reads as kNoColour.
  EXPECT_EQ(tccs::GetPixelColour(&many, 300, 0), platform::kNoColour);
  // With false as the last argument, kNoColour comes back even for a pixel inside the picture.
  EXPECT_EQ(tccs::GetPixelColourIf(&many, 1, 0, false), platform::kNoColour);
}

TEST(CcsColours, BoxesPlainAndRound) {
  using pixelfixture::Art;
  const pixelfixture::Palette pal{{'.', platform::kWhite}, {'f', 0x0000FF}, {'r', 0x00FF00}};
  platform::Bitmap24 b(6, 5);
  platform::Canvas canvas(b);
  // After the rectangle come round, fill colour and frame colour. Right and bottom are exclusive,
  // so {1,1,5,4} covers columns 1..4 and rows 1..3.
  tccs::DrawBox(&canvas, {1, 1, 5, 4}, false, 0x0000FF, 0x00FF00);
  EXPECT_TRUE(pixelfixture::SamePicture(b, Art({"......", ".rrrr.", ".rffr.", ".rrrr.", "......"}, pal), "box-plain"));
  b.Fill(platform::kWhite);
  // Two frames nested inward with no fill leave only the 2 x 1 centre white.
  tccs::DrawNestedFrames(&canvas, {0, 0, 6, 5}, 2, false, platform::kNoColour, 0x00FF00);
  EXPECT_TRUE(pixelfixture::SamePicture(b, Art({"rrrrrr", "rrrrrr", "rr..rr", "rrrrrr", "rrrrrr"}, pal), "frames"));

  // A round box without a frame reaches as far as one with a frame: the missing pen's column
  // and row are made up for.
  platform::Bitmap24 framed(40, 40), filled(40, 40);
  platform::Canvas cf(framed), cl(filled);
  tccs::DrawBox(&cf, {5, 5, 30, 30}, true, 0x0000FF, 0x00FF00);
  tccs::DrawBox(&cl, {5, 5, 30, 30}, true, 0x0000FF, platform::kNoColour);
  auto extent = [](const platform::Bitmap24& p) {
    // Starts inverted so the first non-white pixel sets every side. Right and bottom end one past
    // the last pixel, matching Rect.
    platform::Rect e{99, 99, -1, -1};
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x)
        if (p.Pixel(x, y) != platform::kWhite)
          e = {std::min(e.left, x), std::min(e.top, y), std::max(e.right, x + 1), std::max(e.bottom, y + 1)};
    return e;
  };
  EXPECT_EQ(extent(framed), (platform::Rect{5, 5, 30, 30}));
  EXPECT_EQ(extent(filled), (platform::Rect{5, 5, 30, 30}));
  EXPECT_EQ(cl.pen.style, platform::PenStyle::Solid);  // set solid again
  EXPECT_EQ(filled.Pixel(17, 17), Colour(0x0000FF));
}

TEST(CcsColours, InvertedTextInvertsWhatLiesBeneathAndLeavesTheCopyMode) {
  platform::Bitmap24 b(60, 20, MakeColour(10, 200, 30));
  const platform::Bitmap24 before = b;
  platform::Canvas canvas(b);
  canvas.font.height = -16;
  tccs::DrawInvertedText(&canvas, 2, 1, 50, 18, "Hi");
  EXPECT_EQ(canvas.copyMode, platform::CopyMode::SrcCopy);
  int inverted = 0, changed = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      // (245, 55, 225) is each channel of (10, 200, 30) taken from 255.
      inverted += b.Pixel(x, y) == MakeColour(245, 55, 225);
      changed += b.Pixel(x, y) != before.Pixel(x, y);
      // The box is given as left, top, width and height, so it ends at x = 52.
      if (x < 2 || x >= 52 || y < 1) ASSERT_EQ(b.Pixel(x, y), before.Pixel(x, y));  // outside the box
    }
  EXPECT_GT(inverted, 10);  // fully covered glyph pixels
  // Pixels only partly under a glyph may change without being fully inverted.
  EXPECT_GE(changed, inverted);
  tccs::DrawInvertedText(&canvas, 2, 1, 50, 18, "Hi");  // twice gives the picture back
  EXPECT_TRUE(pixelfixture::SamePicture(b, before, "inverted-twice"));
}

TEST(SystemColours, ResolveThroughTheTable) {
  // The high bit marks a system colour, and the low byte is its index in the table.
  EXPECT_EQ(imaging::ColourToRGB(0x80000005u), platform::kWhite);  // window
  EXPECT_EQ(imaging::ColourToRGB(0x800000FFu), platform::kBlack);  // no such entry
  EXPECT_EQ(imaging::ColourToRGB(platform::kNoColour), platform::kWhite);
  ASSERT_TRUE(imaging::SetSystemColour(5, 0x123456));
  EXPECT_EQ(imaging::ColourToRGB(0x80000005u), 0x123456u);
  // The table is shared state, so it is reset before later tests read it.
  imaging::ResetSystemColours();
  EXPECT_FALSE(imaging::SetSystemColour(31, 0));
}

}  // namespace
