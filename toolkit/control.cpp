// The control's life in its tree, its state tests and its default painting.
#include "toolkit/control.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "foundation/general.h"
#include "foundation/storage.h"
#include "toolkit/accelchar.h"
#include "toolkit/controlscheme.h"
#include "toolkit/hooks.h"
#include "toolkit/textpaint.h"

namespace {

// liveControls rises with each construction and falls with each destruction, destroyedControls
// only rises, and lastControlId is the id last handed out, so the first control made gets id 1.
int32_t liveControls = 0;
int32_t destroyedControls = 0;
int32_t lastControlId = 0;

}  // namespace

int32_t tvirtualcontrol::LiveControls() { return liveControls; }
int32_t tvirtualcontrol::DestroyedControls() { return destroyedControls; }

tvirtualcontrol::tvirtualcontrol() {
  tgeneral::AddSafe(liveControls, 1);
  tgeneral::AddSafe(lastControlId, 1);
  id_ = lastControlId;
}

// Detach runs first, so the listener, timer and window references are gone before the children are
// freed. The alive flag is cleared only after that, so any holder of AliveFlag sees false once the
// object is really going.
tvirtualcontrol::~tvirtualcontrol() {
  Detach();
  FreeChildren();
  *alive_ = false;
  if (form_) form_->Delist(this);
  tgeneral::AddSafe(liveControls, -1);
  tgeneral::AddSafe(destroyedControls, 1);
}

std::string tvirtualcontrol::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd string, which std::free releases (a null result is fine to
  // free). On any nonzero status the mangled name is returned instead.
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return name;
}

bool tvirtualcontrol::Create(tformlink* form) {
  if (!form) {
    ToolkitHooksSlots().ShowInformation("Error: unspecified gui\r\nID: " + std::to_string(id_));
    return false;
  }
  // A second Create on a control that already has a form returns true without enlisting again or
  // adding a second listener.
  if (form_) return true;
  form_ = form;
  form->Enlist(this);
  // The double-click clock starts from creation, so the first real click is compared against this
  // moment.
  lastClickTime_ = TickTime();
  // The store exists from the start-up on; a control does not bring it into being.
  if (tvirtualstorage* store = StorageSlot.Get()) {
    // The callback captures this. The destructor's Detach removes the listener, so it is never
    // called on a freed control. It reads the store's current EventCode on each call.
    listener_ = store->AddListener([this](void*) {
      if (tvirtualstorage* s = StorageSlot.Get()) StorageEvent(s->EventCode);
    });
  }
  return true;
}

void tvirtualcontrol::Detach() {
  // Detach may run more than once (explicitly, then from the destructor). Only the first call does
  // anything.
  if (detached_) return;
  detached_ = true;
  if (listener_ >= 0) {
    if (tvirtualstorage* store = StorageSlot.Get()) store->RemoveListener(listener_);
    listener_ = -1;
  }
  // Held and hidden, the control fails CanFocus and CanHover before the window drops its focus and
  // hover references below.
  held_ = true;
  SetVisible(false);
  SetParent(nullptr);
  if (form_) {
    form_->ForgetControl(this);
    form_->DropInvalidFocus();
  }
  if (timer_ != 0) {
    if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
    timer_ = 0;
  }
  countdownScheduler_.reset();
}

void tvirtualcontrol::FreeChildren() {
  if (children_.Count() == 0) return;
  // When this control is the window's root page, its title bar is kept back and freed after every
  // other child.
  tvirtualcontrol* title = form_ && form_->RootPage() == this ? form_->TitleBar() : nullptr;
  const bool wasFreeing = freeingChildren_;
  freeingChildren_ = true;
  // Each child leaves the list before it is freed, so the list never holds a freed control.
  for (int i = children_.Count() - 1; i >= 0; i = std::min(i - 1, children_.Count() - 1)) {
    tvirtualcontrol* child = children_.Item(i);
    if (!child || child == title) continue;
    children_.Remove(child);
    delete child;
  }
  // The title bar is deleted only if it is still in the list; Remove returning false leaves it
  // alone.
  if (title && children_.Remove(title)) delete title;
  children_.Clear();
  // The previous value is restored rather than false, so nested freeing keeps IsUpdating true, and
  // painting off, until the outermost call ends.
  freeingChildren_ = wasFreeing;
}

