// bench-requires: pixman-1
// Region operations, clipped fills and clipped copies of the raster against pixman doing the
// same work on the same 24-bit pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "platform/canvas.h"
#include "platform/region.h"

using namespace platform;

namespace {

// Each rectangle's top-left lies in 0..area-1 and its width and height in 4..60, so right and
// bottom can pass the area by up to 60; a fixed seed gives the same list on every run.
std::vector<Rect> RandomRects(int count, int area, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pos(0, area - 1), size(4, 60);
  std::vector<Rect> out;
  for (int i = 0; i < count; ++i) {
    int x = pos(rng), y = pos(rng);
    out.push_back({x, y, x + size(rng), y + size(rng)});
  }
  return out;
}

// Built once on first use and shared by the matching benchmarks of both sides, so each works on
// the same 1000 rectangles. With area 2000 the farthest edge is 1999 + 60 = 2059, which is why the
// difference benchmarks start from a 2060 square that covers every rectangle.
const std::vector<Rect>& Rects() {
  static const std::vector<Rect> rects = RandomRects(1000, 2000, 7);
  return rects;
}

// A window's content clip: rounded window less 30 child controls, about 30 bands.
Region ContentClip() {
  Region clip = Region::RoundRect(0, 0, 581, 451, 10, 13);
  for (int i = 0; i < 30; ++i) {
    // Five columns 110 apart and six rows 72 apart; the last, i = 29, sits at x 460, y 375 and
    // ends at 550, 399, inside the 581 x 451 window.
    int x = 20 + (i % 5) * 110, y = 15 + (i / 5) * 72;
    clip = clip.Difference(Region::FromRect(x, y, x + 90, y + 24));
  }
  return clip;
}

// Copies the region's rectangles into pixman boxes and initialises out from them; the caller owns
// out and must finish it with pixman_region32_fini.
void ToPixman(const Region& r, pixman_region32_t* out) {
  std::vector<pixman_box32_t> boxes;
  r.ForEachRect([&](const Rect& p) { boxes.push_back({p.left, p.top, p.right, p.bottom}); });
  pixman_region32_init_rects(out, boxes.data(), int(boxes.size()));
}

// Pixman draws straight into the bitmap's own bytes, so the bitmap must outlive the image; each
// caller unrefs the image before its bitmap leaves scope.
pixman_image_t* Wrap(Bitmap24& b) {
  return pixman_image_create_bits(PIXMAN_r8g8b8, b.Width(), b.Height(),
                                  reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(b.Bytes().data())),
                                  int(b.Stride()));
}

void BM_RegionUnion1000_Ours(benchmark::State& state) {
  for (auto _ : state) {
    Region r;
    for (const Rect& q : Rects()) r = r.Union(Region::FromRect(q));
    // Passing the band count keeps the union from being optimised away.
    benchmark::DoNotOptimize(r.BandCount());
  }
}

void BM_RegionUnion1000_Pixman(benchmark::State& state) {
  for (auto _ : state) {
    pixman_region32_t r;
    pixman_region32_init(&r);
    for (const Rect& q : Rects())
      pixman_region32_union_rect(&r, &r, q.left, q.top, unsigned(q.Width()), unsigned(q.Height()));
    benchmark::DoNotOptimize(pixman_region32_n_rects(&r));
    pixman_region32_fini(&r);
  }
}

void BM_RegionDifference1000_Ours(benchmark::State& state) {
  for (auto _ : state) {
    Region r = Region::FromRect(0, 0, 2060, 2060);
    for (const Rect& q : Rects()) r = r.Difference(Region::FromRect(q));
    benchmark::DoNotOptimize(r.BandCount());
  }
}

