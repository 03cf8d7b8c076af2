// The display on an X server: Xlib windows with the SHAPE extension, MIT-SHM for putting back
// buffers where the server shares memory with us, XRender for colour and animated cursors, the
// window manager hints of the freedesktop and ICCCM conventions, the CLIPBOARD selection and
// the freedesktop tray. The connection is one descriptor of the main loop.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>

#include "platform/display.h"
#include "platform/keyinput.h"
#include "platform/keys.h"
#include "platform/loop.h"
#include "platform/text.h"
#include "platform/topmost.h"

namespace platform {

namespace {

int lastXError = 0;
int TrapError(::Display*, XErrorEvent* e) {
  lastXError = e->error_code;
  return 0;
}

// Windows of ours that another client destroyed. What is still drawn on them, or asked of
// them, before their forms learn it (and while the shutdown frees them) fails at the server:
// those errors are expected, every other one ends the process as Xlib's own handler does.
std::set<XID>& GoneWindows() {
  static std::set<XID> gone;
  return gone;
}
// The windows of ours that are still open: a request on one of them fails only when another
// client destroyed it, and the error may come before the news of its destruction.
std::set<XID>& OwnWindows() {
  static std::set<XID> own;
  return own;
}
XErrorHandler fatalXError = nullptr;
int ErrorUnlessGone(::Display* dpy, XErrorEvent* e) {
  const bool aboutGone = e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch;
  if (aboutGone && (GoneWindows().count(e->resourceid) || OwnWindows().count(e->resourceid))) return 0;
  return fatalXError ? fatalXError(dpy, e) : 0;
}

// Runs f with X errors recorded instead of ending the process; true when none came.
template <class F>
bool Trapped(::Display* dpy, F&& f) {
  XSync(dpy, False);
  lastXError = 0;
  auto old = XSetErrorHandler(TrapError);
  f();
  XSync(dpy, False);
  XSetErrorHandler(old);
  return lastXError == 0;
}

const char* const kAtomNames[] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_NAME", "UTF8_STRING",
    "_NET_WM_ICON", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER", "_NET_ACTIVE_WINDOW", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
    "CLIPBOARD", "TARGETS", "TEXT", "INCR", "VORANTIS_SELECTION", "_NET_WM_PID",
    "_NET_SUPPORTING_WM_CHECK", "_NET_SYSTEM_TRAY_OPCODE", "_XEMBED_INFO", "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "WM_STATE", "ATOM_PAIR",
    "image/png", "image/bmp",
};
enum AtomIndex {
  aWmProtocols, aWmDelete, aNetWmPing, aNetWmName, aUtf8String, aNetWmIcon, aNetWmState,
  aStateAbove, aStateSkipTaskbar, aStateSkipPager, aNetActiveWindow, aNetWorkarea, aMotifHints,
  aClipboard, aTargets, aText, aIncr, aSelectionProperty, aNetWmPid, aSupportingWmCheck,
  aTrayOpcode, aXembedInfo, aWindowType, aTypeNormal, aTypePopupMenu, aWmState, aAtomPair,
  aImagePng, aImageBmp,
  kAtomCount
};

// The Unicode character a key symbol types, 0 for none.
char32_t KeysymToCodePoint(KeySym ks) {
  if ((ks >= 0x20 && ks <= 0x7E) || (ks >= 0xA0 && ks <= 0xFF)) return char32_t(ks);
  if ((ks & 0xFF000000) == 0x01000000) return char32_t(ks & 0x00FFFFFF);
  if (ks == XK_EuroSign) return 0x20AC;
  if (ks >= XK_KP_0 && ks <= XK_KP_9) return char32_t('0' + (ks - XK_KP_0));
  switch (ks) {
    case XK_KP_Decimal: return '.';
    case XK_KP_Add: return '+';
    case XK_KP_Subtract: return '-';
    case XK_KP_Multiply: return '*';
    case XK_KP_Divide: return '/';
    case XK_KP_Space: return ' ';
    default: return 0;
  }
}

std::string CodePointToUtf8(char32_t c) {
  std::string s;
  if (c < 0x80) s += char(c);
  else if (c < 0x800) s += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
  else if (c < 0x10000) s += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
  else s += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
  return s;
}

// The key code of a key, from its unshifted symbol, so Shift+1 is still key 49.
uint16_t KeyCodeOf(KeySym base) {
  if (base >= XK_a && base <= XK_z) return uint16_t('A' + (base - XK_a));
  if (base >= XK_A && base <= XK_Z) return uint16_t(base);
  if (base >= XK_0 && base <= XK_9) return uint16_t(base);
  if (base >= XK_F1 && base <= XK_F24) return CodeOf(FunctionKey(int(base - XK_F1) + 1));
  if (base >= XK_KP_0 && base <= XK_KP_9) return CodeOf(NumpadKey(int(base - XK_KP_0)));
  static const std::pair<KeySym, Key> kTable[] = {
      {XK_BackSpace, Key::Backspace}, {XK_Tab, Key::Tab}, {XK_ISO_Left_Tab, Key::Tab},
      {XK_Return, Key::Enter}, {XK_KP_Enter, Key::Enter}, {XK_Shift_L, Key::Shift}, {XK_Shift_R, Key::Shift},
      {XK_Control_L, Key::Ctrl}, {XK_Control_R, Key::Ctrl}, {XK_Alt_L, Key::Alt}, {XK_Alt_R, Key::Alt},
      {XK_Pause, Key::Pause}, {XK_Caps_Lock, Key::CapsLock}, {XK_Escape, Key::Escape}, {XK_space, Key::Space},
      {XK_Prior, Key::PageUp}, {XK_Next, Key::PageDown}, {XK_End, Key::End}, {XK_Home, Key::Home},
      {XK_Left, Key::Left}, {XK_Up, Key::Up}, {XK_Right, Key::Right}, {XK_Down, Key::Down},
      {XK_Print, Key::Print}, {XK_Insert, Key::Insert}, {XK_Delete, Key::Delete},
      {XK_KP_Prior, Key::PageUp}, {XK_KP_Next, Key::PageDown}, {XK_KP_End, Key::End}, {XK_KP_Home, Key::Home},
      {XK_KP_Left, Key::Left}, {XK_KP_Up, Key::Up}, {XK_KP_Right, Key::Right}, {XK_KP_Down, Key::Down},
      {XK_KP_Insert, Key::Insert}, {XK_KP_Delete, Key::Delete}, {XK_Super_L, Key::LeftSuper},
      {XK_Super_R, Key::RightSuper}, {XK_Menu, Key::Menu}, {XK_KP_Multiply, Key::Multiply},
      {XK_KP_Add, Key::Add}, {XK_KP_Subtract, Key::Subtract}, {XK_KP_Decimal, Key::Decimal},
      {XK_KP_Divide, Key::Divide}, {XK_Num_Lock, Key::NumLock}, {XK_Scroll_Lock, Key::ScrollLock},
      {XK_semicolon, Key::Semicolon}, {XK_equal, Key::Equals}, {XK_comma, Key::Comma}, {XK_minus, Key::Minus},
      {XK_period, Key::Period}, {XK_slash, Key::Slash}, {XK_grave, Key::Grave},
      {XK_bracketleft, Key::LeftBracket}, {XK_backslash, Key::Backslash}, {XK_bracketright, Key::RightBracket},
      {XK_apostrophe, Key::Apostrophe}, {XK_less, Key::Less},
  };
  for (const auto& [ks, key] : kTable)
    if (ks == base) return CodeOf(key);
  // Other printable keys of national layouts: one of the codes kept for such keys.
  return KeysymToCodePoint(base) ? CodeOf(Key::OtherPrintable) : 0;
}

// The server reports the state before the event; a modifier key's own event reports it as
// after, so Shift down arrives with Shift held.
void ApplyOwnModifier(KeyStroke& s, bool down) {
  if (KeyOf(s.key) == Key::Shift) s.shift = down;
  if (KeyOf(s.key) == Key::Ctrl) s.ctrl = down;
  if (KeyOf(s.key) == Key::Alt) s.alt = down;
}

uint8_t ButtonShift(unsigned state) {
  return uint8_t(((state & ShiftMask) ? kShift : 0) | ((state & ControlMask) ? kCtrl : 0) |
                 ((state & Mod1Mask) ? kAlt : 0) | ((state & Button1Mask) ? kLeftButton : 0) |
                 ((state & Button2Mask) ? kMiddleButton : 0) | ((state & Button3Mask) ? kRightButton : 0));
}

int ShiftOf(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

class X11Display;

// ---- Plain window kinds: the splash, the About box and tooltips ----
// How a window of a kind presents itself to the window manager.
struct KindStyle {
  bool overrideRedirect;
  bool decorated;   // the window manager's frame, caption and close box
  bool takesFocus;  // the input hint
  const char* type; // the freedesktop window type
  // Painted whole before it shows and unchanged while it shows: its picture goes to the
  // server as the window's background at every map.
  bool pictureWithMap = false;
};

KindStyle StyleOf(WindowKind kind) {
  switch (kind) {
    case WindowKind::Popup: return {true, false, true, "_NET_WM_WINDOW_TYPE_POPUP_MENU"};
    case WindowKind::Splash: return {false, false, true, "_NET_WM_WINDOW_TYPE_SPLASH"};
    case WindowKind::Dialog: return {false, true, true, "_NET_WM_WINDOW_TYPE_DIALOG"};
    case WindowKind::Tooltip: return {true, false, false, "_NET_WM_WINDOW_TYPE_TOOLTIP", true};
    case WindowKind::Normal: break;
  }
  return {false, false, true, "_NET_WM_WINDOW_TYPE_NORMAL"};
}

// A cursor may be held past its display (a slot of the scheme, a copy in a closure): once the
// connection is closed the server has freed it already, and the closed connection must not be
// touched.
class X11Cursor final : public Cursor {
 public:
  X11Cursor(::Display* dpy, ::Cursor c, std::shared_ptr<const bool> open)
      : dpy_(dpy), cursor_(c), open_(std::move(open)) {}
  ~X11Cursor() override {
    if (cursor_ && *open_) XFreeCursor(dpy_, cursor_);
  }
  ::Cursor Id() const { return cursor_; }

 private:
  ::Display* dpy_;
  ::Cursor cursor_;
  std::shared_ptr<const bool> open_;
};

// Puts up to this size go through the connection even where the server has shared memory.
constexpr size_t kSocketPutBytes = size_t(64) << 10;

// The pixels of a put, in the server's pixel layout: shared memory when the server has it.
class PutBuffer {
 public:
  ~PutBuffer() { Release(); }
  bool Ensure(::Display* dpy, Visual* visual, int depth, int width, int height, bool useShm);
  XImage* Image() const { return image_; }
  bool Shared() const { return shm_.shmaddr != nullptr; }
  void Release();

 private:
  ::Display* dpy_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  std::vector<char> heap_;
};

void PutBuffer::Release() {
  if (!image_) return;
  if (shm_.shmaddr) {
    XShmDetach(dpy_, &shm_);
    XSync(dpy_, False);
    shmdt(shm_.shmaddr);
    shm_ = {};
  }
  image_->data = nullptr;  // ours, not Xlib's
  XDestroyImage(image_);
  image_ = nullptr;
  heap_.clear();
}

bool PutBuffer::Ensure(::Display* dpy, Visual* visual, int depth, int width, int height, bool useShm) {
  if (image_ && image_->width >= width && image_->height >= height) return true;
  Release();
  dpy_ = dpy;
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (useShm) {
    image_ = XShmCreateImage(dpy, visual, unsigned(depth), ZPixmap, nullptr, &shm_, unsigned(width), unsigned(height));
    if (image_) {
      shm_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
      void* addr = shm_.shmid >= 0 ? shmat(shm_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (addr != reinterpret_cast<void*>(-1)) {
        shm_.shmaddr = image_->data = static_cast<char*>(addr);
        shm_.readOnly = False;
        const bool attached = Trapped(dpy, [&] { XShmAttach(dpy, &shm_); });
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        if (attached) return true;
        shmdt(shm_.shmaddr);
      } else if (shm_.shmid >= 0) {
        shmctl(shm_.shmid, IPC_RMID, nullptr);
      }
      shm_ = {};
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
    }
  }
  image_ = XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width), unsigned(height), 32, 0);
  if (!image_) return false;
  heap_.assign(size_t(image_->bytes_per_line) * size_t(height), 0);
  image_->data = heap_.data();
  return true;
}

class X11Window final : public Window {
 public:
  X11Window(X11Display& display, WindowKind kind, WindowHandler* handler);
  ~X11Window() override;

