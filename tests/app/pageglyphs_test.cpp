// The pages' pictures: each one decodes to ink on a white ground, and the play picture is an
// animation of two cells.
#include "app/pageglyphs.h"

#include <gtest/gtest.h>

#include "imaging/stripanimation.h"
#include "support/services.h"

namespace {

// An animated picture runs on the scheduler, which goes with the test.
using PageGlyphs = testenv::ServicesTest;

TEST_F(PageGlyphs, EachIsInkOnWhiteAndThePlayPictureAnimates) {
  for (int i = 0; i <= static_cast<int>(PageGlyph::Next); ++i) {
    SCOPED_TRACE(i);
    tvirtualbitmapanimated glyph;
    std::string error;
    ASSERT_TRUE(glyph.LoadFromText(PageGlyphText(static_cast<PageGlyph>(i)), error)) << error;
    const tvirtualbitmap& strip = glyph.Strip();
    int ink = 0, ground = 0;
    for (int y = 0; y < strip.Height(); ++y)
      for (int x = 0; x < strip.Width(); ++x) (strip.GetPixel(x, y) == platform::kBlack ? ink : ground) += 1;
    EXPECT_GT(ink, 0);
    EXPECT_GT(ground, 0);
    EXPECT_EQ(glyph.Info().CellCount, static_cast<PageGlyph>(i) == PageGlyph::Play ? 2 : 1);
  }
}

}  // namespace
