// The hung clipboard owner, kept apart because the X headers' macros clash with the tests'.
#include "silent_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace displaytest {

// Holds the clipboard selection with a 1 x 1 window on its own connection and never reads that
// connection, so requests to it get no answer. XSync makes the claim take effect before the
// constructor returns; if the display cannot be opened it returns before setting dpy_.
SilentClipboardOwner::SilentClipboardOwner(const std::string& display) {
  ::Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return;
  dpy_ = dpy;
  window_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False), window_, CurrentTime);
  XSync(dpy, False);
}

SilentClipboardOwner::~SilentClipboardOwner() {
  // Closing the connection destroys its window, which also ends its ownership of the selection.
  if (dpy_) XCloseDisplay(static_cast<::Display*>(dpy_));
}

bool SilentClipboardOwner::Owns() const {
  auto* dpy = static_cast<::Display*>(dpy_);
  // True only while this object's window is still the clipboard owner.
  return dpy && XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False)) == window_;
}

}  // namespace displaytest

#include <poll.h>

#include <chrono>

namespace displaytest {

// Claims the screen-0 system tray selection, so tray clients find a tray to dock with.
FakeTray::FakeTray(const std::string& display) {
  ::Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return;
  dpy_ = dpy;
  window_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy, XInternAtom(dpy, "_NET_SYSTEM_TRAY_S0", False), window_, CurrentTime);
  XSync(dpy, False);
}

FakeTray::~FakeTray() {
  if (dpy_) XCloseDisplay(static_cast<::Display*>(dpy_));
}

// Waits for a tray opcode message whose opcode word is 0, the dock request. It then places the
// icon window named in the message at x, y as 22 x 22, maps it and returns it; other events are
// thrown away, and 0 is returned on timeout or without a display.
unsigned long FakeTray::AcceptDock(int x, int y, int timeoutMs) {
  auto* dpy = static_cast<::Display*>(dpy_);
  if (!dpy) return 0;
  const Atom opcode = XInternAtom(dpy, "_NET_SYSTEM_TRAY_OPCODE", False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == ClientMessage && ev.xclient.message_type == opcode && ev.xclient.data.l[1] == 0) {
        const ::Window icon = ::Window(ev.xclient.data.l[2]);
        XMoveResizeWindow(dpy, icon, x, y, 22, 22);
        XMapRaised(dpy, icon);
        XSync(dpy, False);
        return icon;
      }
    }
    // Waits up to 20 ms for input on the connection's socket, so the loop neither spins nor
    // overshoots the deadline by much.
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, 20);
  }
  return 0;
}

}  // namespace displaytest

namespace displaytest {

namespace {

// Uses a short-lived connection to replace a format-32 property on the root window; Xlib takes
// format-32 data as an array of long, which is why values are long. Closing the display flushes
// the request.
void SetRootProperty(const std::string& display, const char* name, Atom type, const std::vector<long>& values) {
  ::Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return;
  XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, name, False), type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
  XCloseDisplay(dpy);
}

}  // namespace

void SetActiveWindow(const std::string& display, unsigned long window) {
  SetRootProperty(display, "_NET_ACTIVE_WINDOW", XA_WINDOW, {static_cast<long>(window)});
}

void SetWorkArea(const std::string& display, long x, long y, long width, long height) {
  SetRootProperty(display, "_NET_WORKAREA", XA_CARDINAL, {x, y, width, height});
}

// Reads a single format-32 window item from the root and returns 0 when the display cannot be
// opened or the property is missing or of another shape.
unsigned long SupportingWmCheck(const std::string& display) {
  ::Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return 0;
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0, window = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                         XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
      data && n == 1 && format == 32)
    window = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  XCloseDisplay(dpy);
  return window;
}

void SetSupportingWmCheck(const std::string& display, unsigned long window) {
  SetRootProperty(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, {static_cast<long>(window)});
}

}  // namespace displaytest