  void SetBounds(const Rect& screenBounds) override;
  void SetParent(Window* parent) override;
  void Show(bool visible) override;
  void Minimise(bool minimised) override;
  void SetStayOnTop(bool onTop) override;
  void SetSkipTaskbar(bool skip) override;
  void SetOwner(Window* owner) override;
  void SetTitle(const std::string& title) override;
  void SetIcon(const std::vector<Bitmap24>& sizes) override;
  void SetShape(const std::optional<Region>& shape) override;
  void SetCursor(std::shared_ptr<const Cursor> cursor) override;
  void Activate() override;
  void Raise() override;
  void Present(const std::vector<Rect>& dirty) override;

  ::Window Id() const { return win_; }
  void Handle(XEvent& ev);

 private:
  void SetState(Atom state, bool on);
  // The back buffer as the window's background: the server paints it itself, at the map and
  // at every exposure, before (and without) a Present.
  void HoldPictureAsBackground();
  void WriteStates();
  void SetInitialState(int state);
  void Grab();
  void Ungrab();
  void Key(XKeyEvent& ev, bool down);
  void TakeFocusOnClick(Time when);
  // Without a window manager: the focus given to this window by the program itself, counted
  // at once (the server's FocusIn comes later).
  void TakeFocus(Time when);
  bool HasFocus() const;

  X11Display& d_;
  ::Window win_ = 0;
  GC gc_ = nullptr;
  std::set<Atom> states_;
  std::shared_ptr<const Cursor> cursor_;
  PutBuffer put_;
  bool grabbed_ = false;
  bool gone_ = false;  // destroyed by another client
  ::Window owner_ = 0;  // the window this one stays above (SetOwner)
  // The request number of the window's latest move or resize of its own. A notice the server
  // sent before it handled that request tells of a place the request has overtaken.
  unsigned long placedAt_ = 0;
  std::map<unsigned, KeyStroke> keysDown_;
};

class X11Display final : public Display {
 public:
  X11Display(::Display* dpy);
  ~X11Display() override;

  std::unique_ptr<Window> CreateWindow(WindowKind kind, WindowHandler* handler) override {
    return std::make_unique<X11Window>(*this, kind, handler);
  }
  Size ScreenSize() override { return {DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)}; }
  Rect WorkArea() override;
  Point PointerPosition() override;
  bool GrabScreen(const Rect& source, Bitmap24& out) override;
  std::shared_ptr<const Cursor> CreateSystemCursor(SystemCursor shape) override;
  std::shared_ptr<const Cursor> CreateCursor(const CursorAnimation& animation) override;
  bool SetClipboardText(const std::string& text) override;
  bool GetClipboardText(std::string& text) override;
  bool ClipboardHasText() override;
  bool SetClipboardPicture(const Bitmap24& picture) override;
  bool GetClipboardPicture(Bitmap24& picture) override;
  bool ClipboardHasPicture() override;
  bool ShowTrayIcon(const Bitmap24& icon, const std::string& tip, std::function<void(MouseButton)> onClick) override;
  void HideTrayIcon() override;
  bool TrayAvailable() override { return TrayOwner() != None; }
  bool TrayIconDocked() override { return trayWindow_ && trayDocked_; }
  uint64_t ForegroundWindow() override;
  // The foreground is asked again only after a change the server reports: the active-window
  // property of the root, or the focus entering or leaving one of our windows.
  void ForegroundMayHaveChanged() { foregroundKnown_ = false; }
  // The desktop's work area, likewise, is read again only after the root's property changed.
  Rect DesktopWorkArea();
  uint64_t HandleOf(const Window& window) override { return static_cast<const X11Window&>(window).Id(); }
  void Flush() override { PumpLater(); }
  void Sync() override {
    XSync(dpy_, False);
    PumpLater();
  }

  ::Display* Dpy() const { return dpy_; }
  ::Window Root() const { return root_; }
  Visual* VisualOf() const { return visual_; }
  int Depth() const { return depth_; }
  Atom A(AtomIndex i) const { return atoms_[i]; }
  bool HasShape() const { return shape_; }
  bool HasShm() const { return shm_; }
  // Asked of the server again only once the root's check property changed or the check
  // window went: nothing is asked while the program idles, or at each click.
  bool HasWindowManager() override;
  void Register(::Window w, X11Window* window) {
    windows_[w] = window;
    OwnWindows().insert(w);
  }
  void Unregister(::Window w) {
    windows_.erase(w);
    OwnWindows().erase(w);
    std::erase(focusOrder_, w);
  }
  X11Window* Find(::Window w) const {
    const auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : it->second;
  }
  // Our windows in the order they last took the focus, the latest last.
  void NoteFocused(::Window w) {
    std::erase(focusOrder_, w);
    focusOrder_.push_back(w);
  }
  // The window that should take the focus when `leaving`, which has it, leaves the screen: the
  // one of ours that had it last before, else its owner; null for none showing.
  X11Window* FocusHeir(const X11Window& leaving, ::Window owner) const;
  template <class F>
  void ForEachWindow(const F& f) {
    std::vector<X11Window*> all;
    for (auto& [id, w] : windows_) all.push_back(w);
    for (X11Window* w : all) f(w);
  }
  // Converts back-buffer rectangles into the server's layout.
  void Convert(const Bitmap24& from, const Rect& r, XImage* to, int toX, int toY) const;
  // Sends what is buffered, and has events already read handled soon.
  void PumpLater();

