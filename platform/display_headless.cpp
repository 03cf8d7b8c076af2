// The display in memory.
#include "platform/headless.h"

#include <algorithm>

#include "platform/text.h"
#include "platform/topmost.h"

namespace platform {

HeadlessDisplay::HeadlessDisplay(Size screen, Rect workArea)
    : screen_(screen), workArea_(workArea), background_(screen.width, screen.height, kBlack) {}

HeadlessDisplay::~HeadlessDisplay() {
  // Windows that outlive the display get a null display_, so their later calls and destructors
  // leave it alone. The display also uninstalls itself if it is current.
  for (HeadlessWindow* w : stack_) w->display_ = nullptr;
  if (CurrentDisplay() == this) SetCurrentDisplay(nullptr);
}

std::unique_ptr<Window> HeadlessDisplay::CreateWindow(WindowKind kind, WindowHandler* handler) {
  auto w = std::make_unique<HeadlessWindow>(*this, kind, handler);
  // stack_ runs from bottom to top, so a new window is topmost. It holds raw pointers; the caller
  // owns the window.
  stack_.push_back(w.get());
  return w;
}

// Every reference to a dying window goes: its placed children return to the screen, and the
// active, capture and under-pointer slots are cleared, so no later event reaches it.
void HeadlessDisplay::Forget(HeadlessWindow* w) {
  std::erase(stack_, w);
  for (HeadlessWindow* c : stack_)
    if (c->parent_ == w) c->parent_ = nullptr;
  if (active_ == w) active_ = nullptr;
  if (capture_ == w) capture_ = nullptr;
  if (under_ == w) under_ = nullptr;
}

// Windows placed inside w, at any depth, are moved after it in their old order so they stay above
// it. For example, [A, P, C, B] with C inside P: Raise(P) gives [A, C, B, P], then [A, B, P, C].
void HeadlessDisplay::Raise(HeadlessWindow* w) {
  std::erase(stack_, w);
  stack_.push_back(w);
  // The windows placed inside it stay above it, in their order.
  const auto inside = [w](const Window* c) {
    for (const Window* p = c->Parent(); p; p = p->Parent())
      if (p == w) return true;
    return false;
  };
  std::vector<HeadlessWindow*> children;
  for (HeadlessWindow* c : stack_)
    if (inside(c)) children.push_back(c);
  for (HeadlessWindow* c : children) {
    std::erase(stack_, c);
    stack_.push_back(c);
  }
}

void HeadlessDisplay::Activate(HeadlessWindow* w) {
  // Only a window of ours ends the foreign activation; Activate(nullptr) leaves it as it was.
  if (w) foreignActive_ = false;
  if (active_ == w) return;
  HeadlessWindow* old = active_;
  active_ = w;
  // The old window hears of the loss before the new one hears of its activation. Activating the
  // window already active notifies nobody.
  if (old) {
    old->active_ = false;
    if (old->Handler()) old->Handler()->OnActivate(false);
  }
  if (w) {
    w->active_ = true;
    if (w->Handler()) w->Handler()->OnActivate(true);
  }
}

Window* HeadlessDisplay::ActiveWindow() const { return active_; }

std::vector<Window*> HeadlessDisplay::Stack() const { return {stack_.begin(), stack_.end()}; }

// The search runs from top to bottom. It skips windows that are not showing, points outside the
// area clipped by every ancestor, points outside the window's shape (tested in window
// coordinates), and tooltips when inputOnly is set.
HeadlessWindow* HeadlessDisplay::WindowAt(Point p, bool inputOnly) const {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    HeadlessWindow* w = *it;
    if (!w->Showing()) continue;
    // A window placed in another shows only within it.
    Rect area = w->ScreenBounds();
    for (const Window* parent = w->Parent(); parent; parent = parent->Parent())
      area = area.Intersect(parent->ScreenBounds());
    if (!area.Contains(p.x, p.y)) continue;
    if (inputOnly && w->Kind() == WindowKind::Tooltip) continue;  // clicks fall through a tooltip
    const Rect b = w->ScreenBounds();
    if (w->Shape() && !w->Shape()->Contains(p.x - b.left, p.y - b.top)) continue;
    return w;
  }
  return nullptr;
}

