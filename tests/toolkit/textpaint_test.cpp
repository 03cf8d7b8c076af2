// Pixel checks of the caption and list-row painters against the same text drawn directly.
#include "toolkit/textpaint.h"

#include <gtest/gtest.h>

#include "foundation/general.h"
#include "toolkit/colorsets.h"
#include "toolkit/fontmap.h"
#include "toolkit/scheme.h"
#include "toolkit_fixture.h"

namespace {

class TextPaint : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ApplyScheme();
    control = Add();
    control->SetBounds(0, 0, 200, 20);
    control->SetBorderWidth(0);
  }
  // A white canvas of the control's size with the interface font in black.
  static void Prepare(platform::Canvas& c) {
    c.Target().Fill(platform::kWhite);
    c.font.name = "DejaVu Sans";
    c.font.height = -11;
    c.font.colour = platform::kBlack;
    c.brush.style = platform::BrushStyle::Clear;
  }
  tvirtualcontrol* control = nullptr;
};

void ExpectSame(const platform::Bitmap24& got, const platform::Bitmap24& want, const char* what) {
  EXPECT_TRUE(got.SamePixels(want)) << what;
  if (!got.SamePixels(want)) {
    platform::WritePng(got, std::string("textpaint-") + what + "-got.png");
    platform::WritePng(want, std::string("textpaint-") + what + "-want.png");
  }
}

class FakePicture : public RowPicture {
 public:
  platform::Size PictureSize() const override { return {8, 6}; }
  void DrawFiltered(platform::Canvas& canvas, int x, int y, tvirtualcontrol::GlyphFilterKind f, bool keep) const override {
    at = {x, y};
    filter = f;
    keptColours = keep;
    canvas.brush.style = platform::BrushStyle::Solid;
    canvas.brush.colour = 0x00FF00;
    canvas.FillRect({x, y, x + 8, y + 6});
    canvas.brush.style = platform::BrushStyle::Clear;
  }
  mutable platform::Point at{-1, -1};
  mutable tvirtualcontrol::GlyphFilterKind filter = tvirtualcontrol::GlyphFilterKind::None;
  mutable bool keptColours = false;
};

}  // namespace

TEST_F(TextPaint, CaptionWithoutStopsIsOneCentredLineWithItsHotLetter) {
  platform::Bitmap24 got(200, 20), want(200, 20);
  platform::Canvas g(got), w(want);
  Prepare(g);
  Prepare(w);
  DrawCaptionTabbed(*control, g, "&File", 4);
  w.DrawText({4, 3, 204, 20}, "&File");  // (20 - 13) / 2 = 3
  ExpectSame(got, want, "plain");
}

TEST_F(TextPaint, CaptionColumnsSitAtTheTabStops) {
  control->SetTabs("TABS:S4,L0,R100,");
  platform::Bitmap24 got(200, 20), want(200, 20);
  platform::Canvas g(got), w(want);
  Prepare(g);
  Prepare(w);
  DrawCaptionTabbed(*control, g, "Name\t12", 0);
  w.DrawText({0, 3, 96, 20}, "Name");
  platform::TextFormat right;
  right.align = platform::TextAlign::Right;
  w.DrawText({100, 3, 196, 20}, "12", right);  // ends at the client width less the spacing
  ExpectSame(got, want, "columns");
  // A column past the last stop spans nothing and is not drawn.
  platform::Bitmap24 extra(200, 20);
  platform::Canvas e(extra);
  Prepare(e);
  DrawCaptionTabbed(*control, e, "Name\t12\tlost", 0);
  ExpectSame(extra, want, "past-the-stops");
}

TEST_F(TextPaint, RowShadingFollowsIndexAndSelection) {
  const ColorSet& set = StandardColorSet();
  ListRowSource source;
  source.itemCount = 4;
  source.itemText = [](int32_t) { return std::string(); };
  struct Case {
    int index;
    uint8_t flags;
    platform::Colour fill;
  } cases[] = {
      {0, 0, 0xABCDEF},                                             // the canvas brush
      {1, 0, tgeneral::ShiftColour(set.background, 10)},            // odd rows shaded
      {2, RowSelected, tgeneral::ShiftColour(set.highlight, 10)},   // selected, even: shaded
      {3, RowSelected, set.highlight},
  };
  for (const Case& c : cases) {
    platform::Bitmap24 b(200, 20);
    platform::Canvas canvas(b);
    Prepare(canvas);
    canvas.brush.colour = 0xABCDEF;
    DrawListRow(*control, &source, canvas, nullptr, nullptr, c.flags, {0, 0, 200, 20}, c.index);
    EXPECT_EQ(b.Pixel(199, 19), c.fill) << c.index;
    EXPECT_EQ(canvas.font.colour, (c.flags & RowSelected) ? set.fontHighlight : platform::kBlack) << c.index;
  }
  control->SetEnabled(false);
  platform::Bitmap24 b(200, 20);
  platform::Canvas canvas(b);
  Prepare(canvas);
  DrawListRow(*control, &source, canvas, nullptr, nullptr, 0, {0, 0, 200, 20}, 1);
  EXPECT_EQ(b.Pixel(0, 0), tgeneral::ShiftColour(set.disable, 10));
  // Without a list or rows table nothing is drawn.
  b.Fill(platform::kWhite);
  DrawListRow(*control, nullptr, canvas, nullptr, nullptr, 0, {0, 0, 200, 20}, 1);
  EXPECT_EQ(b.Pixel(0, 0), platform::kWhite);
}

