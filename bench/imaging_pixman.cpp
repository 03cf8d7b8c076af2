// bench-requires: pixman-1
// Keyed copies of the image services against pixman compositing the same work with a nearest
// filter (the key turned into zero alpha beforehand, as a keyed copy is an "over" with binary
// alpha), and colour counting and posterising against a one-pass hash histogram, all on the
// same pictures. Items are pixels, so items per second read as pixels per second.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "imaging/ccs.h"
#include "platform/bitmap24.h"

using platform::Bitmap24;

namespace {

// A glyph-like picture: white background (the key) with coloured strokes.
Bitmap24 Glyph(int w, int h) {
  Bitmap24 b(w, h);
  std::mt19937 rng(5);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x / 7 + y / 5) % 3 == 0 || rng() % 9 == 0) b.SetPixel(x, y, platform::MakeColour(uint8_t(x), uint8_t(y), 90));
  return b;
}

// A photograph-like 1-megapixel picture: smooth gradients with a little noise, some tens of
// thousands of colours.
const Bitmap24& Photo() {
  static const Bitmap24 photo = [] {
    Bitmap24 b(1024, 1024);
    std::mt19937 rng(11);
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1024; ++x) {
        const double v = std::sin(x / 60.0) * std::cos(y / 45.0);
        b.SetPixel(x, y, platform::MakeColour(uint8_t(int(128 + 100 * v) / 2 * 2), uint8_t(x / 16 * 4),
                                              uint8_t(y / 64 * 8 + rng() % 2)));
      }
    return b;
  }();
  return photo;
}

// The same picture reduced to a few hundred colours, as the icon and text-picture writers
// meet them: counting runs to the end.
const Bitmap24& FewColours() {
  static const Bitmap24 few = [] {
    Bitmap24 b = Photo();
    for (int y = 0; y < b.Height(); ++y) {
      uint8_t* p = b.ScanLine(y);
      for (int x = 0; x < b.Width() * 3; ++x) p[x] = uint8_t(p[x] / 64 * 64);
    }
    return b;
  }();
  return few;
}

// The source as pixman sees it: a8r8g8b8 with the white key fully transparent.
std::vector<uint32_t> Argb(const Bitmap24& b) {
  std::vector<uint32_t> out(size_t(b.Width()) * size_t(b.Height()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const uint32_t c = b.Pixel(x, y);
      const uint32_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
      out[size_t(y) * size_t(b.Width()) + size_t(x)] = c == platform::kWhite ? 0 : 0xFF000000u | rgb;
    }
  return out;
}

pixman_image_t* WrapTarget(Bitmap24& b) {
  return pixman_image_create_bits(PIXMAN_r8g8b8, b.Width(), b.Height(),
                                  reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(b.Bytes().data())), int(b.Stride()));
}

constexpr int kSourceW = 320, kSourceH = 240, kTargetW = 800, kTargetH = 600;

void BM_StretchKeyed_Ours(benchmark::State& state) {
  Bitmap24 source = Glyph(kSourceW, kSourceH), target(kTargetW, kTargetH, 0);
  for (auto _ : state) {
    tccs::StretchKeyedAll({0, 0, kTargetW, kTargetH}, &target, &source, platform::kWhite);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTargetW * kTargetH);
}

void BM_StretchKeyed_Pixman(benchmark::State& state) {
  Bitmap24 glyph = Glyph(kSourceW, kSourceH), target(kTargetW, kTargetH, 0);
  std::vector<uint32_t> argb = Argb(glyph);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSourceW, kSourceH, argb.data(), kSourceW * 4);
  pixman_image_t* dst = WrapTarget(target);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(double(kSourceW) / kTargetW),
                              pixman_double_to_fixed(double(kSourceH) / kTargetH));
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kTargetW, kTargetH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetItemsProcessed(state.iterations() * kTargetW * kTargetH);
}

void BM_StretchPlain_Ours(benchmark::State& state) {
  Bitmap24 source = Glyph(kSourceW, kSourceH), target(kTargetW, kTargetH, 0);
  for (auto _ : state) {
    tccs::StretchKeyedAll({0, 0, kTargetW, kTargetH}, &target, &source, platform::kNoColour);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTargetW * kTargetH);
}

