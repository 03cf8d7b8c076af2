// Static and animated cursor files: what they show, and damaged files failing with a reason.
#include "platform/cursorfile.h"

#include <gtest/gtest.h>

#include "cursorfile_fixtures.h"

using namespace cursortest;
using platform::CursorAnimation;
using platform::ParseCursorFile;
using platform::Point;

// Column 1 is black and masked, and the parser makes that a fully transparent 0; unmasked pixels
// come out with alpha 0xFF. argb runs row by row from the top, so index 2 is pixel (2, 0).
TEST(CursorFile, StaticCursorGivesPremultipliedPixelsMaskAndHotSpot) {
  const std::string file = StaticCursor(
      3, 2, {2, 1}, [](int x, int y) { return x == 0 && y == 0 ? 0xFF0000u : x == 1 ? 0x000000u : 0x00FF00u; },
      [](int x, int) { return x == 1; });
  CursorAnimation a;
  std::string error;
  ASSERT_TRUE(ParseCursorFile(file, a, error)) << error;
  ASSERT_EQ(a.frames.size(), 1u);
  const platform::CursorImage& img = a.frames[0];
  EXPECT_EQ(img.width, 3);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.hotspot, (Point{2, 1}));
  EXPECT_EQ(img.argb[0], 0xFFFF0000u);  // top-left red, opaque
  EXPECT_EQ(img.argb[1], 0u);           // masked and black: transparent
  EXPECT_EQ(img.argb[2], 0xFF00FF00u);
  // An icon file has no hot spot: its centre.
  CursorAnimation icon;
  // Byte 2 is the low byte of the file's type field, so writing 1 there makes the cursor an icon;
  // its hot spot then ignores the stored {1, 2} and lands at the middle of the 4 x 4 image.
  ASSERT_TRUE(ParseCursorFile(SolidCursor(0x123456, 4).replace(2, 1, "\x01"), icon, error));
  EXPECT_EQ(icon.frames[0].hotspot, (Point{2, 2}));
}

TEST(CursorFile, AnimationFollowsItsSequenceAndRate) {
  const std::string red = SolidCursor(0xFF0000), blue = SolidCursor(0x0000FF);
  CursorAnimation a;
  std::string error;
  // The sequence {1, 0, 1} gives one frame per step, so frame 0 is the blue image; a rate of 6
  // jiffies comes out as 100 ms, a jiffy counting as 1/60 s.
  ASSERT_TRUE(ParseCursorFile(Animation({red, blue}, {1, 0, 1}, 6), a, error)) << error;
  ASSERT_EQ(a.frames.size(), 3u);
  EXPECT_EQ(a.frames[0].argb[0], 0xFF0000FFu);
  EXPECT_EQ(a.frames[1].argb[0], 0xFFFF0000u);
  EXPECT_EQ(a.delaysMs, (std::vector<uint32_t>{100, 100, 100}));
  ASSERT_TRUE(ParseCursorFile(Animation({red, blue}, {}, 0), a, error)) << error;
  EXPECT_EQ(a.frames.size(), 2u);
  EXPECT_GT(a.delaysMs[0], 0u);  // a zero rate does not spin
}

TEST(CursorFile, DamagedFilesFailCleanly) {
  const std::string good = SolidCursor(0xFF0000);
  std::string hugeEntry = good;
  // Bytes 14 to 17 are the directory entry's image size, here 0x7FFFFFFF, far past the end of the
  // file.
  hugeEntry[14] = char(0xFF), hugeEntry[15] = char(0xFF), hugeEntry[16] = char(0xFF), hugeEntry[17] = char(0x7F);
  std::string hugeSize = good;
  hugeSize[22 + 4] = char(0x00), hugeSize[22 + 5] = char(0x10);  // 4096 wide
  std::string zeroCount = good;
  // Bytes 4 and 5 hold the image count: 0 leaves no image, and 0xFFFF asks for a directory far
  // longer than the file.
  zeroCount[4] = 0;
  std::string manyEntries = good;
  manyEntries[4] = char(0xFF), manyEntries[5] = char(0xFF);
  const std::string red = SolidCursor(0xFF0000);
  std::string riffTooLong = Animation({red}, {}, 6);
  // Byte 7 is the top byte of the RIFF size, which now claims far more than the file holds.
  riffTooLong[7] = char(0x7F);
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"not a cursor", "GIF89a......................"},
      {"no image", zeroCount},
      {"directory past the end", manyEntries},
      {"image past the end", hugeEntry},
      {"huge size", hugeSize},
      {"cut in the pixels", good.substr(0, good.size() - 40)},
      {"frame count larger than the frames", Animation({red}, {}, 6, 5)},
      {"sequence names a missing frame", Animation({red, red}, {0, 7}, 6)},
      {"steps past the sequence", Animation({red, red}, {0, 1}, 6, -1, 9)},
      {"a frame damaged", Animation({red, red.substr(0, 30)}, {}, 6)},
      {"chunk past the end", riffTooLong},
      {"no header", "RIFF\x04\x00\x00\x00" "ACON"},
  };
  for (const Case& c : cases) {
    CursorAnimation a;
    // A value set in the target beforehand shows that a failed parse leaves the target as it was.
    a.delaysMs = {42};
    std::string error;
    EXPECT_FALSE(ParseCursorFile(c.data, a, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(a.delaysMs, std::vector<uint32_t>{42}) << c.what;  // untouched on failure
  }
}