// While a button is held, the window that took the press gets every pointer event, even outside
// its bounds.
HeadlessWindow* HeadlessDisplay::Target(Point p) const { return capture_ ? capture_ : WindowAt(p, true); }

uint8_t HeadlessDisplay::ButtonState() const { return buttons_; }

namespace {

// This gives the ShiftState bit that is kept in buttons_.
uint8_t ButtonBit(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return kLeftButton;
    case MouseButton::Middle: return kMiddleButton;
    case MouseButton::Right: return kRightButton;
  }
  return 0;
}

// Screen to window coordinates. Points outside the window give negative or out-of-range values.
Point ClientOf(const Window& w, Point screen) {
  const Rect b = w.ScreenBounds();
  return {screen.x - b.left, screen.y - b.top};
}

}  // namespace

void HeadlessDisplay::KeyDown(const KeyStroke& stroke) {
  // Keys reach only the active window; with none active they are dropped.
  if (active_ && active_->Handler()) DeliverKeyDown(*active_->Handler(), stroke);
}

void HeadlessDisplay::KeyUp(const KeyStroke& stroke) {
  if (active_ && active_->Handler()) DeliverKeyUp(*active_->Handler(), stroke);
}

void HeadlessDisplay::MouseMove(Point screen) {
  pointer_ = screen;
  // The window the pointer was over hears that it left, as the X server tells it; a held
  // button keeps the pointer with its window.
  if (HeadlessWindow* was = under_; was && !capture_ && was != WindowAt(screen, true) && was->Handler())
    was->Handler()->OnMouseLeave(ClientOf(*was, screen), buttons_);
  under_ = capture_ ? capture_ : WindowAt(screen, true);
  if (HeadlessWindow* w = Target(screen); w && w->Handler())
    w->Handler()->OnMouseMove(ClientOf(*w, screen), buttons_);
}

// The press is counted in the state it reports, so a left press reports kLeftButton.
void HeadlessDisplay::MouseDown(Point screen, MouseButton button) {
  pointer_ = screen;
  HeadlessWindow* w = Target(screen);
  // A press outside a shown pop-up dismisses it, as a click outside a grab does.
  // A dismissed pop-up may close others, so each one is looked up again before it is told.
  for (HeadlessWindow* p : std::vector<HeadlessWindow*>(stack_)) {
    const bool alive = std::find(stack_.begin(), stack_.end(), p) != stack_.end();
    if (alive && p != w && p->Kind() == WindowKind::Popup && p->Visible() && p->Handler())
      p->Handler()->OnPopupDismissed();
  }
  if (w && std::find(stack_.begin(), stack_.end(), w) == stack_.end()) w = nullptr;
  if (!w) return;
  // Only the first button of a press sequence captures the pointer and activates the window.
  // Pop-ups are not activated.
  if (!capture_) {
    capture_ = w;
    if (w->Kind() != WindowKind::Popup) Activate(w);
  }
  buttons_ |= ButtonBit(button);
  if (w->Handler()) w->Handler()->OnMouseDown(button, ClientOf(*w, screen), buttons_);
}

void HeadlessDisplay::MouseUp(Point screen, MouseButton button) {
  pointer_ = screen;
  // The target is taken before the capture ends, so the release goes to the window that took the
  // press. The capture ends only when no button is left held.
  HeadlessWindow* w = Target(screen);
  buttons_ &= uint8_t(~ButtonBit(button));
  if (buttons_ == 0) capture_ = nullptr;
  if (w && w->Handler()) w->Handler()->OnMouseUp(button, ClientOf(*w, screen), buttons_);
}

void HeadlessDisplay::Wheel(Point screen, int notches) {
  pointer_ = screen;
  if (HeadlessWindow* w = Target(screen); w && w->Handler())
    w->Handler()->OnMouseWheel(notches * 120, ClientOf(*w, screen), buttons_);
}

// This stands for the window manager's close button; the window stays.
void HeadlessDisplay::RequestClose(Window& w) {
  if (w.Handler()) w.Handler()->OnCloseRequest();
}

