// Building and re-laying-out a control tree of 300 controls nested 8 deep: the time per
// placement run (one LayoutChildren of a page, which places that page's children) and per
// control. Layout is suspended
// while the tree is built, as the program builds its pages.
#include <benchmark/benchmark.h>

#include <memory>

#include "toolkit/control.h"
#include "toolkit/page.h"

namespace {

int64_t placementRuns = 0;

class CountedPage : public tvirtualpage {
 public:
  void LayoutChildren(int32_t leftOffset) override {
    if (CanRealign()) ++placementRuns;
    tvirtualpage::LayoutChildren(leftOffset);
  }
};

class BenchForm : public tformlink {
 public:
  BenchForm() {
    root_ = NewControl<CountedPage>(this);
    root_->SetHeld(false);
    root_->SetVisible(true);
  }
  ~BenchForm() override { delete root_; }
  tvirtualcontrol* RootPage() const override { return root_; }

 private:
  tvirtualcontrol* root_ = nullptr;
};

constexpr int kDepth = 8;
constexpr int kControls = 300;

// Eight nested pages, each holding an even share of the 292 leaves: rows, left and right
// flows, and the last leaf of each page filled to the bottom. fitChildren makes every nested
// page as high as its content, which measures the subtree below it.
void BuildTree(BenchForm& form, bool fitChildren) {
  form.SuspendLayout(true);
  tvirtualcontrol* parent = form.RootPage();
  const int leaves = kControls - kDepth;
  for (int level = 0; level < kDepth; ++level) {
    auto* page = NewControl<CountedPage>(&form);
    page->Attach(parent, ControlAlignment::Row);
    if (fitChildren) page->SetHeightMode(HeightMode::FitChildren);
    const int share = leaves / kDepth + (level < leaves % kDepth ? 1 : 0);
    for (int i = 0; i < share; ++i) {
      auto* c = NewControl<tvirtualcontrol>(&form);
      const ControlAlignment a = i % 5 == 0 ? ControlAlignment::Row
                                 : i % 5 == 4 ? ControlAlignment::Right : ControlAlignment::Left;
      c->Attach(page, a);
      c->Placement().margin = i % 3;
      if (i == share - 1) c->Placement().fill = 1;
    }
    parent = page;
  }
  form.SuspendLayout(false);
}

void BM_BuildTree(benchmark::State& state) {
  const bool fit = state.range(0) != 0;
  int64_t runs = 0;
  for (auto _ : state) {
    auto form = std::make_unique<BenchForm>();
    form->RootPage()->SetBoundsNoRepaint(0, 0, 580, 450);
    placementRuns = 0;
    BuildTree(*form, fit);
    runs += placementRuns;
    state.PauseTiming();  // freeing the tree is not building it
    form.reset();
    state.ResumeTiming();
  }
  state.counters["controls"] = benchmark::Counter(kControls, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
  state.counters["runs_per_build"] = static_cast<double>(runs) / static_cast<double>(state.iterations());
}

void BM_Relayout(benchmark::State& state) {
  const bool fit = state.range(0) != 0;
  BenchForm form;
  form.RootPage()->SetBoundsNoRepaint(0, 0, 580, 450);
  BuildTree(form, fit);
  int32_t width = 580;
  placementRuns = 0;
  for (auto _ : state) {
    width = width == 580 ? 620 : 580;  // a resize: every row and flow moves
    form.RootPage()->UpdateBounds(0, 0, width, 450, true);
  }
  state.counters["controls"] = benchmark::Counter(kControls, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
  state.counters["placements"] = benchmark::Counter(static_cast<double>(placementRuns),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["runs_per_layout"] = static_cast<double>(placementRuns) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_BuildTree)->Arg(0)->Arg(1)->ArgName("fit_children")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Relayout)->Arg(0)->Arg(1)->ArgName("fit_children")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
