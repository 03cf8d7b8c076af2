// bench-requires: pangocairo
// The lists' and text displays' hot paths: painting a 40-row view of a virtual list of a
// million rows (all of it, and the cursor move that repaints only the rows whose selection
// changed), word wrapping 1 MiB of prose at three widths against Pango's layout of the same
// text in the same face and size, and the list's edit commands over 100,000 rows.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/process.h"
#include "platform/text.h"
#include "toolkit/baselist.h"
#include "toolkit/fontmap.h"
#include "toolkit/list.h"
#include "toolkit/page.h"
#include "toolkit/wraptext.h"

namespace {

// The heap as the program sets it up.
const bool kTuned = (platform::TuneAllocator(), true);

// A window that paints each control into a surface of its own.
class BenchForm : public tformlink {
 public:
  // The root page gets a fixed 900 x 800 area, and the lists are placed inside it.
  BenchForm() {
    root_ = NewControl<tvirtualpage>(this);
    root_->SetHeld(false);
    root_->SetVisible(true);
    root_->SetBoundsNoRepaint(0, 0, 900, 800);
  }
  ~BenchForm() override { delete root_; }
  tvirtualcontrol* RootPage() const override { return root_; }
  // Paints into a bitmap kept per control in surfaces_. The bitmap is replaced only when the
  // control's client size changes, so repeated paints reuse it. Each paint uses a fresh canvas
  // with the font name set and returns true.
  bool PaintControl(tvirtualcontrol* c, bool) override {
    platform::Bitmap24& s = surfaces_[c];
    if (s.Width() != c->ClientWidth() || s.Height() != c->ClientHeight())
      s = platform::Bitmap24(c->ClientWidth(), c->ClientHeight());
    platform::Canvas canvas(s);
    canvas.font.name = "DejaVu Sans";
    c->PaintContent(canvas);
    return true;
  }

 private:
  tvirtualcontrol* root_;
  std::map<const tvirtualcontrol*, platform::Bitmap24> surfaces_;
};

tvirtualbaselist* MillionRows(BenchForm& form) {
  auto* list = NewControl<tvirtualbaselist>(&form);
  list->Attach(form.RootPage(), ControlAlignment::None);
  // Row text is produced on request from the index: index 7 gives "Row number 7".
  list->ListEventSlots().OnGetItemText = [](auto*, int32_t i, std::string& t) { t = "Row number " + std::to_string(i); };
  // The height is 40 rows of 16 pixels plus 2, which is 642.
  list->SetBounds(0, 0, 802, 40 * 16 + 2);
  list->SetCount(1000000);
  // The top is row 500,000 and the cursor is row 500,010, so the cursor lies inside the 40 visible
  // rows.
  list->SetTopIndex(500000);
  list->SetItemIndex(500010);
  return list;
}

void BM_ListFullRepaint(benchmark::State& state) {
  BenchForm form;
  tvirtualbaselist* list = MillionRows(form);
  // RowsPainted is read once after the loop and feeds both the items rate and the rows counter.
  for (auto _ : state) list->Invalidate();
  state.SetItemsProcessed(state.iterations() * list->RowsPainted());
  state.counters["rows"] = list->RowsPainted();
}
BENCHMARK(BM_ListFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_ListCursorMoveRepaint(benchmark::State& state) {
  BenchForm form;
  tvirtualbaselist* list = MillionRows(form);
  int32_t i = 0;
  // (++i & 1) gives 1, 0, 1, ... so the cursor alternates between rows 500,011 and 500,010. Each
  // move is one row, and both rows are within the view.
  for (auto _ : state) list->SetItemIndex(500010 + (++i & 1));
  state.counters["rows"] = list->RowsPainted();
}
BENCHMARK(BM_ListCursorMoveRepaint)->Unit(benchmark::kMicrosecond);

// About 1 MiB of prose in paragraphs of a few hundred characters.
const std::string& Prose() {
  // Built once on first call. Each step advances the seed linearly, and bits 16 and up (modulo 16)
  // pick a word. Words are separated by spaces, and ".\r\n" after every 60th word ends a
  // paragraph, until the text reaches 1 MiB.
  static const std::string text = [] {
    const char* words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "language", "settings",
                           "program", "family", "window", "chosen", "translation", "é"};
    std::string out;
    uint32_t seed = 1;
    int inParagraph = 0;
    while (out.size() < (1u << 20)) {
      seed = seed * 1103515245 + 12345;
      out += words[(seed >> 16) % 16];
      if (++inParagraph == 60) {
        out += ".\r\n";
        inParagraph = 0;
      } else {
        out += ' ';
      }
    }
    return out;
  }();
  return text;
}

void BM_WrapOurs(benchmark::State& state) {
  tfontmap map;
  map.Font().name = "DejaVu Sans";
  map.Font().SetSize(8);
  // The font map is built once, outside the timing, for DejaVu Sans at size 8, the same face Pango
  // is given below.
  map.Rebuild();
  platform::TStringList source, display;
  // The prose is converted to CP1252 once, before timing, so only WrapLines is measured.
  source.SetText(platform::Utf8ToCp1252(Prose()));
  for (auto _ : state) WrapLines(source, int32_t(state.range(0)), map.Widths(), display);
  state.SetBytesProcessed(state.iterations() * int64_t(Prose().size()));
  // The counter holds the line count from the last run.
  state.counters["lines"] = display.Count();
}
BENCHMARK(BM_WrapOurs)->Arg(200)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);

