// bench-requires: cairo
// Text drawing speed (glyphs per second, warm glyph caches) of the canvas into a 24-bit
// bitmap against Cairo's image surface drawing the same lines in the same face and size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "platform/canvas.h"

using namespace platform;

namespace {

const std::string kLine = "The quick brown fox jumps over the lazy dog 0123456789";

void BM_Text_Ours(benchmark::State& state) {
  Bitmap24 b(580, 450);
  Canvas c(b);
  c.font.name = "DejaVu Sans";
  c.font.height = -11;
  c.brush.style = BrushStyle::Clear;
  c.TextOut(0, 0, kLine);  // warm the glyph cache
  for (auto _ : state) {
    for (int row = 0; row < 30; ++row) c.TextOut(4, row * 14, kLine);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 30 * int64_t(kLine.size()));
}

void BM_Text_Cairo(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 580, 450);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 0, 10);
  cairo_show_text(cr, kLine.c_str());
  for (auto _ : state) {
    for (int row = 0; row < 30; ++row) {
      cairo_move_to(cr, 4, row * 14 + 10);
      cairo_show_text(cr, kLine.c_str());
    }
    cairo_surface_flush(surface);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 30 * int64_t(kLine.size()));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

BENCHMARK(BM_Text_Ours);
BENCHMARK(BM_Text_Cairo);

BENCHMARK_MAIN();