void BM_StretchPlain_Pixman(benchmark::State& state) {
  Bitmap24 source = Glyph(kSourceW, kSourceH), target(kTargetW, kTargetH, 0);
  pixman_image_t* src = WrapTarget(source);
  pixman_image_t* dst = WrapTarget(target);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(double(kSourceW) / kTargetW),
                              pixman_double_to_fixed(double(kSourceH) / kTargetH));
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kTargetW, kTargetH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetItemsProcessed(state.iterations() * kTargetW * kTargetH);
}

// A 32 x 32 glyph at every cell of an 800 x 600 picture, as a painter draws icons.
void BM_DrawBitmapAtKeyed_Ours(benchmark::State& state) {
  Bitmap24 glyph = Glyph(32, 32), target(kTargetW, kTargetH, 0);
  for (auto _ : state) {
    for (int y = 0; y < kTargetH; y += 32)
      for (int x = 0; x < kTargetW; x += 32) tccs::DrawBitmapAt(x, y, &target, &glyph, platform::kWhite);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (kTargetW / 32) * ((kTargetH + 31) / 32) * 32 * 32);
}

void BM_DrawBitmapAtKeyed_Pixman(benchmark::State& state) {
  Bitmap24 glyph = Glyph(32, 32), target(kTargetW, kTargetH, 0);
  std::vector<uint32_t> argb = Argb(glyph);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, 32, 32, argb.data(), 32 * 4);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  pixman_image_t* dst = WrapTarget(target);
  for (auto _ : state) {
    for (int y = 0; y < kTargetH; y += 32)
      for (int x = 0; x < kTargetW; x += 32)
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, x, y, 32, 32);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetItemsProcessed(state.iterations() * (kTargetW / 32) * ((kTargetH + 31) / 32) * 32 * 32);
}

// The yardstick for counting and posterising: every pixel into a hash histogram once.
void BM_HashHistogram(benchmark::State& state) {
  const Bitmap24& photo = state.range(0) ? Photo() : FewColours();
  for (auto _ : state) {
    std::unordered_map<uint32_t, uint32_t> histogram;
    histogram.reserve(1 << 16);
    for (int y = 0; y < photo.Height(); ++y) {
      const uint8_t* p = photo.ScanLine(y);
      for (int x = 0; x < photo.Width(); ++x, p += 3) ++histogram[uint32_t(p[0]) | p[1] << 8 | p[2] << 16];
    }
    benchmark::DoNotOptimize(histogram.size());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}

void BM_CountColours(benchmark::State& state) {
  Bitmap24 photo = state.range(0) ? Photo() : FewColours();
  const int limit = state.range(0) ? 65536 : 257;
  state.counters["colours"] = tccs::CountColours(&photo, limit);
  for (auto _ : state) benchmark::DoNotOptimize(tccs::CountColours(&photo, limit));
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}

void BM_Posterise(benchmark::State& state) {
  const bool fast = state.range(0) != 0;
  std::vector<TPixel> palette(256);
  int used = 0;
  std::string error;
  for (auto _ : state) {
    state.PauseTiming();
    Bitmap24 photo = Photo();
    state.ResumeTiming();
    benchmark::DoNotOptimize(tccs::Posterise(&photo, 256, fast, palette, 255, used, error));
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}

}  // namespace

BENCHMARK(BM_StretchKeyed_Ours);
BENCHMARK(BM_StretchKeyed_Pixman);
BENCHMARK(BM_StretchPlain_Ours);
BENCHMARK(BM_StretchPlain_Pixman);
BENCHMARK(BM_DrawBitmapAtKeyed_Ours);
BENCHMARK(BM_DrawBitmapAtKeyed_Pixman);
// Argument 0: the few-colour picture, 1: the photograph.
BENCHMARK(BM_HashHistogram)->Arg(0)->Arg(1);
BENCHMARK(BM_CountColours)->Arg(0)->Arg(1);
BENCHMARK(BM_Posterise)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
