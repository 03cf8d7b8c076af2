// The host window's life: construction with its root page and title row, the close protocol,
// bounds with the minimum size and the safe area, display states, modal and pop-up runs,
// the frame painter and the tooltip hand-over.
#include "toolkit/form.h"

#include <algorithm>

#include "foundation/general.h"
#include "foundation/program.h"
#include "foundation/programstate.h"
#include "imaging/ccs.h"
#include "platform/clock.h"
#include "platform/nothrow.h"
#include "platform/topmost.h"
#include "toolkit/appicon.h"
#include "toolkit/control.h"
#include "toolkit/controlscheme.h"
#include "toolkit/hooks.h"
#include "toolkit/page.h"
#include "toolkit/scheme.h"
#include "toolkit/tooltip.h"

namespace {

constexpr Fixed4 kPopupPoll = Fixed4::Ms(20);
// A managed window used as a pop-up gets this long to receive the focus it asked for before
// a missing activation counts as lost. On a busy machine the focus came later than 300 ms, and
// a dialog closed by itself as soon as it had opened.
constexpr Fixed4 kActivationGrace = Fixed4::Ms(2000);

// The forms whose modal or pop-up run is going, oldest first: input reaches only the newest
// modal form and what was opened after it.
std::vector<const tvirtualform*>& RunStack() {
  static std::vector<const tvirtualform*> stack;
  return stack;
}

// Modal runs of windows other than host windows now going.
int plainModalDepth = 0;

void PopRun(const tvirtualform* form) {
  auto& s = RunStack();
  s.erase(std::remove(s.begin(), s.end(), form), s.end());
}

// Every host window from its construction to its destruction, so that an untyped pointer
// from a lower layer is taken for a form only while that form exists.
std::vector<tvirtualform*>& LiveForms() {
  static std::vector<tvirtualform*> forms;
  return forms;
}

}  // namespace

tvirtualform::tvirtualform(tvirtualform* owner, platform::WindowKind kind, tvirtualform* parent) : owner_(owner) {
  LiveForms().push_back(this);
  const Fixed4 now = TickTime();
  lastActivity_ = now - Fixed4::Ms(60000);
  lastClamp_ = lastFit_ = pressTime_ = lastPaintCheck_ = now;
  if (platform::Display* display = platform::CurrentDisplay()) {
    window_ = display->CreateWindow(kind, this);
    if (window_) {
      canvas_ = std::make_unique<platform::Canvas>(window_->BackBuffer());
      window_->SetSkipTaskbar(owner != nullptr);
      if (!ApplicationIcon().empty()) window_->SetIcon(ApplicationIcon());
      if (owner && owner->Window()) window_->SetOwner(owner->Window());
      bounds_ = window_->Bounds();
    }
  }
  if (parent) SetParent(parent);
  root_ = NewControl<tvirtualpage>(this);
  if (root_) {
    root_->SetEnabled(true);
    root_->SetHeld(false);
    root_->SetBorderWidth(kRootBorder);
    root_->SetVisible(true);
    root_->Events().backgroundPainter = [this](tvirtualcontrol*, platform::Canvas& c) { PaintFrame(c); };
  }
  BuildTitleRow();
  // The height the title row takes once laid out, not the size it was made with.
  minHeight_ = (title_ ? title_->PreferredHeight() : 0) + 2 * kRootBorder;
  savedBounds_ = bounds_;
  SetCursorKind(1);
  SetCursorKind(0);
  if (parent_) Show(true);
  if (tmt* mt = GetMt())
    timer_ = mt->AddTimer(true, Fixed4::Ms(200), [this](void*) { HousekeepingTick(); });
}

tvirtualform::~tvirtualform() {
  CloseDown();
  delete root_;
  root_ = nullptr;
  canvas_.reset();
  window_.reset();
  std::erase(LiveForms(), this);
}

void tvirtualform::ApplicationIconChanged() {
  for (tvirtualform* f : LiveForms()) {
    if (f->closing_) continue;
    if (f->window_) f->window_->SetIcon(ApplicationIcon());
    if (f->title_) f->title_->Invalidate();
  }
}

tvirtualform* tvirtualform::FromObject(const void* object) {
  if (!object) return nullptr;
  for (tvirtualform* f : LiveForms())
    if (f == object) return f;
  return nullptr;
}