void BM_RegionDifference1000_Pixman(benchmark::State& state) {
  for (auto _ : state) {
    pixman_region32_t r, q;
    pixman_region32_init_rect(&r, 0, 0, 2060, 2060);
    for (const Rect& x : Rects()) {
      // Each rectangle becomes a temporary region, since subtract takes two regions, and is
      // finished at once so nothing leaks across the 1000 steps.
      pixman_region32_init_rect(&q, x.left, x.top, unsigned(x.Width()), unsigned(x.Height()));
      pixman_region32_subtract(&r, &r, &q);
      pixman_region32_fini(&q);
    }
    benchmark::DoNotOptimize(pixman_region32_n_rects(&r));
    pixman_region32_fini(&r);
  }
}

// The painter's clip chain: intersect rounded regions, subtract children. The shapes are
// made once on both sides; only the set operations are timed.
struct ChainShapes {
  Region window = Region::RoundRect(0, 0, 581, 451, 10, 13);
  Region inner = Region::RoundRect(10, 10, 571, 441, 10, 13);
  std::vector<Region> children;
  ChainShapes() {
    for (int i = 0; i < 30; ++i) {
      int x = 20 + (i % 5) * 110, y = 15 + (i / 5) * 72;
      children.push_back(Region::RoundRect(x, y, x + 91, y + 25, 10, 13));
    }
  }
};

void BM_ClipChain_Ours(benchmark::State& state) {
  // The shapes are built before the loop, so only And and the thirty differences are timed.
  ChainShapes shapes;
  for (auto _ : state) {
    Region r = shapes.window.And(shapes.inner);
    for (const Region& c : shapes.children) r = r.Difference(c);
    benchmark::DoNotOptimize(r.BandCount());
  }
}

void BM_RoundRectRegion_Ours(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // Masking with 63 makes the width cycle through 60..123, so consecutive iterations build
    // different shapes; at i = 64 it is back to 60.
    Region r = Region::RoundRect(0, 0, 60 + (i++ & 63), 24, 10, 13);
    benchmark::DoNotOptimize(r.BandCount());
  }
}

void BM_ClipChain_Pixman(benchmark::State& state) {
  // The same shapes prepared once as pixman regions; only the set operations are timed.
  std::vector<pixman_region32_t> children(30);
  for (int i = 0; i < 30; ++i) {
    int x = 20 + (i % 5) * 110, y = 15 + (i / 5) * 72;
    // Same grid and sizes as ChainShapes, so both sides subtract the same thirty shapes.
    ToPixman(Region::RoundRect(x, y, x + 91, y + 25, 10, 13), &children[size_t(i)]);
  }
  pixman_region32_t window, inner;
  ToPixman(Region::RoundRect(0, 0, 581, 451, 10, 13), &window);
  ToPixman(Region::RoundRect(10, 10, 571, 441, 10, 13), &inner);
  for (auto _ : state) {
    pixman_region32_t r;
    pixman_region32_init(&r);
    pixman_region32_intersect(&r, &window, &inner);
    for (auto& c : children) pixman_region32_subtract(&r, &r, &c);
    benchmark::DoNotOptimize(pixman_region32_n_rects(&r));
    pixman_region32_fini(&r);
  }
  // Every region initialised above is finished here, after the timed loop.
  for (auto& c : children) pixman_region32_fini(&c);
  pixman_region32_fini(&window);
  pixman_region32_fini(&inner);
}

// Rectangles start inside 500 x 500; the fills double their size, so one starting at 499 can reach
// 619 and run past the 580 x 450 bitmap, leaving the clip to trim it.
std::vector<Rect> FillRects() { return RandomRects(100, 500, 11); }

void BM_ClippedFill_Ours(benchmark::State& state) {
  Bitmap24 b(580, 450);
  Canvas c(b);
  c.SetClip(ContentClip());
  std::vector<Rect> rects = FillRects();
  int64_t pixels = 0;
  for (auto _ : state) {
    for (const Rect& r : rects) {
      // The colour is derived from the left edge alone, by the same multiply and 24-bit mask as
      // the pixman side, so both sides fill the same rectangles with the same values.
      c.brush.colour = Colour(r.left * 2654435761u) & 0xFFFFFF;
      c.FillRect({r.left, r.top, r.left + r.Width() * 2, r.top + r.Height() * 2});
    }
    benchmark::ClobberMemory();
    pixels += 1;
  }
  state.SetItemsProcessed(pixels * int64_t(rects.size()));
}

