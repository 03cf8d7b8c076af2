// The display: top-level windows with a 24-bit back buffer, their input as the program
// expects it (key codes, then the typed Windows-1252 character, then the key up; buttons 0
// left, 1 middle, 2 right; 120 per wheel notch), cursors, the screen, the clipboard and the
// tray icon. Two backends stand behind it: X11 for real use and a headless one in memory for
// tests; both hand out the same Window objects, so a test sees what a user sees.
//
//   std::string error;
//   std::unique_ptr<Display> display = OpenDisplay(error);   // X11 when DISPLAY is set
//   auto w = display->CreateWindow(WindowKind::Normal, &handler);
//   w->SetBounds({100, 100, 680, 550});
//   w->Show(true);
//   { PaintScope paint(*w, dirty); Canvas c(w->BackBuffer()); ... }   // put on the screen here
//
// Bounds are in screen coordinates and are ours: SetBounds takes effect at once and a move
// by the window manager is reported through OnBoundsChanged. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap24.h"
#include "platform/cursorfile.h"
#include "platform/geometry.h"
#include "platform/region.h"

namespace platform {

// The shift state of a key or mouse event. AltGr is neither Ctrl nor Alt.
enum ShiftState : uint8_t {
  kShift = 1,
  kAlt = 2,
  kCtrl = 4,
  kLeftButton = 8,
  kRightButton = 16,
  kMiddleButton = 32,
};

enum class MouseButton : uint8_t { Left = 0, Middle = 1, Right = 2 };

// What a window tells its owner. Every member has an empty default.
class WindowHandler {
 public:
  virtual ~WindowHandler() = default;
  virtual void OnMouseDown(MouseButton, Point /*client*/, uint8_t /*shift*/) {}
  virtual void OnMouseMove(Point /*client*/, uint8_t /*shift*/) {}
  // The pointer went off the window (to the point outside it, in client coordinates), also
  // in one jump, with no move over its edge.
  virtual void OnMouseLeave(Point /*client*/, uint8_t /*shift*/) {}
  virtual void OnMouseUp(MouseButton, Point /*client*/, uint8_t /*shift*/) {}
  // 120 per notch, positive away from the user.
  virtual void OnMouseWheel(int /*delta*/, Point /*client*/, uint8_t /*shift*/) {}
  // A Windows key code, repeated while the key repeats.
  virtual void OnKeyDown(uint16_t /*key*/, uint8_t /*shift*/) {}
  // The typed character: Windows-1252, Ctrl+letter 1 to 26, Backspace 8, Tab 9, Enter 13, Esc 27.
  virtual void OnKeyPress(char /*c*/) {}
  virtual void OnKeyUp(uint16_t /*key*/, uint8_t /*shift*/) {}
  // The window manager's close button (WM_DELETE_WINDOW); the window stays.
  virtual void OnCloseRequest() {}
  // Another client destroyed the window (a window manager that crashed, a session manager,
  // a tool): it is lost as if closed. The object stays, and what it is still asked to do on
  // the screen does nothing.
  virtual void OnDestroyed() { OnCloseRequest(); }
  // The back buffer must be shown again; the backend has already put it on the screen.
  virtual void OnExpose() {}
  virtual void OnBoundsChanged(const Rect& /*screenBounds*/) {}
  virtual void OnActivate(bool /*active*/) {}
  virtual void OnMinimised(bool /*minimised*/) {}
  // A pop-up's grab was broken or a click fell outside it.
  virtual void OnPopupDismissed() {}
};

enum class WindowKind : uint8_t {
  Normal,  // managed, borderless
  Popup,   // override-redirect, takes the pointer and the keyboard while shown
  // ---- Plain windows: the splash, the About box and tooltips ----
  Splash,   // managed, borderless, kept out of the taskbar: a start-up picture
  Dialog,   // managed with the desktop's frame, caption and close box; not resizable
  Tooltip,  // override-redirect above everything; never takes the focus, the keyboard or clicks
};

class Cursor {
 public:
  virtual ~Cursor() = default;
};

// The system shapes the five cursor kinds start from.
enum class SystemCursor : uint8_t { Arrow, Hand, IBeam, AppStarting, Size };

class Window {
 public:
  virtual ~Window() = default;

