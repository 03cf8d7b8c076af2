// The scrolling page.
#include "toolkit/pagescroll.h"

#include <algorithm>

#include "foundation/fixed4.h"
#include "foundation/storage.h"
#include "toolkit/controlscheme.h"
#include "toolkit/scrolllink.h"

namespace {

// Line step of the scroll bar in pixels. The larger steps derive from it in Realign.
constexpr int32_t kSmallStep = 4;

}  // namespace

// A scrolling page fills its parent, so InsertPage does not set fill for kind 1.
tvirtualpagescroll::tvirtualpagescroll() { Placement().fill = 1; }

tvirtualpagescroll::~tvirtualpagescroll() {
  Detach();
  // The inner page's children, which are the page's content, are freed explicitly before the base
  // destructor runs.
  if (tvirtualcontrol* inner = InnerPage()) inner->FreeChildren();
}

// Makes an unaligned child of this page through the form. It returns nullptr when the page has no
// form yet.
tvirtualcontrol* tvirtualpagescroll::MakePart(const char* kind) {
  if (!Form()) return nullptr;
  ControlRequest request;
  request.kind = kind;
  request.alignment = ControlAlignment::None;
  request.parent = this;
  return Form()->AddControl(request);
}

bool tvirtualpagescroll::Create(tformlink* form) {
  if (!tvirtualpage::Create(form)) return false;
  // The bar's change event drives ScrollChanged, which moves the content to the new position.
  scrollBar_ = MakePart("scrollbar");
  if (tscrolllink* scroller = Scroller()) scroller->SetVertical(true);
  if (scrollBar_) scrollBar_->Events().OnChange = [this](tvirtualcontrol*) { ScrollChanged(); };
  inner_ = MakePart("page");
  if (inner_) {
    inner_->SetBorderWidth(0);
    inner_->Placement().stretchLast = false;
    // The inner page is not realigned when its origin moves. ScrollChanged and Realign call
    // Realign themselves after setting it.
    inner_->Placement().realignOnOrigin = false;
  }
  bottomBar_ = MakePart("page");
  if (bottomBar_) bottomBar_->SetBorderWidth(0);
  return true;
}

// Each part is reported only while it is still a child of this page, so a freed or moved part
// reads as nullptr.
tvirtualcontrol* tvirtualpagescroll::ScrollBar() const { return HasChild(scrollBar_) ? scrollBar_ : nullptr; }
tvirtualcontrol* tvirtualpagescroll::InnerPage() const { return HasChild(inner_) ? inner_ : nullptr; }
tvirtualcontrol* tvirtualpagescroll::BottomBar() const { return HasChild(bottomBar_) ? bottomBar_ : nullptr; }

tscrolllink* tvirtualpagescroll::Scroller() const { return dynamic_cast<tscrolllink*>(ScrollBar()); }

tvirtualcontrol* tvirtualpagescroll::ContentPage() {
  tvirtualcontrol* inner = InnerPage();
  // Without an inner page, content goes onto the page itself.
  return inner ? inner : this;
}

tvirtualcontrol* tvirtualpagescroll::AddChild(ControlRequest request) {
  tvirtualcontrol* inner = InnerPage();
  // Unlike ContentPage, adding fails with nullptr when the inner page is missing.
  if (!inner || !Form()) return nullptr;
  request.parent = inner;
  return Form()->AddControl(request);
}

void tvirtualpagescroll::AddSystemButtons() {
  tvirtualcontrol* bar = BottomBar();
  if (!bar || !Form()) return;
  bar->SetHeightMode(HeightMode::FitChildren);
  // Added right aligned in this order. The bar's height follows the buttons.
  for (const char* kind : {"sb-apply", "sb-defaults", "sb-defaultappearance"}) {
    ControlRequest request;
    request.kind = kind;
    request.alignment = ControlAlignment::Right;
    request.parent = bar;
    Form()->AddControl(request);
  }
}

void tvirtualpagescroll::PaintContent(platform::Canvas& canvas) { canvas.FillRect(GetClientRect()); }

bool tvirtualpagescroll::CanRealign() const {
  // busy_ blocks re-entry while Realign moves its own parts. All three parts except the scroll bar
  // are required.
  return !busy_ && tvirtualpage::CanRealign() && InnerPage() && BottomBar();
}

