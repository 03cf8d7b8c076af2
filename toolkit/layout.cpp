// The size modes of a control, its bounds update and the placement run that lays its
// children out: rows from the top, then the left flow, then the right flow, then the
// stretch of the lowest child.
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/controlscheme.h"

// ---- Size modes ------------------------------------------------------------------------

int32_t tvirtualcontrol::PreferredWidth() {
  switch (placement_.widthMode) {
    case WidthMode::Auto: return WidthAuto();
    case WidthMode::Fixed: return WidthFixed();
    case WidthMode::Line: return WidthLine();
    case WidthMode::Wide: return WidthWide();
    case WidthMode::FillParent: return WidthFillParent();
  }
  return width_;
}

int32_t tvirtualcontrol::WidthLine() { return std::max(ControlLineFontHeight() + 2 * border_ + 2, 20); }
int32_t tvirtualcontrol::WidthWide() { return std::max(WidthLine() + 4 * border_, 24); }
int32_t tvirtualcontrol::WidthFillParent() { return parent_ ? parent_->ClientWidth() : WidthLine(); }

int32_t tvirtualcontrol::PreferredHeight() {
  switch (heightMode_) {
    case HeightMode::Auto: return HeightAuto();
    case HeightMode::Fixed: return HeightFixed();
    case HeightMode::Font: return HeightFont();
    case HeightMode::Line: return HeightLine();
    case HeightMode::Rows: return HeightRows();
    case HeightMode::Tall: return HeightTall();
    case HeightMode::FillParent: return HeightFillParent();
    case HeightMode::FitChildren: return HeightFitChildren();
  }
  return height_;
}

int32_t tvirtualcontrol::PreferredHeightAt(int32_t width) {
  width = std::max(width, 0);
  if (width != width_) UpdateBounds(left_, top_, width, height_, false);
  return PreferredHeight();
}

int32_t tvirtualcontrol::HeightFont() { return std::max(ControlLineFontHeight(), 14); }

int32_t tvirtualcontrol::HeightLine() {
  return std::max(2 * std::max(border_, 1) + ControlLineFontHeight() + 2, 20);
}

int32_t tvirtualcontrol::HeightRows() {
  switch (placement_.fill) {
    case 0: return std::max(placement_.rows, 1) * HeightLine();
    case 1: return height_;
    default: return 0;
  }
}

int32_t tvirtualcontrol::HeightTall() { return std::max(HeightLine() + 4 * std::max(border_, 1), 24); }
int32_t tvirtualcontrol::HeightFillParent() { return parent_ ? parent_->ClientHeight() : HeightLine(); }

// The border counts too: without it a framed page cut its children by its own border.
int32_t tvirtualcontrol::HeightFitChildren() {
  Realign();
  if (!bottomChild_) return 0;
  return std::max(bottomChild_->PreferredHeight() + bottomChild_->top_ + 2 * border_, 0);
}

// ---- Bounds ----------------------------------------------------------------------------

bool tvirtualcontrol::UpdateBounds(int32_t left, int32_t top, int32_t width, int32_t height, bool force) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const bool change = force || forceBounds_ || left != left_ || top != top_ || width != width_ ||
                      height != height_ || PreferredHeight() != height_;
  if (!change) return false;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  const std::shared_ptr<bool> alive = alive_;
  Fire(events_.OnResize);
  if (!*alive) return true;
  Realign();
  forceBounds_ = false;
  return true;
}

void tvirtualcontrol::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (SetBoundsNoRepaint(left, top, width, height) && form_) form_->RecomputeRects(this, true, true);
}

void tvirtualcontrol::SetOrigin(int32_t x, int32_t y, bool realign) {
  if (x == originX_ && y == originY_) return;
  originX_ = x;
  originY_ = y;
  if (!realign) return;
  Realign();
  if (form_) form_->RecomputeRects(this, true, false);
  Fire(events_.OnScroll);
}

void tvirtualcontrol::RequestLayout(bool repaint) {
  if (detached_) return;
  tvirtualcontrol* target = parent_ ? parent_ : this;
  if (target->freeingChildren_) return;
  target->Realign();
  if (!form_) return;
  form_->RecomputeRects(target, false, false);
  if (repaint && !form_->LayoutSuspended()) target->Repaint(true);
}

bool tvirtualcontrol::CanRealign() const {
  return !detached_ && !freeingChildren_ && !(form_ && form_->LayoutSuspended());
}