  // On the screen for a top-level window; inside the parent's area for one placed in another.
  virtual void SetBounds(const Rect& screenBounds) = 0;
  const Rect& Bounds() const { return bounds_; }
  // Places the window inside another one (its bounds then count from the parent's top-left
  // corner, and it shows only within the parent), or back on the screen with nullptr. The
  // parent must outlive the placement.
  virtual void SetParent(Window* parent) = 0;
  Window* Parent() const { return parent_; }
  // The bounds in screen coordinates.
  Rect ScreenBounds() const;
  // Shown, not minimised, and so is every window it is placed in.
  bool Showing() const;
  virtual void Show(bool visible) = 0;
  bool Visible() const { return visible_; }
  // On the screen at least once since it was last shown: mapped by the X server (under a
  // window manager, once the manager let it show), at once in memory.
  bool Seen() const { return seen_; }
  virtual void Minimise(bool minimised) = 0;
  bool Minimised() const { return minimised_; }
  virtual void SetStayOnTop(bool onTop) = 0;
  virtual void SetSkipTaskbar(bool skip) = 0;
  // The window this one stays above and is minimised with; nullptr for none.
  virtual void SetOwner(Window* owner) = 0;
  // Windows-1252.
  virtual void SetTitle(const std::string& title) = 0;
  // The pictures the desktop shows for the window, one per size; pure white is clear.
  virtual void SetIcon(const std::vector<Bitmap24>& sizes) = 0;
  // The visible and clickable part in window coordinates; nullopt: the whole rectangle.
  virtual void SetShape(const std::optional<Region>& shape) = 0;
  const std::optional<Region>& Shape() const { return shape_; }
  virtual void SetCursor(std::shared_ptr<const Cursor> cursor) = 0;
  virtual void Activate() = 0;
  // Above the other windows, without taking the focus.
  virtual void Raise() = 0;
  bool Active() const { return active_; }

  // The pixels the window shows, sized to its bounds. Paint into it, then Present.
  Bitmap24& BackBuffer() { return back_; }
  // Puts the rectangles of the back buffer on the screen.
  virtual void Present(const std::vector<Rect>& dirty) = 0;
  void PresentAll() { Present({back_.Bounds()}); }

  WindowKind Kind() const { return kind_; }
  WindowHandler* Handler() const { return handler_; }
  void SetHandler(WindowHandler* handler) { handler_ = handler; }

  // Paints nest; the outermost one's end presents what the inner ones marked.
  void BeginPaint() { ++paintDepth_; }
  void EndPaint();
  void MarkDirty(const Rect& r);
  int PaintDepth() const { return paintDepth_; }

 protected:
  Window(WindowKind kind, WindowHandler* handler) : kind_(kind), handler_(handler) {}
  void ResizeBackBuffer();

  Rect bounds_;
  Window* parent_ = nullptr;
  bool visible_ = false;
  bool seen_ = false;
  bool minimised_ = false;
  bool active_ = false;
  std::optional<Region> shape_;
  Bitmap24 back_;

 private:
  WindowKind kind_;
  WindowHandler* handler_;
  int paintDepth_ = 0;
  std::vector<Rect> dirty_;
};

// A paint of the rectangle that presents when the outermost one ends.
class PaintScope {
 public:
  PaintScope(Window& w, const Rect& dirty) : w_(w) {
    w_.BeginPaint();
    w_.MarkDirty(dirty);
  }
  ~PaintScope() { w_.EndPaint(); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

 private:
  Window& w_;
};

class Display {
 public:
  virtual ~Display() = default;

  virtual std::unique_ptr<Window> CreateWindow(WindowKind kind, WindowHandler* handler) = 0;

