// The window manager's side of the Xvfb test of the host window.
#include "form_x11_peer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace formx11 {

namespace {

// Owns one X connection for a single call; the display pointer is null when XOpenDisplay fails,
// every caller checks it, and copying is deleted so the connection is closed only once.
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
  // Only the root's direct children are searched, in the order XQueryTree gives them, bottom to
  // top of the stacking order.
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return 0;
  ::Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(dpy, children[i], &name) && name) {
      XWindowAttributes a;
      // IsViewable needs the window and all its ancestors mapped.
      const bool mapped = XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable;
      if (title == name && (mapped || !mappedOnly)) found = children[i];
      // The name XFetchName allocated is freed whether or not it matched.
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
  // The WM_PROTOCOLS ClientMessage carries WM_DELETE_WINDOW in its first item, as a window
  // manager's close button sends it.
  ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  // With no event mask, the event goes to the client that created the window.
  XSendEvent(dpy, w, False, NoEventMask, &ev);
  // XSync makes the server take the event before the connection closes on return.
  XSync(dpy, False);
  return true;
}

bool WindowMapped(const std::string& display, const std::string& title) {
  Connection c(display);
  return c.get() && FindTopLevel(c.get(), title, true) != 0;
}

unsigned long FocusWindow(const std::string& display) {
  Connection c(display);
  if (!c.get()) return 0;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(c.get(), &focus, &revert);
  // A focus on the root is reported as PointerRoot, so callers see one value for both cases.
  if (focus == DefaultRootWindow(c.get())) return PointerRoot;
  return focus;
}

bool PopupShowing(const std::string& display, Place& place) {
  Connection c(display);
  ::Display* dpy = c.get();
  if (!dpy) return false;
  const Atom type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
  const Atom menu = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    // Only viewable override-redirect windows are considered.
    if (!XGetWindowAttributes(dpy, children[i], &a) || !a.override_redirect || a.map_state != IsViewable) continue;
    Atom got = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    // One 32-bit atom is read, and the window matches only when it is exactly the pop-up menu
    // type.
    if (XGetWindowProperty(dpy, children[i], type, 0, 1, False, XA_ATOM, &got, &format, &n, &after, &data) == Success &&
        data && n == 1 && *reinterpret_cast<Atom*>(data) == menu) {
      // x and y are relative to the root, which is these windows' parent.
      place = {a.x, a.y, a.width, a.height};
      found = true;
    }
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

struct HeldMaps::State {
  explicit State(const std::string& display) : c(display) {}
  // Takes in what came; configure requests are granted at once.
  void Take() {
    ::Display* dpy = c.get();
    XSync(dpy, False);
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == MapRequest) {
        held.push_back(ev.xmaprequest.window);
      } else if (ev.type == ConfigureRequest) {
        const XConfigureRequestEvent& r = ev.xconfigurerequest;
        XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
        XConfigureWindow(dpy, r.window, unsigned(r.value_mask), &changes);
      }
    }
  }
  Connection c;
  std::vector<::Window> held;
  // Windows mapped by earlier Release calls; added to held.size(), it gives the total that
  // Requests reports.
  int requests = 0;
};

HeldMaps::HeldMaps(const std::string& display) : state_(std::make_unique<State>(display)) {
  if (::Display* dpy = state_->c.get()) {
    // Selecting SubstructureRedirectMask on the root makes this connection the window manager: the
    // server hands map and configure requests from the root's children to it instead of carrying
    // them out.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureRedirectMask);
    XSync(dpy, False);
  }
}

// Defined here, where State is complete, as unique_ptr needs for its deleter.
HeldMaps::~HeldMaps() = default;

int HeldMaps::Requests() {
  if (!state_->c.get()) return 0;
  state_->Take();
  return int(state_->held.size()) + state_->requests;
}

int HeldMaps::Release() {
  ::Display* dpy = state_->c.get();
  if (!dpy) return 0;
  state_->Take();
  const int released = int(state_->held.size());
  // Maps the held windows in the order their requests came.
  for (::Window w : state_->held) XMapWindow(dpy, w);
  XSync(dpy, False);
  state_->requests += released;
  state_->held.clear();
  return released;
}

}  // namespace formx11
