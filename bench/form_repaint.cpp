// bench-requires: cairo
// Repainting a 580 x 450 host window that holds 300 controls nested 8 deep: the whole tree
// through the form's painter (clip chain of rounded or plain regions, children cut out of
// each content, optional off-screen buffers), and one control's invalidate; against Cairo
// drawing the same rings, fills and captions through its clip stack into an image surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/general.h"
#include "platform/headless.h"
#include "toolkit/colorsets.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/scheme.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The tree is capped at 300 controls and at 8 levels; a full binary tree of 8 levels would hold
// 510 nodes, so the count cap, not the depth, stops the growth.
constexpr int kWidth = 580, kHeight = 450, kControls = 300, kDepth = 8;

// One control of the tree in form coordinates, as both painters see it.
struct Node {
  // Outer edge in absolute form coordinates, border included; the content area lies 1 pixel inside
  // on every side.
  platform::Rect rect;
  // Index of the parent in Tree::nodes, or -1 for a child of the root page; always lower than the
  // node's own index, because a node is pushed before its subtree grows.
  int parent = -1;
  std::string caption;
  // Set only in Window's copy of the nodes; the shared tree keeps nullptr.
  tvirtualcontrol* control = nullptr;
};

// Splits every container into two children (side by side at odd depths, stacked at even
// ones) until 300 controls stand, so that the deepest hold 8 ancestors.
class Tree {
 public:
  Tree() { Grow(-1, {5, 5, kWidth - 5, kHeight - 5}, 1); }
  std::vector<Node> nodes;

 private:
  // Depth first: a first child's whole subtree is built before its sibling, so the first root
  // child and its subtree take 255 nodes (2^8 - 1), and the second root child and its subtree take
  // the remaining 45.
  void Grow(int parent, platform::Rect area, int depth) {
    if (depth > kDepth) return;
    const bool across = depth % 2 == 1;
    for (int i = 0; i < 2 && static_cast<int>(nodes.size()) < kControls; ++i) {
      platform::Rect r = area;
      if (across) {
        // If Width() is 570, half is 285, so child 0 spans 7 to 288 and child 1 spans 292 to 573,
        // leaving a 4-pixel gap between them.
        const int half = area.Width() / 2;
        r.left = area.left + i * half + 2;
        r.right = area.left + (i + 1) * half - 2;
      } else {
        const int half = area.Height() / 2;
        r.top = area.top + i * half + 2;
        r.bottom = area.top + (i + 1) * half - 2;
      }
      const int index = static_cast<int>(nodes.size());
      nodes.push_back({r, parent, "Item " + std::to_string(index), nullptr});
      // The children's area is 1 pixel inside this node's rect, within its border.
      Grow(index, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, depth + 1);
    }
  }
};

// Built once and shared by both painters, so they draw the same layout.
const Tree& TheTree() {
  static const Tree tree;
  return tree;
}

// The deepest control: its invalidate builds the longest clip chain.
int DeepestNode() {
  const Tree& t = TheTree();
  // d counts the node itself and its ancestors, so a depth-8 node gives 8; the strict > keeps the
  // first such node in build order.
  int best = 0, bestDepth = 0;
  for (int i = 0; i < static_cast<int>(t.nodes.size()); ++i) {
    int d = 0;
    for (int p = i; p >= 0; p = t.nodes[p].parent) ++d;
    if (d > bestDepth) {
      bestDepth = d;
      best = i;
    }
  }
  return best;
}