void HeadlessDisplay::ClickTray(MouseButton button) {
  if (trayShown_ && trayClick_) trayClick_(button);
}

void HeadlessDisplay::HoverTray(bool inside, Rect icon) {
  if (trayShown_) NotifyTrayHover(inside, icon);
}

// From now on ShowTrayIcon fails. The listener hears false only if an icon was shown.
void HeadlessDisplay::RemoveTray() {
  trayAvailable_ = false;
  if (!trayShown_) return;
  trayShown_ = false;
  trayClick_ = nullptr;
  NotifyTray(false);
}

// This stands for another program's window taking the focus: ours all lose it, and
// ForegroundWindow reports 1.
void HeadlessDisplay::ActivateForeign() {
  Activate(nullptr);
  foreignActive_ = true;
}

uint64_t HeadlessDisplay::ForegroundWindow() {
  if (foreignActive_) return 1;  // no window of ours has that handle
  if (!active_) return 0;
  // An owned window reports its owner, as the desktop names the owner of its active window.
  const Window* w = active_->Owner() ? active_->Owner() : active_;
  return HandleOf(*w);
}

bool HeadlessDisplay::GrabScreen(const Rect& source, Bitmap24& out) {
  // An empty source, or an out buffer that cannot be sized, fails.
  if (source.Width() <= 0 || source.Height() <= 0 || !out.SetSize(source.Width(), source.Height())) return false;
  out.Fill(kBlack);
  for (int y = source.top; y < source.bottom; ++y) {
    for (int x = source.left; x < source.right; ++x) {
      Colour c = background_.Pixel(x, y);
      // Each pixel comes from the top window's Screen() picture, not its back buffer. A pixel read
      // as kNoColour keeps the black fill.
      if (HeadlessWindow* w = WindowAt({x, y})) {
        const Rect b = w->ScreenBounds();
        c = w->Screen().Pixel(x - b.left, y - b.top);
      }
      if (c != kNoColour) out.SetPixel(x - source.left, y - source.top, c);
    }
  }
  return true;
}

std::shared_ptr<const Cursor> HeadlessDisplay::CreateSystemCursor(SystemCursor shape) {
  return std::make_shared<HeadlessCursor>(shape);
}

std::shared_ptr<const Cursor> HeadlessDisplay::CreateCursor(const CursorAnimation& animation) {
  if (animation.frames.empty()) return nullptr;
  return std::make_shared<HeadlessCursor>(animation);
}

bool HeadlessDisplay::SetClipboardText(const std::string& text) {
  // Text is kept in UTF-8 as the desktop holds it. Setting text drops any picture.
  clipboard_ = Cp1252ToUtf8(text);
  hasClipboard_ = true;
  hasPicture_ = false;
  return true;
}

// The picture goes in as PNG bytes through the same path as another program's picture, so reading
// it back decodes it. On an empty picture or a failed encode, the clipboard keeps what it had.
bool HeadlessDisplay::SetClipboardPicture(const Bitmap24& picture) {
  if (picture.Empty()) return false;
  std::string png = EncodePng(picture);
  if (png.empty()) return false;
  SetForeignClipboardPicture("image/png", png);
  return true;
}

// This stands for another program putting a picture of the given type there. It replaces any text.
void HeadlessDisplay::SetForeignClipboardPicture(const std::string& type, const std::string& bytes) {
  pictureType_ = type;
  pictureBytes_ = bytes;
  hasPicture_ = true;
  hasClipboard_ = false;
  clipboard_.clear();
}

bool HeadlessDisplay::GetClipboardPicture(Bitmap24& picture) {
  if (!hasPicture_) return false;
  // Only png and bmp are decoded; any other type reads as no picture.
  if (pictureType_ == "image/png") return DecodePng(pictureBytes_, picture);
  if (pictureType_ == "image/bmp") return DecodeBmp(pictureBytes_, picture);
  return false;
}

bool HeadlessDisplay::GetClipboardText(std::string& text) {
  if (!hasClipboard_) return false;
  text = Utf8ToCp1252(clipboard_);
  return true;
}