tvirtualform* tvirtualform::ActiveForm() {
  for (tvirtualform* f : LiveForms())
    if (f->Active() && !f->Closing()) return f;
  return nullptr;
}

void tvirtualform::RefreshHostWindows() {
  // A refresh may open or close a window; each one still alive is refreshed once.
  for (tvirtualform* f : std::vector<tvirtualform*>(LiveForms()))
    if (FromObject(f)) f->RefreshAll();
}

void tvirtualform::BuildTitleRow() {
  if (!root_) return;
  ControlRequest request;
  request.kind = "head";
  request.caption = "Vorantis";
  request.alignment = ControlAlignment::Row;
  request.parent = root_;
  title_ = AddControl(request);
  if (title_) return;
  // Until a title bar control serves "head", the caption sits in a plain row.
  title_ = NewControl<tvirtualcontrol>(this);
  if (!title_) return;
  title_->SetBorderWidth(0);
  title_->SetStandardColors(false);
  title_->SetCaption(request.caption);
  title_->Behaviour().tabStop = false;
  title_->Events().OnInput = [this](tvirtualcontrol*) {
    if (Input().phase == FormInput::Move) DragMove();
  };
  title_->Attach(root_, ControlAlignment::Row);
}

tvirtualcontrol* tvirtualform::RootPage() const { return root_; }

tvirtualcontrol* tvirtualform::AddControl(const ControlRequest& request) {
  if (closing_) return nullptr;
  return platform::NoThrow([&] { return ToolkitHooksSlots().CreateControl(this, request); },
                           static_cast<tvirtualcontrol*>(nullptr));
}

void tvirtualform::CloseDown() {
  if (closing_) return;
  closing_ = true;
  tformlink::SuspendLayout(true);
  if (ttooltip* tip = TooltipSlot.Get()) tip->Forget(window_.get());
  if (window_) window_->Show(false);
  // Off the parent's resizes, and the forms inside this one back onto the screen, hidden,
  // before this window goes.
  if (parent_) std::erase(parent_->embedded_, this);
  parent_ = nullptr;
  for (tvirtualform* child : std::vector<tvirtualform*>(embedded_)) {
    if (child->window_) child->window_->Show(false);
    child->SetParent(nullptr);
  }
  embedded_.clear();
  if (window_) window_->SetParent(nullptr);
  PopRun(this);
  if (timer_ != 0) {
    if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
    timer_ = 0;
  }
  owner_ = nullptr;
}

void tvirtualform::ClearControls() {
  if (closing_ || !root_) return;
  root_->ClearChildrenExcept(title_);
}

void tvirtualform::SetCaption(const std::string& text) {
  if (closing_) return;
  if (title_ && title_->GetCaption() != text) title_->SetCaption(text);
  if (window_) window_->SetTitle(text);
}

std::string tvirtualform::Caption() const { return title_ ? title_->GetCaption() : std::string(); }

void tvirtualform::SuspendLayout(bool suspend) {
  if (closing_) return;
  tformlink::SuspendLayout(suspend);
}

void tvirtualform::Show(bool visible) {
  if (closing_ || !window_) return;
  if (visible && !window_->Visible()) {
    window_->Show(true);
    RefreshAll();
    return;
  }
  window_->Show(visible);
}

bool tvirtualform::Visible() const { return window_ && window_->Visible() && !closing_; }

platform::Point tvirtualform::ScreenOrigin() const {
  platform::Point origin{bounds_.left, bounds_.top};
  if (parent_) {
    const platform::Point p = parent_->ScreenOrigin();
    origin.x += p.x;
    origin.y += p.y;
  }
  return origin;
}

void tvirtualform::SetParent(tvirtualform* parent) {
  if (parent == this || closing_) return;
  for (const tvirtualform* p = parent; p; p = p->parent_)
    if (p == this || p->closing_) return;  // never inside itself, nor in a window that goes
  if (parent_) std::erase(parent_->embedded_, this);
  parent_ = parent;
  if (parent_) parent_->embedded_.push_back(this);
  if (window_) window_->SetParent(parent_ ? parent_->window_.get() : nullptr);
}

platform::Rect tvirtualform::ParentArea() const {
  return parent_ ? platform::Rect{0, 0, parent_->ClientWidth(), parent_->ClientHeight()} : platform::Rect{};
}

