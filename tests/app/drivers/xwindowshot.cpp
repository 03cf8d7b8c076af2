// Reading a window's pixels back from the X server.
#include "xwindowshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xshot {
namespace {

// Exact match against WM_NAME; a window without one never matches.
bool Titled(Display* dpy, Window w, const std::string& title) {
  char* name = nullptr;
  if (!XFetchName(dpy, w, &name) || !name) return false;
  const bool same = title == name;
  XFree(name);
  return same;
}

// Depth-first search that stops at the first match. A child matches only when viewable and titled;
// any other child is searched in turn while depth is above 0, so depth 2 from the root reaches
// three levels: children, grandchildren and great-grandchildren.
Window Find(Display* dpy, Window parent, const std::string& title, int depth) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable && Titled(dpy, children[i], title))
      found = children[i];
    else if (depth > 0)
      found = Find(dpy, children[i], title, depth - 1);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

bool ShootWindow(const std::string& title, Picture& picture) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return false;
  XSync(dpy, False);
  bool ok = false;
  // Depth 2 lets a titled window nested up to two levels below a top-level window still be found.
  if (Window w = Find(dpy, DefaultRootWindow(dpy), title, 2)) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, w, &a)) {
      if (XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                    AllPlanes, ZPixmap)) {
        picture.width = a.width;
        picture.height = a.height;
        picture.pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
        // Same layout as Picture: index y*width+x, low 24 bits kept as 0x00RRGGBB.
        for (int y = 0; y < a.height; ++y)
          for (int x = 0; x < a.width; ++x)
            picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        XDestroyImage(image);
        ok = true;
      }
    }
  }
  // Reached on every path once the display opened, found or not.
  XCloseDisplay(dpy);
  return ok;
}

}  // namespace xshot