bool HeadlessDisplay::ShowTrayIcon(const Bitmap24& icon, const std::string& tip,
                                   std::function<void(MouseButton)> onClick) {
  // Without a tray the call fails. A shown icon replaces the previous icon, tip and click handler;
  // docking is not announced here.
  if (!trayAvailable_) return false;
  trayShown_ = true;
  trayIcon_ = icon;
  trayTip_ = tip;
  trayClick_ = std::move(onClick);
  return true;
}

// ---- HeadlessWindow ----

void HeadlessWindow::SetStayOnTop(bool onTop) {
  onTop_ = onTop;
  // The shared stay-on-top record hears of the change, as it does for the X11 windows.
  NoteStayOnTop(this, onTop);
}

HeadlessWindow::HeadlessWindow(HeadlessDisplay& display, WindowKind kind, WindowHandler* handler)
    : Window(kind, handler), display_(&display) {}

HeadlessWindow::~HeadlessWindow() {
  // The window is removed from the top-most record, and from the display unless the display went
  // first.
  ForgetTopMost(this);
  if (display_) display_->Forget(this);
}

void HeadlessWindow::SetBounds(const Rect& b) {
  // A negative size clamps to 0. Only a change of size resizes both pictures, so a move keeps
  // their pixels. No handler is told, since the bounds are the program's own.
  const bool resized = b.Width() != bounds_.Width() || b.Height() != bounds_.Height();
  bounds_ = {b.left, b.top, b.left + std::max(b.Width(), 0), b.top + std::max(b.Height(), 0)};
  if (resized) {
    ResizeBackBuffer();
    shown_.SetSize(bounds_.Width(), bounds_.Height());
  }
}

void HeadlessWindow::SetParent(Window* parent) {
  // A window placed into one of its own descendants, or into itself, stays where it was.
  for (const Window* p = parent; p; p = p->Parent())
    if (p == this) return;  // never inside itself
  parent_ = parent;
  // A placed window is raised above its new parent. Going back to the screen with nullptr leaves
  // the stack order as it is.
  if (display_ && parent) display_->Raise(this);
}

void HeadlessWindow::Show(bool visible) {
  if (visible == visible_) return;
  // In memory a shown window is seen at once.
  visible_ = seen_ = visible;
  if (!display_) return;
  if (visible) {
    display_->Raise(this);
    Activate();
  } else if (display_->active_ == this) {
    // The owner, else the topmost other window, takes over, as a desktop hands on the focus.
    HeadlessWindow* next = nullptr;
    for (HeadlessWindow* w : display_->stack_)
      if (w != this && w->Showing()) next = w;
    if (owner_ && owner_->Visible()) next = static_cast<HeadlessWindow*>(owner_);
    display_->Activate(next);
  }
}

void HeadlessWindow::Minimise(bool minimised) {
  if (minimised == minimised_) return;
  minimised_ = minimised;
  if (Handler()) Handler()->OnMinimised(minimised);
  // A minimised active window leaves no window active; unlike Show, it hands nothing on.
  if (display_ && minimised && display_->active_ == this) display_->Activate(nullptr);
}

void HeadlessWindow::Activate() {
  if (Kind() == WindowKind::Tooltip) return;  // a tooltip never takes the focus
  // Hidden or minimised windows cannot take the focus.
  if (display_ && visible_ && !minimised_) display_->Activate(this);
}

void HeadlessWindow::Raise() {
  if (display_ && visible_) display_->Raise(this);
}

void HeadlessWindow::Present(const std::vector<Rect>& dirty) {
  // The count and the last list of rectangles record each put.
  ++presents_;
  lastPresented_ = dirty;
  for (const Rect& r : dirty) {
    const Rect c = r.Intersect(back_.Bounds());
    // Rows are copied at 3 bytes a pixel. For example, {2, 1, 5, 3} copies rows 1 and 2, bytes 6
    // to 14 of each.
    for (int y = c.top; y < c.bottom; ++y)
      std::copy_n(back_.ScanLine(y) + size_t(c.left) * 3, size_t(c.Width()) * 3, shown_.ScanLine(y) + size_t(c.left) * 3);
  }
}

}  // namespace platform