// ---- The placement run -----------------------------------------------------------------

struct tvirtualcontrol::FlowState {
  int32_t leftOffset = 0;
  int32_t avail = 0;     // the client width less the left offset
  int32_t clientH = 0;
  int32_t heightCap = 0;  // the height a flowing child is cut down to (less its margins)
  int32_t lineTop = 0;   // the rows' running y, then the top of the current line
  int32_t stretchTop = 0;
};

namespace {

bool TakesPart(const tvirtualcontrol* c, ControlAlignment pass) {
  return c && c->Placement().alignment == pass && c->Visible() && !c->Held();
}

// The width and height a flowing child asks for; fixed modes keep at least the stored size.
void FlowSize(tvirtualcontrol* c, int32_t rest, int32_t avail, int32_t clientH, int32_t& w, int32_t& h) {
  const ControlPlacement& p = c->Placement();
  const int32_t m = p.margin;
  w = std::min(p.fillWidth ? rest : c->PreferredWidth(), avail - 2 * m);
  h = std::min(c->PreferredHeight() + p.topGap, clientH - 2 * m);
  if (p.widthMode == WidthMode::Fixed) w = std::max(w, c->Width());
  if (c->GetHeightMode() == HeightMode::Fixed) h = std::max(h, c->Height());
}

bool Lower(const tvirtualcontrol* c, const tvirtualcontrol* than) {
  return !than || c->Top() + c->Height() > than->Top() + than->Height();
}

}  // namespace

void tvirtualcontrol::LayoutChildren(int32_t leftOffset) {
  if (!CanRealign()) return;
  FlowState s;
  s.leftOffset = leftOffset;
  s.avail = ClientWidth() - leftOffset;
  s.clientH = ClientHeight();
  // A control that takes its height from its children measures them at their own heights: cut
  // down to its old height, a row that wraps would collapse and never get its second line, and
  // what it measured would depend on the height it had before.
  s.heightCap = MeasuresAfterPlacement() ? std::numeric_limits<int32_t>::max() / 2 : s.clientH;
  s.lineTop = originY_;
  s.stretchTop = originY_;
  bottomChild_ = nullptr;
  const std::shared_ptr<bool> alive = alive_;
  PlaceRows(s);
  if (!*alive) return;
  PlaceLeftFlow(s);
  if (!*alive) return;
  PlaceRightFlow(s);
  if (!*alive) return;
  Stretch(s);
}

void tvirtualcontrol::PlaceRows(FlowState& s) {
  const std::shared_ptr<bool> alive = alive_;
  for (int i = 0; i < children_.Count() && *alive; ++i) {
    tvirtualcontrol* c = children_.Item(i);
    if (!TakesPart(c, ControlAlignment::Row)) continue;
    const ControlPlacement& p = c->Placement();
    const int32_t m = p.margin;
    s.lineTop += p.topGap + m;
    int32_t h = c->PreferredHeight();
    c->UpdateBounds(s.leftOffset + m, s.lineTop, s.avail - 2 * m, h, true);
    for (int again = 0; again < 2 && c->MeasuresAfterPlacement(); ++again) {
      const int32_t measured = c->PreferredHeight();
      if (measured == h) break;
      h = measured;
      c->UpdateBounds(s.leftOffset + m, s.lineTop, s.avail - 2 * m, h, true);
    }
    s.stretchTop = s.lineTop;
    s.lineTop += h + m + p.afterGap;
    bottomChild_ = c;
  }
}

void tvirtualcontrol::PlaceLeftFlow(FlowState& s) {
  const int n = children_.Count();
  bool hasFiller = false;
  for (int i = 0; i < n; ++i) {
    const tvirtualcontrol* c = children_.Item(i);
    if (TakesPart(c, ControlAlignment::Left) && c->Placement().fillWidth) hasFiller = true;
  }
  int32_t x = originX_;  // the running left edge
  int32_t lineHeight = 0;
  int onLine = 0;
  for (int k = 0; k < n; ++k) {
    tvirtualcontrol* c = children_.Item(k);
    if (!TakesPart(c, ControlAlignment::Left)) continue;
    const ControlPlacement& p = c->Placement();
    const int32_t m = p.margin;
    int32_t w = 0, h = 0;
    FlowSize(c, s.avail - 2 * m - x, s.avail, s.heightCap, w, h);
    x += m;
    if (onLine > 0 && !hasFiller && s.avail - 2 * m < x + w) {
      s.stretchTop = s.lineTop;
      x = originX_ + m;
      s.lineTop += lineHeight;
      lineHeight = 0;
      onLine = 0;
    }
    const std::shared_ptr<bool> alive = alive_;
    c->UpdateBounds(s.leftOffset + x, s.lineTop + m + p.topGap, w, h, true);
    if (!*alive) return;
    lineHeight = std::max(lineHeight, h);
    x += w + m + p.afterGap;
    ++onLine;
    if (Lower(c, bottomChild_)) bottomChild_ = c;
  }
  s.lineTop += lineHeight;
}

