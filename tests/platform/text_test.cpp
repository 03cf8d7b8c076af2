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

// The interface's case changes: every letter of Windows-1252 has its partner, the signs among
// the letters and the letters without a capital stay.
TEST(Text, Cp1252CaseChangesPairEveryLetter) {
  struct Pair {
    unsigned char lower, upper;
  } letters[] = {
      {'a', 'A'}, {'z', 'Z'}, {0xE0, 0xC0} /* à */, {0xE5, 0xC5} /* å */, {0xE6, 0xC6} /* æ */,
      {0xE7, 0xC7} /* ç */, {0xE9, 0xC9} /* é */, {0xF1, 0xD1} /* ñ */, {0xF6, 0xD6} /* ö */,
      {0xF8, 0xD8} /* ø */, {0xFB, 0xDB} /* û */, {0xFC, 0xDC} /* ü */, {0xFE, 0xDE} /* þ */,
      {0x9A, 0x8A} /* š */, {0x9C, 0x8C} /* œ */, {0x9E, 0x8E} /* ž */, {0xFF, 0x9F} /* ÿ */,
  };
  for (const Pair& p : letters) {
    const std::string lower(1, static_cast<char>(p.lower)), upper(1, static_cast<char>(p.upper));
    EXPECT_EQ(Cp1252UpperCase(lower), upper) << int(p.lower);
    EXPECT_EQ(Cp1252LowerCase(upper), lower) << int(p.upper);
    EXPECT_EQ(Cp1252UpperCase(upper), upper) << int(p.upper);
    EXPECT_EQ(Cp1252LowerCase(lower), lower) << int(p.lower);
  }
  // Sharp s and micro have no capital in the code page; the multiplication and division signs,
  // digits, marks and the other high bytes are no letters.
  for (int c : {0xDF, 0xB5, 0xD7, 0xF7, 0xAA, 0xBA, 0x80, 0x83, int('0'), int('@'), int('['), int('`'), int('{')}) {
    const std::string s(1, static_cast<char>(c));
    EXPECT_EQ(Cp1252UpperCase(s), s) << int(c);
    EXPECT_EQ(Cp1252LowerCase(s), s) << int(c);
  }
  EXPECT_EQ(Cp1252UpperCase("fr\xE5n Gr\xFC\xDF" "e d\xE9" "c ao\xFBt"), "FR\xC5N GR\xDC\xDF" "E D\xC9" "C AO\xDBT");
  EXPECT_EQ(Cp1252LowerCase("\xC5\xC4\xD6 \x8C" "UVRE \x9F"), "\xE5\xE4\xF6 \x9C" "uvre \xFF");
}