 private:
  void PostPump();
  void ProcessEvents();
  void Dispatch(XEvent& ev);
  bool KeyBelongsTo(const XKeyEvent& ev);
  void ForgetReleasedKeys();
  void AnswerSelection(const XSelectionRequestEvent& req);
  bool WaitFor(int type, ::Window w, XEvent& ev, std::chrono::steady_clock::time_point deadline,
               Atom property = 0);
  bool ReadSelection(Atom property, std::string& bytes, Atom& type,
                     std::chrono::steady_clock::time_point deadline);
  void PaintTray();
  ::Window TrayOwner();
  void TrayEvent(const XEvent& ev);
  // The icon window is gone with the tray, or was handed back to the root by it.
  void LoseTray();
  bool TakeClipboard();
  // The bytes of the selection in the target's form; false when the owner has none.
  bool ConvertClipboard(Atom target, std::string& bytes, Atom& type,
                        std::chrono::steady_clock::time_point deadline);
  // Our picture as the target asks for it; empty for a target we do not serve with it.
  std::string PictureBytes(Atom target) const;
  bool OwnerOffersPicture(::Window owner);
  // The window the property names on w; None when it names none, or w does not exist.
  ::Window CheckWindowOn(::Window w);

  class Pump final : public MessageTarget {
   public:
    explicit Pump(X11Display& d) : d_(d) {}
    intptr_t HandleMessage(const Message&) override {
      d_.pumpPosted_ = false;
      d_.ProcessEvents();
      return 0;
    }

   private:
    X11Display& d_;
  };

  ::Display* dpy_;
  // Cleared just before the connection closes; the cursors made on it look here.
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
  int screen_;
  ::Window root_;
  Visual* visual_;
  int depth_;
  Atom atoms_[kAtomCount];
  bool shape_ = false;
  bool shm_ = false;
  bool render_ = false;
  Loop::WatchId watch_ = 0;
  Pump pump_{*this};
  bool pumpPosted_ = false;
  std::map<::Window, X11Window*> windows_;
  std::vector<::Window> focusOrder_;
  // Each key still held: the window that took its press, and the time of its latest press.
  struct HeldKey {
    ::Window window;
    Time last;
  };
  std::map<unsigned, HeldKey> heldKeys_;
  ::Window selectionWindow_ = 0;
  std::string ownedUtf8_;
  bool owned_ = false;
  uint64_t foreground_ = 0;
  bool foregroundKnown_ = false;
  Rect workArea_;  // empty when the desktop names none
  bool workAreaKnown_ = false;
  bool wmKnown_ = false;
  bool wm_ = false;
  ::Window wmCheck_ = 0;  // the running manager's check window, whose destruction we hear of
  Bitmap24 ownedPicture_;
  bool ownsPicture_ = false;  // what we own is a picture, not text
  // Whether the last owner asked offered a picture: the tile's links ask every second, and
  // an owner that changes its contents takes the selection again under a new time.
  ::Window pictureOwner_ = 0;
  bool pictureOffered_ = false;
  std::chrono::steady_clock::time_point pictureAsked_;
  ::Window trayWindow_ = 0;
  bool trayDocked_ = false;
  Bitmap24 trayIcon_;
  std::function<void(MouseButton)> trayClick_;
};

// ---- X11Display ----

X11Display::X11Display(::Display* dpy)
    : dpy_(dpy), screen_(DefaultScreen(dpy)), root_(RootWindow(dpy, screen_)),
      visual_(DefaultVisual(dpy, screen_)), depth_(DefaultDepth(dpy, screen_)) {
  XInternAtoms(dpy_, const_cast<char**>(kAtomNames), kAtomCount, False, atoms_);
  if (!fatalXError) fatalXError = XSetErrorHandler(ErrorUnlessGone);
  int event = 0, error = 0;
  shape_ = XShapeQueryExtension(dpy_, &event, &error);
  shm_ = XShmQueryExtension(dpy_);
  render_ = XRenderQueryExtension(dpy_, &event, &error);
  // The server then sends no release between the presses of a held key.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(dpy_, True, &supported);
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  selectionWindow_ = XCreateWindow(dpy_, root_, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                                   CWEventMask, &a);
  // The root's property changes tell when the active window changes (with a window manager).
  XWindowAttributes rootAttributes{};
  if (XGetWindowAttributes(dpy_, root_, &rootAttributes))
    XSelectInput(dpy_, root_, rootAttributes.your_event_mask | PropertyChangeMask);
  // The events are handled from a queued message, not from the watch itself: a handler may run
  // a loop of its own (a dialog opened by a click), and a watch is never served again while its
  // callback runs, so that loop would never hear from the server. Events that a round trip
  // read into Xlib's queue leave the connection quiet: the loop asks for them before it waits.
  watch_ = MainLoop().AddWatch(
      ConnectionNumber(dpy_), kWatchRead, [this](WatchEvents) { PostPump(); }, [this] { return XQLength(dpy_) > 0; });
  XFlush(dpy_);
}

X11Display::~X11Display() {
  if (CurrentDisplay() == this) SetCurrentDisplay(nullptr);
  MainLoop().RemoveWatch(watch_);
  HideTrayIcon();
  XDestroyWindow(dpy_, selectionWindow_);
  *open_ = false;
  XCloseDisplay(dpy_);
}

void X11Display::PostPump() {
  if (!pumpPosted_) pumpPosted_ = Post(pump_.Id(), WM_USER);
}

void X11Display::PumpLater() {
  XFlush(dpy_);
  // Events a round trip read into the queue leave the descriptor quiet; handle them soon.
  if (XQLength(dpy_) > 0) PostPump();
}

void X11Display::ProcessEvents() {
  while (XPending(dpy_)) {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    // Should this event's handler run a loop of its own, the loop finds the events behind it
    // through the watch's queue check.
    Dispatch(ev);
  }
  XFlush(dpy_);
}

void X11Display::Dispatch(XEvent& ev) {
  if (ev.type == SelectionRequest) return AnswerSelection(ev.xselectionrequest);
  if (ev.type == SelectionClear) {
    if (ev.xselectionclear.selection == A(aClipboard)) owned_ = false;
    return;
  }
  if (ev.type == PropertyNotify && ev.xproperty.window == root_) {
    if (ev.xproperty.atom == A(aNetActiveWindow)) ForegroundMayHaveChanged();
    if (ev.xproperty.atom == A(aNetWorkarea)) workAreaKnown_ = false;
    if (ev.xproperty.atom == A(aSupportingWmCheck)) wmKnown_ = false;
    return;
  }
  if (ev.type == DestroyNotify && wmCheck_ && ev.xdestroywindow.window == wmCheck_) {
    wmCheck_ = 0;
    wmKnown_ = false;
    return;
  }
  if (ev.type == FocusIn || ev.type == FocusOut) ForegroundMayHaveChanged();
  if (trayWindow_ && ev.xany.window == trayWindow_) return TrayEvent(ev);
  if ((ev.type == KeyPress || ev.type == KeyRelease) && !KeyBelongsTo(ev.xkey)) return;
  if (ev.type == FocusIn && !heldKeys_.empty()) ForgetReleasedKeys();
  auto it = windows_.find(ev.xany.window);
  if (it != windows_.end()) it->second->Handle(ev);
}

// A held key goes on arriving as presses without releases, at whatever window has the focus
// by then. Its repeats and its release belong to the window that took its first press: when
// that press closed one window and the next one took the focus, the next one must not act on
// it (a held Enter would answer the question that follows, unseen). A press long after the
// last one is a new press, in case its release went where nothing of ours could see it.
bool X11Display::KeyBelongsTo(const XKeyEvent& ev) {
  constexpr Time kRepeatGapMs = 1500;  // longer than any key repeat's delay
  const auto it = heldKeys_.find(ev.keycode);
  if (ev.type == KeyRelease) {
    if (it == heldKeys_.end()) return true;
    const bool own = it->second.window == ev.window;
    heldKeys_.erase(it);
    return own;
  }
  if (it != heldKeys_.end() && it->second.window != ev.window && ev.time - it->second.last < kRepeatGapMs) {
    it->second.last = ev.time;
    return false;
  }
  heldKeys_[ev.keycode] = {ev.window, ev.time};
  return true;
}

// A key's release goes where the focus is: to the root window once the window that took the
// press has gone (without a window manager the focus falls back there), or to another program.
// A key no longer down when a window of ours takes the focus was released unseen; its next
// press is a new one, whichever window takes it.
void X11Display::ForgetReleasedKeys() {
  char down[32] = {};
  XQueryKeymap(dpy_, down);
  std::erase_if(heldKeys_, [&down](const auto& held) {
    const unsigned code = held.first;
    return code >= 256 || (down[code / 8] & (1 << (code % 8))) == 0;
  });
}

