// Text tests run with the project's font configuration, which holds only DejaVu.
#include "platform/canvas.h"
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

// White paper, against which Ink finds drawn pixels.
constexpr Colour kPaper = 0xFFFFFF;

// A negative height asks for the em size in pixels, so the default -11 gives an 11-pixel em, as
// emPixels shows below.
Font Sans(int height = -11) {
  Font f;
  f.name = "DejaVu Sans";
  f.height = height;
  return f;
}

// Columns and rows holding any pixel other than the paper colour.
Rect Ink(const Bitmap24& b, Colour paper = kPaper) {
  // The box starts inverted, with left and top at the far edges and right and bottom at -1, so the
  // first differing pixel sets all four sides. Right and bottom are exclusive. If right is still
  // negative, nothing was drawn and an empty Rect is returned.
  Rect r{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != paper)
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
  return r.right < 0 ? Rect{} : r;
}

}  // namespace

// The lookup ignores case, as the lower-case MS Sans Serif shows, and each listed system name
// lands on DejaVu Sans from the DejaVu folder.
TEST(Fonts, SystemNamesResolveToThePinnedFont) {
  for (const char* name : {"MS Sans Serif", "ms sans serif", "Tahoma", "Small Fonts", "DejaVu Sans"}) {
    Font f = Sans();
    f.name = name;
    auto face = FontFace::Get(f);
    EXPECT_EQ(face->Family(), "DejaVu Sans") << name;
    EXPECT_NE(face->File().find("/usr/share/fonts/truetype/dejavu/"), std::string::npos) << name;
  }
}