void tvirtualform::ParentResized() {
  if (closing_) return;
  KeepMaximisedOnWorkArea();
  RefreshAll();
}

void tvirtualform::ControlGone(const tvirtualcontrol* control) {
  if (control == title_) title_ = nullptr;
}

void tvirtualform::SetFocusControl(tvirtualcontrol* control) {
  if (closing_) return;
  if (control && !control->CanFocus()) control = nullptr;
  tvirtualcontrol* old = FocusControl();
  if (control == old) return;
  tformlink::SetFocusControl(control);
  RepaintWithInherit(old);
  RepaintWithInherit(control);
}

void tvirtualform::SetHoverControl(tvirtualcontrol* control) {
  if (closing_) return;
  tformlink::SetHoverControl(control);
}

void tvirtualform::RepaintWithInherit(tvirtualcontrol* control) {
  if (control) control->Repaint(control->Behaviour().inheritState);
}

// ---- The window procedure --------------------------------------------------------------

intptr_t tvirtualform::HandleMessage(const platform::Message& message) {
  try {
    switch (message.message) {
      case platform::WM_CLOSE:
        if (AppState == AppRunning && BeginClose()) RequestProgramClose();
        return 0;
      case platform::WM_QUERYENDSESSION: {
        const bool agreed = BeginClose();
        if (message.wparam != 0) RequestProgramClose();
        return agreed ? 1 : 0;
      }
      case platform::WM_ENDSESSION:
        if (message.wparam != 0) RequestProgramClose();
        return 0;
      case kGiveDeferredPress:
        GiveDeferredPress();
        return 0;
      default:
        return 0;
    }
  } catch (...) {
    return 0;
  }
}

void tvirtualform::OnCloseRequest() {
  if (closing_) return;
  // The window manager's close of a dialog or a pop-up ends that run as Cancel; only the
  // close of a window that runs nothing asks the program to close.
  if (RunningModalOrPopup()) {
    CloseModal(ModalCancel);
    return;
  }
  HandleMessage({platform::WM_CLOSE, 0, 0});
}

void tvirtualform::OnActivate(bool active) {
  const bool changed = active != active_;
  active_ = active;
  if (changed && !closing_ && OnActivateChanged) {
    try {
      OnActivateChanged(nullptr);
    } catch (...) {
    }
  }
}

void tvirtualform::OnMinimised(bool minimised) {
  UpdatePaintEnabled();
  if (closing_ || !OnMinimisedChanged) return;
  auto handler = OnMinimisedChanged;
  platform::NoThrow([&] { handler(minimised); });
}

void tvirtualform::OnPopupDismissed() { popupDismissed_ = true; }

void tvirtualform::OnBoundsChanged(const platform::Rect& screenBounds) {
  if (closing_) return;
  platform::Rect kept = screenBounds;
  // The window manager may size the window below its minimum; it gets the minimum back as if
  // its bottom-right corner had been dragged.
  if (EnforceMinimumSize(8, kept)) {
    bounds_ = screenBounds;
    ApplyBounds(kept);
    return;
  }
  // Another client (or the server, with no window manager between) grew the window past the
  // screen: it comes back onto it, no larger than the screen, as the program's own sizes do.
  if (platform::Display* display = platform::CurrentDisplay();
      display && !parent_ && (kept.Width() > bounds_.Width() || kept.Height() > bounds_.Height())) {
    const platform::Size screen = display->ScreenSize();
    kept.right = kept.left + std::min(kept.Width(), std::max(screen.width, minWidth_));
    kept.bottom = kept.top + std::min(kept.Height(), std::max(screen.height, minHeight_));
    if (KeepGrowthOnScreen(kept) || !(kept == screenBounds)) {
      bounds_ = screenBounds;
      const bool sameSize = kept.Width() == screenBounds.Width() && kept.Height() == screenBounds.Height();
      ApplyBounds(kept);
      if (sameSize) Resized();  // grown all the same
      return;
    }
  }
  const bool resized = screenBounds.Width() != bounds_.Width() || screenBounds.Height() != bounds_.Height();
  bounds_ = screenBounds;
  if (resized) Resized();
}

// ---- Bounds ----------------------------------------------------------------------------

