// The shade renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "imaging/shade.h"
#include "foundation/colourmath.h"
#include "pixelfixture.h"

namespace {

constexpr uint32_t kBase = 0x204080;  // red 0x80, green 0x40, blue 0x20
constexpr uint32_t kMark = 0x123456;  // what the bitmap held before

std::vector<uint32_t> Rows(const std::string& shade, int size, int height) {
  platform::Bitmap24 b(3, height, kMark);
  ShadeRender(TFrameInfos{int32_t(kBase), size, shade, 0}, &b, TShadeMode::Lines);
  std::vector<uint32_t> rows;
  for (int y = 0; y < height; ++y) rows.push_back(b.Pixel(2, y));
  return rows;
}

TEST(Shade, BandsRunFromTheirStartToTheirEndColour) {
  const auto rows = Rows("50,s100,s200|r,s200,s100", 100, 100);
  EXPECT_EQ(rows[0], kBase);
  EXPECT_EQ(rows[50], 0xFFFFFFu);  // the first band ends at row 50, inclusive
  EXPECT_EQ(rows[51], 0xFFFFFFu);  // the second starts white
  EXPECT_EQ(rows[25], BlendColoursPercent(50, 0xFFFFFF, kBase));
  EXPECT_EQ(rows[99], BlendColoursPercent(96, kBase, 0xFFFFFF));  // cut before reaching the base
}

TEST(Shade, EdgeCases) {
  struct Case {
    const char* shade;
    std::vector<uint32_t> rows;  // 4 rows, size 4
  };
  const uint32_t half = BlendColoursPercent(50, kBase, 0);
  const Case cases[] = {
      {"d", {kBase, kBase, kBase, kBase}},
      {"0,$0000FF,0|100,s50,s50", {0xFF, half, half, half}},      // share 0: one row in the start colour
      {"100,0,0|100,$FF", {0, 0, 0, 0}},                      // nothing after a full band
      {"// only a comment\r\n//another", {kMark, kMark, kMark, kMark}},
      {"25,0,0|x,1,1|100,$FF", {0, 0, kMark, kMark}},         // a bad share stops the rendering
      {"50,0,zz", {kMark, kMark, kMark, kMark}},
      {"\n\n50,,d\n", {kBase, kBase, kBase, kMark}},
      {"150,-1,-1", {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},  // share clamped; -1 masked to white
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shade);
    EXPECT_EQ(Rows(c.shade, 4, 4), c.rows);
  }
  EXPECT_EQ(Rows("d", 0, 2), (std::vector<uint32_t>{kMark, kMark}));
  EXPECT_EQ(Rows("", 2, 2), (std::vector<uint32_t>{kMark, kMark}));
  EXPECT_EQ(Rows("d", 2, 3), (std::vector<uint32_t>{kBase, kBase, kMark}));  // rows past the size stay
  ShadeRender(TFrameInfos{int32_t(kBase), 5, "d", 0}, nullptr, TShadeMode::Lines);
}

TEST(Shade, FramesGoFromTheBorderInwards) {
  const pixelfixture::Palette pal{{'.', kMark}, {'k', 0}, {'r', 0x0000FF}};
  platform::Bitmap24 b(6, 5, kMark);
  ShadeRender(TFrameInfos{0, 3, "50,0,0|r,$FF,$FF", 0}, &b, TShadeMode::Frames);
  EXPECT_TRUE(pixelfixture::SamePicture(
      b, pixelfixture::Art({"kkkkkk", "kkkkkk", "kkrrkk", "kkkkkk", "kkkkkk"}, pal), "shade-frames"));
}

TEST(Shade, TheShippedShadesFillTheirWholeSize) {
  const std::filesystem::path folder = std::filesystem::path(VORANTIS_TEST_DATA) / ".." / ".." / "content" / "shades";
  int shades = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SCOPED_TRACE(entry.path().filename().string());
    for (int size : {1, 7, 40}) {
      const auto rows = Rows(text.str(), size, size);
      for (uint32_t row : rows) EXPECT_NE(row, kMark);
    }
    ++shades;
  }
  EXPECT_GE(shades, 1);
}

}  // namespace