void tvirtualpagescroll::Realign() {
  if (!CanRealign()) return;
  busy_ = true;
  tvirtualcontrol* inner = InnerPage();
  tvirtualcontrol* bar = BottomBar();
  tvirtualcontrol* scrollBar = ScrollBar();
  tscrolllink* scroller = Scroller();
  const int32_t w = ClientWidth();
  const int32_t h = ClientHeight();
  const int32_t size = ControlPageScrollBarSize();
  // A hidden or empty bottom bar takes no height.
  const int32_t b = bar->Visible() && bar->Children().Count() > 0 ? bar->PreferredHeightAt(w) : 0;
  const int32_t position = scroller ? scroller->ScrollPosition() : 0;
  if (scrollBar) scrollBar->SetBoundsNoRepaint(w - size, 0, size, h - b);
  bar->UpdateBounds(0, h - b, w, b, true);
  // The content width ends where the scroll bar starts, or where it would start when there is
  // none.
  inner->SetBoundsNoRepaint(0, 0, scrollBar ? scrollBar->Left() : w - size, h - b);

  const tvirtualcontrol* last = inner->BottomChild();
  // Top is measured with the current origin applied, so subtracting the origin gives the
  // unscrolled height. With origin -100, last top 400 and height 50, the content is 550; with an
  // inner height of 300, the maximum is 250.
  const int32_t content = last ? last->Top() + last->Height() - inner->OriginY() : 0;
  const int32_t maximum = std::max(content - inner->Height(), 0);
  // A position beyond the new maximum, for example after the page grew taller, is pulled back to
  // it.
  const int32_t clamped = std::clamp(position, 0, maximum);
  maximum_ = maximum;
  if (scroller) scroller->SetScrollRange(0, maximum, clamped);
  inner->SetOriginY(-clamped);
  inner->Realign();
  if (scroller) {
    // The page step is 90% of the client height rounded half to even, at least 16: a height of 400
    // gives 360, and a height of 10 gives 16.
    const int32_t large = std::max(static_cast<int32_t>(RoundHalfEven(h * 0.9L)), 4 * kSmallStep);
    scroller->SetScrollSteps(kSmallStep, large, 4 * kSmallStep);
  }
  busy_ = false;
}

void tvirtualpagescroll::StorageEvent(uint8_t code) {
  if (code != StorageEventAppearance) return;
  tvirtualcontrol* scrollBar = ScrollBar();
  // Only a change of the configured scrollbar size triggers the relayout.
  if (!scrollBar || scrollBar->Width() == ControlPageScrollBarSize()) return;
  Realign();
  // The bar and the content moved: what showed at the old places must not stay on screen.
  if (Form()) Form()->RecomputeRects(this, true, false);
}

void tvirtualpagescroll::MouseWheel() {
  tvirtualpage::MouseWheel();
  // The wheel reaches the bar only when there is something to scroll.
  if (tvirtualcontrol* bar = ScrollBar(); bar && maximum_ > 0) bar->MouseWheel();
}

bool tvirtualpagescroll::ScrollByPageKey(platform::Key key) {
  tscrolllink* scroller = Scroller();
  // Returns false when nothing scrolls, so the caller can handle the key elsewhere.
  if (!scroller || maximum_ <= 0) return false;
  scroller->ScrollByKey(key);
  return true;
}

bool tvirtualpagescroll::BringIntoView(const platform::Rect& r) {
  tvirtualcontrol* inner = InnerPage();
  tscrolllink* scroller = Scroller();
  if (!inner || !scroller || maximum_ <= 0) return false;
  const platform::Rect view = inner->FormRect();
  int32_t shift = 0;
  if (r.bottom > view.bottom) shift = r.bottom - view.bottom;
  // If the rectangle is taller than the view, aligning its top wins. With a view of 100..400 and r
  // of 380..450, the shift is 50.
  if (r.top - shift < view.top) shift = r.top - view.top;
  const int32_t position = scroller->ScrollPosition();
  int32_t wanted = std::clamp(position + shift, 0, maximum_);
  // Scrolled up to a control that fits the view together with everything above it (the
  // page's heading and the label of its first group), the page shows its top.
  if (shift < 0 && r.bottom - (view.top - position) <= view.Height()) wanted = 0;
  // Returns false when no scroll is needed; otherwise it scrolls and returns true.
  if (wanted == position) return false;
  scroller->SetScrollRange(0, maximum_, wanted);
  if (tvirtualcontrol* bar = ScrollBar()) bar->Invalidate();
  ScrollChanged();
  return true;
}

void tvirtualpagescroll::ScrollChanged() {
  tvirtualcontrol* inner = InnerPage();
  tscrolllink* scroller = Scroller();
  if (!inner || !scroller) return;
  // The origin is the negative of the position, so scrolling down moves the content up.
  inner->SetOriginY(-scroller->ScrollPosition());
  inner->Realign();
  if (Form()) Form()->RecomputeRects(inner, true, false);
  if (const ControlEvent& onScroll = inner->Events().OnScroll) onScroll(inner);
}
