// A connection of a test's own to the X server, on which an error is an empty reply: a window
// listed a moment ago may be gone when it is asked about, and Xlib's default handler would end
// the process for it. The handler is the process's: errors of any other connection (the
// program's own display in the same process) go on to the handler that was there before.
#pragma once

#include <X11/Xlib.h>

namespace quietx {

inline ::Display*& QuietDisplay() {
  static ::Display* dpy = nullptr;
  return dpy;
}
inline XErrorHandler& OuterHandler() {
  static XErrorHandler handler = nullptr;
  return handler;
}
inline int Quiet(::Display* dpy, XErrorEvent* e) {
  if (dpy == QuietDisplay()) return 0;
  return OuterHandler() ? OuterHandler()(dpy, e) : 0;
}

// One at a time.
class Connection {
 public:
  explicit Connection(const char* name = nullptr) : dpy_(XOpenDisplay(name)) {
    if (!dpy_) return;
    QuietDisplay() = dpy_;
    OuterHandler() = XSetErrorHandler(Quiet);
  }
  ~Connection() {
    if (!dpy_) return;
    XSync(dpy_, False);
    XSetErrorHandler(OuterHandler());
    QuietDisplay() = nullptr;
    XCloseDisplay(dpy_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ::Display* get() const { return dpy_; }

 private:
  ::Display* dpy_;
};

}  // namespace quietx
