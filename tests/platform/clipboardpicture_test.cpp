// The clipboard's picture in the process and the PNG reader behind it: a picture and a text
// replace each other, transparency blends onto white, and a header that asks for more than
// the pixel budget is refused before anything is read.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bitmap24.h"
#include "platform/clipboard.h"
#include "support/allocations.h"

namespace {

std::string Seed(const std::string& name) {
  std::ifstream in(std::string(VORANTIS_TEST_DATA) + "/../../fuzz/corpus/png/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void AppendBytes(png_structp png, png_bytep bytes, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(bytes), length);
}

// The picture as libpng writes it in a form of its own: RGB, or RGBA with the alpha given,
// at 8 or 16 bits (each sample v as v x 257), interlaced or not.
std::string PngOf(const platform::Bitmap24& p, const std::vector<uint8_t>* alpha, int depth, bool interlaced) {
  const int channels = alpha ? 4 : 3, bytes = depth / 8;
  std::vector<uint8_t> pixels(size_t(p.Width()) * p.Height() * channels * bytes);
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) {
      const platform::Colour c = p.Pixel(x, y);
      const size_t i = size_t(y) * p.Width() + x;
      const uint8_t samples[4] = {platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c),
                                  alpha ? (*alpha)[i] : uint8_t(255)};
      for (int k = 0; k < channels; ++k)
        for (int b = 0; b < bytes; ++b) pixels[(i * channels + k) * bytes + b] = samples[k];
    }
  std::vector<png_bytep> rows;
  for (int y = 0; y < p.Height(); ++y) rows.push_back(pixels.data() + size_t(y) * p.Width() * channels * bytes);
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, png_uint_32(p.Width()), png_uint_32(p.Height()), depth,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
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

// Interlaced pictures come pass by pass, each pass a smaller picture of its own, and every
// picture's rows arrive into memory that grows with them: pictures of sizes that leave passes
// empty, or that outgrow the first rows taken, read their every pixel where it belongs, with
// their alpha, whichever the form.
TEST(ClipboardPicture, PngRowsLandInPlaceInEveryPassAndForm) {
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {2, 3}, {7, 5}, {13, 11}, {301, 97}, {1000, 300}};
  for (const auto& size : sizes) {
    platform::Bitmap24 picture(size.width, size.height);
    std::vector<uint8_t> alpha(size_t(size.width) * size.height);
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) {
        picture.SetPixel(x, y, platform::MakeColour(uint8_t(x * 7 + y), uint8_t(y * 5), uint8_t(x ^ y)));
        alpha[size_t(y) * size.width + x] = uint8_t(x * 3 + y * 11);
      }
    for (const bool withAlpha : {false, true})
      for (const int depth : {8, 16})
        for (const bool interlaced : {false, true}) {
          SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << (withAlpha ? " RGBA" : " RGB")
                                          << depth << (interlaced ? " interlaced" : ""));
          const std::string png = PngOf(picture, withAlpha ? &alpha : nullptr, depth, interlaced);
          ASSERT_FALSE(png.empty());
          platform::Bitmap24 read;
          std::vector<uint8_t> readAlpha;
          std::string error;
          ASSERT_TRUE(platform::DecodePngWithAlpha(png, read, readAlpha, &error)) << error;
          ASSERT_TRUE(read.SamePixels(picture));
          ASSERT_EQ(readAlpha, withAlpha ? alpha : std::vector<uint8_t>(alpha.size(), 255));
          platform::Bitmap24 onWhite;
          ASSERT_TRUE(platform::DecodePng(png, onWhite));
          ASSERT_EQ(onWhite.Width(), size.width);
          ASSERT_EQ(onWhite.Height(), size.height);
          for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
              const uint8_t a = readAlpha[size_t(y) * size.width + x];
              if (a == 255) {
                ASSERT_EQ(onWhite.Pixel(x, y), picture.Pixel(x, y)) << x << "," << y;
              } else if (a == 0) {
                ASSERT_EQ(onWhite.Pixel(x, y), platform::kWhite) << x << "," << y;
              }
            }
        }
  }
}

// A PNG of 67 bytes whose header claims 8192 x 8192 pixels over a 10-byte IDAT, interlaced or
// not, holds none of them: it is refused without taking memory for the picture (it took
// 256 MB for its pixels and 192 MB for the picture before the library found the data short).
TEST(ClipboardPicture, APngTakesMemoryOnlyAsItsRowsArrive) {
  for (const char* name : {"claims-8192x8192", "claims-8192x8192-interlaced"}) {
    const std::string png = Seed(name);
    ASSERT_FALSE(png.empty()) << name;
    allocations::Watch watch;
    platform::Bitmap24 target(1, 1, 0x123456);
    std::vector<uint8_t> alpha;
    std::string error;
    EXPECT_FALSE(platform::DecodePngWithAlpha(png, target, alpha, &error)) << name;
    EXPECT_EQ(error, "Data corrupt") << name;
    EXPECT_FALSE(platform::DecodePng(png, target)) << name;
    EXPECT_EQ(target.Pixel(0, 0), platform::Colour(0x123456)) << name;
    if (!allocations::Watch::Available()) GTEST_SKIP() << "allocations are watched under AddressSanitizer only";
    EXPECT_LT(watch.Largest(), size_t(1) << 20) << name;
  }
}

}  // namespace