TEST(Fonts, NameIsAFamilyNotAPattern) {
  // Parsed as a pattern this would ask for a bold face or another file; as a family string it
  // is an unknown name that falls back to the regular face.
  Font f = Sans();
  f.name = "DejaVu Sans:weight=200:file=/etc/passwd";
  auto face = FontFace::Get(f);
  EXPECT_EQ(face->File(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

TEST(Fonts, MetricsFollowTheSystemRules) {
  Font f = Sans();
  f.SetSize(8);
  // The heights match points × 96 / 72, rounded and negated: 8 gives 10.67, so 11; 9 gives 12; 10
  // gives 13.33, so 13. Size() turns -11 back into 8.
  EXPECT_EQ(f.height, -11);
  EXPECT_EQ(f.Size(), 8);
  f.SetSize(9);
  EXPECT_EQ(f.height, -12);
  f.SetSize(10);
  EXPECT_EQ(f.height, -13);
  // DejaVu Sans: units per em 2048, Windows ascent 1901, descent 483.
  const FontMetrics& em11 = FontFace::Get(Sans(-11))->Metrics();
  EXPECT_EQ(em11.height, 13);  // round(2384 x 11 / 2048)
  // The ascent is 1901 × 11 / 2048 ≈ 10.2, rounded to 10, and the descent is 483 × 11 / 2048 ≈
  // 2.6, rounded to 3; together they make the 13-pixel height.
  EXPECT_EQ(em11.ascent, 10);
  EXPECT_EQ(em11.descent, 3);
  EXPECT_EQ(em11.emPixels, 11);
  const FontMetrics& cell20 = FontFace::Get(Sans(20))->Metrics();
  EXPECT_EQ(cell20.height, 20);  // a positive height is the cell height itself
  EXPECT_EQ(cell20.ascent, 16);
  // For a 20-pixel cell the em is 20 × 2048 / 2384 ≈ 17.2, so 17, and the ascent is 1901 × 20 /
  // 2384 ≈ 15.9, so 16.
  EXPECT_EQ(cell20.emPixels, 17);
  EXPECT_GE(em11.underlineThickness, 1);
  // The underline, offset below the baseline, must fit inside the descent.
  EXPECT_LE(em11.underlineOffset + em11.underlineThickness, em11.descent);
}

TEST(Fonts, WidthTableCoversTheCodePage) {
  auto face = FontFace::Get(Sans());
  const auto& w = face->Widths();
  // Widths is indexed by byte, so TextWidth is the plain sum of per-byte widths with nothing added
  // between letters, as Wii shows.
  EXPECT_GT(w['W'], w['i']);
  EXPECT_EQ(face->TextWidth("Wii"), w['W'] + 2 * w['i']);
  EXPECT_GT(w[0x80], 0);  // the euro sign through the code page, not the raw byte
  EXPECT_GT(w[0xE9], 0);
  const GlyphImage& euro = face->Glyph(0x80);
  const GlyphImage& missing = face->Glyph(0x81);  // unassigned: the missing-glyph box
  EXPECT_GT(euro.width, 0);
  // A coverage that differs from the missing box shows that 0x80 found a real glyph.
  EXPECT_NE(euro.coverage, missing.coverage);
  // The same request gives the same shared face.
  EXPECT_EQ(FontFace::Get(Sans()).get(), face.get());
  Font bold = Sans();
  bold.bold = true;
  // Bold picks a different font file, and its text is at least as wide.
  EXPECT_NE(FontFace::Get(bold)->File(), face->File());
  EXPECT_GE(FontFace::Get(bold)->TextWidth("Bold text"), face->TextWidth("Bold text"));
}

TEST(Fonts, InstalledFamiliesAreSortedAndUnique) {
  std::vector<std::string> names = InstalledFontFamilies();
  ASSERT_FALSE(names.empty());
  EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans Mono"), names.end());
  // Neighbours that strictly increase prove both the sort order and that no family repeats.
  for (size_t i = 1; i < names.size(); ++i) EXPECT_LT(names[i - 1], names[i]);
}

TEST(CanvasText, GlyphsSitExactlyAtTheWidthTableAdvances) {
  // Pairs such as AV, AW and Wa could be kerned, and the last bytes go through the code page. The
  // whole string must still equal drawing one byte at a time at its table advance, and the pen
  // must end exactly TextWidth to the right.
  const std::string text = "Tiled, wide: AVAWaj\x80\xE9!";
  Bitmap24 whole(200, 20, kPaper), pieces(200, 20, kPaper);
  Canvas a(whole), b(pieces);
  a.font = b.font = Sans();
  // A clear brush leaves the background alone, so only glyph pixels differ from the paper.
  a.brush.style = b.brush.style = BrushStyle::Clear;
  a.TextOut(3, 2, text);
  int x = 3;
  for (char ch : text) {
    b.TextOut(x, 2, std::string(1, ch));
    x += b.Face().Advance(uint8_t(ch));
  }
  EXPECT_TRUE(whole.SamePixels(pieces));
  EXPECT_EQ(x - 3, a.TextWidth(text));
  EXPECT_EQ(a.PenPos(), (Point{3 + a.TextWidth(text), 2}));
  Rect ink = Ink(whole);
  EXPECT_GE(ink.left, 3 - 1);  // an antialiased edge may reach one column past the pen
  EXPECT_LE(ink.right, 3 + a.TextWidth(text) + 1);
  EXPECT_GE(ink.top, 2);
  EXPECT_LE(ink.bottom, 2 + a.TextHeight("W#"));
}

TEST(CanvasText, SolidBrushPaintsTheTextCell) {
  Bitmap24 b(80, 20, kPaper);
  Canvas c(b);
  c.font = Sans();
  c.font.colour = 0x0000FF;
  c.brush.colour = 0x00FF00;
  c.TextOut(4, 3, "Cell");
  Rect cell{4, 3, 4 + c.TextWidth("Cell"), 3 + c.TextHeight("Cell")};
  // With the default solid brush, the whole cell, TextWidth by TextHeight from the pen, is filled
  // in the brush colour, and nothing outside it is touched.
  EXPECT_EQ(Ink(b), cell);
  EXPECT_EQ(b.Pixel(cell.left, cell.top), 0x00FF00u);
  EXPECT_EQ(b.Pixel(cell.right - 1, cell.bottom - 1), 0x00FF00u);
  // Text with antialiased edges blends between the font and the background colours.
  bool fullFont = false;
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x) fullFont |= b.Pixel(x, y) == 0x0000FFu;
  EXPECT_TRUE(fullFont);
}

TEST(CanvasText, PrefixUnderlinesOneLetterAndDoubleAmpersandDrawsOne) {
  auto render = [](const std::string& text, bool prefix, bool underline = false) {
    Bitmap24 b(120, 20, kPaper);
    Canvas c(b);
    c.font = Sans();
    c.font.underline = underline;
    c.brush.style = BrushStyle::Clear;
    // The third format field turns on prefix handling, which drops a single ampersand and marks
    // the letter after it.
    c.DrawText({5, 2, 120, 20}, text, {TextAlign::Left, false, prefix});
    return b;
  };
  Bitmap24 marked = render("&File", true), plain = render("File", true);
  auto face = FontFace::Get(Sans());
  const FontMetrics& m = face->Metrics();
  // The mark lies at the baseline (the rectangle top plus the ascent), moved down by the underline
  // offset, and spans F's advance in black. Every other pixel matches plain File, so the ampersand
  // takes no room.
  int line = 2 + m.ascent + m.underlineOffset;
  Rect expected{5, line, 5 + face->Advance('F'), line + m.underlineThickness};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (expected.Contains(x, y)) EXPECT_EQ(marked.Pixel(x, y), kBlack) << x << "," << y;
      else EXPECT_EQ(marked.Pixel(x, y), plain.Pixel(x, y)) << x << "," << y;
    }
  }
  // A doubled ampersand draws one literal ampersand.
  EXPECT_TRUE(render("Save && Exit", true).SamePixels(render("Save & Exit", false)));
  // With the font already underlined, the prefix mark adds nothing visible.
  EXPECT_TRUE(render("&Underlined", true, true).SamePixels(render("Underlined", false, true)));
}

