// The two-pane page.
#include "toolkit/pagevsplit.h"

#include <algorithm>

#include "foundation/fixed4.h"

tvirtualpagevsplit::tvirtualpagevsplit() {
  SetBorderWidth(0);
  Placement().fill = 1;
}

// Calling this again keeps any pane that is still a child and rebuilds only a missing one.
// Alignment None leaves the placing to Realign. If the factory returns something that is not a
// tvirtualpage, the pane stays nullptr and CanRealign stays false.
void tvirtualpagevsplit::CreatePanes(bool scroll1, bool scroll2) {
  auto make = [this](tvirtualpage*& pane, bool scroll) {
    if (pane && HasChild(pane)) return;
    ControlRequest request;
    request.kind = scroll ? "pagescroll" : "page";
    request.alignment = ControlAlignment::None;
    pane = dynamic_cast<tvirtualpage*>(AddChild(request));
    if (pane) pane->SetBorderWidth(0);
  };
  make(pane1_, scroll1);
  make(pane2_, scroll2);
}

// HasChild makes a pane that is no longer among the children read as nullptr, even though the
// field still holds its pointer.
tvirtualpage* tvirtualpagevsplit::Pane(int i) const {
  tvirtualpage* pane = i <= 0 ? pane1_ : pane2_;
  return HasChild(pane) ? pane : nullptr;
}

void tvirtualpagevsplit::SetSideBySide(bool sideBySide) {
  if (sideBySide == sideBySide_) return;
  sideBySide_ = sideBySide;
  RequestLayout(true);
}

void tvirtualpagevsplit::SetSplitPercent(long double percent) {
  percent = std::clamp(percent, 0.0L, 100.0L);
  // Returns early only when nothing would change: the same percentage with the size mode already
  // off. Otherwise a size split switches over to the percentage.
  if (percent == percent_ && splitSize_ == 0) return;
  percent_ = percent;
  splitSize_ = 0;
  RequestLayout(true);
}

void tvirtualpagevsplit::SetSplitSize(int32_t n) {
  // A percent_ of 0 marks the size mode. With both fields at 0, the percentage branch of PaneSizes
  // gives pane 1 nothing.
  if (n == splitSize_ && percent_ == 0) return;
  splitSize_ = n;
  percent_ = 0;
  RequestLayout(true);
}

bool tvirtualpagevsplit::CanRealign() const {
  return tvirtualpage::CanRealign() && Pane(0) && Pane(1);
}

bool tvirtualpagevsplit::ShowsSideBySide() {
  // Without SideBySideFrom, the flag alone decides. With it returning 400, a client width of 399
  // stacks the panes and 400 puts them side by side.
  return sideBySide_ && (!SideBySideFrom || ClientWidth() >= SideBySideFrom());
}

void tvirtualpagevsplit::PaneSizes(int32_t total, int32_t gap, bool sideBySide, int32_t& first, int32_t& second) {
  const auto fit = [total](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, total)); };
  tvirtualpage* p1 = Pane(0);
  tvirtualpage* p2 = Pane(1);
  // The split rule applies side by side, or when both panes are in Line height mode. Otherwise one
  // pane measures its height at the client width and the other takes the rest, with no gap.
  const bool byRule = sideBySide || (p1->GetHeightMode() == HeightMode::Line &&
                                     p2->GetHeightMode() == HeightMode::Line);
  if (byRule) {
    // Example with total 300 and gap 1: a size of -80 gives 80 and 219, and a size of 80 gives 219
    // and 80. fit clamps each result to 0..total, and the int64 arithmetic keeps the subtraction
    // from overflowing.
    if (splitSize_ < 0) {
      first = fit(-static_cast<int64_t>(splitSize_));
      second = fit(int64_t{total} - first - gap);
    } else if (splitSize_ > 0) {
      second = fit(splitSize_);
      first = fit(int64_t{total} - second - gap);
    } else {
      // With total 300, gap 1 and 50 percent, first is 150 and second is 149.
      first = fit(RoundHalfEven(total * percent_ / 100));
      // Example with total 300, gap 0 and 20 percent: first is 60, and FirstPaneLeast of 100
      // raises it to max(60, min(100, 150)) = 100, leaving 200. The (total - gap) / 2 cap keeps
      // the first pane from passing half.
      if (sideBySide && FirstPaneLeast) first = std::max(first, std::min(FirstPaneLeast(), (total - gap) / 2));
      second = fit(int64_t{total} - first - gap);
    }
  } else if (p1->GetHeightMode() == HeightMode::Line) {
    // Pane 2 measures itself and pane 1 takes the rest.
    second = fit(p2->PreferredHeightAt(ClientWidth()));
    first = fit(int64_t{total} - second);
  } else {
    first = fit(p1->PreferredHeightAt(ClientWidth()));
    second = fit(int64_t{total} - first);
  }
}

void tvirtualpagevsplit::Realign() {
  // CanRealign has already checked that both panes exist, so Pane(0) is used without a null check.
  if (!CanRealign()) return;
  const int32_t w = ClientWidth();
  const int32_t h = ClientHeight();
  const bool side = ShowsSideBySide();
  // The gap counts only side by side, and a negative gap becomes 0. Stacked panes get no gap.
  const int32_t gap = side ? std::max(gap_, 0) : 0;
  int32_t first = 0, second = 0;
  PaneSizes(side ? w : h, gap, side, first, second);
  if (side) {
    Pane(0)->UpdateBounds(0, 0, first, h, true);
    if (tvirtualpage* p2 = Pane(1)) p2->UpdateBounds(gap + first, 0, second, h, true);
  } else {
    Pane(0)->UpdateBounds(0, 0, w, first, true);
    // Pane 2 is anchored to the bottom edge. In the measured branches first + second equals h, so
    // the two panes meet.
    if (tvirtualpage* p2 = Pane(1)) p2->UpdateBounds(0, h - second, w, second, true);
  }
}
