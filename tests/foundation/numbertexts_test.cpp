/*
 * Checks small numeric helpers against fixed values: clamping, min, max and swapping of integers,
 * packing 16- and 32-bit values into byte strings low byte first, and colour contrast and blending
 * on values whose low byte is red.
 */
#include "foundation/bintext.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/colourmath.h"
#include "foundation/minmax.h"
#include "platform/geometry.h"

namespace {

TEST(NumberTexts, IntegerHelpers) {
  // With the lower bound above the upper one, the two helpers part: IntClamp(5, 10, 0) gives the
  // lower bound 10, while Clamp64 gives the upper bound 0.
  EXPECT_EQ(IntClamp(5, 10, 0), 10);
  EXPECT_EQ(Clamp64(5, 10, 0), 0);
  EXPECT_EQ(IntClamp(-3, 0, 9), 0);
  EXPECT_EQ(IntMax(2, -3), 2);
  EXPECT_EQ(IntMin(2, -3), -3);
  int32_t a = 1, b = 2;
  SwapInt(a, b);
  EXPECT_EQ(a * 10 + b, 21);
}

TEST(NumberTexts, BytePacking) {
  EXPECT_EQ(Bin2ToWord("\xFF\xFF", 0), 65535);
  // Mode 0 reads the two bytes as unsigned and mode 1 as signed, so 0xFFFF reads as 65535 or -1; a
  // one-byte text and mode 2 both give 0.
  EXPECT_EQ(Bin2ToWord("\xFF\xFF", 1), -1);
  EXPECT_EQ(Bin2ToWord("\x01", 0), 0);
  EXPECT_EQ(Bin2ToWord("\x01\x02", 2), 0);
  EXPECT_EQ(WordToBin2(0x0201), "\x01\x02");
  EXPECT_EQ(Bin4ToInt(IntToBin4(-123456789)), -123456789);
  EXPECT_EQ(IntToBin4(0x04030201), "\x01\x02\x03\x04");
  EXPECT_EQ(Bin4ToInt("abc"), 0);
}

TEST(NumberTexts, Colours) {
  EXPECT_EQ(ContrastColor(0x00008080, 1), 0x00FFFFFFu);  // largest channel 128
  EXPECT_EQ(ContrastColor(0x00000000, 1), 0x00FFFFFFu);  // black, by inversion
  EXPECT_EQ(ContrastColor(0x000000FF, 1), 0x00FFFF00u);  // red gives cyan
  EXPECT_EQ(ContrastColor(0x12345678, 0), 0x12CBA987u);
  EXPECT_EQ(ContrastColor(0x00123456, 7), 0x00123456u);
  EXPECT_EQ(platform::MaxChannelOf(0x00102030), 0x30);
  EXPECT_EQ(BlendColoursPercent(100, 0x000000FF, 0x00FF0000), 0x000000FFu);
  EXPECT_EQ(BlendColoursPercent(50, 0x000000FF, 0x00FF0000), 0x007F007Fu);
  EXPECT_EQ(BlendColoursPercent(200, 0x00000000, 0), 0x00FFFFFFu);
  EXPECT_EQ(BlendColoursPercent(150, 0x00000000, 0), 0x007F7F7Fu);
  EXPECT_EQ(BlendColoursPercent(-50, 0x00FFFFFF, 0x00FFFFFF), 0x007F7F7Fu);  // only 100 - p is clamped
}

}  // namespace
