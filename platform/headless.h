// The display in memory, for tests: the same windows and back buffers as on the screen, a
// virtual screen whose pixels are the background with the visible windows on top, scripted
// input in screen coordinates (the window under the pointer gets it; a held button keeps
// it), activation at once on show, and a record of what the program asked of the desktop
// (clipboard text, cursors, the tray icon).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/keyinput.h"

namespace platform {

class HeadlessWindow;

class HeadlessDisplay final : public Display {
 public:
  explicit HeadlessDisplay(Size screen = {1024, 768}, Rect workArea = {0, 0, 1024, 738});
  ~HeadlessDisplay() override;

  std::unique_ptr<Window> CreateWindow(WindowKind kind, WindowHandler* handler) override;
  Size ScreenSize() override { return screen_; }
  Rect WorkArea() override { return workArea_; }
  Point PointerPosition() override { return pointer_; }
  bool GrabScreen(const Rect& source, Bitmap24& out) override;
  std::shared_ptr<const Cursor> CreateSystemCursor(SystemCursor shape) override;
  std::shared_ptr<const Cursor> CreateCursor(const CursorAnimation& animation) override;
  bool SetClipboardText(const std::string& text) override;
  bool GetClipboardText(std::string& text) override;
  bool ClipboardHasText() override { return hasClipboard_; }
  bool SetClipboardPicture(const Bitmap24& picture) override;
  bool GetClipboardPicture(Bitmap24& picture) override;
  bool ClipboardHasPicture() override { return hasPicture_; }
  bool ShowTrayIcon(const Bitmap24& icon, const std::string& tip,
                    std::function<void(MouseButton)> onClick) override;
  void HideTrayIcon() override { trayShown_ = false; }
  bool TrayAvailable() override { return trayAvailable_; }
  bool TrayIconDocked() override { return trayShown_; }
  uint64_t ForegroundWindow() override;
  uint64_t HandleOf(const Window& window) override { return reinterpret_cast<uintptr_t>(&window); }

  // ---- Scripting ----
  // What lies under the windows.
  void SetBackground(const Bitmap24& screen) { background_ = screen; }
  void SetTrayAvailable(bool available) { trayAvailable_ = available; }
  void KeyDown(const KeyStroke& stroke);  // to the active window
  void KeyUp(const KeyStroke& stroke);
  void Key(const KeyStroke& stroke) {
    KeyDown(stroke);
    KeyUp(stroke);
  }
  void MouseMove(Point screen);
  void MouseDown(Point screen, MouseButton button);
  void MouseUp(Point screen, MouseButton button);
  void Click(Point screen, MouseButton button = MouseButton::Left) {
    MouseDown(screen, button);
    MouseUp(screen, button);
  }
  void Wheel(Point screen, int notches);
  void RequestClose(Window& w);
  void ClickTray(MouseButton button);
  // The pointer comes onto the tray icon, which sits at `icon` on the screen, or leaves it.
  void HoverTray(bool inside, Rect icon = {});
  // The tray goes away with the icon in it.
  void RemoveTray();
  // Another program's window takes the focus from ours (nullptr: nobody has it).
  void ActivateForeign();
  // Another program takes the clipboard.
  void SetForeignClipboard(const std::string& utf8) {
    clipboard_ = utf8;
    hasClipboard_ = true;
    hasPicture_ = false;
  }

  // Another program offers a picture in the form of its type ("image/png", "image/bmp").
  void SetForeignClipboardPicture(const std::string& type, const std::string& bytes);

  // ---- What was asked ----
  const std::string& ClipboardUtf8() const { return clipboard_; }
  bool TrayShown() const { return trayShown_; }
  const std::string& TrayTip() const { return trayTip_; }
  const Bitmap24& TrayPicture() const { return trayIcon_; }
  Window* ActiveWindow() const;
  // The windows from the bottom to the top.
  std::vector<Window*> Stack() const;

 private:
  friend class HeadlessWindow;
  // The topmost shown window there; with inputOnly, leaving out tooltips.
  HeadlessWindow* WindowAt(Point screen, bool inputOnly = false) const;
  HeadlessWindow* Target(Point screen) const;
  void Activate(HeadlessWindow* w);
  void Forget(HeadlessWindow* w);
  void Raise(HeadlessWindow* w);
  uint8_t ButtonState() const;

  Size screen_;
  Rect workArea_;
  Point pointer_;
  Bitmap24 background_;
  std::vector<HeadlessWindow*> stack_;
  HeadlessWindow* active_ = nullptr;
  bool foreignActive_ = false;
  HeadlessWindow* capture_ = nullptr;
  HeadlessWindow* under_ = nullptr;  // the window the last move was over
  uint8_t buttons_ = 0;
  std::string clipboard_;
  bool hasClipboard_ = false;
  std::string pictureType_, pictureBytes_;  // the picture as a desktop would carry it
  bool hasPicture_ = false;
  bool trayAvailable_ = true;
  bool trayShown_ = false;
  std::string trayTip_;
  Bitmap24 trayIcon_;
  std::function<void(MouseButton)> trayClick_;
};

// What a headless window records besides its pixels.
class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(HeadlessDisplay& display, WindowKind kind, WindowHandler* handler);
  ~HeadlessWindow() override;

  void SetBounds(const Rect& screenBounds) override;
  void SetParent(Window* parent) override;
  void Show(bool visible) override;
  void Minimise(bool minimised) override;
  void SetStayOnTop(bool onTop) override;
  void SetSkipTaskbar(bool skip) override { skipTaskbar_ = skip; }
  void SetOwner(Window* owner) override { owner_ = owner; }
  void SetTitle(const std::string& title) override { title_ = title; }
  void SetIcon(const std::vector<Bitmap24>& sizes) override { icons_ = sizes; }
  void SetShape(const std::optional<Region>& shape) override { shape_ = shape; }
  void SetCursor(std::shared_ptr<const Cursor> cursor) override { cursor_ = std::move(cursor); }
  void Activate() override;
  void Raise() override;
  void Present(const std::vector<Rect>& dirty) override;

  bool OnTop() const { return onTop_; }
  bool SkipTaskbar() const { return skipTaskbar_; }
  Window* Owner() const { return owner_; }
  const std::string& Title() const { return title_; }
  const std::vector<Bitmap24>& Icons() const { return icons_; }
  const std::shared_ptr<const Cursor>& CurrentCursor() const { return cursor_; }
  int PresentCount() const { return presents_; }
  const std::vector<Rect>& LastPresented() const { return lastPresented_; }
  // What the window shows: the back buffer as last presented.
  const Bitmap24& Screen() const { return shown_; }

 private:
  friend class HeadlessDisplay;
  HeadlessDisplay* display_;
  bool onTop_ = false;
  bool skipTaskbar_ = false;
  Window* owner_ = nullptr;
  std::string title_;
  std::vector<Bitmap24> icons_;
  std::shared_ptr<const Cursor> cursor_;
  int presents_ = 0;
  std::vector<Rect> lastPresented_;
  Bitmap24 shown_;
};

// A cursor as the headless display keeps it: the system shape, or the frames.
class HeadlessCursor final : public Cursor {
 public:
  explicit HeadlessCursor(SystemCursor shape) : system(true), shape(shape) {}
  explicit HeadlessCursor(CursorAnimation frames) : frames(std::move(frames)) {}
  bool system = false;
  SystemCursor shape = SystemCursor::Arrow;
  CursorAnimation frames;
};

}  // namespace platform