void tvirtualcontrol::ClearChildrenExcept(const tvirtualcontrol* keep) {
  const bool wasFreeing = freeingChildren_;
  freeingChildren_ = true;
  children_.ClearExcept(keep);
  freeingChildren_ = wasFreeing;
  RequestLayout(true);
}

void tvirtualcontrol::SetParent(tvirtualcontrol* parent) {
  // Passing the current parent, including nullptr for a control without one, changes nothing and
  // requests no layout.
  if (parent == this || parent == parent_) return;
  // A control cannot sit inside its own subtree.
  for (const tvirtualcontrol* p = parent; p; p = p->parent_) {
    if (p == this) return;
  }
  tvirtualcontrol* old = parent_;
  if (old) {
    old->children_.Remove(this);
    // The last placement's result must not outlive the child it names.
    if (old->bottomChild_ == this) old->bottomChild_ = nullptr;
  }
  // If the new parent's list refuses the control, it ends up with no parent at all. It has already
  // left the old one.
  parent_ = parent && parent->children_.Add(this, true) >= 0 ? parent : nullptr;
  if (old) old->RequestLayout(true);
  if (parent_) parent_->RequestLayout(true);
}

void tvirtualcontrol::Attach(tvirtualcontrol* parent, ControlAlignment alignment) {
  SetParent(parent);
  placement_.alignment = alignment;
  // Enabled and no longer held before SetVisible(true), so the focus check and CameIntoView inside
  // it see a control that can take input.
  SetEnabled(true);
  held_ = false;
  SetVisible(true);
}

void tvirtualcontrol::AttachAsRow(tvirtualcontrol* parent) { Attach(parent, ControlAlignment::Row); }

tvirtualcontrol* tvirtualcontrol::AddChild(ControlRequest request) {
  if (!form_) return nullptr;
  request.parent = this;
  return form_->AddControl(request);
}

namespace {

tvirtualcontrol* AddLink(tvirtualcontrol& owner, ControlAlignment side, const std::string& caption,
                         const std::string& glyph, ControlEvent onClick, const std::string& hint) {
  tvirtualcontrol* link = ToolkitHooksSlots().MakeLink(owner.Form(), glyph);
  if (!link) return nullptr;
  link->SetStandardColors(owner.UsesStandardColors());
  link->SetParent(&owner);
  link->Placement().alignment = side;
  // A link with a caption keeps a gap of 2 after it; a glyph-only link keeps none.
  link->Placement().afterGap = caption.empty() ? 0 : 2;
  link->SetCaption(caption);
  link->Events().OnClick = std::move(onClick);
  // The parent is set before the link becomes visible, so repaintParent repaints the owner.
  link->SetVisible(true);
  link->SetEnabled(true);
  link->SetHeld(false);
  link->Behaviour().helpLine2 = hint;
  return link;
}

}  // namespace

tvirtualcontrol* tvirtualcontrol::AddLinkRight(const std::string& caption, const std::string& glyph,
                                               ControlEvent onClick, const std::string& hint) {
  return AddLink(*this, ControlAlignment::Right, caption, glyph, std::move(onClick), hint);
}

tvirtualcontrol* tvirtualcontrol::AddLinkLeft(const std::string& caption, const std::string& glyph,
                                              ControlEvent onClick, const std::string& hint) {
  return AddLink(*this, ControlAlignment::Left, caption, glyph, std::move(onClick), hint);
}

// ---- State ------------------------------------------------------------------------------

