// Another X client that takes the CLIPBOARD selection and then never reads its events, as a
// hung program does.
#pragma once

#include <string>
#include <vector>

namespace displaytest {

class SilentClipboardOwner {
 public:
  explicit SilentClipboardOwner(const std::string& display);
  ~SilentClipboardOwner();
  SilentClipboardOwner(const SilentClipboardOwner&) = delete;
  SilentClipboardOwner& operator=(const SilentClipboardOwner&) = delete;
  bool Owns() const;

 private:
  void* dpy_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace displaytest

namespace displaytest {

// A stand-in notification area: owns the tray selection of screen 0 and takes the icon window
// a dock request names, showing it at (x, y).
class FakeTray {
 public:
  explicit FakeTray(const std::string& display);
  ~FakeTray();
  FakeTray(const FakeTray&) = delete;
  FakeTray& operator=(const FakeTray&) = delete;
  // Reads this client's events until a dock request came (or the time is up); then maps the
  // icon window at (x, y), 22 x 22. The icon window's id, 0 for none.
  unsigned long AcceptDock(int x, int y, int timeoutMs);

 private:
  void* dpy_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace displaytest

namespace displaytest {

// Sets a property of the root as a window manager does: the active window (of type WINDOW)
// or the work area (CARDINAL: x, y, width, height).
void SetActiveWindow(const std::string& display, unsigned long window);
void SetWorkArea(const std::string& display, long x, long y, long width, long height);
// The window the root names as its window manager's check window (0 for none), and naming one.
unsigned long SupportingWmCheck(const std::string& display);
void SetSupportingWmCheck(const std::string& display, unsigned long window);

}  // namespace displaytest
