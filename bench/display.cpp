// bench-requires: x11 freetype2 fontconfig
// Putting a back buffer on a private Xvfb (the conversion from 24-bit rows plus the put, shared
// memory where the server offers it) against XPutImage of an image already in the server's
// layout; and building a font's width table against 256 bare FT_Load_Glyph calls on an open
// face. Every put is followed by a round trip, so both sides count the server's work.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/loop.h"
#include "toolkit/fontmap.h"

extern char** environ;

namespace {

// One Xvfb for the whole run.
class Server {
 public:
  Server() {
    name_ = ":" + std::to_string(6000 + getpid() % 3000);
    const char* argv[] = {"Xvfb", name_.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    const std::string socket = "/tmp/.X11-unix/X" + name_.substr(1);
    struct stat st;
    for (int i = 0; i < 100 && pid_ && stat(socket.c_str(), &st) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~Server() {
    if (pid_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

Server& TheServer() {
  static Server server;
  return server;
}

void BM_Present_Ours(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  platform::Loop loop;
  platform::ScopedMainLoop scope(loop);
  std::string error;
  auto display = platform::OpenX11Display(TheServer().Name(), error);
  if (!display) return state.SkipWithError(error.c_str());
  auto window = display->CreateWindow(platform::WindowKind::Normal, nullptr);
  window->SetBounds({0, 0, w, h});
  window->Show(true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) window->BackBuffer().SetPixel(x, y, platform::Colour((x * 7) ^ (y * 13)));
  display->Sync();
  for (auto _ : state) {
    window->PresentAll();
    display->Sync();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
}

void BM_Present_PlainXPutImage(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Display* dpy = XOpenDisplay(TheServer().Name().c_str());
  if (!dpy) return state.SkipWithError("no X server");
  const int screen = DefaultScreen(dpy);
  Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, unsigned(w), unsigned(h), 0, 0, 0);
  XMapWindow(dpy, win);
  GC gc = XCreateGC(dpy, win, 0, nullptr);
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = uint32_t((x * 7) ^ (y * 13));
  XImage* img = XCreateImage(dpy, DefaultVisual(dpy, screen), unsigned(DefaultDepth(dpy, screen)), ZPixmap, 0,
                             reinterpret_cast<char*>(pixels.data()), unsigned(w), unsigned(h), 32, w * 4);
  XSync(dpy, False);
  for (auto _ : state) {
    XPutImage(dpy, win, gc, img, 0, 0, 0, 0, unsigned(w), unsigned(h));
    XSync(dpy, False);
  }
  img->data = nullptr;
  XDestroyImage(img);
  XFreeGC(dpy, gc);
  XCloseDisplay(dpy);
  state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
}

BENCHMARK(BM_Present_Ours)->Args({580, 450})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Present_PlainXPutImage)->Args({580, 450})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// A new height every time, more than the face cache keeps: each build resolves and loads the
// face and measures the 256 characters.
void BM_WidthTable_Cold(benchmark::State& state) {
  tfontmap map;
  int height = 10;
  for (auto _ : state) {
    map.Font().name = "DejaVu Sans";
    map.Font().height = -(10 + height++ % 300);
    benchmark::DoNotOptimize(map.Rebuild());
  }
}

// Two sizes in turn: the faces stay cached and a build only copies and summarises the table.
void BM_WidthTable_CachedFace(benchmark::State& state) {
  tfontmap map;
  bool big = false;
  for (auto _ : state) {
    map.Font().name = "DejaVu Sans";
    map.Font().height = (big = !big) ? -11 : -13;
    benchmark::DoNotOptimize(map.Rebuild());
  }
}

void BM_WidthTable_Bare256LoadGlyph(benchmark::State& state) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) != 0 ||
      FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) != 0)
    return state.SkipWithError("no DejaVu Sans");
  FT_Set_Pixel_Sizes(face, 0, 11);
  std::vector<FT_UInt> index(256);
  for (unsigned c = 0; c < 256; ++c) index[c] = FT_Get_Char_Index(face, c);
  for (auto _ : state) {
    FT_Pos sum = 0;
    for (unsigned c = 0; c < 256; ++c) {
      FT_Load_Glyph(face, index[c], FT_LOAD_DEFAULT);
      sum += face->glyph->advance.x;
    }
    benchmark::DoNotOptimize(sum);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

BENCHMARK(BM_WidthTable_Cold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidthTable_CachedFace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidthTable_Bare256LoadGlyph)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
