// The light windows' routing table and their window procedure.
#include "toolkit/litewindow.h"

#include "foundation/screen.h"

using namespace litemessage;

void tmsglist::Create() {
  trootobject::Create();
  Clear();
}

// A window already in the table keeps its index and gets the new callback and object; a new one is
// appended; a full table of 1000 returns kCapacity, which is no valid index.
int tmsglist::Register(platform::TargetId window, LiteCallback callback, void* object) {
  int i = IndexOf(window);
  if (i < 0) {
    if (count_ >= kCapacity) return kCapacity;
    i = count_++;
  }
  entries_[size_t(i)] = {window, std::move(callback), object};
  return i;
}

int tmsglist::IndexOf(platform::TargetId window) const {
  // A linear search over the used entries only; -1 when the window is absent.
  for (int i = 0; i < count_; ++i)
    if (entries_[size_t(i)].window == window) return i;
  return -1;
}

void tmsglist::Clear() {
  // Resetting each used entry releases the callbacks it holds.
  for (int i = 0; i < count_; ++i) entries_[size_t(i)] = {};
  count_ = 0;
}

// The answer is the callback's result, so a handler decides what the message loop sees.
intptr_t tmsglist::Dispatch(platform::TargetId window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  const int i = IndexOf(window);
  if (i < 0 || !entries_[size_t(i)].callback) return 0;  // the default handling answers 0
  // A copy: the callback may register windows and overwrite its own entry.
  Entry e = entries_[size_t(i)];
  return e.callback(e.object, window, message, wparam, lparam);
}

int RegisterLiteWindow(platform::TargetId window, LiteCallback callback, void* object) {
  tmsglist* list = GetMsgList();
  // Without a list the result is kCapacity, as for a full table.
  return list ? list->Register(window, std::move(callback), object) : tmsglist::kCapacity;
}

intptr_t LiteWindowProc(platform::TargetId window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  tmsglist* list = GetMsgList();
  return list ? list->Dispatch(window, message, wparam, lparam) : 0;
}

// ---- tliteform ----

tliteform::~tliteform() {
  // Capture is released whether this form marked it captured or the process-wide capture still
  // names it.
  if (captured_ || MouseCaptureWindow() == this) SetMouseCapture(nullptr);
  // The entry stays, but no longer names this object: a late message gets the default answer.
  if (tmsglist* list = MsgListSlot.Get(); list && Id() != 0 && list->IndexOf(Id()) >= 0)
    list->Register(Id(), nullptr, nullptr);
}

void tliteform::Create(int32_t style, int32_t exStyle, platform::TargetId parent) {
  constexpr int32_t kPopup = int32_t(0x80000000u), kSysMenu = 0x00080000, kMinimizeBox = 0x00020000;
  // A style or extended style of -1 selects the defaults.
  style_ = style == -1 ? (kPopup | kSysMenu | kMinimizeBox) : style;
  exStyle_ = exStyle == -1 ? 0 : exStyle;
  parent_ = parent;
  handle_ = Id();
  // The first bounds are set before registration; the final ones take the middle quarter of the
  // screen, so a 1920 by 1080 screen gives left 480, top 270, width 960, height 540.
  SetBounds(0, 0, 100, 100);
  RegisterLiteWindow(
      handle_,
      [](void* object, platform::TargetId, uint32_t m, uintptr_t w, intptr_t l) {
        // The registered object is this form, so the shared procedure casts it back and calls its
        // own WindowProc.
        return static_cast<tliteform*>(object)->WindowProc(m, w, l);
      },
      this);
  const int sw = ScreenWidth(), sh = ScreenHeight();
  SetBounds(sw / 4, sh / 4, sw / 2, sh / 2);
}

void tliteform::Destroy() {
  // The handle goes first, so nothing reaches the object any more; the list entry stays.
  handle_ = 0;
  // Releases the mouse capture only if this form holds it.
  SetCapture(false);
}

void tliteform::SetCapture(bool capture) {
  const bool holds = MouseCaptureWindow() == this;
  // Repeated calls with the same wish do nothing.
  if (capture == holds) return;
  SetMouseCapture(capture ? this : nullptr);
}

intptr_t tliteform::HandleMessage(const platform::Message& m) {
  if (handle_ == 0) return 0;  // destroyed
  // Routing through the shared procedure means a message reaches whatever callback the table now
  // holds for this handle.
  return LiteWindowProc(handle_, m.message, m.wparam, m.lparam);
}

void tliteform::ReadPoint(intptr_t lparam) {
  // Both halves are signed: a captured pointer above or left of the window is negative.
  pointer_ = {int16_t(uint16_t(lparam)), int16_t(uint16_t(uint32_t(lparam) >> 16))};
}

intptr_t tliteform::WindowProc(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  try {
    if (OnMessage) {
      // OnMessage sees every message first; a non-zero answer ends the handling with that value.
      if (intptr_t r = OnMessage(this, handle_, message, wparam, lparam)) return r;
    }
    // WM_COMMAND is treated as WM_SYSCOMMAND, which the switch answers with 0 by default.
    if (message == WM_COMMAND) message = WM_SYSCOMMAND;
    switch (message) {
      case WM_SIZE:
        if (OnResize) OnResize(*this);
        return 0;
      case WM_PAINT:
        // Painting() reports true only while OnPaint runs.
        painting_ = true;
        if (OnPaint) OnPaint(*this);
        painting_ = false;
        return 0;
      case platform::WM_CLOSE:
        // The window stays: closing is the owner's decision.
        if (OnClose) OnClose(*this);
        if (OnFinish) OnFinish(*this);
        return 0;
      case platform::WM_QUERYENDSESSION: {
        // The session may end unless OnQueryEndSession clears allow; 1 allows, 0 refuses.
        bool allow = true;
        if (OnQueryEndSession) OnQueryEndSession(*this, allow);
        return allow ? 1 : 0;
      }
      case platform::WM_ENDSESSION:
        if (OnEndSession) OnEndSession(*this);
        if (OnFinish) OnFinish(*this);
        return 0;
      case WM_SETCURSOR:
        return 0;  // the hidden window has no pointer to shape
      case WM_MOUSEMOVE:
        ReadPoint(lparam);
        if (OnMouseMove) OnMouseMove(*this, modifiers_, pointer_.x, pointer_.y);
        return 0;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        // While one button is pressed, the down messages of the others are dropped.
        if (captured_) return 0;  // one button at a time
        captured_ = true;
        SetCapture(true);
        ReadPoint(lparam);
        button_ = message == WM_LBUTTONDOWN ? ButtonLeft : message == WM_RBUTTONDOWN ? ButtonRight : ButtonMiddle;
        // The modifier state is taken from the low byte of wparam.
        modifiers_ = uint8_t(wparam);
        if (OnMouseDown) OnMouseDown(*this, button_, pointer_.x, pointer_.y, modifiers_);
        // press_ is updated after OnMouseDown, so that handler still reads the previous press
        // position.
        press_ = pointer_;
        return 0;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        // An up message without a preceding down is ignored; capture is released only after
        // OnMouseUp ran.
        if (!captured_) return 0;
        ReadPoint(lparam);
        modifiers_ = uint8_t(wparam);
        if (OnMouseUp) OnMouseUp(*this, button_, pointer_.x, pointer_.y, modifiers_);
        press_ = pointer_;
        SetCapture(false);
        captured_ = false;
        return 0;
      default:
        return 0;
    }
  } catch (...) {
    // Any exception from a handler is swallowed and answered with 0, so it never leaves the window
    // procedure.
    return 0;
  }
}