void tvirtualcontrol::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  // The hot letter is recomputed on every caption change; an unchanged caption skips this and the
  // repaint.
  hotLetter_ = AccelChar(caption_);
  Invalidate();
}

void tvirtualcontrol::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (form_) form_->DropInvalidFocus();
  // CameIntoView is sent only when every ancestor up to the root page is visible too.
  if (visible && IsShowing()) TellCameIntoView();
  if (behaviour_.repaintParent && parent_) parent_->Repaint(true);
}

// Only the part of the subtree that shows now: a hidden child hears it once it is shown itself.
void tvirtualcontrol::TellCameIntoView() {
  CameIntoView();
  for (int i = 0; i < children_.Count(); ++i) {
    tvirtualcontrol* child = children_.Item(i);
    // Parents hear CameIntoView before their children. The child != this guard stops a self-listed
    // entry from recursing forever.
    if (child && child != this && child->visible_) child->TellCameIntoView();
  }
}

void tvirtualcontrol::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (form_) form_->DropInvalidFocus();
  Repaint(true);
}

void tvirtualcontrol::SetBorderWidth(int32_t n) {
  // Example: 15 becomes 10 and -3 becomes 0. The clamped value is compared, so a clamp that lands
  // on the current border recomputes nothing.
  n = std::clamp(n, 0, kMaxBorder);
  if (n == border_) return;
  border_ = n;
  if (form_) form_->RecomputeRects(this, true, false);
}

void tvirtualcontrol::SetInteractionFlags(uint8_t flags) {
  if (flags == interaction_) return;
  interaction_ = flags;
  Invalidate();
}

void tvirtualcontrol::SetStandardColors(bool standard) {
  if (standard == standardColours_) return;
  standardColours_ = standard;
  Repaint(true);
}

void tvirtualcontrol::FinishUpdate(bool repaint) {
  const int32_t was = updateCount_;
  if (updateCount_ > 0) --updateCount_;
  // Only the call that takes the count from 1 to 0 repaints. After two BeginUpdate calls, the
  // first FinishUpdate only decrements; a call at 0 does nothing.
  if (was == 1 && repaint) Invalidate();
}

bool tvirtualcontrol::IsEnabled() const {
  for (const tvirtualcontrol* c = this; c; c = c->parent_) {
    // A disabled ancestor disables the whole subtree under it.
    if (!c->enabled_) return false;
  }
  return true;
}

bool tvirtualcontrol::IsShowing() const {
  const tvirtualcontrol* root = RootPage();
  if (!root) return false;
  for (const tvirtualcontrol* c = this; c; c = c->parent_) {
    // The walk must reach the window's root page through visible controls; a tree outside the root
    // page is never showing.
    if (c == root) return c->visible_;
    if (!c->visible_) return false;
  }
  return false;
}

bool tvirtualcontrol::CanFocus() const {
  // held_ starts true and is cleared by Attach, so a control fresh from NewControl cannot take the
  // focus.
  return !detached_ && (interaction_ & kFocusBit) && visible_ && IsEnabled() && !held_ && OffersInput();
}

bool tvirtualcontrol::CanHover() const {
  return !detached_ && (interaction_ & kHoverBit) && visible_ && IsEnabled() && !held_;
}

bool tvirtualcontrol::IsFocused() const {
  if (form_ && CanFocus() && form_->FocusControl() == this) return true;
  // The check climbs as far as controls keep inheritState, so a chain of inheriting controls shows
  // the focus of the first one above that has it.
  return behaviour_.inheritState && parent_ && parent_->IsFocused();
}

bool tvirtualcontrol::IsHovered() const {
  if (form_ && CanHover() && form_->HoverControl() == this) return true;
  return behaviour_.inheritState && parent_ && parent_->IsHovered();
}

bool tvirtualcontrol::IsPressed() const {
  return form_ && form_->Input().held && IsFocused() && (behaviour_.pressAnywhere || PointerInside());
}

