/*
 * Checks Region, a set of pixels stored as bands of rectangles, against fixed expected rectangles
 * and against a brute-force mask. Mask samples Contains over a 48 x 40 window and combines masks
 * with the same boolean operation the region applies, so random unions, intersections and
 * differences can be compared pixel by pixel. Rebuilt unions a region's own rectangles to show
 * that the stored form is canonical. The remaining tests pin down RoundRect, which ends one pixel
 * short of its right and bottom edges, and the exclusive edges that Contains uses.
 */
#include "platform/region.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using platform::Rect;
using platform::Region;

namespace {

// A brute-force pixel mask over a small window, the reference the region must agree with.
struct Mask {
  static constexpr int kW = 48, kH = 40;
  // Row-major bits, for example pixel (3, 2) at index 2 * 48 + 3 = 99.
  std::vector<bool> bits = std::vector<bool>(kW * kH, false);
  static Mask Of(const Region& r) {
    Mask m;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) m.bits[size_t(y * kW + x)] = r.Contains(x, y);
    return m;
  }
  // Routed through FromRect, so an empty or inverted rectangle gives an empty mask just as it
  // gives an empty region.
  static Mask Of(const Rect& r) { return Of(Region::FromRect(r)); }
  template <class F>
  Mask Combine(const Mask& o, F f) const {
    Mask m;
    for (size_t i = 0; i < bits.size(); ++i) m.bits[i] = f(bits[i], o.bits[i]);
    return m;
  }
  Rect Box() const {
    // Starts inverted so the first set pixel replaces every edge; if no pixel is set, right stays
    // -1 and the empty Rect is returned.
    Rect b{kW, kH, -1, -1};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (bits[size_t(y * kW + x)]) b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), std::max(b.bottom, y + 1)};
    return b.right < 0 ? Rect{} : b;
  }
  friend bool operator==(const Mask&, const Mask&) = default;
};

// Rebuilding a region from its own rectangles gives the same canonical bands.
Region Rebuilt(const Region& r) {
  // Unions rectangle by rectangle, so equality with the source shows that the bands do not depend
  // on how the region was built.
  Region out;
  r.ForEachRect([&](const Rect& p) { out = out.Union(Region::FromRect(p)); });
  return out;
}

}  // namespace

