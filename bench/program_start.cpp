// bench-requires: x11 freetype2 fontconfig
// The program's start and end on a private Xvfb, each run in a fresh home:
//   * exec to the main window mapped and to its first painted frame (with the resident memory
//     then), without the splash and with it, and a later start (splash off) in a home that saw
//     one start already, against a bare Xlib client that maps a window of
//     the same size and draws one line of text through FreeType; with the splash, also how long
//     the splash stays after the main window appeared (about a second);
//   * the close message (WM_DELETE_WINDOW) to the process's exit; budget 500 ms;
//   * the program idle with its window open: its share of a core and its wake-ups a second;
//   * a highlight by key press to the new language on disk.
// 20 runs each; every iteration is one run. Measure a release build.
// The program is the vorantis executable beside the bench folder, or $VORANTIS_PROGRAM.
// Every run's home is a folder inside one vorantis-bench-* folder in the temporary folder,
// which goes when the bench ends, however it ends.
// The framework first: the X headers define macros (None) its names would clash with.
#include "foundation/rootobject.h"
#include "foundation/storage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <errno.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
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
#include <optional>
#include <vector>

#include "tests/support/quietx.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 20;

std::string SelfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string ProgramPath() {
  if (const char* p = getenv("VORANTIS_PROGRAM")) return p;
  return (std::filesystem::path(SelfPath()).parent_path().parent_path() / "vorantis").string();
}

// The bench's own folder in the temporary folder, which holds every run's home, and its
// watcher: a process forked before the bench opens anything, which hears of every child the
// bench starts and reaps. Once the bench is gone the socket between them closes, however the
// bench ended (an exit from a library's error handler, a signal, a crash); the watcher then
// ends the children still running (the program in its home, the X server) and removes the
// folder. It ignores the signals a terminal sends the whole group, so that it outlives the
// bench.
std::string& BenchFolder() {
  static std::string folder;
  return folder;
}
int& WatcherSocket() {
  static int fd = -1;
  return fd;
}

// One message a send; the watcher gathers each whole before it acts on it.
struct WatcherNews {
  int32_t pid;
  int32_t started;  // 1 started, 0 reaped
};

