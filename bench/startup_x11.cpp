// bench-requires: x11 freetype2 fontconfig
// Start-up to the first painted frame, and the resident memory then, on a private Xvfb: the
// real program (the vorantis executable beside the bench folder, or $VORANTIS_PROGRAM) against
// a bare Xlib program that opens a window of the same size and draws one text with the same
// font through FreeType. Each run starts the process, waits until its window is mapped and
// shows more than one colour, reads VmRSS and closes it through WM_DELETE_WINDOW.
// Goal: within 2x of the bare program and under 30 MB (measure a release build). Then the
// time from a highlight by key press to the new language on disk.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string SelfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string ProgramPath() {
  if (const char* p = getenv("VORANTIS_PROGRAM")) return p;
  return (std::filesystem::path(SelfPath()).parent_path().parent_path() / "vorantis").string();
}

class Server {
 public:
  Server() {
    name_ = std::string(":").append(std::to_string(5000 + getpid() % 900));
    const char* argv[] = {"Xvfb", name_.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    const std::string socket = "/tmp/.X11-unix/X" + name_.substr(1);
    struct stat st;
    for (int i = 0; i < 100 && pid_ && stat(socket.c_str(), &st) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    dpy_ = pid_ ? XOpenDisplay(name_.c_str()) : nullptr;
  }
  ~Server() {
    if (dpy_) XCloseDisplay(dpy_);
    if (pid_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Name() const { return name_; }
  Display* Dpy() const { return dpy_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
  Display* dpy_ = nullptr;
};

Server& TheServer() {
  static Server server;
  return server;
}

// A mapped top-level window of the given name, or 0.
Window FindWindow(Display* dpy, const char* name) {
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    char* title = nullptr;
    XWindowAttributes a;
    if (XFetchName(dpy, children[i], &title) && title) {
      if (std::strcmp(title, name) == 0 && XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable)
        found = children[i];
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

// Whether the window shows more than one colour: something was painted.
bool Painted(Display* dpy, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a)) return false;
  XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  if (!image) return false;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool varied = false;
  for (int y = 0; y < a.height && !varied; y += 3)
    for (int x = 0; x < a.width && !varied; x += 3) varied = XGetPixel(image, x, y) != first;
  XDestroyImage(image);
  return varied;
}

long RssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

void CloseWindow(Display* dpy, Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  XSendEvent(dpy, w, False, NoEventMask, &ev);
  XSync(dpy, False);
}

// Starts a process with a home of its own on the private server; 0 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args, const std::string& home) {
  std::vector<std::string> env = {"DISPLAY=" + TheServer().Name(), "HOME=" + home, "TMPDIR=" + home};
  if (const char* fc = getenv("FONTCONFIG_FILE")) env.push_back(std::string("FONTCONFIG_FILE=") + fc);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : 0;
}

// Waits up to 4 s for the process that was asked to close, then kills it; removes its home.
void AwaitEnd(pid_t pid, const std::string& home) {
  int status = 0;
  for (int i = 0; i < 400 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

// One start of the process: seconds to the first painted frame, and its VmRSS then.
bool StartOnce(const std::vector<std::string>& args, const char* title, double& seconds, long& rssKb) {
  Display* dpy = TheServer().Dpy();
  if (!dpy) return false;
  char home[] = "/tmp/vorantis-start-XXXXXX";
  if (!mkdtemp(home)) return false;
  const auto t0 = Clock::now();
  const pid_t pid = Spawn(args, home);
  if (!pid) return false;
  Window w = 0;
  bool ok = false;
  while (Clock::now() - t0 < std::chrono::seconds(30)) {
    if (!w) w = FindWindow(dpy, title);
    if (w && Painted(dpy, w)) {
      ok = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  rssKb = RssKb(pid);
  if (w) CloseWindow(dpy, w);
  AwaitEnd(pid, home);
  return ok;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args, const char* title) {
  double rssTotal = 0;
  for (auto _ : state) {
    double seconds = 0;
    long rss = 0;
    if (!StartOnce(args, title, seconds, rss)) return state.SkipWithError("no painted window");
    state.SetIterationTime(seconds);
    rssTotal += static_cast<double>(rss);
  }
  state.counters["rss_MB"] = rssTotal / 1024.0 / static_cast<double>(state.iterations());
}

void BM_StartToFirstFrame_Vorantis(benchmark::State& state) { Measure(state, {ProgramPath()}, "Vorantis"); }
void BM_StartToFirstFrame_BareXlib(benchmark::State& state) { Measure(state, {SelfPath(), "--bare"}, "Bare"); }

BENCHMARK(BM_StartToFirstFrame_Vorantis)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrame_BareXlib)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Highlight to files on disk through the real program: a key press (xdotool, on the XTEST
// extension) moves the list between the second and third languages, and the time runs until
// language.ll2 in the application-data folder holds the new language. The page applies on its
// 500 ms tick, so a run takes up to 500 ms plus the writing; max_ms is the slowest run.
void RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_HighlightToFiles_Vorantis(benchmark::State& state) {
  Server& server = TheServer();
  Display* dpy = server.Dpy();
  if (!dpy) return state.SkipWithError("no X server");
  char home[] = "/tmp/vorantis-highlight-XXXXXX";
  if (!mkdtemp(home)) return state.SkipWithError("no home");
  setenv("DISPLAY", server.Name().c_str(), 1);
  const pid_t pid = Spawn({ProgramPath()}, home);
  if (!pid) return state.SkipWithError("no program");
  Window w = 0;
  for (int i = 0; i < 3000 && !(w && Painted(dpy, w)); ++i) {
    if (!w) w = FindWindow(dpy, "Vorantis");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string ll2 = std::string(home) + "/.config/Kestrum/Settings/language.ll2";
  double maxMs = 0;
  if (w) {
    XWindowAttributes a;
    XGetWindowAttributes(dpy, w, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), a.width / 3, a.height / 3, &x, &y, &child);
    const std::string id = std::to_string(w);
    RunTool({"xdotool", "windowfocus", id});
    RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    RunTool({"xdotool", "key", "Home", "Down"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    bool down = true;  // the next key moves to the third language
    for (auto _ : state) {
      const std::string before = ReadAll(ll2);
      const auto t0 = Clock::now();
      RunTool({"xdotool", "key", down ? "Down" : "Up"});
      down = !down;
      while (ReadAll(ll2) == before && Clock::now() - t0 < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      state.SetIterationTime(seconds);
      maxMs = std::max(maxMs, seconds * 1000);
    }
    CloseWindow(dpy, w);
  } else {
    state.SkipWithError("no painted window");
  }
  AwaitEnd(pid, home);
  state.counters["max_ms"] = maxMs;
}

BENCHMARK(BM_HighlightToFiles_Vorantis)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference program: a 580 x 450 window with one line of text in the font fontconfig gives
// for the family the program asks for, drawn through FreeType, until WM_DELETE_WINDOW.
int BareProgram() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  const int screen = DefaultScreen(dpy);
  const int w = 580, h = 450;
  Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, w, h, 0, 0, 0xFFFFFF);
  XStoreName(dpy, win, "Bare");
  Atom del = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, win, &del, 1);
  XSelectInput(dpy, win, ExposureMask);
  XMapWindow(dpy, win);

  std::vector<uint32_t> pixels(size_t(w) * h, 0xFFFFFF);
  FcInit();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  FT_Library ft;
  FT_Face face;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && FT_Init_FreeType(&ft) == 0 &&
      FT_New_Face(ft, reinterpret_cast<const char*>(file), 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, 13);
    int x = 10;
    for (const char* c = "Language support for multilingual capable programs"; *c; ++c) {
      if (FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_RENDER) != 0) continue;
      const FT_Bitmap& b = face->glyph->bitmap;
      for (unsigned r = 0; r < b.rows; ++r)
        for (unsigned col = 0; col < b.width; ++col) {
          const int px = x + face->glyph->bitmap_left + int(col), py = 30 - face->glyph->bitmap_top + int(r);
          if (px < 0 || py < 0 || px >= w || py >= h) continue;
          const uint32_t v = 255u - b.buffer[r * unsigned(b.pitch) + col];
          pixels[size_t(py) * w + size_t(px)] = v << 16 | v << 8 | v;
        }
      x += int(face->glyph->advance.x >> 6);
    }
  }
  XImage* img = XCreateImage(dpy, DefaultVisual(dpy, screen), unsigned(DefaultDepth(dpy, screen)), ZPixmap, 0,
                             reinterpret_cast<char*>(pixels.data()), w, h, 32, w * 4);
  GC gc = XCreateGC(dpy, win, 0, nullptr);
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type == Expose) XPutImage(dpy, win, gc, img, 0, 0, 0, 0, w, h);
    if (ev.type == ClientMessage && static_cast<Atom>(ev.xclient.data.l[0]) == del) break;
  }
  img->data = nullptr;
  XDestroyImage(img);
  XCloseDisplay(dpy);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return BareProgram();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
