// Width tables and the font name list, measured with the pinned DejaVu fonts.
#include "toolkit/fontmap.h"

#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "support/services.h"

namespace {

// This is DejaVu Sans at the given height, which is passed as is (-11 by default).
platform::Font Sans(int height = -11) {
  platform::Font f;
  f.name = "DejaVu Sans";
  f.height = height;
  return f;
}

}  // namespace

// At height -11 every character's cell is 13 high, so min, max and average agree. Text width is
// the sum of the advances, for example Wii = W + 2 × i.
TEST(FontMap, TablesAreTheFaceAdvancesAndCellHeight) {
  tfontmap map(Sans());
  auto face = platform::FontFace::Get(Sans());
  EXPECT_EQ(map.Widths(), face->Widths());
  for (int c = 0; c < 256; ++c) EXPECT_EQ(map.Height(uint8_t(c)), 13) << c;
  EXPECT_EQ(map.MaxHeight(), 13);
  EXPECT_EQ(map.MinHeight(), 13);
  EXPECT_EQ(map.AverageHeight(), 13);
  EXPECT_GE(map.MinWidth(), 1);  // control characters measure 0 and are raised to 1
  EXPECT_GE(map.MaxWidth(), map.Width('W'));
  EXPECT_GE(map.AverageWidth(), map.MinWidth());
  EXPECT_LE(map.AverageWidth(), map.MaxWidth());
  EXPECT_EQ(map.TextWidth("Wii"), map.Width('W') + 2 * map.Width('i'));
  EXPECT_EQ(map.StrWidth("Wii"), map.TextWidth("Wii"));
}

// The map is built once by the constructor and again only when the name (compared without case),
// height or style changes. Bold makes the count 2 and height -22, whose cell is 26, makes it 3.
TEST(FontMap, RebuildsOnlyWhenNameHeightOrStyleChange) {
  tfontmap map(Sans());
  const int32_t built = map.RebuildCount();
  EXPECT_EQ(built, 1);
  EXPECT_FALSE(map.Rebuild());
  map.Font().name = "DEJAVU SANS";  // case does not count
  EXPECT_FALSE(map.NeedsRebuild());
  map.Font().colour = 0x0000FF;  // nor does the colour
  EXPECT_FALSE(map.NeedsRebuild());
  const uint16_t w = map.Width('W');
  map.Font().bold = true;
  EXPECT_TRUE(map.Rebuild());
  EXPECT_GT(map.Width('W'), w);
  map.Font().height = -22;
  EXPECT_TRUE(map.Rebuild());
  EXPECT_EQ(map.MaxHeight(), 26);
  EXPECT_EQ(map.RebuildCount(), 3);
}

// Positions count from 1 and are clamped to the text. 4..2 raises to to 4 and measures the fourth
// character, 5..5 measures the fifth, and -7..-3 clamp to the first. An empty text gives 0.
TEST(FontMap, RangesClampAndCaptionsSkipTheMark) {
  tfontmap map(Sans());
  const std::string text = "Hello";
  struct Case {
    int from, to, expected;
  } cases[] = {
      {0, 100, map.TextWidth("Hello")},  // both ends clamped
      {4, 2, map.TextWidth("l")},        // to raised to from: only the fourth
      {2, 3, map.TextWidth("el")},
      {5, 5, map.TextWidth("o")},
      {-7, -3, map.TextWidth("H")},
  };
  for (const Case& c : cases) EXPECT_EQ(map.TextWidthRange(text, c.from, c.to), c.expected) << c.from << ".." << c.to;
  EXPECT_EQ(map.TextWidthRange("", 1, 5), 0);
  // In &File the mark is not measured, so the width equals that of File.
  EXPECT_EQ(tfontmap::CaptionWidth(map, "&File", '&', 1, 100), map.TextWidth("File"));
  EXPECT_EQ(tfontmap::CaptionWidth(map, "A&&B", '&', 1, 4), map.TextWidth("AB"));
}

// The width is the value's digit count plus two, in widths of '9' from the standard or title map.
// 250 has 3 digits, giving 5 nines; 0 gives 3; 1000000 has 7 digits, giving 9.
TEST(FontMap, NumberColumnIsDigitsPlusTwoNines) {
  // Both shared maps are set and rebuilt first because NumberColumnWidth reads them. Their
  // different '9' widths, checked last, show which map each call used.
  StandardFontMap().Font() = Sans();
  StandardFontMap().Rebuild();
  TitleFontMap().Font() = Sans(-20);
  TitleFontMap().Rebuild();
  const int nine = StandardFontMap().Width('9');
  EXPECT_EQ(tfontmap::NumberColumnWidth(true, 250), 5 * nine);
  EXPECT_EQ(tfontmap::NumberColumnWidth(true, 0), 3 * nine);
  EXPECT_EQ(tfontmap::NumberColumnWidth(true, 1000000), 9 * nine);
  EXPECT_EQ(tfontmap::NumberColumnWidth(false, 250), 5 * TitleFontMap().Width('9'));
  EXPECT_NE(TitleFontMap().Width('9'), nine);
}

// The shared list as a new process makes it, not as an earlier test left it.
using Fonts = testenv::ServicesTest;

// Names merge without regard to case, keep the first spelling seen and sort case-blind. Each name
// records its source: 1 screen, 2 printer, 3 both, as Both shows.
TEST_F(Fonts, ListMergesScreenAndPrinterNamesSorted) {
  tfonts fonts;
  fonts.Create();
  fonts.ScreenFonts = [] { return std::vector<std::string>{"Zeta", "alpha", "Both", "ALPHA"}; };
  fonts.PrinterFonts = [] { return std::vector<std::string>{"both", "Printer Only"}; };
  struct Case {
    uint8_t source;
    std::string names;
    std::vector<uint8_t> sources;
  } cases[] = {
      // Each selection differs from the one before, so SetSource rebuilds every time.
      {FontSourceScreen, "alpha\r\nBoth\r\nZeta\r\n", {1, 1, 1}},
      {FontSourcePrinter, "both\r\nPrinter Only\r\n", {2, 2}},
      {FontSourceBoth, "alpha\r\nBoth\r\nPrinter Only\r\nZeta\r\n", {1, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    fonts.SetSource(c.source);
    EXPECT_EQ(fonts.GetNamesText(), c.names) << int(c.source);
    ASSERT_EQ(fonts.Count(), int(c.sources.size()));
    for (int i = 0; i < fonts.Count(); ++i) EXPECT_EQ(fonts.SourceOf(i), c.sources[size_t(i)]) << i;
  }
}

// By default the shared list reads both sources and includes the installed DejaVu Sans.
TEST_F(Fonts, SharedListHoldsTheInstalledFamilies) {
  tfonts* fonts = GetFonts();
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->Source(), FontSourceBoth);
  EXPECT_NE(fonts->GetNamesText().find("DejaVu Sans\r\n"), std::string::npos);
}
