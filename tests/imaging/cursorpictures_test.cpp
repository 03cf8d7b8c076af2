// Icons of several images, cursors and animated cursors, recognised by their content and read
// as pictures, the animated ones as strips that keep their timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/bitmapenhanced.h"
#include "imaging/dispatch.h"
#include "imaging/formats.h"
#include "platform/cursorfile_fixtures.h"

namespace {

using namespace std::string_literals;
using platform::Colour;

constexpr Colour kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kFe = 0xFEFEFE;

// The cursor fixtures give 0xRRGGBB; a picture's colours are stored blue-green-red.
constexpr uint32_t kRgbRed = 0xFF0000, kRgbBlue = 0x0000FF;

std::string Solid(int side, uint32_t rgb, uint16_t type) {
  return cursortest::StaticCursor(side, side, {0, 0}, [=](int, int) { return rgb; }, [](int, int) { return false; }, type);
}

// One directory over the images of single-image files, in their order.
std::string Directory(uint16_t type, const std::vector<std::string>& files) {
  std::string head, images;
  cursortest::Le16(head, 0), cursortest::Le16(head, type), cursortest::Le16(head, uint32_t(files.size()));
  size_t offset = 6 + 16 * files.size();
  for (const std::string& f : files) {
    const std::string image = f.substr(22);
    head += f.substr(6, 8);  // size, colours, reserved, planes or hot spot
    cursortest::Le32(head, uint32_t(image.size()));
    cursortest::Le32(head, uint32_t(offset));
    offset += image.size();
    images += image;
  }
  return head + images;
}

// An animation of the frames shown for their own number of jiffies each.
std::string AnimationWithRates(const std::vector<std::string>& frames, const std::vector<uint32_t>& jiffies) {
  std::string header, rates, list = "fram";
  cursortest::Le32(header, 36);
  cursortest::Le32(header, uint32_t(frames.size()));
  cursortest::Le32(header, uint32_t(frames.size()));
  for (int i = 0; i < 4; ++i) cursortest::Le32(header, 0);
  cursortest::Le32(header, 1);
  cursortest::Le32(header, 1);
  for (uint32_t j : jiffies) cursortest::Le32(rates, j);
  for (const std::string& f : frames) list += cursortest::Chunk("icon", f);
  const std::string body =
      "ACON" + cursortest::Chunk("anih", header) + cursortest::Chunk("rate", rates) + cursortest::Chunk("LIST", list);
  std::string riff = "RIFF";
  cursortest::Le32(riff, uint32_t(body.size()));
  return riff + body;
}

bool Load(std::string data, tbitmapenhanced& picture) {
  std::string error;
  const bool ok = imaging::LoadFromData(&picture, data, error);
  EXPECT_TRUE(ok) << error;
  return ok;
}

TEST(CursorPictures, IconsOfSeveralImagesAndCursorsAreRecognised) {
  const struct {
    std::string data;
    const char* code;
  } cases[] = {
      {Directory(1, {Solid(16, kRgbRed, 1), Solid(32, kRgbBlue, 1)}), "ICO"},
      {Solid(8, kRgbRed, 2), "ICO"},
      {Directory(2, {Solid(8, kRgbRed, 2), Solid(16, kRgbBlue, 2)}), "ICO"},
      {"\x00\x00\x01\x00\x00\x00"s, ""},  // a directory of no image
      {"\x00\x00\x03\x00\x01\x00"s, ""},  // neither an icon nor a cursor
      {"\x00\x00\x02\x00"s, ""},          // cut before its count
      {cursortest::Animation({Solid(4, kRgbRed, 2)}, {}, 6), "ANI"},
      {"RIFF\x04\x00\x00\x00WAVEfmt "s, ""},
  };
  for (const auto& c : cases) {
    std::string code;
    uint8_t binary = 0;
    EXPECT_EQ(imaging::DetectFormat(c.data, code, binary), *c.code != 0) << c.code;
    EXPECT_EQ(code, c.code);
  }
}

TEST(CursorPictures, AnIconOfSeveralImagesAndACursorShowTheirFirstImage) {
  tbitmapenhanced icon;
  ASSERT_TRUE(Load(Directory(1, {Solid(16, kRgbRed, 1), Solid(32, kRgbBlue, 1)}), icon));
  EXPECT_EQ(icon.Info.Format, "ICO");
  EXPECT_EQ(icon.Width(), 16);
  EXPECT_EQ(icon.Image().Pixel(9, 9), kRed);

  // A cursor whose left two columns are masked: white, the key, and real white apart.
  const std::string cursor = cursortest::StaticCursor(
      6, 4, {1, 1}, [](int x, int) { return x == 5 ? 0xFFFFFFu : kRgbBlue; }, [](int x, int) { return x < 2; });
  tbitmapenhanced arrow;
  ASSERT_TRUE(Load(cursor, arrow));
  EXPECT_EQ(arrow.Width(), 6);
  EXPECT_EQ(arrow.Height(), 4);
  EXPECT_EQ(arrow.Info.Transparent, 1);
  EXPECT_EQ(arrow.Image().Pixel(1, 2), kWhite);
  EXPECT_EQ(arrow.Image().Pixel(3, 2), kBlue);
  EXPECT_EQ(arrow.Image().Pixel(5, 2), kFe);
}

TEST(CursorPictures, AnAnimatedCursorIsAStripThatKeepsItsTiming) {
  // A small red frame shown 6 jiffies (100 ms), then a larger blue one 12 (200 ms): the red
  // one centred in its cell, the blue one over two cells of 100 ms.
  tbitmapenhanced strip;
  ASSERT_TRUE(Load(AnimationWithRates({Solid(4, kRgbRed, 2), Solid(6, kRgbBlue, 2)}, {6, 12}), strip));
  EXPECT_EQ(strip.Info.Format, "ANI");
  EXPECT_EQ(strip.Info.CellCount, 3);
  EXPECT_EQ(strip.Info.CellWidth, 6);
  EXPECT_EQ(strip.Info.CellHeight, 6);
  EXPECT_EQ(strip.Info.Delay, 100);
  EXPECT_EQ(strip.Info.Transparent, 1) << "the red frame does not fill its cell";
  ASSERT_EQ(strip.Width(), 18);
  EXPECT_EQ(strip.Image().Pixel(0, 0), kWhite);
  EXPECT_EQ(strip.Image().Pixel(1, 1), kRed);
  EXPECT_EQ(strip.Image().Pixel(4, 4), kRed);
  EXPECT_EQ(strip.Image().Pixel(5, 5), kWhite);
  for (int x : {6, 11, 12, 17}) EXPECT_EQ(strip.Image().Pixel(x, 0), kBlue) << x;

  // Frames of one rate take a cell each.
  tbitmapenhanced even;
  ASSERT_TRUE(Load(cursortest::Animation({Solid(4, kRgbRed, 2), Solid(4, kRgbBlue, 2)}, {1, 0, 1}, 3), even));
  EXPECT_EQ(even.Info.CellCount, 3);
  EXPECT_EQ(even.Info.Delay, 50);
  EXPECT_EQ(even.Image().Pixel(5, 1), kRed);
}

// A frame's semi-transparent pixels come back in the colour stored wherever the premultiplied
// value the cursor reader keeps allows it, as both steps round; where two colours premultiply
// alike, the one read is one of the two. Truncating back read 36 at alpha 200 as 35.
TEST(CursorPictures, SemiTransparentPixelsOfAnAnimationKeepTheirColour) {
  const struct {
    uint32_t alpha;
    uint32_t rgb;  // as stored, 0xRRGGBB
    Colour read;
  } cases[] = {
      {200, 0x240D04, 0x040D24},
      {160, 0x081018, 0x181008},
      {254, 0x8182FF, 0xFF8281},
      {129, 0x00FF00, 0x00FF00},
      {128, 0x010203, 0x040202},  // 1 and 2 premultiply alike at 128, as do 3 and 4
      {200, 0xFFFFFF, kFe},       // real white stays apart from the transparent key
      {255, 0x7F7F7F, 0x7F7F7F},
  };
  for (const auto& c : cases) {
    tbitmapenhanced strip;
    const uint32_t argb = c.alpha << 24 | c.rgb;
    ASSERT_TRUE(Load(cursortest::Animation({cursortest::AlphaCursor(2, 2, [=](int, int) { return argb; })}, {}, 6), strip));
    EXPECT_EQ(strip.Image().Pixel(1, 1), c.read) << c.alpha << " " << std::hex << c.rgb;
  }

  // Every level of each channel at every alpha that is drawn: column x holds red x, green
  // 255 - x and blue 7x, row y alpha 128 + y.
  tbitmapenhanced sweep;
  ASSERT_TRUE(Load(cursortest::Animation({cursortest::AlphaCursor(256, 127, [](int x, int y) {
                                            return uint32_t(128 + y) << 24 | uint32_t(x) << 16 | uint32_t(255 - x) << 8 |
                                                   uint32_t(x * 7 % 256);
                                          })},
                                          {}, 6),
                   sweep));
  ASSERT_EQ(sweep.Width(), 256);
  auto premultiplied = [](int level, int alpha) { return (level * alpha + 127) / 255; };
  int misread = 0;
  for (int y = 0; y < 127; ++y) {
    const int alpha = 128 + y;
    for (int x = 0; x < 256; ++x) {
      const Colour read = sweep.Image().Pixel(x, y);
      const int stored[3] = {x, 255 - x, x * 7 % 256};
      const int got[3] = {platform::RedOf(read), platform::GreenOf(read), platform::BlueOf(read)};
      for (int ch = 0; ch < 3; ++ch) {
        const int p = premultiplied(stored[ch], alpha);
        const bool alone = (stored[ch] == 0 || premultiplied(stored[ch] - 1, alpha) != p) &&
                           (stored[ch] == 255 || premultiplied(stored[ch] + 1, alpha) != p);
        if (alone ? got[ch] != stored[ch] : premultiplied(got[ch], alpha) != p) ++misread;
      }
    }
  }
  EXPECT_EQ(misread, 0);
}

// A damaged animated cursor is refused with the reader's own reason.
TEST(CursorPictures, ADamagedAnimatedCursorSaysWhatIsWrong) {
  const std::string good = cursortest::Animation({Solid(4, kRgbRed, 2)}, {}, 6);
  std::string cut = good.substr(0, good.size() - 10);
  const std::string frames = cursortest::Animation({Solid(4, kRgbRed, 2)}, {}, 6, 2);  // two frames, one given
  std::string depth = good;
  depth[good.find("icon") + 8 + 22 + 14] = 7;
  const struct {
    std::string data;
    const char* error;
  } cases[] = {
      {cut, "Animated cursor cut short"},
      {frames, "Animated cursor frame count does not match"},
      {depth, "Unsupported cursor colour depth"},
  };
  for (const auto& c : cases) {
    tbitmapenhanced broken;
    std::string data = c.data, error;
    EXPECT_FALSE(imaging::LoadFromData(&broken, data, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(broken.Width(), 1);
  }
}

}  // namespace
