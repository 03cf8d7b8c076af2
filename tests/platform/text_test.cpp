#include "platform/text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Text, HighControlRangeMapsThroughTheTable) {
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\xC5\xB8");      // Y with diaeresis
  EXPECT_EQ(Cp1252ToUtf8("\x93quoted\x94"), "\xE2\x80\x9Cquoted\xE2\x80\x9D");
  EXPECT_EQ(Cp1252ToUtf8("\xE9"), "\xC3\xA9");  // Latin-1 half maps to itself
  EXPECT_EQ(Utf8ToCp1252("\xE2\x84\xA2"), "\x99");  // trade mark sign
}

TEST(Text, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Text, UnmappableAndMalformedUtf8BecomeQuestionMarks) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\xE4\xB8\xAD", "?"},          // a CJK character
      {"\xF0\x9F\x98\x80x", "?x"},    // outside the BMP, one mark per character
      {"\xC2\x85", "?"},              // a C1 control the table does not hold
      {"a\xFF" "b", "a?b"},           // a byte that never starts a sequence
      {"\xC3", "?"},                  // cut short at the end
      {"\xE2\x82" "A", "??A"},        // cut short before an ASCII byte
      {"\xC0\xAF", "??"},             // overlong "/"
      {"\xED\xA0\x80", "???"},        // a surrogate
      {"\x80\x80", "??"},             // stray continuation bytes
      {std::string("\0z", 2), std::string("\0z", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.in), c.out) << c.in;
}

TEST(Text, CaseFoldingTouchesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiUpperCase("abz\xE9[`{"), "ABZ\xE9[`{");
  EXPECT_EQ(AsciiLowerCase("ABZ\xC9@["), "abz\xC9@[");
  EXPECT_TRUE(AsciiSameText("Vorantis.SCHEME", "vorantis.scheme"));
  EXPECT_FALSE(AsciiSameText("\xE9", "\xC9"));
  EXPECT_FALSE(AsciiSameText("ab", "abc"));
}

TEST(Text, CompareFoldsToUpperAndOrdersBytesUnsigned) {
  EXPECT_EQ(AsciiCompareText("abc", "ABC"), 0);
  EXPECT_LT(AsciiCompareText("a", "B"), 0);
  EXPECT_GT(AsciiCompareText("_", "a"), 0);  // "a" folds to "A", which sorts before "_"
  EXPECT_GT(AsciiCompareText("\xE9", "z"), 0);
  EXPECT_LT(AsciiCompareText("ab", "abc"), 0);
  EXPECT_GT(AsciiCompareText("abc", "ab"), 0);
  EXPECT_EQ(AsciiCompareText("", ""), 0);
}
