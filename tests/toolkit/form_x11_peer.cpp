// The window manager's side of the Xvfb test of the host window.
#include "form_x11_peer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace formx11 {

namespace {

class Connection {
 public:
  explicit Connection(const std::string& name) : dpy_(XOpenDisplay(name.c_str())) {}
  ~Connection() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ::Display* get() const { return dpy_; }

 private:
  ::Display* dpy_;
};

// The first child of the root whose WM_NAME is the title; 0 for none.
::Window FindTopLevel(::Display* dpy, const std::string& title, bool mappedOnly) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return 0;
  ::Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(dpy, children[i], &name) && name) {
      XWindowAttributes a;
      const bool mapped = XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable;
      if (title == name && (mapped || !mappedOnly)) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

bool SendDeleteWindow(const std::string& display, const std::string& title) {
  Connection c(display);
  ::Display* dpy = c.get();
  if (!dpy) return false;
  const ::Window w = FindTopLevel(dpy, title, true);
  if (!w) return false;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &ev);
  XSync(dpy, False);
  return true;
}

bool WindowMapped(const std::string& display, const std::string& title) {
  Connection c(display);
  return c.get() && FindTopLevel(c.get(), title, true) != 0;
}

}  // namespace formx11