TEST(CanvasText, DrawTextAlignsInsideTheRectangleAndClipsToIt) {
  auto face = FontFace::Get(Sans());
  const std::string text = "Align";
  int w = face->TextWidth(text), h = face->Metrics().height;
  Rect r{10, 4, 90, 30};
  struct Case {
    TextFormat format;
    Point at;
  };
  // Rectangle r is 80 wide and 26 tall. Right alignment puts the text w from the right edge,
  // centring uses (80 - w) / 2, and vertical centring uses (26 - h) / 2; for example, h 13 gives
  // 6, so y is 10. Without vertical centring the text stays at the top.
  const Case cases[] = {
      {{TextAlign::Left, false}, {10, 4}},
      {{TextAlign::Right, false}, {90 - w, 4}},
      {{TextAlign::Centre, false}, {10 + (80 - w) / 2, 4}},
      {{TextAlign::Centre, true}, {10 + (80 - w) / 2, 4 + (26 - h) / 2}},
  };
  for (const Case& k : cases) {
    Bitmap24 got(100, 40, kPaper), want(100, 40, kPaper);
    Canvas a(got), b(want);
    a.font = b.font = Sans();
    a.brush.colour = b.brush.colour = 0xDDDDDD;
    // DrawText returns the line height. Because want holds only a TextOut at the expected point,
    // the brush fills just the text cell, not the whole rectangle.
    EXPECT_EQ(a.DrawText(r, text, k.format), h);
    b.TextOut(k.at.x, k.at.y, text);
    EXPECT_TRUE(got.SamePixels(want)) << int(k.format.align) << k.format.verticalCentre;
  }
  // Text longer than its rectangle is cut at the rectangle's edges.
  Bitmap24 b(100, 40, kPaper);
  Canvas c(b);
  c.font = Sans();
  c.brush.style = BrushStyle::Clear;
  // The rectangle is 20 wide and 4 tall, well under the line height, so the text is cut on every
  // side, yet some of it still shows.
  c.DrawText({20, 5, 40, 9}, "WWWWWWWWWW");
  Rect ink = Ink(b);
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 40);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 9);
  EXPECT_FALSE(ink.Empty());
}

TEST(CanvasText, TextRectPaintsItsRectangleAndClipsTheText) {
  Bitmap24 b(100, 30, kPaper);
  Canvas c(b);
  c.font = Sans();
  c.brush.colour = 0x00FF00;
  // The text starts at 12, 6, inside the rectangle. The brush fills the whole rectangle, including
  // the strip left of and above the text, and the long text stops at the rectangle's right edge.
  c.TextRect({10, 5, 30, 20}, 12, 6, "Clipped column text");
  EXPECT_EQ(Ink(b), (Rect{10, 5, 30, 20}));
  EXPECT_EQ(b.Pixel(10, 5), 0x00FF00u);
}