::Window X11Display::CheckWindowOn(::Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = None;
  if (XGetWindowProperty(dpy_, w, A(aSupportingWmCheck), 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
          Success && data && type == XA_WINDOW && format == 32 && n == 1)
    named = *reinterpret_cast<const ::Window*>(data);
  if (data) XFree(data);
  return named;
}

// A manager that was killed never takes its word back from the root: the root goes on naming
// its check window, which the server destroyed with it, and whose number another client may
// get later. Only a check window that exists and names itself stands for a running manager.
bool X11Display::HasWindowManager() {
  if (wmKnown_) return wm_;
  wm_ = false;
  wmCheck_ = 0;
  ::Window check = None;
  // A stale number fails at the server: that says no more than that nobody manages the screen.
  const bool answered = Trapped(dpy_, [&] {
    check = CheckWindowOn(root_);
    if (check == None || CheckWindowOn(check) != check) {
      check = None;
      return;
    }
    // The manager's end reaches us as its check window's destruction. No window of ours
    // names itself so, and so has its own events left as they are.
    XSelectInput(dpy_, check, StructureNotifyMask);
  });
  if (answered && check != None) {
    wm_ = true;
    wmCheck_ = check;
  }
  wmKnown_ = true;
  PumpLater();
  return wm_;
}

X11Window* X11Display::FocusHeir(const X11Window& leaving, ::Window owner) const {
  const auto takes = [&leaving](const X11Window* w) {
    return w && w != &leaving && w->Showing() && !w->Parent() && StyleOf(w->Kind()).takesFocus &&
           !StyleOf(w->Kind()).overrideRedirect;
  };
  for (auto it = focusOrder_.rbegin(); it != focusOrder_.rend(); ++it)
    if (X11Window* w = Find(*it); takes(w)) return w;
  X11Window* o = Find(owner);
  return takes(o) ? o : nullptr;
}

Rect X11Display::DesktopWorkArea() {
  if (workAreaKnown_) return workArea_;
  workArea_ = {};
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, root_, A(aNetWorkarea), 0, 4, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
          Success && format == 32 && n >= 4) {
    const long* v = reinterpret_cast<const long*>(data);
    workArea_ = {int(v[0]), int(v[1]), int(v[0] + v[2]), int(v[1] + v[3])};
  }
  if (data) XFree(data);
  workAreaKnown_ = true;
  PumpLater();
  return workArea_;
}

Rect X11Display::WorkArea() {
  const Size s = ScreenSize();
  const Rect area{0, 0, s.width, s.height};
  const Rect desktop = DesktopWorkArea();
  return desktop.Empty() ? area : desktop.Intersect(area);
}

Point X11Display::PointerPosition() {
  ::Window r = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(dpy_, root_, &r, &child, &x, &y, &wx, &wy, &mask);
  PumpLater();
  return {x, y};
}

void X11Display::Convert(const Bitmap24& from, const Rect& r, XImage* to, int toX, int toY) const {
  const bool fast = to->bits_per_pixel == 32 && to->red_mask == 0xFF0000 && to->green_mask == 0xFF00 &&
                    to->blue_mask == 0xFF && to->byte_order == LSBFirst;
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* s = from.ScanLine(y) + size_t(r.left) * 3;
    if (fast) {
      uint32_t* d = reinterpret_cast<uint32_t*>(to->data + size_t(toY + y - r.top) * size_t(to->bytes_per_line)) + toX;
      for (int x = 0; x < r.Width(); ++x, s += 3) d[x] = uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16;
    } else {
      const int rs = ShiftOf(to->red_mask), gs = ShiftOf(to->green_mask), bs = ShiftOf(to->blue_mask);
      for (int x = 0; x < r.Width(); ++x, s += 3) {
        const unsigned long p = ((unsigned long)(s[2]) << rs >> (8 - __builtin_popcountl(to->red_mask)) & to->red_mask) |
                                ((unsigned long)(s[1]) << gs >> (8 - __builtin_popcountl(to->green_mask)) & to->green_mask) |
                                ((unsigned long)(s[0]) << bs >> (8 - __builtin_popcountl(to->blue_mask)) & to->blue_mask);
        XPutPixel(to, toX + x, toY + y - r.top, p);
      }
    }
  }
}

bool X11Display::GrabScreen(const Rect& source, Bitmap24& out) {
  if (source.Width() <= 0 || source.Height() <= 0 || !out.SetSize(source.Width(), source.Height())) return false;
  out.Fill(kBlack);
  const Size s = ScreenSize();
  const Rect on = source.Intersect({0, 0, s.width, s.height});
  if (on.Empty()) return true;
  XImage* img = nullptr;
  Trapped(dpy_, [&] { img = XGetImage(dpy_, root_, on.left, on.top, unsigned(on.Width()), unsigned(on.Height()), AllPlanes, ZPixmap); });
  PumpLater();
  if (!img) return false;
  const int rs = ShiftOf(img->red_mask), gs = ShiftOf(img->green_mask), bs = ShiftOf(img->blue_mask);
  auto channel = [](unsigned long p, unsigned long mask, int shift) {
    const unsigned long max = mask >> shift;
    return uint8_t(max ? ((p & mask) >> shift) * 255 / max : 0);
  };
  for (int y = 0; y < on.Height(); ++y)
    for (int x = 0; x < on.Width(); ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      out.SetPixel(on.left - source.left + x, on.top - source.top + y,
                   MakeColour(channel(p, img->red_mask, rs), channel(p, img->green_mask, gs), channel(p, img->blue_mask, bs)));
    }
  XDestroyImage(img);
  return true;
}

std::shared_ptr<const Cursor> X11Display::CreateSystemCursor(SystemCursor shape) {
  unsigned glyph = XC_left_ptr;
  switch (shape) {
    case SystemCursor::Arrow: glyph = XC_left_ptr; break;
    case SystemCursor::Hand:
    case SystemCursor::Size: glyph = XC_hand2; break;
    case SystemCursor::IBeam: glyph = XC_xterm; break;
    case SystemCursor::AppStarting: glyph = XC_watch; break;
  }
  return std::make_shared<X11Cursor>(dpy_, XCreateFontCursor(dpy_, glyph), open_);
}

std::shared_ptr<const Cursor> X11Display::CreateCursor(const CursorAnimation& animation) {
  if (!render_ || animation.frames.empty()) return nullptr;
  XRenderPictFormat* format = XRenderFindStandardFormat(dpy_, PictStandardARGB32);
  if (!format) return nullptr;
  std::vector<XAnimCursor> frames;
  for (size_t i = 0; i < animation.frames.size(); ++i) {
    const CursorImage& f = animation.frames[i];
    Pixmap pm = XCreatePixmap(dpy_, root_, unsigned(f.width), unsigned(f.height), 32);
    XImage* img = XCreateImage(dpy_, nullptr, 32, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(f.argb.data())), unsigned(f.width),
                               unsigned(f.height), 32, f.width * 4);
    GC gc = XCreateGC(dpy_, pm, 0, nullptr);
    if (img) {
      img->byte_order = LSBFirst;  // our pixels are host-order words
      XPutImage(dpy_, pm, gc, img, 0, 0, 0, 0, unsigned(f.width), unsigned(f.height));
      img->data = nullptr;
      XDestroyImage(img);
    }
    XFreeGC(dpy_, gc);
    Picture pic = XRenderCreatePicture(dpy_, pm, format, 0, nullptr);
    ::Cursor c = XRenderCreateCursor(dpy_, pic, unsigned(f.hotspot.x), unsigned(f.hotspot.y));
    XRenderFreePicture(dpy_, pic);
    XFreePixmap(dpy_, pm);
    frames.push_back({c, i < animation.delaysMs.size() ? animation.delaysMs[i] : 100});
  }
  if (frames.size() == 1) return std::make_shared<X11Cursor>(dpy_, frames[0].cursor, open_);
  ::Cursor anim = XRenderCreateAnimCursor(dpy_, int(frames.size()), frames.data());
  for (const XAnimCursor& f : frames) XFreeCursor(dpy_, f.cursor);
  return std::make_shared<X11Cursor>(dpy_, anim, open_);
}

// ---- Clipboard ----

bool X11Display::SetClipboardText(const std::string& text) {
  ownedUtf8_ = Cp1252ToUtf8(text);
  ownsPicture_ = false;
  ownedPicture_ = Bitmap24();
  return TakeClipboard();
}

bool X11Display::TakeClipboard() {
  XSetSelectionOwner(dpy_, A(aClipboard), selectionWindow_, CurrentTime);
  owned_ = XGetSelectionOwner(dpy_, A(aClipboard)) == selectionWindow_;
  PumpLater();
  return owned_;
}

bool X11Display::SetClipboardPicture(const Bitmap24& picture) {
  if (picture.Empty()) return false;
  ownedPicture_ = picture;
  ownsPicture_ = true;
  ownedUtf8_.clear();
  return TakeClipboard();
}

std::string X11Display::PictureBytes(Atom target) const {
  // Encoded when asked for: most pictures copied are never pasted anywhere.
  if (target == A(aImagePng)) return EncodePng(ownedPicture_);
  if (target == A(aImageBmp)) return EncodeBmp(ownedPicture_);
  return {};
}