bool tvirtualcontrol::IsRounded() const {
  // roundedMode 1 is always rounded, 0 follows the scheme option, and any other value is never
  // rounded.
  return look_.roundedMode == 1 || (look_.roundedMode == 0 && ControlRoundedOption());
}

bool tvirtualcontrol::IsUpdating() const {
  for (const tvirtualcontrol* c = this; c; c = c->parent_) {
    if (c->updateCount_ != 0 || c->freeingChildren_) return true;
  }
  return false;
}

platform::Point tvirtualcontrol::PointerClient() const {
  if (!form_) return {};
  const platform::Point p = form_->Input().pointer;
  // Example: pointer (50,40), formRect_ at left 30 and top 20, border 1 gives client point
  // (19,19).
  return {p.x - formRect_.left - border_, p.y - formRect_.top - border_};
}

platform::Point tvirtualcontrol::PressClient() const {
  if (!form_) return {};
  const platform::Point p = form_->Input().press;
  return {p.x - formRect_.left - border_, p.y - formRect_.top - border_};
}

bool tvirtualcontrol::PointerInside() const {
  const platform::Point p = PointerClient();
  // The client area is half-open: x = ClientWidth() lies outside.
  return p.x >= 0 && p.x < ClientWidth() && p.y >= 0 && p.y < ClientHeight();
}

platform::Point tvirtualcontrol::ScreenPosition() const {
  const platform::Point o = form_ ? form_->ScreenOrigin() : platform::Point{};
  return {o.x + formRect_.left, o.y + formRect_.top};
}

// The result clamps at zero: width 1 with border 1 gives 0, not -1.
int32_t tvirtualcontrol::ClientWidth() const { return std::max(width_ - 2 * border_, 0); }
int32_t tvirtualcontrol::ClientHeight() const { return std::max(height_ - 2 * border_, 0); }

// ---- Painting ---------------------------------------------------------------------------

bool tvirtualcontrol::CanPaint() const {
  if (!form_ || detached_) return false;
  // While the store reports a pending event, no control paints.
  if (tvirtualstorage* store = StorageSlot.Get(); store && store->EventCode != StorageEventNone)
    return false;
  return !IsUpdating() && form_->PaintingEnabled() && IsShowing();
}

void tvirtualcontrol::Repaint(bool withChildren) {
  if (CanPaint()) form_->PaintControl(this, withChildren);
}

void tvirtualcontrol::SetPaintRects(const platform::Rect& form, const platform::Rect& visible) {
  formRect_ = form;
  visibleRect_ = visible;
  // unclipped_ is true only when no part of the control is cut off.
  unclipped_ = visible == form;
}

void tvirtualcontrol::PaintBackground(platform::Canvas& canvas) {
  if (events_.backgroundPainter) {
    events_.backgroundPainter(this, canvas);
    return;
  }
  // The window clips this call to the border ring.
  canvas.brush.colour = canvas.pen.colour;
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.FillRect(GetRect());
}

void tvirtualcontrol::PaintContent(platform::Canvas& canvas) {
  if (events_.contentPainter) {
    events_.contentPainter(this, canvas);
    return;
  }
  // The client area is filled with the canvas's current brush. The clear brush that follows draws
  // the caption, countdown included, without a text background.
  canvas.FillRect(GetClientRect());
  canvas.brush.style = platform::BrushStyle::Clear;
  const std::string caption = DisplayCaption();
  if (!caption.empty()) DrawCaptionTabbed(*this, canvas, caption, 2);
}

tvirtualcontrol::GlyphFilterKind tvirtualcontrol::GlyphFilter() const {
  // Grey takes precedence: a disabled control that is hovered or focused still gets the grey
  // filter.
  if (!IsEnabled()) return GlyphFilterKind::Grey;
  if (IsHovered() || IsFocused()) return GlyphFilterKind::Lighten;
  return GlyphFilterKind::None;
}

bool tvirtualcontrol::HideGlyph() const { return look_.hideGlyph && ControlCompactOption(); }
