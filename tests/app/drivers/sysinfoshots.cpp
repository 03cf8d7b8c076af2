// Runs the program on the X server of DISPLAY and, once its main window stands, shows every
// tab of the information page in turn (the hidden ones too) and writes the window as the
// server holds it:
//   vorantis-sysinfoshots <folder>   writes <folder>/sysinfo-<n>.png for the nine tabs
// then closes the program through its close protocol. Exit code 0 when all nine were taken.
#include <cstdio>
#include <memory>
#include <string>

#include "app/mainwindow.h"
#include "app/programentry.h"
#include "app/sysinfo.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "platform/bitmap24.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "toolkit/form.h"
#include "toolkit/pages.h"
#include "wiring/programhooks.h"
#include "xwindowshot.h"

namespace {

tvirtualsysinfo* FindPage(tvirtualcontrol* control) {
  if (!control) return nullptr;
  if (auto* page = dynamic_cast<tvirtualsysinfo*>(control)) return page;
  for (int32_t i = 0; i < control->Children().Count(); ++i)
    if (tvirtualsysinfo* page = FindPage(control->Children().Item(i))) return page;
  return nullptr;
}

void Settle() { platform::MainLoop().RunUntil([] { return false; }, 300); }

bool Shoot(const std::string& path) {
  xshot::Picture picture;
  if (!xshot::ShootWindow(ProgramTitle.empty() ? ProductNameConst : ProgramTitle, picture)) return false;
  platform::Bitmap24 bitmap(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t rgb = picture.pixels[static_cast<size_t>(y * picture.width + x)];
      bitmap.SetPixel(x, y, ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
    }
  return platform::WritePng(bitmap, path);
}

class Walker : public platform::MessageTarget {
 public:
  explicit Walker(std::string folder) : folder_(std::move(folder)) {}
  int shots = 0;
  // The first message may arrive in a loop nested inside the start-up (a progress report of
  // the catalogue's decoding): the walk waits on a timer until the main window is shown.
  intptr_t HandleMessage(const platform::Message&) override {
    if (tmt* mt = GetMt(); mt && !timer_) {
      timer_ = mt->AddTimer(true, Fixed4::Ms(250), [this](void*) {
        if (walked_ || AppState != AppRunning || !MainWindow() || !MainWindow()->Visible()) return;
        walked_ = true;
        Walk();
      });
    }
    return 0;
  }

 private:
  void Walk() {
    tvirtualform* form = MainWindow();
    auto* main = form ? dynamic_cast<tvirtualpages*>(form->MainTabs()) : nullptr;
    tvirtualsysinfo* page = form ? FindPage(form->RootPage()) : nullptr;
    if (main && page && page->Pages()) {
      for (int32_t i = 0; i < main->PageCount(); ++i)
        if (FindPage(main->PageAt(i))) main->SetActivePage(i);
      for (int32_t tab = 0; tab < tvirtualsysinfo::kTabCount; ++tab) {
        tvirtualpages& tabs = *page->Pages();
        // A hidden tab is shown for its picture only.
        if (tvirtualcontrol* p = tabs.PageAt(tab)) p->SetVisible(true);
        tabs.ShowPage(tab);
        Settle();
        if (Shoot(folder_ + "/sysinfo-" + std::to_string(tab) + ".png")) ++shots;
        else std::fprintf(stderr, "no picture of tab %d\n", tab);
      }
    } else {
      std::fprintf(stderr, "no information page in the main window\n");
    }
    RequestProgramClose();
  }

  std::string folder_;
  TimerHandle timer_ = 0;
  bool walked_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::string error;
  std::unique_ptr<platform::Display> display = platform::OpenDisplay(error);
  if (!display) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  InstallProgramHooks(display.get());
  Walker walker(argv[1]);
  // Handled once the loop runs, which is after the main window was built.
  platform::Post(walker.Id(), platform::WM_USER);
  ProgramEntry();
  InstallProgramHooks(nullptr);
  std::printf("%d pictures\n", walker.shots);
  return walker.shots == tvirtualsysinfo::kTabCount ? 0 : 1;
}
