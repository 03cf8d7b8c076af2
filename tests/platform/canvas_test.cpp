/*
 * Tests the drawing canvas over a 24-bit bitmap. Every operation must honour an origin shift and
 * an arbitrary clip region given in device pixels. Fills and frames leave out their right and
 * bottom edges, and lines leave out their end point. Rounded rectangles split a pen outline from a
 * brush interior, XOR copies undo themselves, and stretched copies take the nearest pixels. Most
 * checks paint onto a background-filled bitmap and compare pixels, often through Picture, which
 * turns one colour into a text grid.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Every test bitmap starts in this colour, and a pixel that differs from it counts as drawn.
constexpr Colour kBackground = 0x00C0FFEE;

// The channels follow the column, the row and their product, so a misplaced pixel shows in a
// comparison.
Bitmap24 Pattern(int w, int h) {
  Bitmap24 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, MakeColour(uint8_t(x * 17 + 3), uint8_t(y * 29 + 5), uint8_t(x * y)));
  return b;
}

// Pixels as a picture of characters: '#' where the colour is c, '.' elsewhere.
std::string Picture(const Bitmap24& b, Colour c, Rect r) {
  std::string s;
  for (int y = r.top; y < r.bottom; ++y) {
    // The rectangle's right and bottom are exclusive. Pixels outside the bitmap read as kNoColour
    // and print as '.'.
    for (int x = r.left; x < r.right; ++x) s += b.Pixel(x, y) == c ? '#' : '.';
    s += '\n';
  }
  return s;
}

// The pen, brush and font colours differ from each other and from the background, and the font is
// underlined, so text draws glyphs, background and underline.
void Prepare(Canvas& c) {
  c.pen = {0x0000FF};
  c.brush = {0x00FF00};
  c.font.name = "DejaVu Sans";
  c.font.height = -11;
  c.font.colour = 0x800000;
  c.font.underline = true;
}

}  // namespace

// A control's content clip: its rounded region less a child's rectangle. Every operation
// drawn through it must equal the unclipped drawing inside the clip and leave the rest alone.
TEST(Canvas, EveryOperationStaysInsideRoundedClipLessChild) {
  // Taking a child's rectangle out of a rounded region leaves a hole, so both curved corners and
  // inner edges are tested.
  const Region clip = Region::RoundRect(2, 1, 45, 34, 10, 13).Difference(Region::FromRect(12, 9, 30, 22));
  const Bitmap24 source = Pattern(20, 16);
  struct Op {
    const char* name;
    std::function<void(Canvas&)> draw;
  };
  // Every operation reaches past the clip, so the outside count at the end proves that clipping
  // did some work.
  const Op ops[] = {
      {"fill", [](Canvas& c) { c.FillRect({-5, -5, 60, 50}); }},
      {"frame", [](Canvas& c) { c.FrameRect({0, 0, 46, 36}); c.FrameRect({11, 8, 31, 23}); }},
      {"round rect", [](Canvas& c) { c.RoundRect({-2, -1, 50, 38}, 10, 13); }},
      {"round rect clear pen", [](Canvas& c) { c.pen.style = PenStyle::Clear; c.RoundRect({0, 0, 48, 36}, 10, 13); }},
      {"lines", [](Canvas& c) { for (int i = -4; i < 50; i += 3) { c.MoveTo(i, -3); c.LineTo(50 - i, 40); } c.MoveTo(-1, 15); c.LineTo(60, 15); }},
      {"pixels", [](Canvas& c) { for (int y = 0; y < 40; ++y) for (int x = 0; x < 50; x += 2) c.SetPixel(x, y, 0x123456); }},
      {"copy", [&](Canvas& c) { c.Draw(-3, -2, source); c.Draw(25, 18, source); }},
      {"xor copy", [&](Canvas& c) { c.copyMode = CopyMode::SrcInvert; c.Draw(8, 6, source); }},
      {"stretch", [&](Canvas& c) { c.CopyRect({0, 0, 48, 37}, source, source.Bounds()); }},
      {"mirrored stretch", [&](Canvas& c) { c.CopyRect({47, 36, 0, 0}, source, {2, 2, 12, 9}); }},
      {"text solid", [](Canvas& c) { c.TextOut(-2, 3, "Wide text"); c.TextOut(5, 16, "Middle row"); }},
      {"text clear", [](Canvas& c) { c.brush.style = BrushStyle::Clear; c.TextOut(1, 12, "Clear &text"); }},
      {"text rect", [](Canvas& c) { c.TextRect({4, 8, 40, 30}, 2, 10, "Boxed text"); }},
      {"draw text", [](Canvas& c) { c.DrawText({0, 0, 48, 36}, "&Centred", {TextAlign::Centre, true}); }},
  };
  for (const Op& op : ops) {
    // The clip is checked in device pixels for both origins, so it must not move with the origin.
    for (Point origin : {Point{0, 0}, Point{3, -2}}) {
      Bitmap24 reference(50, 40, kBackground), clipped(50, 40, kBackground);
      Canvas free(reference), bound(clipped);
      Prepare(free);
      Prepare(bound);
      free.SetOrigin(origin);
      bound.SetOrigin(origin);
      bound.SetClip(clip);
      op.draw(free);
      op.draw(bound);
      int inside = 0, outside = 0;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 50; ++x) {
          bool in = clip.Contains(x, y);
          bool changed = reference.Pixel(x, y) != kBackground;
          (in ? inside : outside) += changed;
          // Inside the clip the bound drawing must match the free one exactly, and outside it the
          // background must survive.
          ASSERT_EQ(clipped.Pixel(x, y), in ? reference.Pixel(x, y) : kBackground)
              << op.name << " at " << x << "," << y;
        }
      }
      EXPECT_GT(inside, 0) << op.name;   // the operation drew inside the clip ...
      EXPECT_GT(outside, 0) << op.name;  // ... and would have drawn outside it
    }
  }
}

TEST(Canvas, FillAndFrameUseExclusiveEdgesAndTheBrush) {
  Bitmap24 b(8, 6, kBackground);
  Canvas c(b);
  c.brush.colour = 0;
  // The fill covers columns 1 to 3 and rows 1 to 2. The frame outlines columns 4 to 7 and rows 1
  // to 5, also in the brush colour.
  c.FillRect({1, 1, 4, 3});
  c.FrameRect({4, 1, 8, 6});
  EXPECT_EQ(Picture(b, 0, b.Bounds()),
            "........\n"
            ".#######\n"
            ".####..#\n"
            "....#..#\n"
            "....#..#\n"
            "....####\n");
  // With a clear brush neither the fill nor the frame paints anything.
  c.brush.style = BrushStyle::Clear;
  c.FillRect(b.Bounds());
  c.FrameRect(b.Bounds());
  EXPECT_EQ(b.Pixel(0, 0), kBackground);
  // Without a clip the clip rect is the whole bitmap.
  EXPECT_EQ(c.ClipRect(), b.Bounds());
  c.SetOrigin({2, 1});
  c.SetClip(Region::FromRect(3, 2, 20, 20));
  // ClipRect is in logical coordinates. The clip meets the 8x6 bitmap in {3,2,8,6}, and the origin
  // {2,1} shifts that to {1,1,6,5}.
  EXPECT_EQ(c.ClipRect(), (Rect{1, 1, 6, 5}));
}

TEST(Canvas, LinesLeaveOutTheirEndPoint) {
  struct Case {
    Point from, to;
    std::vector<Point> pixels;
  };
  // A line covers its pixels from the start up to but not including the end, in either direction.
  // A zero-length line draws nothing.
  const Case cases[] = {
      {{1, 1}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}}},
      {{4, 1}, {1, 1}, {{4, 1}, {3, 1}, {2, 1}}},
      {{2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
      {{2, 3}, {2, 0}, {{2, 3}, {2, 2}, {2, 1}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{3, 0}, {0, 3}, {{3, 0}, {2, 1}, {1, 2}}},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
      {{4, 2}, {0, 0}, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
      {{2, 2}, {2, 2}, {}},
  };
  for (const Case& k : cases) {
    Bitmap24 b(6, 6, kBackground);
    Canvas c(b);
    c.MoveTo(k.from.x, k.from.y);
    c.LineTo(k.to.x, k.to.y);
    // The pen ends on the target point even though that pixel is not drawn.
    EXPECT_EQ(c.PenPos(), k.to);
    Bitmap24 expected(6, 6, kBackground);
    for (Point p : k.pixels) expected.SetPixel(p.x, p.y, 0);
    EXPECT_EQ(Picture(b, 0, b.Bounds()), Picture(expected, 0, b.Bounds()))
        << k.from.x << "," << k.from.y << " -> " << k.to.x << "," << k.to.y;
  }
  // A gradient made of full-width lines, as the image services draw it, covers every column.
  Bitmap24 b(5, 3, kBackground);
  Canvas c(b);
  // Because the end point is left out, a line to x = 5 just reaches column 4, the last one.
  for (int y = 0; y < 3; ++y) {
    c.MoveTo(0, y);
    c.LineTo(5, y);
  }
  EXPECT_EQ(Picture(b, 0, b.Bounds()), "#####\n#####\n#####\n");
}

TEST(Canvas, RoundRectOutlineInPenInsideInBrush) {
  Bitmap24 b(24, 20, kBackground);
  Canvas c(b);
  c.pen.colour = 0x0000FF;
  c.brush.colour = 0x00FF00;
  // The outline is one pixel thick on the rounded shape, including its last column and row, and
  // the inside takes the brush.
  c.RoundRect({2, 2, 22, 18}, 10, 13);
  Region shape = Region::RoundedShape({2, 2, 22, 18}, 10, 13);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 24; ++x) {
      Colour p = b.Pixel(x, y);
      if (!shape.Contains(x, y)) {
        EXPECT_EQ(p, kBackground) << x << "," << y;
        continue;
      }
      // A pixel is on the edge when any of its four neighbours lies outside the shape.
      bool edge = !shape.Contains(x - 1, y) || !shape.Contains(x + 1, y) || !shape.Contains(x, y - 1) ||
                  !shape.Contains(x, y + 1);
      EXPECT_EQ(p, edge ? 0x0000FFu : 0x00FF00u) << x << "," << y;
    }
  }
  EXPECT_EQ(b.Pixel(12, 2), 0x0000FFu);   // top edge
  EXPECT_EQ(b.Pixel(21, 10), 0x0000FFu);  // last column (right exclusive)
  EXPECT_EQ(b.Pixel(12, 17), 0x0000FFu);  // last row
  // Without a pen the inside alone is painted, one column and row smaller: the region shape.
  Bitmap24 d(24, 20, kBackground);
  Canvas e(d);
  e.pen.style = PenStyle::Clear;
  e.brush.colour = 0;
  e.RoundRect({2, 2, 22, 18}, 10, 13);
  // The pen-less fill must match this region exactly, both in what it paints and in what it
  // leaves.
  Region region = Region::RoundRect(2, 2, 22, 18, 10, 13);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) EXPECT_EQ(d.Pixel(x, y) == 0, region.Contains(x, y)) << x << "," << y;
}

TEST(Canvas, XorTwiceRestores) {
  Bitmap24 b = Pattern(30, 20);
  const Bitmap24 before = b;
  Bitmap24 mask = Pattern(12, 9);
  Canvas c(b);
  c.copyMode = CopyMode::SrcInvert;
  // The rounded clip cuts the mask, and the second XOR must restore exactly the pixels the first
  // one changed.
  c.SetClip(Region::RoundRect(0, 0, 25, 18, 10, 13));
  c.Draw(5, 4, mask);
  EXPECT_FALSE(b.SamePixels(before));
  // Pixel 5,4 lies inside the clip, so it holds the old colour XORed with the mask's first pixel.
  EXPECT_EQ(b.Pixel(5, 4), before.Pixel(5, 4) ^ mask.Pixel(0, 0));
  c.Draw(5, 4, mask);
  EXPECT_TRUE(b.SamePixels(before));
  c.CopyRect({20, 15, -4, -2}, mask, mask.Bounds());  // stretched and mirrored XOR
  // The mirrored rect lands on the same pixels both times, so the second copy cancels the first.
  c.CopyRect({20, 15, -4, -2}, mask, mask.Bounds());
  EXPECT_TRUE(b.SamePixels(before));
}

TEST(Canvas, StretchedCopiesTakeNearestPixels) {
  Bitmap24 src(2, 2);
  src.SetPixel(0, 0, 1);
  src.SetPixel(1, 0, 2);
  src.SetPixel(0, 1, 3);
  src.SetPixel(1, 1, 4);
  auto stretch = [&](Rect target, Rect from, int w, int h) {
    Bitmap24 b(w, h, 9);
    Canvas c(b);
    c.CopyRect(target, src, from);
    std::string s;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) s += char('0' + b.Pixel(x, y));
      s += '\n';
    }
    return s;
  };
  EXPECT_EQ(stretch({0, 0, 4, 4}, {0, 0, 2, 2}, 4, 4), "1122\n1122\n3344\n3344\n");
  // Doubling repeats each source pixel in a 2x2 block. Stretching 2 columns to 3 maps target
  // column 1 back to source column 0, giving "112".
  EXPECT_EQ(stretch({0, 0, 3, 2}, {0, 0, 2, 2}, 3, 2), "112\n334\n");
  EXPECT_EQ(stretch({4, 0, 0, 2}, {0, 0, 2, 2}, 4, 2), "2211\n4433\n");  // right to left mirrors
  EXPECT_EQ(stretch({0, 2, 2, 0}, {0, 0, 2, 2}, 2, 2), "34\n12\n");      // bottom to top flips
  EXPECT_EQ(stretch({0, 0, 1, 1}, {0, 0, 2, 2}, 2, 2), "19\n99\n");      // shrinking drops pixels
  EXPECT_EQ(stretch({0, 0, 4, 2}, {1, 0, 3, 2}, 4, 2), "2299\n4499\n");  // outside the source: untouched
  EXPECT_EQ(stretch({1, 1, 3, 3}, {0, 0, 2, 2}, 3, 3), "999\n912\n934\n");  // same size: plain copy
}

TEST(Canvas, CopyWithinOneBitmapReadsTheOldPixels) {
  Bitmap24 b = Pattern(10, 4);
  const Bitmap24 before = b;
  Canvas c(b);
  c.Draw(2, 0, before);  // would smear if copied in place left to right
  // The copy onto itself must read its source before writing. After the two shifts of 2, column x
  // holds what column x - 4 held before.
  c.CopyRect({2, 0, 12, 4}, b, {0, 0, 10, 4});
  for (int x = 4; x < 10; ++x) EXPECT_EQ(b.Pixel(x, 1), before.Pixel(x - 4, 1)) << x;
}

TEST(Canvas, PixelsRespectOriginAndClip) {
  Bitmap24 b(6, 6, kBackground);
  Canvas c(b);
  c.SetOrigin({2, 2});
  c.SetClip(Region::FromRect(0, 0, 4, 4));
  // Logical 1,1 plus the origin 2,2 is device 3,3, which lies inside the device-pixel clip.
  c.SetPixel(1, 1, 7);
  c.SetPixel(2, 2, 7);  // device 4,4: outside the clip
  EXPECT_EQ(b.Pixel(3, 3), 7u);
  EXPECT_EQ(b.Pixel(4, 4), kBackground);
  EXPECT_EQ(c.Pixel(1, 1), 7u);
  // Reads use the same origin and clip, so a clipped or off-bitmap point gives kNoColour.
  EXPECT_EQ(c.Pixel(2, 2), kNoColour);
  EXPECT_EQ(c.Pixel(-3, 0), kNoColour);
}

TEST(Canvas, StripPrefixHandlesAmpersands) {
  struct Case {
    const char* in;
    const char* out;
    int mark;
  };
  // mark is the index, in the stripped text, of the character after the first single '&', or -1
  // when there is none. A doubled "&&" becomes one literal '&', and a trailing '&' is dropped.
  const Case cases[] = {{"&File", "File", 0},  {"Save && Exit", "Save & Exit", -1},
                        {"E&xit", "Exit", 1},  {"a&&&b", "a&b", 2},
                        {"end&", "end", -1},   {"&a&b", "ab", 0},
                        {"", "", -1}};
  for (const Case& k : cases) {
    int mark = 99;
    EXPECT_EQ(StripPrefix(k.in, &mark), k.out) << k.in;
    EXPECT_EQ(mark, k.mark) << k.in;
  }
}