class Window {
 public:
  Window(bool rounded, bool buffered) {
    // The headless display is made current before the scheme and the form are set up, and the
    // destructor destroys the form before clearing the display.
    platform::SetCurrentDisplay(&display_);
    ApplyScheme();
    Appearance().rounded = rounded;
    Appearance().flickerFree = buffered;
    Appearance().borders = true;
    form_ = std::make_unique<tvirtualform>();
    form_->SetBounds(100, 100, kWidth, kHeight);
    form_->SuspendLayout(true);
    nodes_ = TheTree().nodes;
    // Parents precede their children in nodes_, so nodes_[n.parent].control already exists when a
    // child is attached.
    for (Node& n : nodes_) {
      tvirtualcontrol* parent = n.parent < 0 ? form_->RootPage() : nodes_[n.parent].control;
      const platform::Rect origin = n.parent < 0 ? platform::Rect{5, 5, 0, 0} : nodes_[n.parent].rect;
      const int inset = n.parent < 0 ? 0 : 1;
      n.control = NewControl<tvirtualcontrol>(form_.get());
      n.control->Attach(parent, ControlAlignment::None);
      n.control->SetBorderWidth(1);
      n.control->SetCaption(n.caption);
      // Bounds are relative to the parent's content. A root-level node is offset from the 5,5
      // margin; a nested node is offset from its parent's rect plus the 1-pixel border. For
      // example, a child at 8,8 inside a parent at 7,5 lands at 0,2.
      n.control->SetBounds(n.rect.left - origin.left - inset, n.rect.top - origin.top - inset, n.rect.Width(),
                           n.rect.Height());
    }
    form_->Show(true);
    form_->RefreshAll();
  }
  ~Window() {
    form_.reset();
    platform::SetCurrentDisplay(nullptr);
  }
  tvirtualform& Form() { return *form_; }
  tvirtualcontrol* Control(int i) { return nodes_[i].control; }

 private:
  platform::HeadlessDisplay display_{{1024, 768}, {0, 0, 1024, 768}};
  std::unique_ptr<tvirtualform> form_;
  std::vector<Node> nodes_;
};

void BM_FullRepaint_Ours(benchmark::State& state) {
  Window w(state.range(0) != 0, state.range(1) != 0);
  tvirtualcontrol* root = w.Form().RootPage();
  for (auto _ : state) {
    w.Form().PaintControl(root, true);
    benchmark::ClobberMemory();
  }
  // The tree always holds exactly 300 nodes, so items count the controls painted.
  state.SetItemsProcessed(state.iterations() * kControls);
}

void BM_SingleInvalidate_Ours(benchmark::State& state) {
  Window w(state.range(0) != 0, state.range(1) != 0);
  // The deepest node has no children, so only its own area is invalidated, under the longest chain
  // of ancestors.
  tvirtualcontrol* leaf = w.Control(DeepestNode());
  for (auto _ : state) {
    leaf->Invalidate();
    benchmark::ClobberMemory();
  }
}

// ---- Cairo -------------------------------------------------------------------------------

void Rgb(cairo_t* cr, platform::Colour c) {
  // Colour keeps red in its low byte and blue in bits 16 to 23, so 0x0000FF is passed as pure red.
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// The same 10 x 13 corner ellipse the form's regions use.
void Shape(cairo_t* cr, const platform::Rect& r, bool rounded) {
  if (!rounded) {
    cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
    return;
  }
  const double rx = 5, ry = 6.5;
  // The new sub-path keeps the first arc from being joined to an earlier current point. Each arc
  // gets its own save, translate and scale, which turn a unit circle into a 5 x 6.5 quarter
  // ellipse. The restore removes the scale for later steps, while the path already laid keeps its
  // shape.
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, r.right - rx, r.top + ry);
  cairo_scale(cr, rx, ry);
  // Arcs go clockwise from the top-right corner. Cairo joins each arc to the one before with a
  // straight edge, and close_path adds the last edge.
  cairo_arc(cr, 0, 0, 1, -kPi / 2, 0);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, r.right - rx, r.bottom - ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, kPi / 2);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, r.left + rx, r.bottom - ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, kPi / 2, kPi);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, r.left + rx, r.top + ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, kPi, 3 * kPi / 2);
  cairo_restore(cr);
  cairo_close_path(cr);
}

