// The code of x11peer.h; include it in exactly one file of a test program.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11peer.h"
#include "support/quietx.h"

namespace x11peer {

namespace {

using Connection = quietx::Connection;

// Reads only the first atom of _NET_WM_WINDOW_TYPE and turns it into its name, so a window without
// the property, or with one of another type, gives an empty string.
std::string TypeOf(::Display* dpy, ::Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
  std::string result;
  // The n == 1 test skips a property that exists but holds no atom; data is freed below whichever
  // way this goes.
  if (XGetWindowProperty(dpy, w, property, 0, 1, False, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
      data && n == 1) {
    if (char* name = XGetAtomName(dpy, *reinterpret_cast<Atom*>(data))) {
      result = name;
      XFree(name);
    }
  }
  if (data) XFree(data);
  return result;
}

}  // namespace

std::vector<TopLevel> TopLevels(const std::string& display) {
  Connection c(display.c_str());
  std::vector<TopLevel> list;
  if (!c.get()) return list;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // XQueryTree gives the root's children from the bottom of the stack to the top, and the list
  // keeps that order.
  if (!XQueryTree(c.get(), DefaultRootWindow(c.get()), &root, &parent, &children, &count)) return list;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    // A window destroyed since the listing fails here and is left out; the quiet connection keeps
    // that error from ending the process.
    if (!XGetWindowAttributes(c.get(), children[i], &a)) continue;
    TopLevel t;
    t.id = children[i];
    t.viewable = a.map_state == IsViewable;
    t.overrideRedirect = a.override_redirect;
    t.type = TypeOf(c.get(), children[i]);
    char* name = nullptr;
    if (XFetchName(c.get(), children[i], &name) && name) {
      t.name = name;
      XFree(name);
    }
    list.push_back(t);
  }
  if (children) XFree(children);
  return list;
}

unsigned long FocusWindow(const std::string& display) {
  Connection c(display.c_str());
  if (!c.get()) return 0;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(c.get(), &focus, &revert);
  // PointerRoot and the root both mean no window holds the focus, so callers only need to compare
  // with 0.
  return focus == PointerRoot || focus == DefaultRootWindow(c.get()) ? 0 : focus;
}

bool PointerAndKeyboardFree(const std::string& display) {
  Connection c(display.c_str());
  if (!c.get()) return false;
  ::Window root = DefaultRootWindow(c.get());
  // Both grabs are taken before either is released, so the answer says whether the pointer and the
  // keyboard were free at the same moment.
  const int p = XGrabPointer(c.get(), root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  const int k = XGrabKeyboard(c.get(), root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  XUngrabPointer(c.get(), CurrentTime);
  XUngrabKeyboard(c.get(), CurrentTime);
  XSync(c.get(), False);
  return p == GrabSuccess && k == GrabSuccess;
}

bool CoverAndUncover(const std::string& display, int x, int y, int width, int height, unsigned long colour) {
  Connection c(display.c_str());
  if (!c.get() || width <= 0 || height <= 0) return false;
  XSetWindowAttributes a{};
  // With override_redirect set, a window manager cannot intercept the map, so the cover appears at
  // x,y at once.
  a.override_redirect = True;
  a.background_pixel = colour;
  const ::Window cover = XCreateWindow(c.get(), DefaultRootWindow(c.get()), x, y, unsigned(width), unsigned(height), 0,
                                       CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(c.get(), cover);
  // The first sync waits until the cover is mapped before it goes; the second waits until the
  // unmap and destroy are done, so the uncovering has happened before the caller looks.
  XSync(c.get(), False);
  XUnmapWindow(c.get(), cover);
  XDestroyWindow(c.get(), cover);
  XSync(c.get(), False);
  return true;
}

}  // namespace x11peer