// The right flow is placed from the right edge inward, so its last control placed stands
// leftmost and is read first. Where it does not fit one line, the lines are filled in that
// reading order, each from the right edge: the controls read first stay on the first line,
// and reading (and Tab) goes on left to right, line by line.
void tvirtualcontrol::PlaceRightFlow(FlowState& s) {
  struct Placed {
    tvirtualcontrol* c;
    int32_t w = 0, h = 0;
  };
  std::vector<Placed> order;  // in placement order: the first stands rightmost
  bool hasFiller = false;
  const int n = children_.Count();
  for (int k = 0; k < n; ++k) {
    tvirtualcontrol* c = children_.Item(placement_.reverseRightFlow ? n - 1 - k : k);
    if (!TakesPart(c, ControlAlignment::Right)) continue;
    order.push_back({c});
    hasFiller = hasFiller || c->Placement().fillWidth;
  }
  if (order.empty()) return;
  const int32_t right = originX_ + s.avail;
  // A filler takes the rest of one line, measured as the line is placed; otherwise every
  // control is measured first to break the lines.
  std::vector<std::pair<size_t, size_t>> lines;  // first and last index in placement order
  if (hasFiller) {
    lines.push_back({0, order.size() - 1});
  } else {
    for (Placed& e : order) FlowSize(e.c, 0, s.avail, s.heightCap, e.w, e.h);
    const auto room = [&](size_t i) { return 2 * order[i].c->Placement().margin + order[i].w; };
    for (size_t last = order.size(); last-- > 0;) {
      size_t first = last;
      int32_t used = room(last);
      while (first > 0 && used + room(first - 1) + order[first - 1].c->Placement().afterGap <= right) {
        --first;
        used += room(first) + order[first].c->Placement().afterGap;
      }
      lines.push_back({first, last});
      last = first;
    }
  }
  const std::shared_ptr<bool> alive = alive_;
  for (size_t line = 0; line < lines.size(); ++line) {
    int32_t r = right;  // the running right edge
    int32_t lineHeight = 0;
    for (size_t i = lines[line].first; i <= lines[line].second; ++i) {
      Placed& e = order[i];
      const ControlPlacement& p = e.c->Placement();
      const int32_t m = p.margin;
      if (hasFiller) FlowSize(e.c, std::max(r - 2 * m, 0), s.avail, s.heightCap, e.w, e.h);
      const int32_t edge = r - m;
      e.c->UpdateBounds(s.leftOffset + edge - e.w, s.lineTop + m + p.topGap, e.w, e.h, true);
      if (!*alive) return;
      r = edge - (e.w + m + p.afterGap);
      lineHeight = std::max(lineHeight, e.h);
      if (Lower(e.c, bottomChild_)) bottomChild_ = e.c;
    }
    if (line + 1 < lines.size()) {
      s.stretchTop = s.lineTop;
      s.lineTop += lineHeight;
    }
  }
}

void tvirtualcontrol::Stretch(FlowState& s) {
  tvirtualcontrol* c = bottomChild_;
  if (!c || !placement_.stretchLast || c->Placement().fill == 0) return;
  // A row takes the whole width from the stretch top down. A control of a flow keeps its place
  // on its line and only grows down to the bottom: stretched over the whole width it covered
  // the controls beside it.
  const bool row = c->Placement().alignment == ControlAlignment::Row;
  const int32_t left = row ? s.leftOffset : c->Left();
  const int32_t top = row ? s.stretchTop : c->Top();
  const int32_t width = row ? s.avail : c->Width();
  const int32_t h = s.clientH - top;
  const bool already = c->Left() == (row ? 0 : left) && c->Top() == top && c->Width() == width && c->Height() == h;
  c->UpdateBounds(left, top, width, h, !already);
}