void X11Display::AnswerSelection(const XSelectionRequestEvent& req) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = dpy_;
  reply.xselection.requestor = req.requestor;
  reply.xselection.selection = req.selection;
  reply.xselection.target = req.target;
  reply.xselection.time = req.time;
  reply.xselection.property = None;
  const Atom property = req.property ? req.property : req.target;  // clients of the old rules
  if (owned_ && ownsPicture_ && req.selection == A(aClipboard)) {
    if (req.target == A(aTargets)) {
      const Atom targets[] = {A(aTargets), A(aImagePng), A(aImageBmp)};
      XChangeProperty(dpy_, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(targets), 3);
      reply.xselection.property = property;
    } else if (req.target == A(aImagePng) || req.target == A(aImageBmp)) {
      const std::string bytes = PictureBytes(req.target);
      // One property change carries the whole picture; a picture past what the server takes
      // in one request is refused rather than cut.
      long maxRequest = XExtendedMaxRequestSize(dpy_);
      if (maxRequest == 0) maxRequest = XMaxRequestSize(dpy_);
      const size_t limit = size_t(maxRequest) * 4 - 1024;
      const bool ok = !bytes.empty() && bytes.size() <= limit && Trapped(dpy_, [&] {
        XChangeProperty(dpy_, req.requestor, property, req.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
      });
      if (ok) reply.xselection.property = property;
    }
  } else if (owned_ && req.selection == A(aClipboard)) {
    if (req.target == A(aTargets)) {
      const Atom targets[] = {A(aTargets), A(aUtf8String), A(aText), XA_STRING};
      XChangeProperty(dpy_, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(targets), 4);
      reply.xselection.property = property;
    } else if (req.target == A(aUtf8String) || req.target == A(aText) || req.target == XA_STRING) {
      std::string bytes = ownedUtf8_;
      Atom type = A(aUtf8String);
      if (req.target == XA_STRING) {
        // Latin-1: the code page's own letters above 0x9F are the same characters.
        bytes.clear();
        for (unsigned char c : Utf8ToCp1252(ownedUtf8_)) bytes += (c >= 0x80 && c < 0xA0) ? '?' : char(c);
        type = XA_STRING;
      }
      const bool ok = Trapped(dpy_, [&] {
        XChangeProperty(dpy_, req.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
      });
      if (ok) reply.xselection.property = property;
    }
  }
  XSendEvent(dpy_, req.requestor, False, 0, &reply);
  XFlush(dpy_);
}

bool X11Display::WaitFor(int type, ::Window w, XEvent& ev, std::chrono::steady_clock::time_point deadline,
                         Atom property) {
  for (;;) {
    while (XCheckTypedWindowEvent(dpy_, w, type, &ev)) {
      if (type != PropertyNotify || (ev.xproperty.atom == property && ev.xproperty.state == PropertyNewValue))
        return true;
    }
    // Requests for what we own must still be answered while we wait.
    XEvent req;
    while (XCheckTypedEvent(dpy_, SelectionRequest, &req)) AnswerSelection(req.xselectionrequest);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    XFlush(dpy_);
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    if (poll(&p, 1, int(left)) > 0) XEventsQueued(dpy_, QueuedAfterReading);
  }
}

bool X11Display::ReadSelection(Atom property, std::string& bytes, Atom& type,
                               std::chrono::steady_clock::time_point deadline) {
  constexpr size_t kMaxBytes = size_t(64) << 20;
  auto readOnce = [&](std::string& into, Atom& t) {
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, selectionWindow_, property, 0, long(kMaxBytes / 4), True, AnyPropertyType, &t, &format,
                           &n, &after, &data) != Success)
      return false;
    if (data && format == 8) into.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    return true;
  };
  if (!readOnce(bytes, type)) return false;
  if (type != A(aIncr)) return true;
  // A large text comes in pieces: each one a new value of the property, an empty one last.
  bytes.clear();
  for (;;) {
    XEvent ev;
    if (!WaitFor(PropertyNotify, selectionWindow_, ev, deadline, property)) return false;
    std::string piece;
    Atom pieceType = 0;
    if (!readOnce(piece, pieceType)) return false;
    if (piece.empty()) return true;
    type = pieceType;
    if (bytes.size() + piece.size() > kMaxBytes) return false;
    bytes += piece;
  }
}

bool X11Display::GetClipboardText(std::string& text) {
  if (owned_) {
    if (ownsPicture_) return false;
    text = Utf8ToCp1252(ownedUtf8_);
    return true;
  }
  if (XGetSelectionOwner(dpy_, A(aClipboard)) == None) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(clipboardTimeoutMs_);
  bool ok = false;
  for (Atom target : {A(aUtf8String), Atom(XA_STRING)}) {
    XDeleteProperty(dpy_, selectionWindow_, A(aSelectionProperty));
    XConvertSelection(dpy_, A(aClipboard), target, A(aSelectionProperty), selectionWindow_, CurrentTime);
    XEvent ev;
    if (!WaitFor(SelectionNotify, selectionWindow_, ev, deadline)) break;  // the owner never answered
    if (ev.xselection.property == None) continue;  // not in this form: try the next
    std::string bytes;
    Atom type = 0;
    if (!ReadSelection(A(aSelectionProperty), bytes, type, deadline)) break;
    if (type == XA_STRING) {
      std::string utf8;
      for (unsigned char c : bytes) utf8 += CodePointToUtf8(c);
      bytes.swap(utf8);
    }
    text = Utf8ToCp1252(bytes);
    ok = true;
    break;
  }
  PumpLater();
  return ok;
}

bool X11Display::ClipboardHasText() {
  if (owned_) return !ownsPicture_;
  return XGetSelectionOwner(dpy_, A(aClipboard)) != None;
}

bool X11Display::ConvertClipboard(Atom target, std::string& bytes, Atom& type,
                                  std::chrono::steady_clock::time_point deadline) {
  XDeleteProperty(dpy_, selectionWindow_, A(aSelectionProperty));
  XConvertSelection(dpy_, A(aClipboard), target, A(aSelectionProperty), selectionWindow_, CurrentTime);
  XEvent ev;
  if (!WaitFor(SelectionNotify, selectionWindow_, ev, deadline)) return false;
  if (ev.xselection.property == None) return false;
  return ReadSelection(A(aSelectionProperty), bytes, type, deadline);
}

bool X11Display::OwnerOffersPicture(::Window owner) {
  const auto now = std::chrono::steady_clock::now();
  if (owner == pictureOwner_ && now - pictureAsked_ < std::chrono::seconds(2)) return pictureOffered_;
  pictureOwner_ = owner;
  pictureAsked_ = now;
  pictureOffered_ = false;
  const auto deadline = now + std::chrono::milliseconds(std::min(clipboardTimeoutMs_, 300));
  XDeleteProperty(dpy_, selectionWindow_, A(aSelectionProperty));
  XConvertSelection(dpy_, A(aClipboard), A(aTargets), A(aSelectionProperty), selectionWindow_, CurrentTime);
  XEvent ev;
  if (WaitFor(SelectionNotify, selectionWindow_, ev, deadline) && ev.xselection.property != None) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, selectionWindow_, A(aSelectionProperty), 0, 1024, True, XA_ATOM, &type, &format, &n,
                           &after, &data) == Success &&
        data && format == 32) {
      // Format 32 comes as longs, whatever their size.
      const auto* atoms = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long i = 0; i < n; ++i)
        if (atoms[i] == A(aImagePng) || atoms[i] == A(aImageBmp)) pictureOffered_ = true;
    }
    if (data) XFree(data);
  }
  PumpLater();
  return pictureOffered_;
}

bool X11Display::ClipboardHasPicture() {
  if (owned_) return ownsPicture_;
  const ::Window owner = XGetSelectionOwner(dpy_, A(aClipboard));
  return owner != None && OwnerOffersPicture(owner);
}

bool X11Display::GetClipboardPicture(Bitmap24& picture) {
  if (owned_) {
    if (!ownsPicture_) return false;
    picture = ownedPicture_;
    return true;
  }
  if (XGetSelectionOwner(dpy_, A(aClipboard)) == None) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(clipboardTimeoutMs_);
  bool ok = false;
  for (Atom target : {A(aImagePng), A(aImageBmp)}) {
    std::string bytes;
    Atom type = 0;
    if (!ConvertClipboard(target, bytes, type, deadline)) continue;
    ok = target == A(aImagePng) ? DecodePng(bytes, picture) : DecodeBmp(bytes, picture);
    if (ok) break;
  }
  PumpLater();
  return ok;
}

// ---- Tray ----

::Window X11Display::TrayOwner() {
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen_);
  return XGetSelectionOwner(dpy_, XInternAtom(dpy_, name.c_str(), False));
}

