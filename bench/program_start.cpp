// bench-requires: x11
// The program's start and end on a private Xvfb, each run in a fresh home:
//   * exec to the main window mapped, without the splash and with it (the difference is the
//     splash's fixed cost: its reveal pauses and the second it stays after the start), against
//     a bare Xlib client that maps one window of the same size;
//   * the close message (WM_DELETE_WINDOW) to the process's exit; budget 500 ms;
//   * the program idle with its window open: its share of a core and its wake-ups a second.
// 20 runs each; every iteration is one run.
// The program is the vorantis executable beside the bench folder, or $VORANTIS_PROGRAM.
// The framework first: the X headers define macros (None) its names would clash with.
#include "foundation/rootobject.h"
#include "foundation/storage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>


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
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    char number[32] = {};
    const ssize_t n = pid_ ? read(fds[0], number, sizeof number - 1) : 0;
    close(fds[0]);
    if (n <= 0) return;
    name_ = ":" + std::to_string(std::atoi(number));
    dpy_ = XOpenDisplay(name_.c_str());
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

// A fresh home whose settings have the splash on or off (with the tray and on-top off).
std::string MakeHome(bool splash) {
  char pattern[] = "/tmp/vorantis-bench-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) return {};
  if (!splash) {
    const std::string saved = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", dir, 1);
    if (tvirtualstorage* s = GetStorage()) {
      s->SetBoolean(99, false);
      std::string error;
      s->SaveToFile(tvirtualstorage::GetFileName(), error, true);
    }
    FreeRegisteredServices();
    setenv("HOME", saved.c_str(), 1);
  }
  return dir;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& home) {
  std::vector<std::string> env = {"DISPLAY=" + TheServer().Name(), "HOME=" + home, "TMPDIR=" + home};
  if (const char* fc = getenv("FONTCONFIG_FILE")) env.push_back(std::string("FONTCONFIG_FILE=") + fc);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : 0;
}

bool AwaitExit(pid_t pid, int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}

struct Timing {
  double mappedMs = 0;
  double closedMs = 0;
  bool ok = false;
};

// One run: exec, the named window mapped, the close message, the exit.
Timing RunOnce(const std::vector<std::string>& args, const char* name, bool splash) {
  Timing t;
  Display* dpy = TheServer().Dpy();
  const std::string home = MakeHome(splash);
  if (!dpy || home.empty()) return t;
  const auto start = Clock::now();
  const pid_t pid = Spawn(args, home);
  Window w = 0;
  while (pid && !(w = MappedWindow(dpy, name)) && Clock::now() - start < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  if (w) {
    t.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Past the start's own pause, so the close measures the close alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(splash ? 1500 : 300));
    const auto closing = Clock::now();
    SendClose(dpy, w);
    t.ok = AwaitExit(pid, 10000);
    t.closedMs = std::chrono::duration<double, std::milli>(Clock::now() - closing).count();
  } else if (pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return t;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args, const char* name, bool splash) {
  if (!TheServer().Dpy()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::vector<double> mapped, closed;
  for (auto _ : state) {
    const Timing t = RunOnce(args, name, splash);
    if (!t.ok) {
      state.SkipWithError("the program did not start and end");
      return;
    }
    mapped.push_back(t.mappedMs);
    closed.push_back(t.closedMs);
    state.SetIterationTime(t.mappedMs / 1000.0);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  auto worst = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
  state.counters["mapped_ms_median"] = median(mapped);
  state.counters["mapped_ms_max"] = worst(mapped);
  state.counters["close_to_exit_ms_median"] = median(closed);
  state.counters["close_to_exit_ms_max"] = worst(closed);
}

void BM_BareXlibWindow(benchmark::State& state) { Measure(state, {SelfPath(), "--bare"}, "bare", false); }
void BM_ProgramWithoutSplash(benchmark::State& state) { Measure(state, {ProgramPath()}, "Vorantis", false); }
void BM_ProgramWithSplash(benchmark::State& state) { Measure(state, {ProgramPath()}, "Vorantis", true); }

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
    const std::string home = MakeHome(false);
    const pid_t pid = Spawn({ProgramPath()}, home);
    const auto start = Clock::now();
    Window w = 0;
    while (pid && !(w = MappedWindow(dpy, "Vorantis")) && Clock::now() - start < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!w) {
      state.SkipWithError("the program did not start");
      if (pid) kill(pid, SIGKILL);
      if (pid) waitpid(pid, nullptr, 0);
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
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
}

BENCHMARK(BM_BareXlibWindow)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramWithoutSplash)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramWithSplash)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramIdle)->Iterations(1)->Unit(benchmark::kSecond);

// The reference client: one 580 x 450 window, mapped, ended by its close message.
int BareClient() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 580, 450, 0, 0, 0xE0E0E0);
  XStoreName(dpy, w, "bare");
  Atom close = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, w, &close, 1);
  XMapWindow(dpy, w);
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type == ClientMessage && Atom(ev.xclient.data.l[0]) == close) break;
  }
  XCloseDisplay(dpy);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) return BareClient();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
