// A small window manager for the tests, on the X server of DISPLAY: it maps the windows that
// ask, grants their moves and resizes, gives the focus as a desktop's manager does (to a new
// window, to the window a click falls on, to the window a client names active, and, when the
// window that has it goes, back to the one that had it before), and says that it is there
// (_NET_SUPPORTING_WM_CHECK), so the program behaves as under a desktop. It draws no frames.
// Once it manages the screen it writes "ready" and a line end on its standard output. It ends
// on SIGTERM, or with status 1 when the screen has a manager already.
//
//   vorantis-testwm
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

bool redirectRefused = false;
int OnError(Display*, XErrorEvent* e) {
  // A window may go between its request and the answer: such errors are the clients' own.
  if (e->request_code == 2 /* X_ChangeWindowAttributes */ && e->error_code == BadAccess) redirectRefused = true;
  return 0;
}

class Manager {
 public:
  explicit Manager(Display* dpy) : dpy_(dpy), root_(DefaultRootWindow(dpy)) {
    auto atom = [dpy](const char* name) { return XInternAtom(dpy, name, False); };
    netActive_ = atom("_NET_ACTIVE_WINDOW");
    netCheck_ = atom("_NET_SUPPORTING_WM_CHECK");
    netSupported_ = atom("_NET_SUPPORTED");
    netName_ = atom("_NET_WM_NAME");
    netType_ = atom("_NET_WM_WINDOW_TYPE");
    typeSplash_ = atom("_NET_WM_WINDOW_TYPE_SPLASH");
    utf8_ = atom("UTF8_STRING");
    wmState_ = atom("WM_STATE");
    wmChangeState_ = atom("WM_CHANGE_STATE");
  }