// The tray may go away at any moment, taking our icon window with it; every request on that
// window is made with errors trapped, since an unhandled X error ends the process.
bool X11Display::ShowTrayIcon(const Bitmap24& icon, const std::string& tip, std::function<void(MouseButton)> onClick) {
  const ::Window tray = TrayOwner();
  if (tray == None) return false;
  trayIcon_ = icon;
  trayClick_ = std::move(onClick);
  if (!trayWindow_) {
    XSetWindowAttributes a{};
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | EnterWindowMask |
                   LeaveWindowMask;
    a.background_pixel = BlackPixel(dpy_, screen_);
    trayWindow_ = XCreateWindow(dpy_, root_, 0, 0, 22, 22, 0, depth_, InputOutput, visual_,
                                CWEventMask | CWBackPixel, &a);
    trayDocked_ = false;
    const long info[2] = {0, 1};  // protocol version 0, mapped
    XChangeProperty(dpy_, trayWindow_, A(aXembedInfo), A(aXembedInfo), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = tray;
    ev.xclient.message_type = A(aTrayOpcode);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = 0;  // ask to dock
    ev.xclient.data.l[2] = long(trayWindow_);
    Trapped(dpy_, [&] { XSendEvent(dpy_, tray, False, NoEventMask, &ev); });
  }
  const std::string utf8 = Cp1252ToUtf8(tip);
  const ::Window iconWindow = trayWindow_;
  Trapped(dpy_, [&] {
    XChangeProperty(dpy_, iconWindow, A(aNetWmName), A(aUtf8String), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
  });
  PumpLater();
  return trayWindow_ != 0;
}

void X11Display::HideTrayIcon() {
  if (!trayWindow_) return;
  const ::Window icon = trayWindow_;
  trayWindow_ = 0;
  trayDocked_ = false;
  trayClick_ = nullptr;
  Trapped(dpy_, [&] { XDestroyWindow(dpy_, icon); });
}

void X11Display::LoseTray() {
  const bool had = trayWindow_ != 0;
  HideTrayIcon();
  if (had) NotifyTray(false);
}

void X11Display::TrayEvent(const XEvent& ev) {
  switch (ev.type) {
    case Expose:
      if (ev.xexpose.count == 0) PaintTray();
      return;
    case ButtonRelease:
      if (trayClick_ && ev.xbutton.button >= 1 && ev.xbutton.button <= 3) {
        static const MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right};
        auto click = trayClick_;
        click(kButtons[ev.xbutton.button - 1]);
      }
      return;
    case EnterNotify:
    case LeaveNotify: {
      const ::Window icon = trayWindow_;
      if (ev.xcrossing.window != icon) return;
      // Where the icon sits on the screen: the tooltip shows while the pointer stays on it.
      int x = 0, y = 0;
      ::Window child = 0;
      XWindowAttributes at{};
      bool placed = false;
      Trapped(dpy_, [&] {
        placed = XGetWindowAttributes(dpy_, icon, &at) && XTranslateCoordinates(dpy_, icon, root_, 0, 0, &x, &y, &child);
      });
      const Rect where = placed ? Rect{x, y, x + at.width, y + at.height} : Rect{};
      NotifyTrayHover(ev.type == EnterNotify, where);
      return;
    }
    case ReparentNotify:
      if (ev.xreparent.window != trayWindow_) return;
      if (ev.xreparent.parent == root_) {
        // A tray that ends hands its icons back to the root window.
        if (trayDocked_) LoseTray();
        return;
      }
      if (!trayDocked_) {
        trayDocked_ = true;
        NotifyTray(true);
      }
      return;
    case DestroyNotify:
      if (ev.xdestroywindow.window != trayWindow_) return;
      trayWindow_ = 0;
      trayDocked_ = false;
      trayClick_ = nullptr;
      NotifyTray(false);
      return;
    default:
      return;
  }
}

uint64_t X11Display::ForegroundWindow() {
  if (foregroundKnown_) return foreground_;
  ::Window active = 0;
  Trapped(dpy_, [&] {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, root_, A(aNetActiveWindow), 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                           &data) == Success && format == 32 && n == 1)
      active = ::Window(*reinterpret_cast<const long*>(data));
    if (data) XFree(data);
    if (active == 0) {
      // Without a window manager the window with the input focus is the active one.
      int revert = 0;
      ::Window focus = 0;
      XGetInputFocus(dpy_, &focus, &revert);
      if (focus != None && focus != PointerRoot) active = focus;
    }
    ::Window owner = 0;
    if (active != 0 && XGetTransientForHint(dpy_, active, &owner) && owner != 0) active = owner;
  });
  foreground_ = active;
  foregroundKnown_ = true;
  return active;
}

void X11Display::PaintTray() {
  XWindowAttributes wa{};
  if (trayIcon_.Empty() || !Trapped(dpy_, [&] { XGetWindowAttributes(dpy_, trayWindow_, &wa); })) return;
  if (wa.width <= 0 || wa.height <= 0) return;
  Bitmap24 scaled(wa.width, wa.height, kBlack);
  for (int y = 0; y < wa.height; ++y)
    for (int x = 0; x < wa.width; ++x)
      scaled.SetPixel(x, y, trayIcon_.Pixel(x * trayIcon_.Width() / wa.width, y * trayIcon_.Height() / wa.height));
  PutBuffer buffer;
  if (!buffer.Ensure(dpy_, visual_, depth_, wa.width, wa.height, false)) return;
  Convert(scaled, scaled.Bounds(), buffer.Image(), 0, 0);
  Trapped(dpy_, [&] {
    GC gc = XCreateGC(dpy_, trayWindow_, 0, nullptr);
    XPutImage(dpy_, trayWindow_, gc, buffer.Image(), 0, 0, 0, 0, unsigned(wa.width), unsigned(wa.height));
    XFreeGC(dpy_, gc);
  });
}

// ---- X11Window ----

