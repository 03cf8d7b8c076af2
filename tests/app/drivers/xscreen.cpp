// Top-level windows, pictures and the close request through a connection of its own.
#include "xscreen.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "tests/support/quietx.h"

namespace xshot {
namespace {

// Field order matters: c is constructed before dpy, so dpy is read from an existing connection; a
// null dpy means no connection, which every caller checks before using it.
struct Connection {
  quietx::Connection c;
  Display* dpy = c.get();
};

// Fills picture only for a viewable window; any other map state returns false before pixels are
// asked for. Pixels go row by row at y*width+x, e.g. width 4 puts (1, 2) at index 9, and only
// their low 24 bits are kept.
bool Read(Display* dpy, Window w, Picture& picture) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return false;
  XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  picture.width = a.width;
  picture.height = a.height;
  picture.pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)] =
          static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
  XDestroyImage(image);
  return true;
}

}  // namespace

std::vector<TopWindow> MappedTopWindows() {
  std::vector<TopWindow> found;
  Connection c;
  if (!c.dpy) return found;
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  // XQueryTree lists the root's children from the bottom of the stack up, and found keeps that
  // order.
  if (!XQueryTree(c.dpy, DefaultRootWindow(c.dpy), &root, &up, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    // Children that are unmapped or unviewable are skipped, so only windows that show are
    // reported.
    if (!XGetWindowAttributes(c.dpy, children[i], &a) || a.map_state != IsViewable) continue;
    TopWindow w;
    w.id = children[i];
    w.x = a.x, w.y = a.y, w.width = a.width, w.height = a.height;
    w.overrideRedirect = a.override_redirect;
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // Asks for one 32-bit item of type ATOM; the type name is taken only when exactly one such
    // item came back, otherwise type stays empty.
    if (XGetWindowProperty(c.dpy, children[i], XInternAtom(c.dpy, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM,
                           &actual, &format, &items, &left, &data) == Success &&
        data && items == 1 && format == 32) {
      if (char* type = XGetAtomName(c.dpy, *reinterpret_cast<Atom*>(data))) {
        w.type = type;
        XFree(type);
      }
    }
    // data is freed whether or not the checks above passed.
    if (data) XFree(data);
    char* name = nullptr;
    // title stays empty when the window has no WM_NAME.
    if (XFetchName(c.dpy, children[i], &name) && name) {
      w.title = name;
      XFree(name);
    }
    found.push_back(w);
  }
  if (children) XFree(children);
  return found;
}

bool ShootWindowId(unsigned long id, Picture& picture) {
  Connection c;
  return c.dpy && Read(c.dpy, id, picture);
}

bool ShootScreen(Picture& picture) {
  Connection c;
  return c.dpy && Read(c.dpy, DefaultRootWindow(c.dpy), picture);
}

unsigned long FocusWindow() {
  Connection c;
  if (!c.dpy) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(c.dpy, &focus, &revert);
  // None is already 0; PointerRoot is folded into 0 as well.
  return focus == PointerRoot ? 0 : focus;
}

bool SendCloseRequest(unsigned long id) {
  Connection c;
  if (!c.dpy) return false;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = id;
  ev.xclient.message_type = XInternAtom(c.dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(c.dpy, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  // True only means the event was sent, not that the window closed.
  const bool sent = XSendEvent(c.dpy, id, False, NoEventMask, &ev) != 0;
  XSync(c.dpy, False);
  return sent;
}

bool DestroyWindow(unsigned long id) {
  Connection c;
  if (!c.dpy) return false;
  XDestroyWindow(c.dpy, id);
  XSync(c.dpy, False);
  // X errors arrive asynchronously, so true is returned once the request has been synced, whatever
  // the server made of it.
  return true;
}

}  // namespace xshot