void TellWatcher(pid_t pid, bool started) {
  if (WatcherSocket() < 0 || pid <= 0) return;
  const WatcherNews news{pid, started ? 1 : 0};
  // A watcher gone before the bench must not end it with SIGPIPE.
  while (send(WatcherSocket(), &news, sizeof news, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
}

bool Running(const std::vector<pid_t>& pids) {
  for (pid_t pid : pids)
    if (kill(pid, 0) == 0) return true;
  return false;
}

[[noreturn]] void Watch(int from) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_IGN);
  std::vector<pid_t> children;
  WatcherNews news;
  size_t got = 0;
  for (;;) {
    const ssize_t n = read(from, reinterpret_cast<char*>(&news) + got, sizeof news - got);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
    if (n < 0) continue;
    got += size_t(n);
    if (got < sizeof news) continue;
    got = 0;
    std::erase(children, pid_t(news.pid));
    if (news.started) children.push_back(pid_t(news.pid));
  }
  // The bench's children are orphans now, reaped by init once they end.
  for (pid_t pid : children) kill(pid, SIGTERM);
  for (int i = 0; i < 60 && Running(children); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (pid_t pid : children) kill(pid, SIGKILL);
  for (int i = 0; i < 20 && Running(children); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::error_code ec;
  for (int i = 0; i < 5 && std::filesystem::exists(BenchFolder(), ec); ++i) {
    std::filesystem::remove_all(BenchFolder(), ec);
    if (ec) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  _exit(0);
}

void MakeBenchFolder() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorantis-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) return;
  BenchFolder() = pattern;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
  const pid_t watcher = fork();
  if (watcher == 0) {
    close(fds[1]);
    Watch(fds[0]);
  }
  close(fds[0]);
  if (watcher < 0) close(fds[1]);
  else WatcherSocket() = fds[1];  // open for the bench's life; its children do not inherit it
}

// Waits for a child the bench started and tells the watcher.
void Reap(pid_t pid) {
  waitpid(pid, nullptr, 0);
  TellWatcher(pid, false);
}

// A private X server; its number comes back through -displayfd.
class Server {
 public:
  Server() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
    if (posix_spawnp(&pid_, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    TellWatcher(pid_, true);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    char number[32] = {};
    const ssize_t n = pid_ ? read(fds[0], number, sizeof number - 1) : 0;
    close(fds[0]);
    if (n <= 0) return;
    name_ = ":" + std::to_string(std::atoi(number));
    connection_.emplace(name_.c_str());
  }
  ~Server() {
    connection_.reset();
    if (pid_) {
      kill(pid_, SIGTERM);
      Reap(pid_);
    }
  }
  const std::string& Name() const { return name_; }
  Display* Dpy() const { return connection_ ? connection_->get() : nullptr; }

 private:
  pid_t pid_ = 0;
  std::string name_;
  // The program's windows come and go while the bench asks about them (the splash, a small
  // window of the start): on this connection a window gone since it was listed is no window,
  // where Xlib's default handler would end the bench.
  std::optional<quietx::Connection> connection_;
};

Server& TheServer() {
  static Server server;
  return server;
}

Window MappedWindow(Display* dpy, const char* name) {
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned n = 0;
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

void SendClose(Display* dpy, Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  XSendEvent(dpy, w, False, NoEventMask, &ev);
  XSync(dpy, False);
}

// A fresh home inside the bench's folder whose settings have the splash on or off (with the
// tray and on-top off); it goes when the run ends.
class Home {
 public:
  explicit Home(bool splash) {
    if (BenchFolder().empty()) return;
    std::string pattern = BenchFolder() + "/home-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    path_ = pattern;
    if (!splash) {
      const std::string saved = getenv("HOME") ? getenv("HOME") : "";
      setenv("HOME", path_.c_str(), 1);
      if (tvirtualstorage* s = GetStorage()) {
        s->SetBoolean(99, false);
        std::string error;
        s->SaveToFile(tvirtualstorage::GetFileName(), error, true);
      }
      FreeRegisteredServices();
      setenv("HOME", saved.c_str(), 1);
    }
  }
  ~Home() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

pid_t Spawn(const std::vector<std::string>& args, const std::string& home) {
  std::vector<std::string> env = {"DISPLAY=" + TheServer().Name(), "HOME=" + home, "TMPDIR=" + home};
  if (const char* fc = getenv("FONTCONFIG_FILE")) env.push_back(std::string("FONTCONFIG_FILE=") + fc);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return 0;
  TellWatcher(pid, true);
  return pid;
}

bool AwaitExit(pid_t pid, int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      TellWatcher(pid, false);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(pid, SIGKILL);
  Reap(pid);
  return false;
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

// Another viewable top-level window of a useful size than the named one: the splash.
bool OtherWindowShown(Display* dpy, Window main) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  bool found = false;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return false;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    found = children[i] != main && XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
            a.c_class == InputOutput && a.width >= 50 && a.height >= 50;
  }
  if (children) XFree(children);
  return found;
}

long RssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

struct Timing {
  double mappedMs = 0;
  double paintedMs = 0;
  double splashAfterMs = 0;  // how long another window stayed after the main one was mapped
  double closedMs = 0;
  long rssKb = 0;
  bool ok = false;
};

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The program's named window once it is mapped; 0 when the process did not start or nothing
// came up by the limit.
Window AwaitMapped(Display* dpy, pid_t pid, const char* name, Clock::time_point limit) {
  Window w = 0;
  while (pid && !(w = MappedWindow(dpy, name)) && Clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  return w;
}

// A later start: the home has seen one start and close already (the support files are
// unpacked, the installed copy is current).
bool StartAndClose(const std::vector<std::string>& args, const char* name, const std::string& home) {
  Display* dpy = TheServer().Dpy();
  const pid_t pid = Spawn(args, home);
  const Window w = AwaitMapped(dpy, pid, name, Clock::now() + std::chrono::seconds(30));
  if (!w) {
    if (pid) kill(pid, SIGKILL);
    if (pid) Reap(pid);
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  SendClose(dpy, w);
  return AwaitExit(pid, 10000);
}

// One run: exec, the named window mapped, then painted, the splash gone, the close message,
// the exit.
Timing RunOnce(const std::vector<std::string>& args, const char* name, bool splash, bool later = false) {
  Timing t;
  Display* dpy = TheServer().Dpy();
  const Home home(splash);
  if (!dpy || home.Path().empty()) return t;
  if (later && !StartAndClose(args, name, home.Path())) return t;
  const auto start = Clock::now();
  const pid_t pid = Spawn(args, home.Path());
  const auto limit = start + std::chrono::seconds(30);
  const Window w = AwaitMapped(dpy, pid, name, limit);
  if (w) {
    t.mappedMs = MsSince(start);
    while (!Painted(dpy, w) && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::microseconds(500));
    t.paintedMs = MsSince(start);
    t.rssKb = RssKb(pid);
    if (splash) {
      while (OtherWindowShown(dpy, w) && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      t.splashAfterMs = MsSince(start) - t.mappedMs;
    }
    // Past the start's own pause, so the close measures the close alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto closing = Clock::now();
    SendClose(dpy, w);
    t.ok = AwaitExit(pid, 10000);
    t.closedMs = MsSince(closing);
  } else if (pid) {
    kill(pid, SIGKILL);
    Reap(pid);
  }
  return t;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args, const char* name, bool splash,
             bool later = false) {
  if (!TheServer().Dpy()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::vector<double> mapped, painted, after, closed, rss;
  for (auto _ : state) {
    const Timing t = RunOnce(args, name, splash, later);
    if (!t.ok) {
      state.SkipWithError("the program did not start and end");
      return;
    }
    mapped.push_back(t.mappedMs);
    painted.push_back(t.paintedMs);
    after.push_back(t.splashAfterMs);
    closed.push_back(t.closedMs);
    rss.push_back(double(t.rssKb) / 1024.0);
    state.SetIterationTime(t.mappedMs / 1000.0);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  auto worst = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
  state.counters["mapped_ms_median"] = median(mapped);
  state.counters["mapped_ms_max"] = worst(mapped);
  state.counters["painted_ms_median"] = median(painted);
  state.counters["rss_MB_median"] = median(rss);
  if (splash) state.counters["splash_after_main_ms_median"] = median(after);
  state.counters["close_to_exit_ms_median"] = median(closed);
  state.counters["close_to_exit_ms_max"] = worst(closed);
}

void BM_BareXlibWindow(benchmark::State& state) { Measure(state, {SelfPath(), "--bare"}, "bare", false); }
void BM_ProgramWithoutSplash(benchmark::State& state) { Measure(state, {ProgramPath()}, "Vorantis", false); }
void BM_ProgramWithSplash(benchmark::State& state) { Measure(state, {ProgramPath()}, "Vorantis", true); }
void BM_ProgramLaterStart(benchmark::State& state) { Measure(state, {ProgramPath()}, "Vorantis", false, true); }

// CPU ticks (utime + stime) and context switches (every thread's, voluntary or not: each is a
// wake-up) of a process so far.
struct Usage {
  double cpuSeconds = 0;
  long switches = 0;
};

Usage UsageOf(pid_t pid) {
  Usage u;
  const std::string proc = "/proc/" + std::to_string(pid);
  if (FILE* f = std::fopen((proc + "/stat").c_str(), "r")) {
    char buf[1024] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // Fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    if (const char* p = std::strrchr(buf, ')')) {
      unsigned long utime = 0, stime = 0;
      std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
      u.cpuSeconds = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    }
  }
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(proc + "/task", ec)) {
    if (FILE* f = std::fopen((task.path() / "status").string().c_str(), "r")) {
      char line[256];
      long v = 0;
      while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &v) == 1) u.switches += v;
        else if (std::sscanf(line, "nonvoluntary_ctxt_switches: %ld", &v) == 1) u.switches += v;
      }
      std::fclose(f);
    }
  }
  return u;
}

// The program idle with its main window open (splash off), after a settling pause: the share
// of one core it uses and its wake-ups a second over VORANTIS_IDLE_SECONDS (default 20).
void BM_ProgramIdle(benchmark::State& state) {
  Display* dpy = TheServer().Dpy();
  if (!dpy) {
    state.SkipWithError("no Xvfb");
    return;
  }
  const double seconds = getenv("VORANTIS_IDLE_SECONDS") ? std::atof(getenv("VORANTIS_IDLE_SECONDS")) : 20;
  for (auto _ : state) {
    const Home home(false);
    const pid_t pid = Spawn({ProgramPath()}, home.Path());
    const auto start = Clock::now();
    Window w = 0;
    while (pid && !(w = MappedWindow(dpy, "Vorantis")) && Clock::now() - start < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!w) {
      state.SkipWithError("the program did not start");
      if (pid) kill(pid, SIGKILL);
      if (pid) Reap(pid);
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const Usage before = UsageOf(pid);
    const auto from = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const Usage after = UsageOf(pid);
    const double elapsed = std::chrono::duration<double>(Clock::now() - from).count();
    state.counters["cpu_percent"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed;
    state.counters["wakeups_per_s"] = double(after.switches - before.switches) / elapsed;
    SendClose(dpy, w);
    AwaitExit(pid, 10000);
  }
}

BENCHMARK(BM_BareXlibWindow)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramWithoutSplash)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramWithSplash)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramLaterStart)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramIdle)->Iterations(1)->Unit(benchmark::kSecond);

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

void BM_HighlightToFiles(benchmark::State& state) {
  Display* dpy = TheServer().Dpy();
  if (!dpy) return state.SkipWithError("no Xvfb");
  const Home home(false);
  setenv("DISPLAY", TheServer().Name().c_str(), 1);
  const pid_t pid = Spawn({ProgramPath()}, home.Path());
  if (!pid) return state.SkipWithError("no program");
  Window w = 0;
  for (int i = 0; i < 3000 && !(w && Painted(dpy, w)); ++i) {
    if (!w) w = MappedWindow(dpy, "Vorantis");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string ll2 = home.Path() + "/.config/Kestrum/Settings/language.ll2";
  double maxMs = 0;
  if (w) {
    XWindowAttributes a;
    XGetWindowAttributes(dpy, w, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), a.width / 3, a.height / 3, &x, &y, &child);
    RunTool({"xdotool", "windowfocus", std::to_string(w)});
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
    SendClose(dpy, w);
    AwaitExit(pid, 10000);
  } else {
    state.SkipWithError("no painted window");
    kill(pid, SIGKILL);
    Reap(pid);
  }
  state.counters["max_ms"] = maxMs;
}

BENCHMARK(BM_HighlightToFiles)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference client: a 580 x 450 window, mapped at once, with one line of text in the font
// fontconfig gives for the family the program asks for, drawn through FreeType; ended by its
// close message.
int BareClient() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  const int screen = DefaultScreen(dpy);
  const int w = 580, h = 450;
  const Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, w, h, 0, 0, 0xFFFFFF);
  XStoreName(dpy, win, "bare");
  Atom close = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, win, &close, 1);
  XSelectInput(dpy, win, ExposureMask);
  XMapWindow(dpy, win);
  XFlush(dpy);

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
    if (ev.type == ClientMessage && static_cast<Atom>(ev.xclient.data.l[0]) == close) break;
  }
  img->data = nullptr;
  XDestroyImage(img);
  XCloseDisplay(dpy);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) return BareClient();
  MakeBenchFolder();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!BenchFolder().empty()) std::filesystem::remove_all(BenchFolder(), ec);
  return 0;
}
