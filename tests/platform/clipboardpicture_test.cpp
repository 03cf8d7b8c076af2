// The clipboard's picture in the process and the PNG reader behind it: a picture and a text
// replace each other, transparency blends onto white, and a header that asks for more than
// the pixel budget is refused before anything is read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/bitmap24.h"
#include "platform/clipboard.h"

namespace {

std::string Seed(const std::string& name) {
  std::ifstream in(std::string(VORANTIS_TEST_DATA) + "/../../fuzz/corpus/png/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ClipboardPicture, APictureAndATextReplaceEachOther) {
  platform::ResetClipboard();
  platform::Bitmap24 picture(3, 2, 0x102030);
  EXPECT_FALSE(platform::ClipboardHasPicture());
  ASSERT_TRUE(platform::SetClipboardText("words"));
  ASSERT_TRUE(platform::SetClipboardPicture(picture));
  EXPECT_FALSE(platform::ClipboardHasText());
  platform::Bitmap24 got;
  ASSERT_TRUE(platform::GetClipboardPicture(got));
  EXPECT_TRUE(got.SamePixels(picture));
  ASSERT_TRUE(platform::SetClipboardText("words"));
  EXPECT_FALSE(platform::ClipboardHasPicture());
  EXPECT_FALSE(platform::GetClipboardPicture(got));
  EXPECT_FALSE(platform::SetClipboardPicture(platform::Bitmap24())) << "nothing to copy";
  platform::ResetClipboard();
}

TEST(ClipboardPicture, PngPicturesReadAsTheirPixelsAndBrokenOnesLeaveTheTarget) {
  platform::Bitmap24 rgb;
  ASSERT_TRUE(platform::DecodePng(Seed("rgb-3x2"), rgb));
  EXPECT_EQ(rgb.Width(), 3);
  EXPECT_EQ(rgb.Pixel(0, 1), platform::Colour(0x0000FF));  // red
  EXPECT_EQ(rgb.Pixel(2, 0), platform::Colour(0xFF0000));  // blue

  platform::Bitmap24 rgba;
  ASSERT_TRUE(platform::DecodePng(Seed("rgba-2x2"), rgba));
  EXPECT_EQ(rgba.Pixel(1, 0), platform::kWhite) << "a clear pixel is white";
  const platform::Colour half = rgba.Pixel(0, 0);
  EXPECT_EQ(half & 0xFF, 0xFFu);
  // Half red on white, blended in linear light, so green lies above the middle.
  EXPECT_GT(int((half >> 8) & 0xFF), 100);
  EXPECT_LT(int((half >> 8) & 0xFF), 220);

  for (const char* broken : {"huge-header", "truncated"}) {
    platform::Bitmap24 target(1, 1, 0x123456);
    EXPECT_FALSE(platform::DecodePng(Seed(broken), target)) << broken;
    EXPECT_EQ(target.Pixel(0, 0), platform::Colour(0x123456)) << broken;
  }
  platform::Bitmap24 again;
  ASSERT_TRUE(platform::DecodePng(platform::EncodePng(rgb), again));
  EXPECT_TRUE(again.SamePixels(rgb));
}

// A pasted 16-bit PNG without a gAMA, cHRM or sRGB chunk, as ImageMagick writes one, reads as
// ImageMagick turns it into a 24-bit picture: its 30 % grey (sample 19661) is 77, the nearest
// 8-bit value, where a reading in linear light gave 147.
TEST(ClipboardPicture, SixteenBitPngSamplesAreSrgb) {
  for (const char* name : {"grey16-30", "rgb16-30", "rgba16-30"}) {
    platform::Bitmap24 p;
    ASSERT_TRUE(platform::DecodePng(Seed(name), p)) << name;
    ASSERT_EQ(p.Width(), 2) << name;
    EXPECT_EQ(p.Pixel(1, 0), platform::Colour(0x4D4D4D)) << name;
    EXPECT_EQ(p.Pixel(0, 1), platform::Colour(0x4D4D4D)) << name;
  }
  platform::Bitmap24 clear;
  ASSERT_TRUE(platform::DecodePng(Seed("rgba16-30"), clear));
  EXPECT_EQ(clear.Pixel(1, 1), platform::kWhite);
}

}  // namespace
