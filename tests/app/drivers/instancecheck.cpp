// The program as one running copy on the X server of DISPLAY, with a small tray of our own:
//   vorantis-instancecheck <vorantis>
// In a fresh home with the tray icon switched on in the settings: the first copy starts and
// its main window maps; the tray takes its icon in; a second copy ends with 0 within 5 s and
// maps no window; clicks on the icon minimise the window and a further click restores it; the
// tray goes away and the program goes on; SIGTERM ends it with 0 and its lock file is gone.
// Exit code 0 when every step held; the first failure is printed.
// The framework first: the X headers define macros (None) its names would clash with.
#include "foundation/rootobject.h"
#include "foundation/storage.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>


extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool Within(int ms, const std::function<bool()>& done) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// The settings a fresh copy starts with: the tray icon on, no splash.
bool WriteSettings() {
  tvirtualstorage* s = GetStorage();
  if (!s) return false;
  s->SetBoolean(96, true);
  s->SetBoolean(99, false);
  std::string error;
  const bool ok = s->SaveToFile(tvirtualstorage::GetFileName(), error, true);
  if (!ok) std::fprintf(stderr, "settings: %s\n", error.c_str());
  FreeRegisteredServices();
  return ok;
}

pid_t Spawn(const std::string& program) {
  const char* argv[] = {program.c_str(), nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) == 0 ? pid : 0;
}

// The exit status once the process ended within ms; -1 while it runs, -2 for a signal.
int AwaitExit(pid_t pid, int ms) {
  int status = 0;
  int result = -1;
  Within(ms, [&] {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) result = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    return done == pid;
  });
  return result;
}

class Tray {
 public:
  explicit Tray(Display* dpy) : dpy_(dpy) {
    opcode_ = XInternAtom(dpy, "_NET_SYSTEM_TRAY_OPCODE", False);
    selection_ = XInternAtom(dpy, "_NET_SYSTEM_TRAY_S0", False);
    window_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 900, 0, 120, 24, 0, 0, 0x404040);
    XMapWindow(dpy, window_);
    XSetSelectionOwner(dpy, selection_, window_, CurrentTime);
    XSync(dpy, False);
  }
  // Takes the icon a dock request names into the tray; its window, 0 when none came.
  Window AcceptDock(int ms) {
    Within(ms, [&] {
      while (XPending(dpy_)) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (ev.type == ClientMessage && ev.xclient.message_type == opcode_ && ev.xclient.data.l[1] == 0) {
          icon_ = Window(ev.xclient.data.l[2]);
          XReparentWindow(dpy_, icon_, window_, 2, 1);
          XResizeWindow(dpy_, icon_, 22, 22);
          XMapRaised(dpy_, icon_);
          XSync(dpy_, False);
        }
      }
      return icon_ != 0;
    });
    return icon_;
  }
  void Click(int button) {
    for (int type : {ButtonPress, ButtonRelease}) {
      XEvent ev{};
      ev.xbutton.type = type;
      ev.xbutton.window = icon_;
      ev.xbutton.root = DefaultRootWindow(dpy_);
      ev.xbutton.x = ev.xbutton.y = 10;
      ev.xbutton.button = unsigned(button);
      ev.xbutton.same_screen = True;
      XSendEvent(dpy_, icon_, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
    }
    XSync(dpy_, False);
  }
  // The tray ends: its window goes, and the icon inside it with it.
  void Vanish() {
    XSetSelectionOwner(dpy_, selection_, None, CurrentTime);
    XDestroyWindow(dpy_, window_);
    XSync(dpy_, False);
  }

 private:
  Display* dpy_;
  Atom opcode_ = 0, selection_ = 0;
  Window window_ = 0;
  Window icon_ = 0;
};

// The mapped top-level windows named Vorantis.
int MappedMainWindows(Display* dpy, Window* found) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  int count = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XFetchName(dpy, children[i], &name) && name) {
      if (std::strcmp(name, "Vorantis") == 0 && XGetWindowAttributes(dpy, children[i], &a) &&
          a.map_state == IsViewable) {
        ++count;
        if (found) *found = children[i];
      }
      XFree(name);
    }
  }
  if (children) XFree(children);
  return count;
}

bool Mapped(Display* dpy, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

int Fail(const char* what) {
  std::fprintf(stderr, "FAILED: %s\n", what);
  return 1;
}

int Run(const std::string& program, const std::string& home) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return Fail("no X display");
  Tray tray(dpy);
  const std::string lock = home + "/.local/share/Kestrum/System/Critical/Active/Vorantis";

  const pid_t first = Spawn(program);
  if (!first) return Fail("the program could not be started");
  struct Guard {
    pid_t pid;
    ~Guard() {
      if (pid && kill(pid, 0) == 0) kill(pid, SIGKILL);
    }
  } guard{first};
  Window main = 0;
  if (!Within(20000, [&] { return MappedMainWindows(dpy, &main) == 1; })) return Fail("no main window mapped");
  if (!std::filesystem::exists(lock)) return Fail("no lock file while running");
  if (!tray.AcceptDock(5000)) return Fail("the tray got no icon");

  // A second copy ends at once, with success, and shows nothing.
  const pid_t second = Spawn(program);
  if (!second) return Fail("the second copy could not be started");
  int windows = 1;
  const int code = [&] {
    int status = -1;
    Within(5000, [&] {
      windows = std::max(windows, MappedMainWindows(dpy, nullptr));
      status = AwaitExit(second, 0);
      return status != -1;
    });
    return status;
  }();
  if (code == -1) {
    kill(second, SIGKILL);
    waitpid(second, nullptr, 0);
    return Fail("the second copy still ran after 5 s");
  }
  if (code != 0) return Fail("the second copy ended with a failure");
  if (windows != 1) return Fail("the second copy mapped a window");

  // Clicks on the icon: the window goes off the screen, and one more click brings it back.
  bool minimised = false;
  for (int i = 0; i < 4 && !minimised; ++i) {
    tray.Click(1);
    minimised = Within(800, [&] { return !Mapped(dpy, main); });
  }
  if (!minimised) return Fail("tray clicks never minimised the window");
  tray.Click(1);
  if (!Within(3000, [&] { return Mapped(dpy, main); })) return Fail("a tray click did not restore the window");

  tray.Vanish();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  if (AwaitExit(first, 0) != -1) return Fail("the program ended when the tray went away");
  if (!Mapped(dpy, main)) return Fail("the window left the screen with the tray");

  kill(first, SIGTERM);
  const int ended = AwaitExit(first, 10000);
  guard.pid = 0;
  if (ended != 0) return Fail("SIGTERM did not end the program with 0");
  if (std::filesystem::exists(lock)) return Fail("the lock file is still there");
  XCloseDisplay(dpy);
  std::printf("one copy runs; the tray icon embeds and toggles the window; SIGTERM ends it cleanly\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorantis-instancecheck <vorantis>\n");
    return 2;
  }
  char pattern[] = "/tmp/vorantis-instance-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) return Fail("no temporary folder");
  const std::string home = dir;
  // The tree walks meet windows that are gone a moment later (the splash, the program's own
  // passing windows): such a request fails and the walk goes on.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  setenv("HOME", home.c_str(), 1);
  setenv("TMPDIR", home.c_str(), 1);
  for (const char* v : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) unsetenv(v);
  int code = WriteSettings() ? Run(argv[1], home) : Fail("the settings could not be written");
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return code;
}