// Expected rectangles are listed in the order ForEachRect yields them, top band first.
TEST(Region, OperationTable) {
  struct Case {
    const char* name;
    Region result;
    std::vector<Rect> rects;  // expected, band by band
  };
  Region a = Region::FromRect(0, 0, 10, 10);
  Region b = Region::FromRect(5, 5, 15, 15);
  Case cases[] = {
      {"and overlap", a.And(b), {{5, 5, 10, 10}}},
      {"and disjoint", a.And(Region::FromRect(10, 0, 20, 10)), {}},
      {"union touching sides merges", a.Union(Region::FromRect(10, 0, 20, 10)), {{0, 0, 20, 10}}},
      {"union touching rows merges", a.Union(Region::FromRect(0, 10, 10, 12)), {{0, 0, 10, 12}}},
      {"union overlap", a.Union(b), {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {"difference hole", a.Difference(Region::FromRect(3, 3, 6, 6)),
       {{0, 0, 10, 3}, {0, 3, 3, 6}, {6, 3, 10, 6}, {0, 6, 10, 10}}},
      {"difference all", a.Difference(Region::FromRect(-5, -5, 50, 50)), {}},
      {"difference none", a.Difference(Region::FromRect(20, 20, 30, 30)), {{0, 0, 10, 10}}},
      {"difference corner", a.Difference(b), {{0, 0, 10, 5}, {0, 5, 5, 10}}},
      {"empty rect", Region::FromRect(5, 5, 5, 9), {}},
      {"inverted rect", Region::FromRect(9, 9, 5, 5), {}},
      {"offset", a.Offset(-3, 4), {{-3, 4, 7, 14}}},
      {"and rect", a.Union(b).And(Rect{8, 0, 12, 20}), {{8, 0, 10, 5}, {8, 5, 12, 15}}},
  };
  for (const Case& c : cases) {
    std::vector<Rect> got;
    c.result.ForEachRect([&](const Rect& r) { got.push_back(r); });
    EXPECT_EQ(got, c.rects) << c.name;
    EXPECT_EQ(c.result.Empty(), c.rects.empty()) << c.name;
  }
}

TEST(Region, RandomOperationsAgreeWithPixelMask) {
  // A fixed seed makes every round repeat exactly.
  std::mt19937 rng(12345);
  auto rect = [&] {
    // Corners may start up to 4 pixels outside the window and sizes run from 0 to 20, so
    // zero-sized rectangles and pieces that cross the edges both occur.
    std::uniform_int_distribution<int> x(-4, Mask::kW), y(-4, Mask::kH), s(0, 20);
    int l = x(rng), t = y(rng);
    return Rect{l, t, l + s(rng), t + s(rng)};
  };
  for (int round = 0; round < 200; ++round) {
    Region a, b;
    Mask ma, mb;
    for (int i = 0; i < 4; ++i) {
      Rect r = rect();
      a = a.Union(Region::FromRect(r));
      ma = ma.Combine(Mask::Of(r), [](bool p, bool q) { return p || q; });
      Rect s = rect();
      // Every third round builds b from rounded rectangles.
      Region piece = round % 3 == 0 ? Region::RoundRect(s.left, s.top, s.right, s.bottom, 10, 13)
                                    : Region::FromRect(s);
      // Even steps add the piece and odd steps cut it out, so b gains holes.
      b = i % 2 ? b.Difference(piece) : b.Union(piece);
      mb = i % 2 ? mb.Combine(Mask::Of(piece), [](bool p, bool q) { return p && !q; })
                 : mb.Combine(Mask::Of(piece), [](bool p, bool q) { return p || q; });
    }
    // ASSERT stops the round here, since a wrong input region would make every later check
    // meaningless.
    ASSERT_EQ(Mask::Of(a), ma);
    ASSERT_EQ(Mask::Of(b), mb);
    Region both = a.And(b), either = a.Union(b), only = a.Difference(b);
    EXPECT_EQ(Mask::Of(both), ma.Combine(mb, [](bool p, bool q) { return p && q; }));
    EXPECT_EQ(Mask::Of(either), ma.Combine(mb, [](bool p, bool q) { return p || q; }));
    EXPECT_EQ(Mask::Of(only), ma.Combine(mb, [](bool p, bool q) { return p && !q; }));
    Rect window{0, 0, Mask::kW, Mask::kH};
    // Bounds are compared after clipping to the window, because the mask sees no pixel outside it.
    EXPECT_EQ(either.And(window).Bounds(), Mask::Of(either).Box());
    EXPECT_EQ(only.And(window).Bounds(), Mask::Of(only).Box());
    // Canonical form: the same pixels give the same bands however they were built.
    EXPECT_EQ(Rebuilt(either), either);
    EXPECT_EQ(Rebuilt(only), only);
  }
}

TEST(Region, RoundRectIsOnePixelShortLikeTheSystemsAndCompensates) {
  // How the image services measure the quirk: a 10 x 13 corner on 1, 1, 10, 10.
  Region round = Region::RoundRect(1, 1, 10, 10, 10, 13);
  // The 9 x 9 box gives bounds ending at 9, not 10, while FromRect on the same box reaches 10.
  EXPECT_EQ(round.Bounds(), (Rect{1, 1, 9, 9}));
  EXPECT_EQ(Region::FromRect(1, 1, 10, 10).Bounds(), (Rect{1, 1, 10, 10}));
  // Widened by one each way it covers the full box, corners cut.
  Region window = Region::RoundRect(0, 0, 581, 451, 10, 13);
  // A 581 x 451 box covers exactly 580 x 450.
  EXPECT_EQ(window.Bounds(), (Rect{0, 0, 580, 450}));
  EXPECT_FALSE(window.Contains(0, 0));
  EXPECT_FALSE(window.Contains(579, 449));
  EXPECT_TRUE(window.Contains(290, 0));
  EXPECT_TRUE(window.Contains(0, 225));
  EXPECT_TRUE(window.Contains(579, 225));
  // Only the rows that cross a curved corner need their own bands; all the rows between them share
  // one.
  EXPECT_LE(window.BandCount(), 15u);  // corner rows plus one straight band
}

TEST(Region, RoundRectIsSymmetricAndConvex) {
  // The 31 x 25 box covers columns 0 to 29 and rows 0 to 23, so 29 - x and 23 - y mirror a pixel.
  Region r = Region::RoundRect(0, 0, 31, 25, 10, 13);  // covers 30 x 24
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 30; ++x) {
      EXPECT_EQ(r.Contains(x, y), r.Contains(29 - x, y)) << x << "," << y;
      EXPECT_EQ(r.Contains(x, y), r.Contains(x, 23 - y)) << x << "," << y;
    }
  }
  EXPECT_FALSE(r.Contains(0, 0));
  EXPECT_FALSE(r.Contains(1, 1));
  EXPECT_TRUE(r.Contains(5, 0));
  EXPECT_TRUE(r.Contains(0, 6));
  // Each row is one run, and runs never narrow toward the middle.
  int lastLeft = 100;
  // In the top half, each row's first covered column is never to the right of the row above it.
  for (int y = 0; y < 12; ++y) {
    int left = 0;
    while (!r.Contains(left, y)) ++left;
    EXPECT_LE(left, lastLeft);
    lastLeft = left;
  }
  // An ellipse larger than the box is clamped to it; a tiny one gives a plain rectangle.
  EXPECT_EQ(Region::RoundRect(0, 0, 5, 5, 100, 100).Bounds(), (Rect{0, 0, 4, 4}));
  // Zero radii give the same region as FromRect on the box shrunk by one.
  EXPECT_EQ(Region::RoundRect(0, 0, 5, 5, 0, 0), Region::FromRect(0, 0, 4, 4));
  // A 1 x 1 box shrinks to nothing.
  EXPECT_TRUE(Region::RoundRect(3, 3, 4, 4, 10, 13).Empty());
}

TEST(Region, ContainsUsesExclusiveEdges) {
  // Cells run from left up to but not including right, so the first rectangle covers columns 2 to
  // 4 and rows 3 to 6.
  Region r = Region::FromRect(2, 3, 5, 7).Union(Region::FromRect(8, 3, 9, 4));
  EXPECT_TRUE(r.Contains(2, 3));
  EXPECT_TRUE(r.Contains(4, 6));
  EXPECT_FALSE(r.Contains(5, 6));
  EXPECT_FALSE(r.Contains(4, 7));
  EXPECT_FALSE(r.Contains(1, 3));
  EXPECT_TRUE(r.Contains(8, 3));
  EXPECT_FALSE(r.Contains(8, 4));
  EXPECT_FALSE(r.Contains(6, 3));
  EXPECT_EQ(r.Bounds(), (Rect{2, 3, 9, 7}));
}