  virtual Size ScreenSize() = 0;
  // The screen less the panels the desktop reserves.
  virtual Rect WorkArea() = 0;
  virtual Point PointerPosition() = 0;
  // The screen's pixels in the rectangle (clipped to the screen) into out, sized to the
  // rectangle; parts outside the screen are black. False when the screen cannot be read.
  virtual bool GrabScreen(const Rect& source, Bitmap24& out) = 0;

  virtual std::shared_ptr<const Cursor> CreateSystemCursor(SystemCursor shape) = 0;
  // A cursor from parsed cursor file data; an animation plays its frames. Null on failure.
  virtual std::shared_ptr<const Cursor> CreateCursor(const CursorAnimation& animation) = 0;

  // The desktop clipboard's text (Windows-1252 inside, UTF-8 outside). Reading waits for the
  // owner at most the clipboard time-out, running nothing else meanwhile.
  virtual bool SetClipboardText(const std::string& text) = 0;
  virtual bool GetClipboardText(std::string& text) = 0;
  virtual bool ClipboardHasText() = 0;
  void SetClipboardTimeout(int ms) { clipboardTimeoutMs_ = ms; }
  // The desktop clipboard's picture, offered and taken as image/png and image/bmp. Putting a
  // picture there replaces the text and the other way round. A backend without pictures
  // answers that there is none.
  virtual bool SetClipboardPicture(const Bitmap24& /*picture*/) { return false; }
  virtual bool GetClipboardPicture(Bitmap24& /*picture*/) { return false; }
  virtual bool ClipboardHasPicture() { return false; }

  // The notification-area icon; false where the desktop has no tray. A click on the icon
  // reaches onClick with the button.
  virtual bool ShowTrayIcon(const Bitmap24& icon, const std::string& tip,
                            std::function<void(MouseButton)> onClick) = 0;
  virtual void HideTrayIcon() = 0;
  // Whether a tray is there to take an icon now.
  virtual bool TrayAvailable() { return false; }
  // Whether the icon sits in the tray: the tray took it in and still holds it.
  virtual bool TrayIconDocked() { return false; }
  // Told when the tray takes the icon in (true) and when the icon is lost with the tray
  // (false); the icon is then gone until shown again.
  void SetTrayListener(std::function<void(bool docked)> listener) { trayListener_ = std::move(listener); }
  // Told when the pointer comes onto the icon (true, with the icon's place on the screen) and
  // when it leaves it (false); the tray draws no tooltip of its own.
  void SetTrayHoverListener(std::function<void(bool inside, Rect icon)> listener) {
    trayHoverListener_ = std::move(listener);
  }

  // The desktop's active window, or the window that owns it, as an opaque handle; 0 when none
  // is known. HandleOf gives the handles of our own windows to compare with.
  virtual uint64_t ForegroundWindow() { return 0; }
  virtual uint64_t HandleOf(const Window& /*window*/) { return 0; }
  // Whether a window manager runs on the desktop now: it then places the windows, hands out
  // the focus and keeps icons; without one the program does what it needs itself.
  virtual bool HasWindowManager() { return false; }

  // Sends what is pending to the server (a no-op in memory).
  virtual void Flush() {}
  // Waits until the server has handled everything sent.
  virtual void Sync() {}

 protected:
  void NotifyTray(bool docked) {
    if (auto listener = trayListener_) listener(docked);
  }
  void NotifyTrayHover(bool inside, Rect icon) {
    if (auto listener = trayHoverListener_) listener(inside, icon);
  }

  int clipboardTimeoutMs_ = 1000;

 private:
  std::function<void(bool docked)> trayListener_;
  std::function<void(bool inside, Rect icon)> trayHoverListener_;
};

// X11 when DISPLAY is set and the server answers; otherwise null and a text for the user.
// The connection joins the main loop.
std::unique_ptr<Display> OpenDisplay(std::string& error);
std::unique_ptr<Display> OpenX11Display(const std::string& name, std::string& error);

// The display the program uses; null until one is installed. The clipboard follows it.
Display* CurrentDisplay();
void SetCurrentDisplay(Display* display);

}  // namespace platform