void BM_WrapPango(benchmark::State& state) {
  PangoFontMap* fontMap = pango_cairo_font_map_new();
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 96);
  PangoContext* context = pango_font_map_create_context(fontMap);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 8");
  int lines = 0;
  for (auto _ : state) {
    // A new layout is made each iteration, so no earlier line breaking is reused; asking for the
    // line count makes Pango lay the text out.
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // The width argument is multiplied by PANGO_SCALE to give Pango units.
    pango_layout_set_width(layout, int(state.range(0)) * PANGO_SCALE);
    pango_layout_set_text(layout, Prose().data(), int(Prose().size()));
    lines = pango_layout_get_line_count(layout);
    g_object_unref(layout);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(Prose().size()));
  state.counters["lines"] = lines;
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(fontMap);
}
// Only three iterations per width, each laying out the full 1 MiB.
BENCHMARK(BM_WrapPango)->Arg(200)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string Lines(int n, const char* stem) {
  std::string out;
  // Each line is stem, index and CRLF: Lines(2, "row ") gives "row 0\r\nrow 1\r\n".
  for (int i = 0; i < n; ++i) out += std::string(stem) + std::to_string(i) + "\r\n";
  return out;
}

void BM_ListSelectAllDelete(benchmark::State& state) {
  BenchForm form;
  const std::string rows = Lines(100000, "row ");
  // Setup runs with the timer paused: a fresh 100,000-row list that is editable, multi-select and
  // fully selected, needed each time because deletion empties it. Only DeleteSelection is timed;
  // the check and the freeing are paused too.
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = NewControl<tvirtuallist>(&form);
    list->Attach(form.RootPage(), ControlAlignment::None);
    list->SetBounds(0, 0, 400, 402);
    list->ReadOnly = false;
    list->SetMultiSelect(true);
    list->SetAllText(rows);
    list->SelectAll();
    state.ResumeTiming();
    list->DeleteSelection();
    state.PauseTiming();
    if (list->ItemCount() != 0) state.SkipWithError("rows left");
    delete list;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ListSelectAllDelete)->Unit(benchmark::kMillisecond);