void BM_ClippedFill_Pixman(benchmark::State& state) {
  Bitmap24 b(580, 450);
  pixman_image_t* img = Wrap(b);
  pixman_region32_t clip;
  ToPixman(ContentClip(), &clip);
  pixman_image_set_clip_region32(img, &clip);
  std::vector<Rect> rects = FillRects();
  int64_t rounds = 0;
  for (auto _ : state) {
    for (const Rect& r : rects) {
      uint32_t v = (uint32_t(r.left) * 2654435761u) & 0xFFFFFF;
      // Each 8-bit channel is widened to pixman's 16 bits by multiplying by 257, so 0xFF becomes
      // 0xFFFF.
      pixman_color_t colour{uint16_t((v & 0xFF) * 257), uint16_t(((v >> 8) & 0xFF) * 257),
                            uint16_t(((v >> 16) & 0xFF) * 257), 0xFFFF};
      // Coordinates stay under 620, well inside the 16-bit fields.
      pixman_rectangle16_t rect{int16_t(r.left), int16_t(r.top), uint16_t(r.Width() * 2), uint16_t(r.Height() * 2)};
      pixman_image_fill_rectangles(PIXMAN_OP_SRC, img, &colour, 1, &rect);
    }
    benchmark::ClobberMemory();
    ++rounds;
  }
  state.SetItemsProcessed(rounds * int64_t(rects.size()));
  pixman_image_unref(img);
  pixman_region32_fini(&clip);
}

void BM_ClippedCopy_Ours(benchmark::State& state) {
  Bitmap24 b(580, 450), src(200, 150, 0x336699);
  Canvas c(b);
  c.SetClip(ContentClip());
  for (auto _ : state) {
    // Twelve 200 x 150 copies on a four-by-three grid; the last lands at 390, 280 and would end at
    // 590, past the 580-wide bitmap, so the clip cuts the right column.
    for (int i = 0; i < 12; ++i) c.Draw((i % 4) * 130, (i / 4) * 140, src);
    benchmark::ClobberMemory();
  }
  // Each iteration counts its twelve copies as items.
  state.SetItemsProcessed(state.iterations() * 12);
}

void BM_ClippedCopy_Pixman(benchmark::State& state) {
  Bitmap24 b(580, 450), src(200, 150, 0x336699);
  pixman_image_t* dst = Wrap(b);
  pixman_image_t* from = Wrap(src);
  pixman_region32_t clip;
  ToPixman(ContentClip(), &clip);
  pixman_image_set_clip_region32(dst, &clip);
  for (auto _ : state) {
    for (int i = 0; i < 12; ++i)
      pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, dst, 0, 0, 0, 0, (i % 4) * 130, (i / 4) * 140, 200, 150);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 12);
  pixman_image_unref(dst);
  pixman_image_unref(from);
  pixman_region32_fini(&clip);
}

}  // namespace

BENCHMARK(BM_RegionUnion1000_Ours);
BENCHMARK(BM_RegionUnion1000_Pixman);
BENCHMARK(BM_RegionDifference1000_Ours);
BENCHMARK(BM_RegionDifference1000_Pixman);
BENCHMARK(BM_ClipChain_Ours);
BENCHMARK(BM_ClipChain_Pixman);
BENCHMARK(BM_RoundRectRegion_Ours);
BENCHMARK(BM_ClippedFill_Ours);
BENCHMARK(BM_ClippedFill_Pixman);
BENCHMARK(BM_ClippedCopy_Ours);
BENCHMARK(BM_ClippedCopy_Pixman);

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