class CairoPainter {
 public:
  explicit CairoPainter(bool rounded) : rounded_(rounded) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cr_ = cairo_create(surface_);
    // With antialiasing off, clip edges fall on whole pixels.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, 11);
    const Tree& t = TheTree();
    children_.resize(t.nodes.size());
    // Each children_ list is in index order, which is the order the tree was built.
    for (int i = 0; i < static_cast<int>(t.nodes.size()); ++i) {
      if (t.nodes[i].parent >= 0) children_[t.nodes[i].parent].push_back(i);
      else roots_.push_back(i);
    }
  }
  ~CairoPainter() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  void PaintAll() {
    cairo_save(cr_);
    Rgb(cr_, 0x202020);
    cairo_paint(cr_);
    Rgb(cr_, 0xE0E0E0);
    // The root page's area, 5 pixels in from each edge; its clip bounds every root-level control.
    cairo_rectangle(cr_, 5, 5, kWidth - 10, kHeight - 10);
    cairo_fill(cr_);
    cairo_rectangle(cr_, 5, 5, kWidth - 10, kHeight - 10);
    cairo_clip(cr_);
    for (int i : roots_) Paint(i, true);
    cairo_restore(cr_);
    cairo_surface_flush(surface_);
  }
  // One control through the clips of all its ancestors, as an invalidate paints it.
  void PaintOne(int index) {
    const Tree& t = TheTree();
    std::vector<int> chain;
    // Ancestors are collected from the parent upward, then clipped outermost first, each to its
    // content area inside its border.
    for (int p = t.nodes[index].parent; p >= 0; p = t.nodes[p].parent) chain.push_back(p);
    cairo_save(cr_);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Shape(cr_, Inner(t.nodes[*it].rect), rounded_);
      cairo_clip(cr_);
    }
    // Only the control itself is painted; its children are left untouched.
    Paint(index, false);
    cairo_restore(cr_);
    cairo_surface_flush(surface_);
  }

 private:
  static platform::Rect Inner(const platform::Rect& r) { return {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; }
  void Paint(int index, bool withChildren) {
    const Node& n = TheTree().nodes[index];
    cairo_save(cr_);
    // Painting the outer shape dark and then the inner shape light leaves a 1-pixel ring as the
    // border, matching SetBorderWidth(1).
    Shape(cr_, n.rect, rounded_);
    cairo_clip(cr_);
    Rgb(cr_, 0x202020);
    cairo_paint(cr_);
    const platform::Rect inner = Inner(n.rect);
    Shape(cr_, inner, rounded_);
    cairo_clip(cr_);
    Rgb(cr_, 0xE0E0E0);
    cairo_paint(cr_);
    Rgb(cr_, 0x000000);
    // The baseline sits 11 pixels below the content top, the font size set in the constructor.
    cairo_move_to(cr_, inner.left + 2, inner.top + 11);
    cairo_show_text(cr_, n.caption.c_str());
    // Children paint under both of this node's clips, and the restore pops those clips before the
    // next sibling.
    if (withChildren)
      for (int child : children_[index]) Paint(child, true);
    cairo_restore(cr_);
  }

  bool rounded_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::vector<std::vector<int>> children_;
  std::vector<int> roots_;
};

void BM_FullRepaint_Cairo(benchmark::State& state) {
  CairoPainter painter(state.range(0) != 0);
  for (auto _ : state) {
    painter.PaintAll();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kControls);
}

void BM_SingleInvalidate_Cairo(benchmark::State& state) {
  CairoPainter painter(state.range(0) != 0);
  const int leaf = DeepestNode();
  for (auto _ : state) {
    painter.PaintOne(leaf);
    benchmark::ClobberMemory();
  }
}

}  // namespace

// Four runs, with rounded and buffered each 0 or 1; the Cairo runs have no buffered variant.
BENCHMARK(BM_FullRepaint_Ours)->ArgNames({"rounded", "buffered"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint_Cairo)->ArgNames({"rounded"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleInvalidate_Ours)->ArgNames({"rounded", "buffered"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SingleInvalidate_Cairo)->ArgNames({"rounded"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