void BM_ListPaste10kInto100k(benchmark::State& state) {
  BenchForm form;
  const std::string rows = Lines(100000, "row ");
  // The clipboard is filled once with 10,000 rows. Every iteration pastes the same text at the
  // cursor on row 50,000 of a fresh list, giving 110,000 rows.
  platform::SetClipboardText(Lines(10000, "pasted "));
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = NewControl<tvirtuallist>(&form);
    list->Attach(form.RootPage(), ControlAlignment::None);
    list->SetBounds(0, 0, 400, 402);
    list->ReadOnly = false;
    list->SetAllText(rows);
    list->SetItemIndex(50000);
    state.ResumeTiming();
    list->Paste();
    state.PauseTiming();
    if (list->ItemCount() != 110000) state.SkipWithError("wrong row count");
    delete list;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ListPaste10kInto100k)->Unit(benchmark::kMillisecond);

// Growth with the row count: all texts loaded into a list of n rows, and n/10 rows pasted
// after the cursor in its middle. Both should cost the same per row at every size; the
// counter is the time per million rows.
const std::string& RowsOf(int n) {
  // Keeps each size's text in a static map, so the 4,000,000-row text is built once and not again
  // for each benchmark that uses that size.
  static std::map<int, std::string> made;
  std::string& rows = made[n];
  if (rows.empty()) rows = Lines(n, "row ");
  return rows;
}

void PerMillionRows(benchmark::State& state, std::chrono::duration<double, std::milli> total) {
  // Counts the rows handled over the run, in millions: n = 100,000 with 3 iterations gives 0.3, so
  // 60 ms in total reports 200 ms per million.
  const double millions = double(state.range(0)) / 1e6 * double(state.iterations());
  state.counters["ms_per_million"] = total.count() / millions;
}

void BM_ListLoadAllTexts(benchmark::State& state) {
  BenchForm form;
  const int n = int(state.range(0));
  const std::string& rows = RowsOf(n);
  std::chrono::duration<double, std::milli> total{};
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = NewControl<tvirtuallist>(&form);
    list->Attach(form.RootPage(), ControlAlignment::None);
    list->SetBounds(0, 0, 400, 402);
    // The clock is read around SetAllText, next to the resume and pause calls, so total holds the
    // time of the loads alone for the per-million counter.
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    list->SetAllText(rows);
    state.PauseTiming();
    total += std::chrono::steady_clock::now() - start;
    // A list that does not hold exactly n rows marks the run as an error.
    if (list->ItemCount() != n) state.SkipWithError("wrong row count");
    delete list;
    state.ResumeTiming();
  }
  PerMillionRows(state, total);
}

void BM_ListPasteTenthIntoMiddle(benchmark::State& state) {
  BenchForm form;
  const int n = int(state.range(0));
  const std::string& rows = RowsOf(n);
  // A tenth of n rows is pasted after the cursor at n / 2, so the list must end with n + n / 10
  // rows: 1,100,000 for n = 1,000,000.
  platform::SetClipboardText(Lines(n / 10, "pasted "));
  std::chrono::duration<double, std::milli> total{};
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = NewControl<tvirtuallist>(&form);
    list->Attach(form.RootPage(), ControlAlignment::None);
    list->SetBounds(0, 0, 400, 402);
    list->ReadOnly = false;
    list->SetAllText(rows);
    list->SetItemIndex(n / 2);
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    list->Paste();
    state.PauseTiming();
    total += std::chrono::steady_clock::now() - start;
    if (list->ItemCount() != n + n / 10) state.SkipWithError("wrong row count");
    delete list;
    state.ResumeTiming();
  }
  PerMillionRows(state, total);
}

void RowCounts(benchmark::internal::Benchmark* b) {
  for (int n : {100000, 1000000, 2000000, 4000000}) b->Arg(n);
  // Four sizes from 100,000 to 4,000,000 rows, three iterations each.
  b->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_ListLoadAllTexts)->Apply(RowCounts);
BENCHMARK(BM_ListPasteTenthIntoMiddle)->Apply(RowCounts);

}  // namespace

BENCHMARK_MAIN();
