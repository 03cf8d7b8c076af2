// tvirtualpagescroll: a page whose content scrolls vertically beside a scroll bar, with a
// bar of buttons below. Children added to it go to the inner content page.
#pragma once

#include "toolkit/page.h"

class tscrolllink;

class tvirtualpagescroll : public tvirtualpage {
 public:
  tvirtualpagescroll();
  ~tvirtualpagescroll() override;
  // Builds the scroll bar, the inner content page and the bottom bar through the factory.
  bool Create(tformlink* form) override;

  tvirtualcontrol* ContentPage() override;
  tvirtualcontrol* AddChild(ControlRequest request) override;
  // The apply, defaults and default-appearance buttons, right-aligned in the bottom bar.
  void AddSystemButtons();

  void PaintContent(platform::Canvas& canvas) override;
  bool CanRealign() const override;
  void Realign() override;
  void StorageEvent(uint8_t code) override;
  // The wheel and the page keys over the content scroll it, when it is taller than the view.
  void MouseWheel() override;
  bool ScrollByPageKey(platform::Key key) override;
  // The control the keyboard reached stands wholly in the view (its top, when it is taller);
  // scrolled up to, a control that fits the view with all the content above it shows the top.
  bool BringIntoView(const platform::Rect& formRect) override;
  // The scroll bar moved: the content follows.
  void ScrollChanged();

  tvirtualcontrol* ScrollBar() const;
  tvirtualcontrol* InnerPage() const;
  tvirtualcontrol* BottomBar() const;

 private:
  tvirtualcontrol* MakePart(const char* kind);
  tscrolllink* Scroller() const;

  tvirtualcontrol* bottomBar_ = nullptr;
  tvirtualcontrol* scrollBar_ = nullptr;
  tvirtualcontrol* inner_ = nullptr;
  int32_t maximum_ = 0;  // the scroll range's end at the last realign
  bool busy_ = false;
};
