// TEP texts: hand-made texts read to the pixels they mean, the header failures, and both
// writers read back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "imaging/tep.h"

namespace {

using platform::Bitmap24;
using platform::Colour;
using platform::MakeColour;

constexpr Colour kRed = MakeColour(255, 0, 0);
constexpr Colour kLime = MakeColour(0, 255, 0);
constexpr Colour kYellow = MakeColour(255, 255, 0);

Bitmap24 Read(const std::string& text) {
  Bitmap24 picture;
  std::string error;
  EXPECT_TRUE(tep::Decode(text, picture, error)) << text << ": " << error;
  return picture;
}

// A size or palette number in n symbols, least significant first.
std::string Num(int64_t value, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(tep::SymbolOf(static_cast<int>(value >> (6 * i) & 63)));
  return s;
}

TEST(TepRead, OnePixelAtOneBit) {
  const Bitmap24 p = Read("T1100100~)#");
  ASSERT_EQ(p.Width(), 1);
  ASSERT_EQ(p.Height(), 1);
  EXPECT_EQ(p.Pixel(0, 0), kRed);  // index 1 of the default palette
}

TEST(TepRead, PixelsRunOnAcrossRowsFirstPixelLowest) {
  // 7 x 1 at one bit: six pixels in the first symbol, the seventh in the lowest bit of the next.
  const Bitmap24 p = Read("T1" + Num(7, 3) + Num(1, 3) + "~" + tep::SymbolOf(0b100101) + tep::SymbolOf(1) + "#");
  const Colour expected[7] = {kRed, 0, kRed, 0, 0, kRed, kRed};
  for (int x = 0; x < 7; ++x) EXPECT_EQ(p.Pixel(x, 0), expected[x]) << x;
  // 3 x 2 at two bits: a symbol holds three pixels, so rows are crossed mid-symbol.
  const Bitmap24 q = Read("T2" + Num(3, 3) + Num(2, 3) + "~" + tep::SymbolOf(1 | 2 << 2 | 3 << 4) +
                          tep::SymbolOf(3 | 2 << 2 | 1 << 4) + "#");
  EXPECT_EQ(q.Pixel(0, 0), kRed);
  EXPECT_EQ(q.Pixel(1, 0), kYellow);
  EXPECT_EQ(q.Pixel(2, 0), kLime);
  EXPECT_EQ(q.Pixel(0, 1), kLime);
  EXPECT_EQ(q.Pixel(2, 1), kRed);
}

TEST(TepRead, IndexRulePinned) {
  // One pixel a symbol: the value, at most the last index; "z" is 61, so index 15 at 4 bits.
  // Several a symbol: masked; "z" = 111101 at 2 bits holds 1, 3, 3.
  std::string palette4;
  for (int i = 0; i < 16; ++i) palette4 += Num(i, 4);  // entry i is the colour value i
  const Bitmap24 four = Read("T4" + Num(1, 3) + Num(1, 3) + palette4 + "~z#");
  EXPECT_EQ(four.Pixel(0, 0), Colour(15));
  const Bitmap24 two = Read("T2" + Num(3, 3) + Num(1, 3) + "~z#");
  EXPECT_EQ(two.Pixel(0, 0), kRed);
  EXPECT_EQ(two.Pixel(1, 0), kLime);
  EXPECT_EQ(two.Pixel(2, 0), kLime);
}

TEST(TepRead, PaletteEntriesOverrideTheDefaultOnes) {
  // Three entries given at two bits: index 3 keeps the default lime.
  const std::string head = "T2" + Num(4, 3) + Num(1, 3) + Num(0x123456, 4) + Num(0xABCDEF, 4) + Num(7, 4);
  const Bitmap24 p = Read(head + "~" + tep::SymbolOf(0 | 1 << 2 | 2 << 4) + tep::SymbolOf(3) + "#");
  EXPECT_EQ(p.Pixel(0, 0), Colour(0x123456));
  EXPECT_EQ(p.Pixel(1, 0), Colour(0xABCDEF));
  EXPECT_EQ(p.Pixel(2, 0), Colour(7));
  EXPECT_EQ(p.Pixel(3, 0), kLime);
}

TEST(TepRead, CommentsAndIgnoredCharacters) {
  EXPECT_EQ(Read("xyz{ # ~ {nested ~} }T1 '1'+00\r\n;100~{#})#").Pixel(0, 0), kRed);
  // A closing brace without an opening one: nothing after it counts, so no "~" is found.
  Bitmap24 p(2, 2, 0x123456);
  std::string error;
  EXPECT_FALSE(tep::Decode("T1100100}~)#", p, error));
  EXPECT_EQ(p.Pixel(0, 0), Colour(0x123456));
}

TEST(TepRead, HeaderFailuresLeaveThePicture) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"", "Unknown format"},
      {"1100100~)#", "Unknown format"},        // no "T"
      {"T0100100~)#", "Unexpected error"},     // depth 0
      {"T7100100~)#", "Unexpected error"},     // depth above 6
      {"T1000100~)#", "Unexpected error"},     // width 0
      {"T1100000~)#", "Unexpected error"},     // height 0
      {"T1100100#~)", "Unknown format"},       // "#" before "~"
      {"T1100100", "Unknown format"},          // no "~"
      {"T1" + Num(40000, 3) + Num(40000, 3) + "~#", "Out of memory"},  // beyond the pixel budget
      {"T22x3002T0~{c}z)2#", "Out of memory"},  // 18 bytes claiming 16066 x 8192
  };
  for (const Case& c : cases) {
    Bitmap24 p(1, 1, 0x123456);
    std::string error;
    EXPECT_FALSE(tep::Decode(c.text, p, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(p.Pixel(0, 0), Colour(0x123456)) << c.text;
  }
}

TEST(TepRead, BodyCutShortStaysWhiteAndEndIsPastTheHash) {
  const Bitmap24 p = Read("T1" + Num(8, 3) + Num(2, 3) + "~)");
  EXPECT_EQ(p.Pixel(5, 0), kRed);
  EXPECT_EQ(p.Pixel(6, 0), platform::kWhite);
  EXPECT_EQ(p.Pixel(7, 1), platform::kWhite);
  Bitmap24 q;
  std::string error;
  size_t end = 0;
  ASSERT_TRUE(tep::Decode("T1100100~){#}#after", q, error, &end));
  EXPECT_EQ(end, 14u);
}

Bitmap24 Sample(int w, int h, int colours) {
  Bitmap24 p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = (x * 7 + y * 3) % colours;
      p.SetPixel(x, y, MakeColour(uint8_t(i * 40), uint8_t(255 - i * 30), uint8_t(i * 97)));
    }
  return p;
}