TEST_F(TextPaint, RowPlacesPictureNumberAndColumns) {
  control->SetTabs("TABS:S4,L0,R150,");
  ListRowSource source;
  source.itemCount = 250;
  source.numbered = true;
  source.itemText = [](int32_t n) { return "row " + std::to_string(n) + "\t" + std::to_string(n * 7); };
  FakePicture picture;
  platform::Bitmap24 got(200, 20), want(200, 20);
  platform::Canvas g(got), w(want);
  Prepare(g);
  Prepare(w);
  g.brush.style = w.brush.style = platform::BrushStyle::Solid;
  g.brush.colour = w.brush.colour = platform::kWhite;
  DrawListRow(*control, &source, g, [&](int32_t) { return &picture; }, nullptr, RowGreyed1, {0, 0, 200, 20}, 12);
  EXPECT_EQ(picture.at, (platform::Point{2, 7}));  // centred: (20 - 6) / 2
  EXPECT_EQ(picture.filter, tvirtualcontrol::GlyphFilterKind::Grey);

  // The same row drawn by hand: the fill (an even row keeps the brush), the picture, "13."
  // and the two columns.
  const int number = tfontmap::NumberColumnWidth(true, 250);
  w.FillRect({0, 0, 200, 20});
  w.brush.colour = 0x00FF00;
  w.FillRect({2, 7, 10, 13});
  w.brush.style = platform::BrushStyle::Clear;
  const int x = 2 + 8 + 5;
  w.TextOut(x, 3, "13.");
  const int x2 = x + number;
  const int lead = 8 + 5 + number;
  w.TextRect({x2, 3, x2 + 146 - lead, 20}, x2, 3, "row 12");
  const int width = w.TextWidth("84");
  w.TextRect({2 + 150, 3, 2 + 200 - 4, 20}, 2 + 200 - 4 - width, 3, "84");  // back at 2 after the first
  ExpectSame(got, want, "row");
  EXPECT_EQ(number, 5 * StandardFontMap().Width('9'));

  // Selected: the lighten filter; a picture keeps its colours in glyph mode 1.
  source.glyphMode = 1;
  DrawListRow(*control, &source, g, [&](int32_t) { return &picture; }, nullptr, RowSelected, {0, 0, 200, 20}, 3);
  EXPECT_EQ(picture.filter, tvirtualcontrol::GlyphFilterKind::Lighten);
  EXPECT_TRUE(picture.keptColours);
}

// A caption column or a list row wider than its room ends with an ellipsis and is told to the
// listener with the width it needs; one that fits is drawn as it stands and told to nobody.
TEST_F(TextPaint, ATextTooWideForItsRoomEndsWithAnEllipsisAndIsTold) {
  const std::string wide(40, 'W');
  struct Case {
    const char* what;
    const char* tabs;
    bool row;
    std::string text;
    bool shortened;
  };
  const Case cases[] = {
      {"caption", "", false, wide, true},
      {"caption column", "TABS:S4,L0,L100,", false, "Name\t" + wide, true},
      {"row", "", true, wide, true},
      {"row column", "TABS:S4,L0,L100,", true, wide + "\tkind", true},
      {"caption that fits", "", false, "Name", false},
      {"row that fits", "TABS:S4,L0,L100,", true, "Name\tkind", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    control->SetTabs(c.tabs);
    std::vector<std::pair<std::string, int32_t>> told;  // the text and its room
    SetShortenedTextListener([&](const tvirtualcontrol& who, std::string_view text, int32_t need, int32_t room) {
      EXPECT_EQ(&who, control);
      EXPECT_GT(need, room);
      told.push_back({std::string(text), room});
    });
    platform::Bitmap24 got(200, 20), want(200, 20);
    platform::Canvas g(got), w(want);
    Prepare(g);
    Prepare(w);
    ListRowSource source;
    source.itemCount = 1;
    source.itemText = [&](int32_t) { return c.text; };
    if (c.row) DrawListRow(*control, &source, g, nullptr, nullptr, 0, {0, 0, 200, 20}, 0);
    else DrawCaptionTabbed(*control, g, c.text, 2);
    SetShortenedTextListener(nullptr);
    ASSERT_EQ(told.size(), c.shortened ? 1u : 0u);
    if (!c.shortened) continue;
    EXPECT_EQ(told[0].first, wide);
    // Drawn as the shortened text with its ellipsis would be.
    const std::string fitted = c.row ? FitPlainText(w, wide, told[0].second) : FitCaption(w, wide, told[0].second);
    EXPECT_EQ(fitted.back(), '\x85');
    std::string text = c.text;
    text.replace(text.find(wide), wide.size(), fitted);
    if (c.row) DrawListRow(*control, &source, w, nullptr, [&](int32_t) { return text; }, 0, {0, 0, 200, 20}, 0);
    else DrawCaptionTabbed(*control, w, text, 2);
    ExpectSame(got, want, c.what);
  }
}
