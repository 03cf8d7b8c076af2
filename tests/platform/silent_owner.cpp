// The hung clipboard owner, kept apart because the X headers' macros clash with the tests'.
#include "silent_owner.h"

#include <X11/Xlib.h>

namespace displaytest {

SilentClipboardOwner::SilentClipboardOwner(const std::string& display) {
  ::Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return;
  dpy_ = dpy;
  window_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False), window_, CurrentTime);
  XSync(dpy, False);
}

SilentClipboardOwner::~SilentClipboardOwner() {
  if (dpy_) XCloseDisplay(static_cast<::Display*>(dpy_));
}

bool SilentClipboardOwner::Owns() const {
  auto* dpy = static_cast<::Display*>(dpy_);
  return dpy && XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False)) == window_;
}

}  // namespace displaytest