bool tvirtualform::ClampBounds(int32_t& left, int32_t& top, int32_t& width, int32_t& height) const {
  platform::Display* display = platform::CurrentDisplay();
  const platform::Size screen = display ? display->ScreenSize() : platform::Size{1 << 16, 1 << 16};
  width = std::clamp(width, minWidth_, std::max(screen.width, minWidth_));
  height = std::clamp(height, minHeight_, std::max(screen.height, minHeight_));
  if (!Appearance().safeArea || !flags_.keepOnScreen) return false;
  const platform::Rect area = parent_ ? ParentArea()
                              : displayState_ == 2 || !display ? platform::Rect{0, 0, screen.width, screen.height}
                                                               : display->WorkArea();
  const int32_t m = safeMargin_;
  const int32_t oldLeft = left, oldTop = top;
  if (left + width < area.left + m) left = area.left - width + m;
  else if (area.right - m < left) left = area.right - m;
  const bool titleShows = title_ && title_->Visible();
  // The title row stays below the desktop's top panels, so the window can still be grabbed.
  if (top < area.top && titleShows) top = area.top;
  else if (top + height < area.top + m) top = area.top - height + m;
  else if (area.bottom - m < top) top = area.bottom - m;
  return left != oldLeft || top != oldTop;
}

bool tvirtualform::KeepGrowthOnScreen(platform::Rect& r) const {
  platform::Display* display = platform::CurrentDisplay();
  // A window not shown yet is placed by whoever shows it.
  if (!display || !flags_.keepOnScreen || parent_ || DisplayState() != 0 || !Visible()) return false;
  const platform::Rect area = display->WorkArea();
  const platform::Rect before = r;
  const int32_t w = r.Width(), h = r.Height();
  if (w > bounds_.Width() && r.right > area.right) r.left = std::min(r.left, std::max(area.right - w, area.left));
  if (h > bounds_.Height() && r.bottom > area.bottom) r.top = std::min(r.top, std::max(area.bottom - h, area.top));
  r.right = r.left + w;
  r.bottom = r.top + h;
  return !(r == before);
}

void tvirtualform::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (closing_) return;
  ClampBounds(left, top, width, height);
  platform::Rect r{left, top, left + width, top + height};
  KeepGrowthOnScreen(r);
  ApplyBounds(r);
}

void tvirtualform::ApplyBounds(const platform::Rect& r) {
  if (r == bounds_) return;
  const bool resized = r.Width() != bounds_.Width() || r.Height() != bounds_.Height();
  bounds_ = r;
  if (window_) window_->SetBounds(r);
  if (resized) Resized();
}

void tvirtualform::Resized() {
  if (closing_) return;
  RefreshAll();
  for (tvirtualform* child : std::vector<tvirtualform*>(embedded_)) child->ParentResized();
}

bool tvirtualform::EnforceMinimumSize(int edge, platform::Rect& r) const {
  if (closing_) return false;
  const platform::Rect before = r;
  const bool left = edge == 1 || edge == 4 || edge == 7;
  const bool right = edge == 2 || edge == 5 || edge == 8;
  const bool topEdge = edge == 3 || edge == 4 || edge == 5;
  const bool bottom = edge == 6 || edge == 7 || edge == 8;
  if (left && r.right - r.left < minWidth_) r.left = r.right - minWidth_;
  if (right && r.right - r.left < minWidth_) r.right = r.left + minWidth_;
  if (topEdge && r.bottom - r.top < minHeight_) r.top = r.bottom - minHeight_;
  if (bottom && r.bottom - r.top < minHeight_) r.bottom = r.top + minHeight_;
  return !(r == before);
}

void tvirtualform::CenterOnScreen() {
  if (closing_ || DisplayState() != 0) return;
  platform::Display* display = platform::CurrentDisplay();
  if (!display) return;
  const platform::Rect area = parent_ ? ParentArea() : display->WorkArea();
  const int32_t w = bounds_.Width(), h = bounds_.Height();
  const int32_t aw = std::max(area.Width(), 200), ah = std::max(area.Height(), 200);
  SetBounds(area.left + (aw - w) / 2, area.top + (ah - h) / 2, w, h);
}

void tvirtualform::GrowBy(int32_t dx, int32_t dy) {
  if (closing_ || DisplayState() != 0 || (dx == 0 && dy == 0)) return;
  SetBounds(bounds_.left, bounds_.top, bounds_.Width() + dx, bounds_.Height() + dy);
}

