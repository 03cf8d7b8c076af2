// The animation record's reset and the "ANM:" header.
#include <gtest/gtest.h>

#include <string>

#include "imaging/ccs.h"

namespace {

// One input to tccs::ReadAnmHeader with the result it must return and the fields it must leave; a
// case with no header keeps the reset values, 1 cell and 0 elsewhere.
struct HeaderCase {
  std::string data;
  bool found;
  int32_t headerLength, cells, delay;
  uint8_t transparent, flip, mirror;
};

TEST(AnmHeader, ReadsItemsByTheirFirstLetter) {
  using namespace std::string_literals;
  // The header length counts up to and including the terminator: "ANM:" is 4, "c4,d100,t1,f0,m0"
  // is 16, and "#" makes 21; in the NUL case "ANM:c6" and the NUL give 7.
  const HeaderCase cases[] = {
      {"ANM:c4,d100,t1,f0,m0#GIF89a", true, 21, 4, 100, 1, 0, 0},
      {"anm:C3,D7,T1,F1,M1#", true, 19, 3, 7, 1, 1, 1},
      {"ANM:c0#", true, 7, 0, 0, 0, 0, 0},                 // raised to 1 by the loaders
      {"ANM:c-3,d-20#", true, 13, 0, 0, 0, 0, 0},           // negative counts as 0
      {"ANM:c1x2#", true, 9, 1, 0, 0, 0, 0},                // the number stops at the x
      {"ANM:t2,f10,m1#", true, 14, 1, 0, 0, 1, 1},          // only the second character counts
      {"ANM:x9,,c2,c5,zz#", true, 17, 5, 0, 0, 0, 0},       // unknown and empty items skipped, last wins
      {"ANM:c2\r\nd30#", true, 12, 2, 30, 0, 0, 0},          // line breaks separate too
      {"ANM:c6\0d5#"s, true, 7, 6, 0, 0, 0, 0},             // NUL ends the header
      {"ANM:c6,d5", false, 0, 1, 0, 0, 0, 0},               // no terminator: nothing read
      {"ANX:c6#", false, 0, 1, 0, 0, 0, 0},
      {"AN", false, 0, 1, 0, 0, 0, 0},
      {"", false, 0, 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    tanimationinformation info;
    // Format and Transparent are set first, so the checks on them show that the record is reset
    // even when no header is found.
    info.Format = "GIF";
    info.Transparent = 1;
    EXPECT_EQ(tccs::ReadAnmHeader(c.data, info), c.found);
    EXPECT_EQ(info.HeaderLength, c.headerLength);
    EXPECT_EQ(info.CellCount, c.cells);
    EXPECT_EQ(info.Delay, c.delay);
    EXPECT_EQ(info.Transparent, c.transparent);
    EXPECT_EQ(info.FlipVertical, c.flip);
    EXPECT_EQ(info.Mirror, c.mirror);
    EXPECT_EQ(info.Format, "");  // the record is reset before reading
  }
}

TEST(AnmHeader, WritesTheFiveItemsAndReadsThemBack) {
  tanimationinformation info;
  std::string buffer = "x";
  int32_t used = 1;
  // The header is appended at position used, and used moves to the new end: 1 + 20 = 21.
  ASSERT_TRUE(tccs::WriteAnmHeader(used, buffer, info));
  EXPECT_EQ(buffer, "xANM:c1,d0,t0,f0,m0#");
  EXPECT_EQ(used, static_cast<int32_t>(buffer.size()));

  info.CellCount = 4;
  info.Delay = 100;
  info.Transparent = 1;
  info.Mirror = 1;
  info.Format = "GIF";  // not stored
  buffer.clear();
  used = 0;
  ASSERT_TRUE(tccs::WriteAnmHeader(used, buffer, info));
  EXPECT_EQ(buffer, "ANM:c4,d100,t1,f0,m1#");

  // A fresh record read back from the written text, with a body after the terminator.
  tanimationinformation back;
  ASSERT_TRUE(tccs::ReadAnmHeader(buffer + "BODY", back));
  EXPECT_EQ(back.CellCount, 4);
  EXPECT_EQ(back.Delay, 100);
  EXPECT_EQ(back.Transparent, 1);
  EXPECT_EQ(back.Mirror, 1);
  // The length read back covers the whole written header, so nothing of it is left over.
  EXPECT_EQ(buffer.substr(size_t(back.HeaderLength)), "");
}

TEST(AnimationInfo, ResetGivesTheRestingValuesAndCopiesAreDeep) {
  tanimationinformation info;
  info.Format = "TEP";
  info.CellCount = 9;
  info.BitsPerPixel = 4;
  info.Binary = 0;
  // The copy is taken before the reset and must keep its own Format.
  tanimationinformation copy = info;
  tccs::ResetAnimationInfo(info);
  EXPECT_EQ(info.Format, "");
  EXPECT_EQ(info.CellCount, 1);
  EXPECT_EQ(info.BitsPerPixel, 24);
  EXPECT_EQ(info.Binary, 1);
  EXPECT_EQ(copy.Format, "TEP");
}

}  // namespace