  bool Start() {
    XSelectInput(dpy_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(dpy_, False);
    if (redirectRefused) return false;
    check_ = XCreateSimpleWindow(dpy_, root_, -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(dpy_, check_, netCheck_, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check_), 1);
    const char name[] = "vorantis-testwm";
    XChangeProperty(dpy_, check_, netName_, utf8_, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(name),
                    int(sizeof name - 1));
    Atom supported[] = {netActive_, netCheck_};
    XChangeProperty(dpy_, root_, netSupported_, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(supported), 2);
    // The windows already on the screen are managed from now on.
    Window r = 0, p = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(dpy_, root_, &r, &p, &children, &count)) {
      for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (children[i] != check_ && XGetWindowAttributes(dpy_, children[i], &a) && !a.override_redirect &&
            a.map_state == IsViewable)
          Manage(children[i]);
      }
      if (children) XFree(children);
    }
    XChangeProperty(dpy_, root_, netCheck_, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check_), 1);
    XSync(dpy_, False);
    return true;
  }

  void Run() {
    const int fd = ConnectionNumber(dpy_);
    while (!stopping) {
      if (!XPending(dpy_)) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 200);
        continue;
      }
      XEvent ev;
      XNextEvent(dpy_, &ev);
      Handle(ev);
    }
    XDeleteProperty(dpy_, root_, netCheck_);
    XSync(dpy_, False);
  }

 private:
  void Manage(Window w) {
    if (managed_.count(w)) return;
    managed_.insert(w);
    XSelectInput(dpy_, w, StructureNotifyMask);
    // Click to focus: a press on the window is held, the window takes the focus, and the
    // press goes on to it.
    XGrabButton(dpy_, AnyButton, AnyModifier, w, False, ButtonPressMask, GrabModeSync, GrabModeAsync, None, None);
  }

  bool TakesFocus(Window w) {
    bool takes = true;
    if (XWMHints* hints = XGetWMHints(dpy_, w)) {
      if (hints->flags & InputHint) takes = hints->input != False;
      XFree(hints);
    }
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, w, netType_, 0, 1, False, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
        data && n == 1 && *reinterpret_cast<Atom*>(data) == typeSplash_)
      takes = false;
    if (data) XFree(data);
    return takes;
  }

  bool Viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
  }

  void Focus(Window w) {
    if (!managed_.count(w) || !Viewable(w) || !TakesFocus(w)) return;
    XRaiseWindow(dpy_, w);
    XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
    history_.erase(std::remove(history_.begin(), history_.end(), w), history_.end());
    history_.push_back(w);
    XChangeProperty(dpy_, root_, netActive_, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&w), 1);
  }

  // The window that had the focus went: the one that had it before takes it back.
  void FallBack(Window gone) {
    history_.erase(std::remove(history_.begin(), history_.end(), gone), history_.end());
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    // The server has already sent the focus back to the pointer's window when the window that
    // had it left the screen; a focus elsewhere was not lost.
    if (focus != PointerRoot && focus != None && focus != root_ && focus != gone && Viewable(focus)) return;
    while (!history_.empty()) {
      const Window next = history_.back();
      if (Viewable(next)) return Focus(next);
      history_.pop_back();
    }
    XSetInputFocus(dpy_, PointerRoot, RevertToPointerRoot, CurrentTime);
    const Window none = 0;
    XChangeProperty(dpy_, root_, netActive_, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&none), 1);
  }

  void SetState(Window w, long state) {
    const long data[2] = {state, 0};
    XChangeProperty(dpy_, w, wmState_, wmState_, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(data), 2);
  }

  void Handle(XEvent& ev) {
    switch (ev.type) {
      case MapRequest: {
        const Window w = ev.xmaprequest.window;
        Manage(w);
        SetState(w, NormalState);
        XMapRaised(dpy_, w);
        if (TakesFocus(w)) focusOnMap_.insert(w);
        break;
      }
      case MapNotify:
        if (focusOnMap_.erase(ev.xmap.window)) Focus(ev.xmap.window);
        break;
      case ConfigureRequest: {
        const XConfigureRequestEvent& r = ev.xconfigurerequest;
        XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
        XConfigureWindow(dpy_, r.window, unsigned(r.value_mask), &changes);
        break;
      }
      case ButtonPress:
        Focus(ev.xbutton.window);
        XAllowEvents(dpy_, ReplayPointer, ev.xbutton.time);
        break;
      case ClientMessage:
        if (ev.xclient.message_type == netActive_) {
          Focus(ev.xclient.window);
        } else if (ev.xclient.message_type == wmChangeState_ && ev.xclient.data.l[0] == IconicState &&
                   managed_.count(ev.xclient.window)) {
          SetState(ev.xclient.window, IconicState);
          XUnmapWindow(dpy_, ev.xclient.window);
        }
        break;
      case UnmapNotify:
        if (!managed_.count(ev.xunmap.window)) break;
        focusOnMap_.erase(ev.xunmap.window);
        // A client's withdrawal comes as a synthetic notice too; the window leaves the screen.
        if (ev.xunmap.send_event) XDeleteProperty(dpy_, ev.xunmap.window, wmState_);
        FallBack(ev.xunmap.window);
        break;
      case DestroyNotify:
        managed_.erase(ev.xdestroywindow.window);
        focusOnMap_.erase(ev.xdestroywindow.window);
        FallBack(ev.xdestroywindow.window);
        break;
      default:
        break;
    }
    XFlush(dpy_);
  }

  Display* dpy_;
  Window root_;
  Window check_ = 0;
  std::set<Window> managed_;
  std::set<Window> focusOnMap_;
  std::vector<Window> history_;  // focused windows, the latest last
  Atom netActive_, netCheck_, netSupported_, netName_, netType_, typeSplash_, utf8_, wmState_, wmChangeState_;
};

}  // namespace

int main() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "vorantis-testwm: no X display\n");
    return 1;
  }
  XSetErrorHandler(OnError);
  struct sigaction sa {};
  sa.sa_handler = Stop;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  Manager manager(dpy);
  if (!manager.Start()) {
    std::fprintf(stderr, "vorantis-testwm: the screen has a window manager already\n");
    XCloseDisplay(dpy);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  manager.Run();
  XCloseDisplay(dpy);
  return 0;
}