TEST(TepWrite, ClassWriterReadsBackAtEveryDepthAndStyle) {
  for (int bits = 1; bits <= 6; ++bits) {
    for (int style = 0; style <= 2; ++style) {
      const Bitmap24 picture = Sample(37, 11, 1 << bits);
      std::string text, error;
      ASSERT_TRUE(tep::Encode(picture, bits, style, text, error));
      EXPECT_TRUE(Read(text).SamePixels(picture)) << bits << "/" << style;
    }
  }
}

TEST(TepWrite, ClassWriterSeparators) {
  // 6 x 250 x 4 pixels at one bit: 1000 symbols, so four separators in style 1, the third
  // of them breaking the line.
  const Bitmap24 picture(1500, 4, platform::kBlack);
  std::string text, error;
  ASSERT_TRUE(tep::Encode(picture, 1, 1, text, error));
  const size_t start = text.find('~');
  EXPECT_EQ(text.substr(start, 4), "~'+'");
  std::string seps;
  for (size_t i = start + 4; i < text.size(); ++i)
    if (tep::SymbolValue(text[i]) < 0) seps.push_back(text[i]);
  EXPECT_EQ(seps, "'+''+''+\r\n''+'#");
  ASSERT_TRUE(tep::Encode(Bitmap24(68, 1), 6, 2, text, error));
  EXPECT_EQ(text.substr(text.size() - 3), "\r\n#");
  EXPECT_FALSE(tep::Encode(Bitmap24(), 6, 0, text, error));
}