void tvirtualform::ResizeCentered(int32_t width, int32_t height) {
  if (closing_ || DisplayState() != 0) return;
  if (width != bounds_.Width() || height != bounds_.Height()) SetBounds(bounds_.left, bounds_.top, width, height);
  CenterOnScreen();
}

// ---- Display states --------------------------------------------------------------------

void tvirtualform::SetDisplayState(uint8_t state) {
  if (closing_ || state == DisplayState()) return;
  const uint8_t old = displayState_;
  displayState_ = state;
  if (title_) title_->Invalidate();
  if (state == 2) {
    savedBounds_ = bounds_;
    KeepMaximisedOnWorkArea();
  } else if (state == 1) {
    if (window_) window_->Minimise(true);
    displayState_ = old == 2 ? 2 : 0;
  } else if (state == 0) {
    if (window_ && window_->Minimised()) window_->Minimise(false);
    ApplyBounds(savedBounds_);
  }
  UpdatePaintEnabled();
}

uint8_t tvirtualform::DisplayState() const {
  if (window_ && window_->Minimised()) return 1;
  return displayState_;
}

void tvirtualform::KeepMaximisedOnWorkArea() {
  if (closing_ || displayState_ != 2) return;
  platform::Display* display = platform::CurrentDisplay();
  if (!display) return;
  // An embedded form fills its parent's window.
  const platform::Rect area = parent_ ? ParentArea() : display->WorkArea();
  if (!(area == bounds_)) ApplyBounds(area);
}

void tvirtualform::UpdatePaintEnabled() {
  bool minimised = window_ && window_->Minimised();
  if (tvirtualform* main = FoundationHooksSlots().MainForm(); main && main != this && main->Window())
    minimised = minimised || main->Window()->Minimised();
  paintingEnabled_ = !minimised;
}

// ---- Window shape and refresh ----------------------------------------------------------

void tvirtualform::ApplyWindowShape() {
  if (closing_ || !window_) return;
  if (tccs* ccs = GetCcs()) ccs->ShapeWindow(this, ControlRoundedOption(), false);
}

void tvirtualform::RefreshAll() {
  if (closing_) return;
  ApplyWindowShape();
  if (root_) root_->UpdateBounds(0, 0, ClientWidth(), ClientHeight(), true);
  RecomputeRects(root_, true, false);
}

// ---- Modal and pop-up runs -------------------------------------------------------------

void tvirtualform::HoldInputForPlainModal(bool hold) {
  plainModalDepth = std::max(plainModalDepth + (hold ? 1 : -1), 0);
}

bool tvirtualform::InputBlocked() const {
  if (plainModalDepth > 0) return true;
  const auto& s = RunStack();
  // The newest modal form and whatever opened after it take input; the rest wait.
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == this) return false;
    if (s[i]->modalRunning_) return true;
  }
  return false;
}

void tvirtualform::NoteUserActed() {
  for (tvirtualform* f = this; f && !f->closing_;) {
    f->UserActed();
    const bool popup = f->window_ && f->window_->Kind() == platform::WindowKind::Popup;
    f = popup ? f->owner_ : nullptr;
  }
}

void tvirtualform::TellOwnerChildOpen(bool open) {
  if (!owner_) return;
  owner_->childPopupOpen_ = open;
  if (!open && !restoreActivation_ && owner_->window_) owner_->window_->Activate();
}

int32_t tvirtualform::ShowModal() {
  if (closing_) return 0;
  if (modalRunning_) return ModalCancel;
  restoreActivation_ = false;
  modalRunning_ = true;
  accepted_ = false;
  modalResult_ = 0;
  // A close requested meanwhile ends the run; the shutdown, which may free the owner and
  // the forms around it, waits for the first tick after the run returned.
  const ShutdownHold hold;
  TellOwnerChildOpen(true);
  platform::NoThrow([] { ToolkitHooksSlots().ModalLevel(1); });
  if (window_ && Appearance().onTop) window_->SetStayOnTop(true);
  RunStack().push_back(this);
  Show(true);
  if (window_) window_->Activate();
  platform::NoThrow([&] {
    platform::MainLoop().RunUntil([&] { return modalResult_ != 0 || closing_ || AppState != AppRunning; });
  });
  PopRun(this);
  platform::NoThrow([] { ToolkitHooksSlots().ModalLevel(-1); });
  if (!closing_ && window_) window_->Show(false);
  TellOwnerChildOpen(false);
  modalRunning_ = false;
  return modalResult_;
}

