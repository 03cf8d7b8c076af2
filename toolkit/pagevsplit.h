// tvirtualpagevsplit: two panes, stacked or side by side, divided by a percentage or by a
// fixed size of the first (negative) or the second (positive) pane.
#pragma once

#include <functional>

#include "toolkit/page.h"

class tvirtualpagevsplit : public tvirtualpage {
 public:
  tvirtualpagevsplit();

  // Makes each missing pane through the factory, a scrolling page when its flag is set.
  void CreatePanes(bool scroll1, bool scroll2);
  // Pane 1 for i <= 0, pane 2 for i >= 1; nullptr before it exists.
  tvirtualpage* Pane(int i) const;

  void SetSideBySide(bool sideBySide);
  bool SideBySide() const { return sideBySide_; }
  // Clamped to 0..100; clears the split size.
  void SetSplitPercent(long double percent);
  long double SplitPercent() const { return percent_; }
  // Pixels of pane 1 (n < 0) or pane 2 (n > 0); clears the percentage.
  void SetSplitSize(int32_t n);
  int32_t SplitSize() const { return splitSize_; }
  void SetGap(int32_t gap) { gap_ = gap; }
  int32_t Gap() const { return gap_; }

  // Set, the panes stand side by side only where the split is at least as wide as it says, one
  // above the other where it is narrower: each pane's rows keep room to show whole.
  std::function<int32_t()> SideBySideFrom;
  // Set, the first pane side by side is at least as wide as it says, up to half the split.
  std::function<int32_t()> FirstPaneLeast;
  // Whether the panes stand side by side as laid out now.
  bool ShowsSideBySide();

  bool CanRealign() const override;
  void Realign() override;

 private:
  void PaneSizes(int32_t total, int32_t gap, bool sideBySide, int32_t& first, int32_t& second);

  tvirtualpage* pane1_ = nullptr;
  tvirtualpage* pane2_ = nullptr;
  long double percent_ = 50;
  int32_t splitSize_ = 0;
  bool sideBySide_ = false;
  int32_t gap_ = 1;
};