TEST(TepWrite, ClassWriterColoursBeyondThePaletteBecomeIndexZero) {
  Bitmap24 picture(3, 1);
  picture.SetPixel(0, 0, kRed);
  picture.SetPixel(1, 0, kLime);
  picture.SetPixel(2, 0, kYellow);
  std::string text, error;
  ASSERT_TRUE(tep::Encode(picture, 1, 0, text, error));
  const Bitmap24 back = Read(text);
  EXPECT_EQ(back.Pixel(0, 0), kRed);
  EXPECT_EQ(back.Pixel(1, 0), kLime);
  EXPECT_EQ(back.Pixel(2, 0), kRed);
}

TEST(TepWrite, DispatcherWriterPicksTheDepthAndFillsTheLastSymbol) {
  // Two colours: white first, one bit; 7 pixels give a full symbol and one whose free
  // positions repeat the previous symbol's indices.
  Bitmap24 two(7, 1);
  for (int x : {1, 2, 6}) two.SetPixel(x, 0, platform::kBlack);
  std::string data, error;
  ASSERT_TRUE(tep::WriteTep(two, data, error));
  EXPECT_EQ(data, "T1700100" + Num(0xFFFFFF, 4) + Num(0, 4) + "~" + tep::SymbolOf(0b000110) +
                      tep::SymbolOf(0b000111) + "#");
  struct Case {
    int colours, bits;
  };
  for (const Case c : {Case{1, 1}, {3, 2}, {5, 3}, {9, 4}, {17, 5}, {33, 6}}) {
    Bitmap24 picture = Sample(20, 20, c.colours);
    const Bitmap24 original = picture;
    ASSERT_TRUE(tep::WriteTep(picture, data, error));
    EXPECT_EQ(tep::SymbolValue(data[1]), c.bits) << c.colours;
    EXPECT_TRUE(Read(data).SamePixels(original)) << c.colours;
  }
}

TEST(TepWrite, DispatcherWriterReducesManyColours) {
  Bitmap24 photo(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) photo.SetPixel(x, y, MakeColour(uint8_t(x * 4), uint8_t(y * 4), 128));
  std::string data, error;
  ASSERT_TRUE(tep::WriteTep(photo, data, error));
  tep::Posterised reduced;
  Bitmap24 check = photo;  // already reduced in place: reducing again changes nothing
  ASSERT_TRUE(tep::Posterise64(check, reduced));
  EXPECT_LE(reduced.used, 64);
  EXPECT_TRUE(check.SamePixels(photo));
  EXPECT_TRUE(Read(data).SamePixels(photo));
  EXPECT_EQ(tep::SymbolValue(data[1]), 6);
  Bitmap24 empty;
  EXPECT_FALSE(tep::WriteTep(empty, data, error));
  EXPECT_EQ(error, "Unexpected error");
}

}  // namespace

namespace {

TEST(TepRead, TheDropDownArrowGlyph) {
  // The arrow the drop lists and the scroll bar carry: white and black at one bit, 9 x 4.
  const Bitmap24 arrow = Read("T1900400))))0000~(ZFu02#");
  ASSERT_EQ(arrow.Width(), 9);
  ASSERT_EQ(arrow.Height(), 4);
  std::string rows;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 9; ++x) rows.push_back(arrow.Pixel(x, y) == platform::kBlack ? '#' : '.');
    rows.push_back('/');
  }
  EXPECT_EQ(rows, ".#######./..#####../...###.../....#..../");
}

}  // namespace

namespace {

TEST(TepRead, TheCarriedEnglishFlag) {
  std::ifstream in(std::string(VORANTIS_TEST_DATA) + "/../../content/pictures/flag-english.tep");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Bitmap24 flag = Read(text);
  ASSERT_EQ(flag.Width(), 20);
  ASSERT_EQ(flag.Height(), 12);
  EXPECT_EQ(flag.Pixel(0, 0), platform::kWhite);
  EXPECT_EQ(flag.Pixel(9, 0), kRed);
  EXPECT_EQ(flag.Pixel(0, 6), kRed);
  EXPECT_EQ(flag.Pixel(19, 11), platform::kWhite);
}

}  // namespace