bool tvirtualform::PopupStillActive() const {
  if (childPopupOpen_) return true;
  // A click outside or a broken grab ends the run even though the pop-up still holds the
  // focus it took when shown: nothing else would take it away again.
  if (popupDismissed_) return false;
  if (active_) return true;
  if (window_ && window_->Kind() == platform::WindowKind::Popup) return true;
  // A managed window gets its focus some time after it asked: it counts as active until
  // the grace has passed.
  return TickTime() - popupShownAt_ < kActivationGrace;
}

bool tvirtualform::ShowPopup() {
  if (closing_ || popupRunning_) return false;
  childPopupOpen_ = false;
  restoreActivation_ = false;
  accepted_ = false;
  modalResult_ = 0;
  popupDismissed_ = false;
  popupRunning_ = true;
  // One pump may dispatch a close and the tick after it; the hold keeps that tick from
  // freeing what the loop reads once it ends.
  const ShutdownHold hold;
  TellOwnerChildOpen(true);
  RunStack().push_back(this);
  // The program's other on-top windows step aside, or the pop-up could open under them.
  platform::NormaliseTopMosts(window_.get());
  if (window_) window_->SetStayOnTop(true);
  popupShownAt_ = TickTime();
  Show(true);
  platform::NoThrow([] { platform::Pump(); });
  if (window_) window_->Activate();
  platform::NoThrow([] { platform::Pump(); });
  const auto owned = [this] { return !owner_ || owner_->Visible(); };
  while (Visible() && PopupStillActive() && popupRunning_ && AppState == AppRunning && owned()) {
    platform::SleepMs(static_cast<uint32_t>(kPopupPoll.Trunc()));
    platform::NoThrow([] { platform::Pump(); });
  }
  PopRun(this);
  if (window_) window_->Show(false);
  TellOwnerChildOpen(false);
  owner_ = nullptr;  // a pop-up belongs to its owner for one run only
  popupRunning_ = false;
  childPopupOpen_ = false;
  platform::RestoreTopMosts();
  return accepted_;
}

void tvirtualform::CloseModal(int32_t code) {
  if (closing_) return;
  if (!modalRunning_ && !popupRunning_) return;
  restoreActivation_ = active_;
  modalResult_ = code;
  accepted_ = code == ModalOk || code == ModalYes;
  if (window_) window_->Show(false);
  if (popupRunning_) popupRunning_ = false;
}

void tvirtualform::CloseModalAndPump(int32_t code) {
  CloseModal(code);
  platform::NoThrow([] { platform::Pump(); });
}

// ---- Frame and tooltip -----------------------------------------------------------------

void tvirtualform::PaintFrame(platform::Canvas& canvas) const {
  if (!root_) return;
  const ColorSet& set = root_->Colors();
  platform::Colour base = Appearance().borders ? canvas.pen.colour : set.border;
  if (resizing_ || moving_) base = set.highlight;
  const int32_t rings = root_->BorderWidth();
  const platform::Rect whole = root_->GetRect();
  canvas.brush.style = platform::BrushStyle::Solid;
  for (int32_t i = 1; i <= rings; ++i) {
    canvas.brush.colour = tgeneral::ShiftColour(base, (i - 1) * 5);
    const platform::Rect r{whole.left + i - 1, whole.top + i - 1, whole.right - i + 1, whole.bottom - i + 1};
    if (i < rings) canvas.FrameRect(r);
    else canvas.FillRect(r);
  }
}

void tvirtualform::SetHintControl(tvirtualcontrol* control) {
  if (closing_ || control == TooltipControl()) return;
  SetTooltipControl(control);
  const bool shows = control && control->Visible();
  const std::string text = shows ? control->Behaviour().hint : std::string();
  const int32_t pause = shows ? control->Behaviour().hintPause : 3000;
  if (text == hint_) return;
  hint_ = text;
  showHint_ = !text.empty();
  hintPause_ = pause;
  if (ttooltip* tip = showHint_ ? GetTooltip() : TooltipSlot.Get()) tip->SetHint(window_.get(), hint_, hintPause_);
}