X11Window::X11Window(X11Display& display, WindowKind kind, WindowHandler* handler)
    : Window(kind, handler), d_(display) {
  ::Display* dpy = d_.Dpy();
  XSetWindowAttributes a{};
  a.background_pixmap = None;  // the back buffer covers everything: no flash of background
  a.bit_gravity = NorthWestGravity;
  a.override_redirect = StyleOf(kind).overrideRedirect;
  a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                 EnterWindowMask | LeaveWindowMask | ExposureMask | StructureNotifyMask | FocusChangeMask |
                 PropertyChangeMask;
  bounds_ = {0, 0, 1, 1};
  win_ = XCreateWindow(dpy, d_.Root(), 0, 0, 1, 1, 0, d_.Depth(), InputOutput, d_.VisualOf(),
                       CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask, &a);
  gc_ = XCreateGC(dpy, win_, 0, nullptr);
  ResizeBackBuffer();
  d_.Register(win_, this);

  Atom protocols[] = {d_.A(aWmDelete), d_.A(aNetWmPing)};
  XSetWMProtocols(dpy, win_, protocols, 2);
  XClassHint hint{const_cast<char*>("vorantis"), const_cast<char*>("Vorantis")};
  XSetClassHint(dpy, win_, &hint);
  // No decorations: the program paints its own frame and title bar. A dialog keeps the
  // desktop's border, caption and close box, and may be moved and closed only.
  const bool decorated = StyleOf(kind).decorated;
  const long motif[5] = {decorated ? 3 : 2, decorated ? 4 | 32 : 0, decorated ? 2 | 8 | 16 : 0, 0, 0};
  XChangeProperty(dpy, win_, d_.A(aMotifHints), d_.A(aMotifHints), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  const long pid = long(getpid());
  XChangeProperty(dpy, win_, d_.A(aNetWmPid), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  const Atom type = kind == WindowKind::Popup    ? d_.A(aTypePopupMenu)
                    : kind == WindowKind::Normal ? d_.A(aTypeNormal)
                                                 : XInternAtom(dpy, StyleOf(kind).type, False);
  XChangeProperty(dpy, win_, d_.A(aWindowType), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  XWMHints wm{};
  wm.flags = InputHint | StateHint;
  wm.input = StyleOf(kind).takesFocus ? True : False;
  wm.initial_state = NormalState;
  XSetWMHints(dpy, win_, &wm);
  // A splash stays out of the taskbar; a tooltip lets every click through to what lies under it.
  if (kind == WindowKind::Splash) states_ = {d_.A(aStateSkipTaskbar), d_.A(aStateSkipPager)};
  if (kind == WindowKind::Tooltip && d_.HasShape())
    XShapeCombineRectangles(dpy, win_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, YXBanded);
}

X11Window::~X11Window() {
  ForgetTopMost(this);
  // The windows placed in this one would go with it: they go back onto the screen.
  d_.ForEachWindow([this](X11Window* child) {
    if (child->parent_ == this) child->SetParent(nullptr);
  });
  Ungrab();
  put_.Release();
  d_.Unregister(win_);
  XFreeGC(d_.Dpy(), gc_);
  if (!gone_) XDestroyWindow(d_.Dpy(), win_);
  d_.PumpLater();
}

void X11Window::SetBounds(const Rect& b) {
  const Rect nb{b.left, b.top, b.left + std::max(b.Width(), 1), b.top + std::max(b.Height(), 1)};
  const bool resized = nb.Width() != bounds_.Width() || nb.Height() != bounds_.Height();
  bounds_ = nb;
  XSizeHints hints{};
  hints.flags = USPosition | USSize | PPosition | PSize;
  hints.x = nb.left;
  hints.y = nb.top;
  hints.width = nb.Width();
  hints.height = nb.Height();
  if (Kind() == WindowKind::Dialog) {  // the size is the program's, not the user's
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = nb.Width();
    hints.min_height = hints.max_height = nb.Height();
  }
  XSetWMNormalHints(d_.Dpy(), win_, &hints);
  placedAt_ = NextRequest(d_.Dpy());
  XMoveResizeWindow(d_.Dpy(), win_, nb.left, nb.top, unsigned(nb.Width()), unsigned(nb.Height()));
  if (resized) ResizeBackBuffer();
  d_.PumpLater();
}

void X11Window::SetParent(Window* parent) {
  for (const Window* p = parent; p; p = p->Parent())
    if (p == this) return;  // never inside itself
  auto* inside = dynamic_cast<X11Window*>(parent);
  if ((parent && !inside) || parent == parent_) return;
  parent_ = inside;
  // A window the window manager took care of leaves it first, as a child it is ours alone.
  const bool shown = visible_;
  if (shown) Show(false);
  XReparentWindow(d_.Dpy(), win_, inside ? inside->Id() : d_.Root(), bounds_.left, bounds_.top);
  if (shown) Show(true);
  d_.PumpLater();
}

void X11Window::Show(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  seen_ = false;
  ::Display* dpy = d_.Dpy();
  if (visible) {
    WriteStates();
    // A window whose picture comes with its map never shows unpainted: its first pixels on the
    // screen are its own, whatever another client (a screenshot) sees between the map and the
    // put that follows it.
    if (StyleOf(Kind()).pictureWithMap) HoldPictureAsBackground();
    if (minimised_ && Kind() == WindowKind::Normal) {
      // Shown minimised: mapped as an icon where a window manager keeps icons, else not at all.
      SetInitialState(IconicState);
      if (d_.HasWindowManager()) XMapWindow(dpy, win_);
    } else {
      XMapRaised(dpy, win_);
    }
    if (Kind() == WindowKind::Popup) Grab();
  } else {
    Ungrab();
    // Without a window manager nobody hands the focus on when its window goes: the server
    // gives it to the root, and keys then reach only the window under the pointer.
    const bool handOn = !d_.HasWindowManager() && !gone_ && HasFocus();
    if (StyleOf(Kind()).overrideRedirect || parent_) XUnmapWindow(dpy, win_);
    else XWithdrawWindow(dpy, win_, DefaultScreen(dpy));
    // A pop-up held the keyboard by its grab, never the focus: it is done with the grab.
    const bool wasActive = active_ && (handOn || Kind() == WindowKind::Popup);
    if (wasActive) active_ = false;
    if (handOn)
      if (X11Window* heir = d_.FocusHeir(*this, owner_)) heir->TakeFocus(CurrentTime);
    if (wasActive && Handler()) Handler()->OnActivate(false);
  }
  d_.PumpLater();
}

void X11Window::HoldPictureAsBackground() {
  ::Display* dpy = d_.Dpy();
  if (back_.Empty() || !put_.Ensure(dpy, d_.VisualOf(), d_.Depth(), back_.Width(), back_.Height(), d_.HasShm())) return;
  const ::Pixmap picture = XCreatePixmap(dpy, win_, unsigned(back_.Width()), unsigned(back_.Height()), unsigned(d_.Depth()));
  d_.Convert(back_, back_.Bounds(), put_.Image(), 0, 0);
  XPutImage(dpy, picture, gc_, put_.Image(), 0, 0, 0, 0, unsigned(back_.Width()), unsigned(back_.Height()));
  XSetWindowBackgroundPixmap(dpy, win_, picture);
  // The window keeps the background it was given; the name of the pixmap is not needed.
  XFreePixmap(dpy, picture);
}

bool X11Window::HasFocus() const {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(d_.Dpy(), &focus, &revert);
  return focus == win_;
}

void X11Window::TakeFocus(Time when) {
  XSetInputFocus(d_.Dpy(), win_, RevertToParent, when);
  d_.NoteFocused(win_);
  d_.ForegroundMayHaveChanged();
  if (active_) return;
  active_ = true;
  if (Handler()) Handler()->OnActivate(true);
}

void X11Window::Grab() {
  ::Display* dpy = d_.Dpy();
  XSync(dpy, False);  // mapped before grabbing, or the grab fails as not viewable
  for (int attempt = 0; attempt < 20 && !grabbed_; ++attempt) {
    const int p = XGrabPointer(dpy, win_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    const int k = XGrabKeyboard(dpy, win_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    grabbed_ = p == GrabSuccess && k == GrabSuccess;
    if (!grabbed_) {
      XUngrabPointer(dpy, CurrentTime);
      XUngrabKeyboard(dpy, CurrentTime);
      usleep(5000);
    }
  }
  active_ = true;
  if (Handler()) Handler()->OnActivate(true);
}

void X11Window::Ungrab() {
  if (!grabbed_) return;
  grabbed_ = false;
  XUngrabPointer(d_.Dpy(), CurrentTime);
  XUngrabKeyboard(d_.Dpy(), CurrentTime);
}

void X11Window::Minimise(bool minimised) {
  if (minimised == minimised_) return;
  minimised_ = minimised;
  if (!visible_) return;
  ::Display* dpy = d_.Dpy();
  if (!minimised) {
    SetInitialState(NormalState);
    XMapRaised(dpy, win_);
  } else if (d_.HasWindowManager()) {
    XIconifyWindow(dpy, win_, DefaultScreen(dpy));
  } else {
    // Nobody keeps icons: minimised is simply not on the screen.
    XUnmapWindow(dpy, win_);
  }
  d_.PumpLater();
}

void X11Window::SetInitialState(int state) {
  XWMHints wm{};
  wm.flags = InputHint | StateHint;
  wm.input = StyleOf(Kind()).takesFocus ? True : False;
  wm.initial_state = state;
  XSetWMHints(d_.Dpy(), win_, &wm);
}

void X11Window::WriteStates() {
  std::vector<Atom> list(states_.begin(), states_.end());
  XChangeProperty(d_.Dpy(), win_, d_.A(aNetWmState), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
}

void X11Window::SetState(Atom state, bool on) {
  if (on) states_.insert(state);
  else states_.erase(state);
  if (!visible_) return;  // written when the window is mapped
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = win_;
  ev.xclient.message_type = d_.A(aNetWmState);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = on ? 1 : 0;
  ev.xclient.data.l[1] = long(state);
  ev.xclient.data.l[3] = 1;  // from an application
  XSendEvent(d_.Dpy(), d_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  d_.PumpLater();
}

void X11Window::Raise() {
  if (!visible_) return;
  XRaiseWindow(d_.Dpy(), win_);
  d_.PumpLater();
}

void X11Window::SetStayOnTop(bool onTop) {
  NoteStayOnTop(this, onTop);
  SetState(d_.A(aStateAbove), onTop);
}

void X11Window::SetSkipTaskbar(bool skip) {
  SetState(d_.A(aStateSkipTaskbar), skip);
  SetState(d_.A(aStateSkipPager), skip);
}

void X11Window::SetOwner(Window* owner) {
  auto* o = static_cast<X11Window*>(owner);
  owner_ = o ? o->win_ : 0;
  if (o) XSetTransientForHint(d_.Dpy(), win_, o->win_);
  else XDeleteProperty(d_.Dpy(), win_, XA_WM_TRANSIENT_FOR);
}

void X11Window::SetTitle(const std::string& title) {
  const std::string utf8 = Cp1252ToUtf8(title);
  XChangeProperty(d_.Dpy(), win_, d_.A(aNetWmName), d_.A(aUtf8String), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
  XStoreName(d_.Dpy(), win_, title.c_str());
  d_.PumpLater();
}

void X11Window::SetIcon(const std::vector<Bitmap24>& sizes) {
  // Pure white is the transparency key of the program's pictures. The sizes follow one
  // another, each behind its width and height, and the desktop picks the one it needs.
  std::vector<long> data;
  for (const Bitmap24& icon : sizes) {
    if (icon.Empty()) continue;
    data.push_back(long(icon.Width()));
    data.push_back(long(icon.Height()));
    for (int y = 0; y < icon.Height(); ++y)
      for (int x = 0; x < icon.Width(); ++x) {
        const Colour c = icon.Pixel(x, y);
        const long alpha = c == kWhite ? 0 : 0xFF;
        data.push_back(alpha << 24 | long(RedOf(c)) << 16 | long(GreenOf(c)) << 8 | long(BlueOf(c)));
      }
  }
  if (data.empty()) {
    XDeleteProperty(d_.Dpy(), win_, d_.A(aNetWmIcon));
    return;
  }
  XChangeProperty(d_.Dpy(), win_, d_.A(aNetWmIcon), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
}

void X11Window::SetShape(const std::optional<Region>& shape) {
  shape_ = shape;
  if (!d_.HasShape()) return;  // the window stays rectangular
  ::Display* dpy = d_.Dpy();
  if (!shape) {
    XShapeCombineMask(dpy, win_, ShapeBounding, 0, 0, None, ShapeSet);
    XShapeCombineMask(dpy, win_, ShapeInput, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> rects;
    shape->ForEachRect([&](const Rect& r) {
      rects.push_back({short(r.left), short(r.top), uint16_t(r.Width()), uint16_t(r.Height())});
    });
    XShapeCombineRectangles(dpy, win_, ShapeBounding, 0, 0, rects.data(), int(rects.size()), ShapeSet, YXBanded);
    XShapeCombineRectangles(dpy, win_, ShapeInput, 0, 0, rects.data(), int(rects.size()), ShapeSet, YXBanded);
  }
  d_.PumpLater();
}

void X11Window::SetCursor(std::shared_ptr<const Cursor> cursor) {
  cursor_ = std::move(cursor);
  const auto* c = dynamic_cast<const X11Cursor*>(cursor_.get());
  XDefineCursor(d_.Dpy(), win_, c ? c->Id() : None);
  d_.PumpLater();
}

void X11Window::Activate() {
  if (!visible_ || !StyleOf(Kind()).takesFocus) return;
  ::Display* dpy = d_.Dpy();
  XRaiseWindow(dpy, win_);
  // A pop-up that holds the keyboard by its grab leaves the focus where it is: taken from
  // the window that opened it, it would not come back there when the pop-up closes.
  if (grabbed_) {
    d_.PumpLater();
    return;
  }
  if (d_.HasWindowManager()) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win_;
    ev.xclient.message_type = d_.A(aNetActiveWindow);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // from an application
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, d_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  } else {
    // Without a window manager nobody hands out the focus: take it once the window is viewable.
    XSync(dpy, False);
    XWindowAttributes wa;
    if (XGetWindowAttributes(dpy, win_, &wa) && wa.map_state == IsViewable) {
      XSetInputFocus(dpy, win_, RevertToParent, CurrentTime);
      d_.NoteFocused(win_);
    }
  }
  d_.PumpLater();
}

// A window manager gives the focus to the window clicked; without one nobody does, and a
// window shown without asking for it stayed inactive however often it was clicked. The
// window counts as active at once: the click itself may need it (a folder chooser opens only
// from the active window), and the server's FocusIn comes after it.
void X11Window::TakeFocusOnClick(Time when) {
  if (active_ || gone_ || grabbed_ || !StyleOf(Kind()).takesFocus || parent_ || d_.HasWindowManager()) return;
  TakeFocus(when);
}

void X11Window::Present(const std::vector<Rect>& dirty) {
  ::Display* dpy = d_.Dpy();
  if (!put_.Ensure(dpy, d_.VisualOf(), d_.Depth(), back_.Width(), back_.Height(), d_.HasShm())) return;
  size_t bytes = 0;
  for (const Rect& r0 : dirty) {
    const Rect r = r0.Intersect(back_.Bounds());
    if (!r.Empty()) bytes += size_t(r.Width()) * size_t(r.Height()) * size_t(put_.Image()->bits_per_pixel / 8);
  }
  // The shared pixels are read by the server later, so the next conversion must wait for a
  // round trip. Pixels put through the connection are copied onto it before XPutImage returns
  // and leave the buffer free at once: for a small put the copy costs no more than the round
  // trip, and the program does not sleep on the server (the hint strip's marquee puts some
  // 30 KB twice a second).
  const bool shared = put_.Shared() && bytes > kSocketPutBytes;
  for (const Rect& r0 : dirty) {
    const Rect r = r0.Intersect(back_.Bounds());
    if (r.Empty()) continue;
    d_.Convert(back_, r, put_.Image(), r.left, r.top);
    if (shared)
      XShmPutImage(dpy, win_, gc_, put_.Image(), r.left, r.top, r.left, r.top, unsigned(r.Width()), unsigned(r.Height()), False);
    else
      XPutImage(dpy, win_, gc_, put_.Image(), r.left, r.top, r.left, r.top, unsigned(r.Width()), unsigned(r.Height()));
  }
  if (shared) XSync(dpy, False);
  d_.PumpLater();
}

void X11Window::Key(XKeyEvent& ev, bool down) {
  if (!Handler()) return;
  if (!down) {
    auto it = keysDown_.find(ev.keycode);
    if (it == keysDown_.end()) return;
    KeyStroke s = it->second;
    keysDown_.erase(it);
    s.shift = ev.state & ShiftMask;
    s.ctrl = ev.state & ControlMask;
    s.alt = ev.state & Mod1Mask;
    ApplyOwnModifier(s, false);
    DeliverKeyUp(*Handler(), s);
    return;
  }
  KeySym typed = 0;
  char buffer[32];
  XLookupString(&ev, buffer, sizeof buffer, &typed, nullptr);
  KeyStroke s;
  s.key = KeyCodeOf(XLookupKeysym(&ev, 0));
  if (char32_t c = KeysymToCodePoint(typed)) s.text = CodePointToUtf8(c);
  s.shift = ev.state & ShiftMask;
  s.ctrl = ev.state & ControlMask;
  s.alt = ev.state & Mod1Mask;
  s.altGr = ev.state & Mod5Mask;
  if (s.key == 0 && s.text.empty()) return;  // AltGr itself is no key of its own
  ApplyOwnModifier(s, true);
  keysDown_[ev.keycode] = s;
  DeliverKeyDown(*Handler(), s);
}

void X11Window::Handle(XEvent& ev) {
  WindowHandler* h = Handler();
  switch (ev.type) {
    case KeyPress:
    case KeyRelease:
      Key(ev.xkey, ev.type == KeyPress);
      break;
    case ButtonPress:
    case ButtonRelease: {
      const Point p{ev.xbutton.x, ev.xbutton.y};
      const unsigned b = ev.xbutton.button;
      if (!h) break;
      if (ev.type == ButtonPress && grabbed_ && !Rect{0, 0, bounds_.Width(), bounds_.Height()}.Contains(p.x, p.y)) {
        h->OnPopupDismissed();
        break;
      }
      if (b == 4 || b == 5) {
        if (ev.type == ButtonPress) h->OnMouseWheel(b == 4 ? 120 : -120, p, ButtonShift(ev.xbutton.state));
        break;
      }
      if (b < 1 || b > 3) break;
      if (ev.type == ButtonPress) TakeFocusOnClick(ev.xbutton.time);
      static const MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right};
      // The state holds the buttons before this event; report them as after it.
      unsigned state = ev.xbutton.state;
      const unsigned mask = Button1Mask << (b - 1);
      state = ev.type == ButtonPress ? state | mask : state & ~mask;
      if (ev.type == ButtonPress) h->OnMouseDown(kButtons[b - 1], p, ButtonShift(state));
      else h->OnMouseUp(kButtons[b - 1], p, ButtonShift(state));
      break;
    }
    case MotionNotify:
      if (h) h->OnMouseMove({ev.xmotion.x, ev.xmotion.y}, ButtonShift(ev.xmotion.state));
      break;
    // A pointer that jumps onto or off the window moves over no edge: the crossing stands
    // for that move.
    case EnterNotify:
      if (h) h->OnMouseMove({ev.xcrossing.x, ev.xcrossing.y}, ButtonShift(ev.xcrossing.state));
      break;
    case LeaveNotify:
      if (h) h->OnMouseLeave({ev.xcrossing.x, ev.xcrossing.y}, ButtonShift(ev.xcrossing.state));
      break;
    case Expose:
      seen_ = visible_;
      if (ev.xexpose.count == 0) {
        PresentAll();
        if (h) h->OnExpose();
      }
      break;
    case ConfigureNotify: {
      // Sent before the server had our latest placement: that placement stands and its own
      // notice follows. Read with the position the window has by now, this one's size would
      // describe neither.
      if (ev.xconfigure.serial < placedAt_) break;
      int x = ev.xconfigure.x, y = ev.xconfigure.y;
      // A window placed in one of ours is told its place in the parent.
      if (!ev.xconfigure.send_event && !parent_) {
        // Real events are relative to the window manager's frame; ask where we are.
        ::Window child = 0;
        XTranslateCoordinates(d_.Dpy(), win_, d_.Root(), 0, 0, &x, &y, &child);
      }
      const Rect nb{x, y, x + ev.xconfigure.width, y + ev.xconfigure.height};
      if (nb == bounds_) break;
      const bool resized = nb.Width() != bounds_.Width() || nb.Height() != bounds_.Height();
      bounds_ = nb;
      if (resized) ResizeBackBuffer();
      if (h) h->OnBoundsChanged(bounds_);
      break;
    }
    case ClientMessage:
      if (ev.xclient.message_type == d_.A(aWmProtocols)) {
        const Atom what = Atom(ev.xclient.data.l[0]);
        if (what == d_.A(aWmDelete)) {
          if (h) h->OnCloseRequest();
        } else if (what == d_.A(aNetWmPing)) {
          ev.xclient.window = d_.Root();
          XSendEvent(d_.Dpy(), d_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        }
      }
      break;
    case FocusIn:
    case FocusOut:
      if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) break;
      if (ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior) break;
      if (ev.type == FocusIn && !parent_) d_.NoteFocused(win_);
      if ((ev.type == FocusIn) != active_) {
        active_ = ev.type == FocusIn;
        if (h) h->OnActivate(active_);
      }
      break;
    case UnmapNotify:
      if (visible_ && !minimised_ && Kind() == WindowKind::Normal) {
        minimised_ = true;
        if (h) h->OnMinimised(true);
      }
      break;
    case DestroyNotify:
      // Only a window that another client destroyed: ours leave the registry before they go.
      if (ev.xdestroywindow.window != win_ || gone_) break;
      gone_ = true;
      GoneWindows().insert(win_);
      grabbed_ = false;
      if (h) h->OnDestroyed();
      break;
    case MapNotify:
      seen_ = visible_;
      if (minimised_) {
        minimised_ = false;
        if (h) h->OnMinimised(false);
      }
      break;
    default:
      break;
  }
}

}  // namespace

std::unique_ptr<Display> OpenX11Display(const std::string& name, std::string& error) {
  ::Display* dpy = XOpenDisplay(name.c_str());
  if (!dpy) {
    error = "Vorantis cannot open the X display \"" + name + "\".";
    return nullptr;
  }
  return std::make_unique<X11Display>(dpy);
}

}  // namespace platform
