// Walks the program as a user would, on the X server of DISPLAY: the program runs as it does
// from app/main.cpp, while a timer inside it reads where the tabs, buttons and lists stand and
// hands the clicks and keys to xdotool, so every input takes the X server's road. Every step
// waits for its own condition (a page shown, a dialog window mapped or gone, a language
// installed, a picture that stopped changing); none sleeps for a guessed time.
//
//   vorantis-walk languages          highlights every language of the list in turn, then
//                                    English, then the first language after it
//   vorantis-walk language <n>       highlights English, then the language n rows below it
//   vorantis-walk pages <folder>     shows every tab of the main window, of the settings page
//                                    and of the information page, opens and closes the dialogs
//                                    the pages offer, leaves a picture of each as
//                                    <folder>/walk-<name>.png, audits each tab's layout (also
//                                    once the X server has sized the window below its minimum,
//                                    and every tab of the main window and of the information
//                                    page once more at font size 12: walk-tab-<n>-12.png,
//                                    walk-information-<n>-12.png), and highlights English at
//                                    last; between them the
//                                    picture browser and the tile in a window of their own,
//                                    an animated cursor shown and a clipboard picture pasted
//                                    (walk-cursors.png, walk-tile.png)
//   vorantis-walk windows <folder>  only the steps where windows hand the focus and the
//                                    keyboard on, as they must with or without a window
//                                    manager: the Save As prompt's field (a name typed, Paste
//                                    chosen from its edit menu below the prompt, the count
//                                    stopped, the keyboard back with the main window after)
//                                    and a drop list of the settings page
//   vorantis-walk pages <folder> scroll
//                                    the same, and on every tab turns the wheel over each page
//                                    and list that scrolls and over its bar, presses Page Down
//                                    and clicks the down arrow, each of which must move it by its
//                                    own step; and clicks Save As on the schemes page eleven
//                                    times, closing its dialog at once, each click opening it;
//                                    it ends by destroying the main window from outside, and
//                                    the program must end with 0 and its settings saved
//
// On the schemes page either walk chooses a scheme and clicks Save at once (the replace
// question must open), picks a file in the "load from..." window with one click (the window
// stays) and loads it with a double click (the list then shows it as the chosen scheme).
// The pages walk also asks the schemes page's two restore-defaults questions and cancels them
// (walk-restore-appearance.png, walk-restore-defaults.png) and the information page's reinstall
// question (walk-reinstall-question.png), the About window with its tooltip
// (walk-about-tooltip.png), the error a name of blanks brings from Save As
// (walk-bad-name-error.png) and the message a cancelled deletion leaves
// (walk-deletion-cancelled.png), and shows the server page's MIME table in a window of its own
// (walk-mime.png). At font size 12 it opens the edit menu, those questions, the name
// prompt of Save As and the delete confirmation again (walk-*-12.png). Every message, question
// and prompt it opens must show whole: its captions within their controls, its lines within
// its box, the window on the screen, and it passes the layout audit every tab passes.
//
// Either ends with the close request a window manager sends, but for the scrolling walk. Exit code 0 only when every
// step was taken and the program ended with 0.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/animationviewer.h"
#include "app/mainwindow.h"
#include "app/programentry.h"
#include "app/schemespage.h"
#include "app/sysinfo.h"
#include "app/tile.h"
#include "app/vorpage.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/settingids.h"
#include "foundation/storage.h"
#include "netserver/managedserver.h"
#include "platform/bitmap24.h"
#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "platform/process.h"
#include "platform/text.h"
#include "tests/platform/xserver.h"
#include "toolkit/baselist.h"
#include "toolkit/colorswatch.h"
#include "toolkit/dlg.h"
#include "toolkit/droplist.h"
#include "toolkit/edit.h"
#include "toolkit/fontmap.h"
#include "toolkit/form.h"
#include "toolkit/head.h"
#include "toolkit/list.h"
#include "toolkit/menuitem.h"
#include "toolkit/menus.h"
#include "toolkit/multiline.h"
#include "toolkit/pages.h"
#include "toolkit/pagescroll.h"
#include "toolkit/popmenu.h"
#include "toolkit/scheme.h"
#include "toolkit/scrollbar.h"
#include "toolkit/tooltip.h"
#include "toolkit/widgets.h"
#include "toolkit/wraptext.h"
#include "translation/multilingual.h"
#include "wiring/programhooks.h"
#include "xscreen.h"
#include "../layout_audit.h"

namespace {

constexpr int kTickMs = 100;
constexpr int kStepTicks = 300;  // 30 s for any one condition, on a loaded machine

// ---- The tree --------------------------------------------------------------------------

template <class T>
T* Find(tvirtualcontrol* control, const std::function<bool(T*)>& wanted = nullptr) {
  if (!control) return nullptr;
  if (auto* c = dynamic_cast<T*>(control); c && (!wanted || wanted(c))) return c;
  for (int32_t i = 0; i < control->Children().Count(); ++i)
    if (T* c = Find<T>(control->Children().Item(i), wanted)) return c;
  return nullptr;
}

tvirtualcontrol* Root() { return MainWindow() ? MainWindow()->RootPage() : nullptr; }

tvirtualpages* MainTabs() { return MainWindow() ? dynamic_cast<tvirtualpages*>(MainWindow()->MainTabs()) : nullptr; }

tvirtualcontrol* Captioned(const std::string& caption) {
  return Find<tvirtualcontrol>(Root(), [&](tvirtualcontrol* c) { return c->GetCaption() == caption; });
}

// The index of the main tab holding a control of the kind.
template <class T>
int32_t MainTabOf() {
  tvirtualpages* tabs = MainTabs();
  for (int32_t i = 0; tabs && i < tabs->PageCount(); ++i)
    if (Find<T>(tabs->PageAt(i))) return i;
  return -1;
}

bool OnScreen(tvirtualcontrol* c) {
  if (!c || !c->IsShowing() || !c->IsEnabled()) return false;
  const platform::Rect& r = c->VisibleRect();
  return r.Width() > 2 && r.Height() > 2;
}

// ---- Input through the X server ----------------------------------------------------------

// Runs a program to its end; true when it ended with 0. Its output goes nowhere: a program
// that stays behind to serve (xclip keeps the clipboard) must not hold the walk's own output
// open, or whoever reads the walk's lines waits for it.
bool Run(std::string program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t pid = displaytest::SpawnUnblocked(program.c_str(), true, &files, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (pid <= 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Xdotool(const std::vector<std::string>& args) { return Run("xdotool", args); }

// The centre of the control's visible part, on the screen.
bool ClickAt(tvirtualcontrol* c, int button = 1) {
  if (!OnScreen(c)) return false;
  const platform::Rect& r = c->VisibleRect();
  const platform::Point o = c->Form()->ScreenOrigin();
  const int x = o.x + (r.left + r.right) / 2, y = o.y + (r.top + r.bottom) / 2;
  return Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

bool PointAt(int x, int y) { return Xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }

// A left click at a point of the control's window.
bool ClickPoint(tvirtualcontrol* c, platform::Point p) {
  const platform::Point o = c->Form()->ScreenOrigin();
  return Xdotool({"mousemove", std::to_string(o.x + p.x), std::to_string(o.y + p.y), "click", "1"});
}

// A wheel notch towards the user (X button 5) at a point of the control's window.
bool WheelDownAt(tvirtualcontrol* c, platform::Point p) {
  const platform::Point o = c->Form()->ScreenOrigin();
  return Xdotool({"mousemove", std::to_string(o.x + p.x), std::to_string(o.y + p.y), "click", "5"});
}

bool Key(const std::string& keys) { return Xdotool({"key", keys}); }

// ---- Pictures ----------------------------------------------------------------------------

bool Same(const xshot::Picture& a, const xshot::Picture& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

bool WritePicture(const xshot::Picture& picture, const std::string& path) {
  platform::Bitmap24 bitmap(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t rgb = picture.pixels[static_cast<size_t>(y * picture.width + x)];
      bitmap.SetPixel(x, y, ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
    }
  return platform::WritePng(bitmap, path);
}

// ---- The walk ----------------------------------------------------------------------------

// One step: an input (false: it could not be given), then a condition to wait for. A click
// that may be lost (on a tooltip standing over its target) is given again as a user would,
// every retry ticks while the condition is not met.
struct Step {
  std::string name;
  std::function<bool()> act;
  std::function<bool()> until;
  int retry = 0;
  int limit = 0;  // ticks to wait for the condition; 0: kStepTicks
  // Given again while what it closes is still open, as a user presses Escape a second time.
  bool closes = false;
};
constexpr int kRetryTicks = 50;

class Walker : public platform::MessageTarget {
 public:
  Walker(bool pages, std::string folder, int32_t language, bool scroll, bool windowsOnly = false)
      : pages_(pages), folder_(std::move(folder)), language_(language), scroll_(scroll), windowsOnly_(windowsOnly) {}
  bool Passed() const {
    if (!settingsFile_.empty() && !std::filesystem::exists(settingsFile_)) {
      std::fprintf(stderr, "walk: the settings were not saved after the main window was destroyed\n");
      return false;
    }
    return closeSent_ && failures_ == 0;
  }

  // The first message may arrive in a loop nested inside the start-up: the walk runs on a
  // timer of the scheduler, which also ticks inside the dialogs' own loops.
  intptr_t HandleMessage(const platform::Message&) override {
    if (tmt* mt = GetMt(); mt && !timer_) timer_ = mt->AddTimer(true, Fixed4::Ms(kTickMs), [this](void*) { Tick(); });
    return 0;
  }

 private:
  // ---- Conditions read from the X server ----

  // The main window among the mapped windows: titled as the program, of its size.
  unsigned long MainWindowId() const {
    tvirtualform* form = MainWindow();
    if (!form || !form->Visible()) return 0;
    const platform::Rect b = form->Bounds();
    for (const xshot::TopWindow& w : xshot::MappedTopWindows())
      if (!w.overrideRedirect && w.title == form->Caption() && w.width == b.Width() && w.height == b.Height())
        return w.id;
    return 0;
  }
  // Windows that were not there when the walk began: managed ones besides the main window
  // (dialogs), or pop-up menus and lists.
  std::vector<xshot::TopWindow> Opened(bool popups = false) const {
    std::vector<xshot::TopWindow> found;
    for (const xshot::TopWindow& w : xshot::MappedTopWindows()) {
      const bool popup = w.overrideRedirect && w.type == "_NET_WM_WINDOW_TYPE_POPUP_MENU";
      if (w.id == main_ || (popups ? !popup : w.overrideRedirect)) continue;
      bool old = false;
      for (unsigned long id : before_) old = old || id == w.id;
      if (!old) found.push_back(w);
    }
    return found;
  }
  std::vector<xshot::TopWindow> Dialogs() const { return Opened(false); }
  // A dialog is there for the user once it holds the keyboard: a key given before goes to
  // the window below.
  bool DialogReady() const {
    const std::vector<xshot::TopWindow> open = Dialogs();
    return !open.empty() && xshot::FocusWindow() == open.back().id;
  }

  // ---- Step makers ----

  void Add(std::string name, std::function<bool()> act, std::function<bool()> until, int retry = 0, int limit = 0) {
    steps_.push_back({std::move(name), std::move(act), std::move(until), retry, limit});
  }
  // Waits until the window's picture (or the screen's) holds still, then keeps it.
  void Picture(const std::string& name, bool screen = false, std::function<unsigned long()> window = nullptr) {
    Add(
        "picture " + name, [] { return true; },
        [this, name, screen, window] {
          xshot::Picture now;
          const unsigned long id = window ? window() : main_;
          if (!(screen ? xshot::ShootScreen(now) : xshot::ShootWindowId(id, now))) return false;
          const bool still = Same(now, last_);
          last_ = std::move(now);
          if (!still) return false;
          if (!WritePicture(last_, folder_ + "/walk-" + name + ".png")) std::fprintf(stderr, "cannot write %s\n", name.c_str());
          last_ = {};
          return true;
        });
  }
  void ShowTab(const std::string& name, std::function<tvirtualpages*()> tabs, int32_t index, bool picture = true,
               bool scroll = true) {
    Add(
        "tab " + name, [tabs, index] { return tabs() && ClickAt(tabs()->TabButton(index)); },
        [tabs, index] { return tabs() && tabs()->ActivePageIndex() == index && tabs()->PageAt(index)->IsShowing(); },
        kRetryTicks);
    if (pages_ && picture) Picture(name);
    if (pages_) Audit(name);
    if (scroll_ && scroll) ScrollChecks(name, [tabs, index] { return tabs() ? tabs()->PageAt(index) : nullptr; });
  }
  // The main window's layout as it stands (see layout_audit.h); faults are told at the end.
  void Audit(const std::string& name) {
    Add(
        "audit " + name, [] { return true; },
        [this, name] {
          tmultilingual* table = GetMultilingual();
          if (MainWindow()) AuditWindow(*MainWindow(), name, table ? layoutaudit::Readable(table->Name) : "?", problems_);
          return true;
        });
  }
  // The X server sizes the window below its minimum, as a window manager's resize would: the
  // program takes its minimum back, and every main tab is audited there.
  void MinimumSteps() {
    Add(
        "minimum", [this] { return Xdotool({"windowsize", std::to_string(main_), "300", "200"}); },
        [] {
          tvirtualform* form = MainWindow();
          return form && form->Bounds().Width() == form->MinimumWidth() &&
                 form->Bounds().Height() == form->MinimumHeight();
        });
    tvirtualpages* tabs = MainTabs();
    for (int32_t i = 0; tabs && i < tabs->PageCount(); ++i)
      ShowTab("minimum-" + std::to_string(i), [] { return MainTabs(); }, i, false);
  }

  // ---- Scrolling ----

  // One input and the value it must lead to, read from the control it moves.
  struct Move {
    std::string name;
    std::function<int32_t()> read;
    std::function<bool()> input;
    std::function<int32_t(int32_t before)> expected;
  };
  static bool TakesTheWheel(tvirtualcontrol* c) {
    return dynamic_cast<tvirtualbaselist*>(c) || dynamic_cast<tvirtualtextlines*>(c) ||
           dynamic_cast<tvirtualscrollbar*>(c) || dynamic_cast<tvirtualpagescroll*>(c);
  }
  // A point of the page's content where nothing but the page itself takes the wheel.
  static bool ContentPoint(tvirtualpagescroll* page, platform::Point& at) {
    const platform::Rect& v = page->InnerPage()->VisibleRect();
    tvirtualform* form = dynamic_cast<tvirtualform*>(page->Form());
    for (int y = v.top + 3; form && y < v.bottom - 3; y += 7)
      for (int x = v.left + 3; x < v.right - 3; x += 23) {
        tvirtualcontrol* c = form->HitTest(x, y, true, false);
        while (c && c != page && !TakesTheWheel(c)) c = c->Parent();
        if (c == page) {
          at = {x, y};
          return true;
        }
      }
    return false;
  }
  static platform::Point DownArrow(tvirtualscrollbar* bar) {
    const platform::Rect& r = bar->VisibleRect();
    return {(r.left + r.right) / 2, r.bottom - 1 - bar->ArrowSize() / 2};
  }
  static platform::Point Middle(tvirtualcontrol* c) {
    const platform::Rect& r = c->VisibleRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void PageMoves(tvirtualpagescroll* page, std::vector<Move>& moves) {
    auto* bar = dynamic_cast<tvirtualscrollbar*>(page->ScrollBar());
    platform::Point content;
    if (!bar || bar->Max() <= 0 || !OnScreen(bar) || !ContentPoint(page, content)) return;
    bar->SetPosition(0);
    const auto read = [bar] { return bar->Position(); };
    const auto by = [bar](int32_t step) {
      return [bar, step](int32_t before) { return std::min(before + step, bar->Max()); };
    };
    const int32_t large = std::max(static_cast<int32_t>(std::lround(page->ClientHeight() * 0.9)), 16);
    moves.push_back({"the wheel over the page", read, [page, content] { return WheelDownAt(page, content); }, by(16)});
    moves.push_back({"the wheel over its bar", read, [bar] { return WheelDownAt(bar, Middle(bar)); }, by(16)});
    moves.push_back({"Page Down", read, [] { return Key("Next"); }, by(large)});
    moves.push_back({"its down arrow", read, [bar] { return ClickPoint(bar, DownArrow(bar)); }, by(4)});
    ++scrolled_.pages;
  }
  void ListMoves(tvirtualbaselist* list, std::vector<Move>& moves) {
    auto* bar = dynamic_cast<tvirtualscrollbar*>(list->ScrollBar());
    if (!bar || bar->Max() <= 0 || !OnScreen(bar) || !OnScreen(list)) return;
    list->SetTopIndex(0);
    const int32_t cursor = list->ItemIndex();
    const platform::Rect& r = list->VisibleRect();
    const platform::Point rows{(r.left + bar->VisibleRect().left) / 2, (r.top + r.bottom) / 2};
    const auto top = [list] { return list->TopIndex(); };
    const auto next = [bar](int32_t before) { return std::min(before + 1, bar->Max()); };
    moves.push_back({"the wheel over the list", top, [list, rows] { return WheelDownAt(list, rows); }, next});
    moves.push_back({"its down arrow", top, [bar] { return ClickPoint(bar, DownArrow(bar)); }, next});
    // Page Down moves the cursor of the list that has the focus; the walk puts it back after.
    const int32_t page = std::max(list->VisibleRows() - 1, 1);
    moves.push_back({"Page Down in the focused list", [list] { return list->ItemIndex(); },
                     [list] {
                       list->Form()->SetFocusControl(list);
                       return Key("Next");
                     },
                     [list, page](int32_t before) { return std::min(before + page, list->ItemCount() - 1); }});
    restore_.push_back([list, cursor] { list->SetItemIndex(cursor); });
    ++scrolled_.lists;
  }
  void ScrollChecks(const std::string& name, std::function<tvirtualcontrol*()> page) {
    Add(
        "scroll " + name, [] { return true; },
        [this, name, page] {
          if (!scrollStarted_) {
            scrollStarted_ = true;
            std::vector<Move> moves;
            for (tvirtualcontrol* c : Every(page()))
              if (auto* p = dynamic_cast<tvirtualpagescroll*>(c); p && p->IsShowing()) PageMoves(p, moves);
            for (tvirtualcontrol* c : Every(page()))
              if (auto* l = dynamic_cast<tvirtualbaselist*>(c); l && l->IsShowing()) ListMoves(l, moves);
            moves_.assign(moves.begin(), moves.end());
          }
          if (!StepMoves(name)) return false;
          for (const auto& undo : restore_) undo();
          restore_.clear();
          scrollStarted_ = false;
          return true;
        });
  }
  // Gives the next input once the one before has shown; true when all have.
  bool StepMoves(const std::string& name) {
    if (moveGiven_) {
      const Move& m = moves_.front();
      const int32_t now = m.read();
      if (now != moveTarget_ && ++moveTicks_ < kMoveTicks) return false;
      if (now != moveTarget_) {
        std::fprintf(stderr, "walk: on %s, %s moved from %d to %d, not to %d\n", name.c_str(), m.name.c_str(),
                     moveBefore_, now, moveTarget_);
        ++failures_;
      }
      moves_.pop_front();
      moveGiven_ = false;
    }
    if (moves_.empty()) return true;
    const Move& m = moves_.front();
    moveBefore_ = m.read();
    moveTarget_ = m.expected(moveBefore_);
    moveTicks_ = 0;
    moveGiven_ = true;
    if (!m.input()) {
      std::fprintf(stderr, "walk: on %s, cannot give %s\n", name.c_str(), m.name.c_str());
      ++failures_;
      moves_.pop_front();
      moveGiven_ = false;
    }
    return false;
  }
  static std::vector<tvirtualcontrol*> Every(tvirtualcontrol* root) {
    std::vector<tvirtualcontrol*> all;
    const std::function<void(tvirtualcontrol*)> walk = [&](tvirtualcontrol* c) {
      if (!c) return;
      all.push_back(c);
      for (int32_t i = 0; i < c->Children().Count(); ++i) walk(c->Children().Item(i));
    };
    walk(root);
    return all;
  }
  // Scrolls the control's page until the control stands fully in view: a click on the page's
  // scroll bar gives it the keyboard and the wheel, then the wheel turns towards the control.
  void Reveal(const std::string& name, std::function<tvirtualcontrol*()> control) {
    Add(
        "reveal " + name, [] { return true; },
        [control] {
          tvirtualcontrol* c = control();
          if (!c || !c->IsShowing()) return false;
          const platform::Rect& v = c->VisibleRect();
          const platform::Rect& f = c->FormRect();
          if (v.Width() == f.Width() && v.Height() == f.Height() && v.Width() > 0) return true;
          tvirtualpagescroll* page = nullptr;
          for (tvirtualcontrol* p = c->Parent(); p && !page; p = p->Parent()) page = dynamic_cast<tvirtualpagescroll*>(p);
          tvirtualcontrol* bar = page ? page->ScrollBar() : nullptr;
          if (!bar) return false;
          if (bar->Form()->FocusControl() != bar) ClickAt(bar);
          else Xdotool({"click", v.top > f.top ? "4" : "5"});
          return false;
        });
  }
  // Opens a dialog (or a pop-up) with a click on the control, keeps a picture of the screen,
  // closes it with Escape and waits until its window is gone.
  void Dialog(const std::string& name, std::function<tvirtualcontrol*()> control, int button = 1, bool popup = false) {
    Reveal(name, control);
    Add(
        "open " + name, [control, button] { return ClickAt(control(), button); },
        [this, popup] { return popup ? !Opened(true).empty() : DialogReady(); }, kRetryTicks);
    if (pages_) Picture(name, true);
    if (!popup) Fits(name);
    Add(
        "close " + name,
        [this, popup] {
          const std::vector<xshot::TopWindow> open = Opened(popup);
          if (open.empty()) return false;
          // A pop-up holds the keyboard itself; a dialog's window is the one the pointer is on.
          const xshot::TopWindow& d = open.back();
          return (popup || PointAt(d.x + d.width / 2, d.y + d.height / 2)) && Key("Escape");
        },
        [this, popup] { return Opened(popup).empty(); }, kRetryTicks);
    steps_.back().closes = true;
  }
  // A message, question or prompt shows whole on the screen: every caption of its rows and
  // buttons within its control, every control within the window, every line of its texts in
  // its box.
  void Fits(const std::string& name) {
    Add(
        name + " fits", [] { return true; },
        [this, name] {
          auto* d = dynamic_cast<tvirtualdlg*>(tvirtualform::ActiveForm());
          if (!d || !d->RootPage()) return true;
          const auto fault = [&](const std::string& what) {
            std::fprintf(stderr, "walk: %s: %s\n", name.c_str(), what.c_str());
            ++failures_;
          };
          const platform::Rect b = d->Bounds();
          if (platform::Display* display = platform::CurrentDisplay()) {
            const platform::Rect area = display->WorkArea();
            if (b.left < area.left || b.top < area.top || b.right > area.right || b.bottom > area.bottom)
              fault("the window runs off the screen");
          }
          const platform::Rect root = d->RootPage()->FormRect();
          for (tvirtualcontrol* c : Every(d->ContentPage())) {
            if (!c->IsShowing()) continue;
            const platform::Rect r = c->FormRect();
            if (r.right > root.right || r.bottom > root.bottom)
              fault(c->ClassName() + " \"" + c->GetCaption() + "\" stands past the window's edge");
            auto* label = dynamic_cast<tvirtualbutton*>(c);
            if (label && !label->GetCaption().empty() && label->WidthAuto() > c->Width())
              fault("\"" + c->GetCaption() + "\" needs " + std::to_string(label->WidthAuto()) + " pixels of " +
                    std::to_string(c->Width()));
            auto* text = dynamic_cast<tvirtualtextwrap*>(c);
            if (text && text->DisplayLines().Count() * text->LineHeightPx() > text->ClientHeight())
              fault(std::to_string(text->DisplayLines().Count()) + " lines in a box of " +
                    std::to_string(text->ClientHeight() / std::max(text->LineHeightPx(), 1)));
          }
          for (tvirtualcontrol* c : Every(d->ButtonBar()))
            if (auto* button = dynamic_cast<tvirtualbutton*>(c); button && c->IsShowing() && c->Left() < 0)
              fault("the button \"" + c->GetCaption() + "\" starts left of the window");
          // Its labels, links and list rows as every page's (see layout_audit.h).
          tmultilingual* table = GetMultilingual();
          AuditWindow(*d, name, table ? layoutaudit::Readable(table->Name) : "?", problems_);
          return true;
        });
  }
  void Popup(const std::string& name, std::function<tvirtualcontrol*()> control, int button = 1) {
    Dialog(name, std::move(control), button, true);
  }

  // ---- The walks ----

  void LanguageSteps() {
    auto page = [] { return Find<tvor>(Root()); };
    const int32_t tab = MainTabOf<tvor>();
    ShowTab("languages", [] { return MainTabs(); }, tab, false);
    if (pages_) Popup("edit-menu", [page] { return page() ? page()->Notes() : nullptr; }, 3);
    Add(
        "list", [page] { return page() && ClickAt(page()->List()); },
        [page] { return page() && page()->List()->Form()->FocusControl() == page()->List(); }, kRetryTicks);
    auto highlight = [this, page](const std::string& key, int32_t index) {
      Add(
          "highlight " + std::to_string(index), [key] { return Key(key); },
          [page, index] {
            tvor* p = page();
            // English takes the family's files away; every other language leaves its own.
            return p && p->List()->ItemIndex() == index && p->Languages().LastApplied() == index &&
                   std::filesystem::exists(tmultilingual::ActiveLanguageFileName()) == (index != 0);
          });
    };
    const int32_t count = page() ? page()->Languages().Count() : 0;
    if (count < 2) std::fprintf(stderr, "the list holds %d languages\n", count);
    if (language_ >= 0) {
      if (language_ >= count) std::fprintf(stderr, "the list holds no language %d\n", language_);
      highlight("Home", 0);
      for (int32_t i = 1; i <= language_ && i < count; ++i) highlight("Down", i);
    } else if (!pages_) {
      highlight("Home", 0);
      for (int32_t i = 1; i < count; ++i) highlight("Down", i);
      // The walk through the pages runs in German: its long words show what does not fit.
      int32_t german = 1;
      while (german + 1 < count && page()->Languages().ItemCaption(german) != "Deutsch") ++german;
      highlight("Home", 0);
      for (int32_t i = 1; i <= german; ++i) highlight("Down", i);
    } else {
      highlight("Home", 0);
    }
  }

  void PageSteps() {
    tvirtualpages* tabs = MainTabs();
    const int32_t count = tabs ? tabs->PageCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
      tvirtualcontrol* page = tabs->PageAt(i);
      const bool options = Find<tvirtualcolor>(page) && !Find<tvirtualsysinfo>(page);
      const std::string name = Find<tvor>(page)               ? "languages"
                               : Find<tvirtualschemes>(page)  ? "schemes"
                               : Find<tvirtualsysinfo>(page)  ? "information"
                               : options                      ? "options"
                                                              : "tab-" + std::to_string(i);
      ShowTab(name, [] { return MainTabs(); }, i);
      if (name == "languages") AtFontSize12([this] { LargeFontMenuSteps(); });
      if (name == "schemes") SchemeDialogs();
      if (name == "schemes") RestoreQuestions();
      if (name == "schemes") AtFontSize12([this] { LargeFontSchemeDialogs(); });
      if (name == "information") InformationSteps();
      if (options) OptionDialogs(i);
      if (options) FarTabSteps(i);
    }
  }

  void OptionDialogs(int32_t tab) {
    auto page = [tab] { return MainTabs() ? MainTabs()->PageAt(tab) : nullptr; };
    Dialog("cursor", [page] { return Find<tvirtualmousecursor>(page()); });
    Dialog("colour", [page] { return Find<tvirtualcolor>(page()); });
    DropListSteps(page);
  }

  // ---- Windows that hand on the focus ----

  // A drop list opens and closes: the main window keeps the keyboard.
  void DropListSteps(std::function<tvirtualcontrol*()> page) {
    Popup("drop-list", [page] {
      tvirtualdroplist* list = Find<tvirtualdroplist>(page());
      return list ? list->Button() : nullptr;
    });
    KeyboardBack("drop-list");
  }
  void KeyboardBack(const std::string& name) {
    Add(
        "the main window has the keyboard after " + name, [] { return true; },
        [this] { return xshot::FocusWindow() == main_; }, 0, 50);
  }
  static tvirtualdlg* RunningDialog() {
    tvirtualform* d = tvirtualform::ActiveForm();
    return d && d != MainWindow() ? dynamic_cast<tvirtualdlg*>(d) : nullptr;
  }
  static tvirtualedit* DialogField() {
    tvirtualdlg* d = RunningDialog();
    return d ? Find<tvirtualedit>(d->RootPage()) : nullptr;
  }
  static bool Counting(const tvirtualdlg* d) {
    for (int32_t i = 0; d && i < d->ButtonBar()->Children().Count(); ++i)
      if (d->ButtonBar()->Children().Item(i)->Countdown() > 0) return true;
    return false;
  }
  // The menu that shows keeps the keyboard by its grab and leaves the focus where it was, so
  // it is not the active form: its rows are read from one built the same way into probe, as
  // wide as the one on the screen. The menus, or null when there are none to build from.
  static tmenus* BuildAsEditMenu(tpopmenu& probe) {
    tmenus* menus = GetMenus();
    if (!menus || !probe.RootPage()) return nullptr;
    menus->BuildRows(probe, EditMenuString);
    return menus;
  }
  // The middle of the edit menu's row of the command, down from the menu's top.
  static int MenuRowMiddle(int32_t command) {
    tpopmenu probe;
    tmenus* menus = BuildAsEditMenu(probe);
    if (!menus) return -1;
    tvirtualcontrol* root = probe.RootPage();
    for (int32_t i = 0; i < root->Children().Count(); ++i) {
      const auto* item = dynamic_cast<const tvirtualmenuitem*>(root->Children().Item(i));
      if (item && menus->CommandOf(item->tag) == command) return root->BorderWidth() + item->Top() + item->Height() / 2;
    }
    return -1;
  }
  // Save As on the schemes page as a user fills it in: the count runs until a name is typed;
  // the field's edit menu reaches below the prompt, and Paste chosen there pastes into the
  // field, the prompt staying open with the keyboard; the count has stopped; Escape closes
  // it, and the main window has the keyboard again.
  void SaveAsSteps(std::function<tvirtualcontrol*()> saveAs) {
    static const std::string kTyped = "Walk", kPasted = "Walk Pasted";
    Add(
        "open save-as to type in", [saveAs] { return ClickAt(saveAs()); },
        [this] { return DialogReady() && DialogField() && Counting(RunningDialog()); }, kRetryTicks);
    if (pages_ || windowsOnly_) Picture("save-as-counting", true);
    Add(
        "type a name", [] { return Xdotool({"type", "--delay", "40", kTyped}); },
        [] { return DialogField() && DialogField()->GetText() == kTyped; });
    Add(
        "a name on the clipboard",
        [] {
          const char* tmp = std::getenv("TMPDIR");
          const std::string file = std::string(tmp && *tmp ? tmp : "/tmp") + "/walk-clipboard.txt";
          std::FILE* out = std::fopen(file.c_str(), "wb");
          if (!out) return false;
          std::fputs(kPasted.c_str(), out);
          std::fclose(out);
          return Run("xclip", {"-selection", "clipboard", "-i", file});
        },
        [] {
          std::string text;
          return platform::GetClipboardText(text) && text == kPasted;
        });
    Add(
        "the field's edit menu", [] { return ClickAt(DialogField(), 3); }, [this] { return !Opened(true).empty(); });
    if (pages_ || windowsOnly_) Picture("save-as-menu", true);
    Add(
        "paste below save-as",
        [this] {
          const std::vector<xshot::TopWindow> menus = Opened(true);
          tvirtualdlg* d = RunningDialog();
          const int row = MenuRowMiddle(EditPaste);
          if (menus.empty() || !d || row < 0) return false;
          const xshot::TopWindow& menu = menus.back();
          if (menu.y + row <= d->Bounds().bottom) {
            std::fprintf(stderr, "walk: Paste lies in the prompt, not below it\n");
            ++failures_;
          }
          return Xdotool({"mousemove", std::to_string(menu.x + menu.width / 2), std::to_string(menu.y + row), "click", "1"});
        },
        [this] { return Opened(true).empty() && DialogReady() && DialogField() && DialogField()->GetText() == kPasted; });
    Add(
        "the count stopped", [] { return true; }, [] { return RunningDialog() && !Counting(RunningDialog()); }, 0,
        20);
    if (pages_ || windowsOnly_) Picture("save-as-pasted", true);
    CloseDialogWithEscape("save-as-pasted");
    KeyboardBack("save-as");
  }

  // The steps of `windows`: the schemes page's Save As, a drop list of the settings page and Tab
  // down it, the edit menu at font size 12, the long title of the delete confirmation and the
  // program list scrolled sideways.
  void WindowSteps() {
    tvirtualpages* tabs = MainTabs();
    for (int32_t i = 0; tabs && i < tabs->PageCount(); ++i)
      if (Find<tvirtualschemes>(tabs->PageAt(i))) {
        ShowTab("schemes", [] { return MainTabs(); }, i, false);
        SaveAsSteps(SchemesCommand(SchemeCommand::SaveAs));
      }
    for (int32_t i = 0; tabs && i < tabs->PageCount(); ++i) {
      tvirtualcontrol* page = tabs->PageAt(i);
      if (!Find<tvirtualcolor>(page) || Find<tvirtualsysinfo>(page)) continue;
      ShowTab("options", [] { return MainTabs(); }, i, false);
      DropListSteps([i] { return MainTabs() ? MainTabs()->PageAt(i) : nullptr; });
      FarTabSteps(i);
      break;
    }
    for (int32_t i = 0; tabs && i < tabs->PageCount(); ++i)
      if (Find<tvor>(tabs->PageAt(i))) {
        ShowTab("languages", [] { return MainTabs(); }, i, false);
        LargeFontMenuSteps();
      }
    for (int32_t i = 0; tabs && i < tabs->PageCount(); ++i)
      if (Find<tvirtualsysinfo>(tabs->PageAt(i))) {
        ShowTab("information", [] { return MainTabs(); }, i, false);
        InformationWindowSteps();
      }
  }
  // Of the information page, the long title of the delete confirmation and the program list
  // scrolled sideways.
  void InformationWindowSteps() {
    auto tabs = [] {
      tvirtualsysinfo* page = Find<tvirtualsysinfo>(Root());
      return page ? page->Pages() : nullptr;
    };
    ShowTab("information-" + std::to_string(tvirtualsysinfo::Program), tabs, tvirtualsysinfo::Program, false);
    SidewaysSteps();
    ShowTab("information-0", tabs, 0, false);
    if (Captioned(TranslateTitle("&delete program") + "...")) LongTitleSteps();
  }

  // The point of a list's row in its window; false when the list shows no such row.
  static bool RowPoint(tvirtualbaselist* list, int32_t row, platform::Point& at) {
    if (!list || !OnScreen(list)) return false;
    const platform::Rect f = list->FormRect();
    const int b = list->BorderWidth();
    for (int y = 0; y < f.Height() - 2 * b; ++y)
      if (list->ItemAtPoint(10, y, false) == row) {
        at = {f.left + b + 30, f.top + b + y + list->RowHeight() / 2};
        return true;
      }
    return false;
  }
  // The running dialog of the program and the first list in it.
  static tvirtualbaselist* DialogList() {
    tvirtualform* d = tvirtualform::ActiveForm();
    return d && d != MainWindow() ? Find<tvirtualbaselist>(d->RootPage()) : nullptr;
  }
  void CloseDialogWithEscape(const std::string& name) {
    Add(
        "close " + name,
        [this] {
          const std::vector<xshot::TopWindow> open = Dialogs();
          if (open.empty()) return false;
          const xshot::TopWindow& d = open.back();
          return PointAt(d.x + d.width / 2, d.y + d.height / 2) && Key("Escape");
        },
        [this] { return Dialogs().empty(); }, kRetryTicks);
    steps_.back().closes = true;
  }

  void SchemeDialogs() {
    auto schemes = [] { return Find<tvirtualschemes>(Root()); };
    auto list = [schemes]() -> tvirtualbaselist* { return schemes() ? schemes()->SchemeList() : nullptr; };
    // A scheme chosen and "save" clicked at once: the replace question opens for it, given
    // once and never again.
    Add(
        "choose a scheme",
        [list] {
          platform::Point at;
          return RowPoint(list(), 1, at) && ClickPoint(list(), at);
        },
        [list] { return list() && list()->ItemIndex() == 1; });
    Add(
        "save right after choosing",
        [schemes] { return schemes() && ClickAt(schemes()->Control(SchemeCommand::Save)); },
        [this] { return DialogReady(); }, 0, 50);
    if (pages_) Picture("scheme-save-question", true);
    CloseDialogWithEscape("scheme-save-question");
    // "load from...": one click on a file picks it and the window stays; a double click loads
    // it, and the list then shows the loaded scheme as the chosen one.
    Add(
        "open scheme-load-from",
        [schemes] { return schemes() && ClickAt(schemes()->Control(SchemeCommand::LoadFrom)); },
        [this] { return DialogReady() && DialogList(); }, kRetryTicks);
    if (pages_) Picture("scheme-load-from", true);
    const int32_t fileRow = 1;  // after [..]: the folder holds the shipped schemes alone
    Add(
        "pick a scheme file",
        [] {
          platform::Point at;
          return RowPoint(DialogList(), fileRow, at) && ClickPoint(DialogList(), at);
        },
        [] { return DialogList() && DialogList()->ItemIndex() == fileRow; });
    if (pages_) Picture("scheme-load-from-picked", true);
    Add(
        "still open after one click", [] { return true; }, [this] { return !Dialogs().empty(); }, 0, 10);
    auto picked = std::make_shared<std::string>();
    Add(
        "open the file by a double click",
        [picked] {
          tvirtualbaselist* l = DialogList();
          platform::Point at;
          if (!RowPoint(l, fileRow, at)) return false;
          l->GetItemText(fileRow, *picked);
          const platform::Point o = l->Form()->ScreenOrigin();
          return Xdotool({"mousemove", std::to_string(o.x + at.x), std::to_string(o.y + at.y), "click", "--repeat", "2",
                          "--delay", "60", "1"});
        },
        [this, list, picked] {
          tvirtualbaselist* l = list();
          std::string row;
          if (!Dialogs().empty() || !l || l->ItemIndex() < 0) return false;
          l->GetItemText(l->ItemIndex(), row);
          return picked->rfind(row + ".", 0) == 0;
        });
    Picture("scheme-loaded-from");
    const auto saveAs = [schemes] { return schemes() ? schemes()->Control(SchemeCommand::SaveAs) : nullptr; };
    Dialog("scheme-save-as", saveAs);
    SaveAsSteps(saveAs);
    BadNameSteps(saveAs);
    if (scroll_) Clicks("scheme-save-as", saveAs, 11);
  }

  // A name of blanks alone, saved from Save As: an error window says so, under the caption the
  // language gives an error.
  void BadNameSteps(std::function<tvirtualcontrol*()> saveAs) {
    static const std::string kBlanks = "   ";
    Add(
        "open save-as for a bad name", [saveAs] { return ClickAt(saveAs()); },
        [this] { return DialogReady() && DialogField(); }, kRetryTicks);
    Add(
        "type a bad name", [] { return Xdotool({"type", "--delay", "40", kBlanks}); },
        [] { return DialogField() && DialogField()->GetText() == kBlanks; });
    auto prompt = std::make_shared<unsigned long>(0);
    Add(
        "save the bad name",
        [this, prompt] {
          *prompt = Dialogs().empty() ? 0 : Dialogs().back().id;
          return Key("Return");
        },
        [this, prompt] { return DialogReady() && Dialogs().back().id != *prompt; });
    if (pages_) Picture("bad-name-error", true);
    Fits("bad-name-error");
    CloseDialogWithEscape("bad-name-error");
  }

  static std::function<tvirtualcontrol*()> SchemesCommand(SchemeCommand which) {
    return [which]() -> tvirtualcontrol* {
      tvirtualschemes* schemes = Find<tvirtualschemes>(Root());
      return schemes ? schemes->Control(which) : nullptr;
    };
  }
  // The schemes page's two restore-defaults questions, each shown and cancelled with Escape.
  void RestoreQuestions(const std::string& suffix = "") {
    Dialog("restore-appearance" + suffix, SchemesCommand(SchemeCommand::DefaultAppearance));
    Dialog("restore-defaults" + suffix, SchemesCommand(SchemeCommand::Defaults));
  }
  // The schemes page's questions and its name prompt in the large font.
  void LargeFontSchemeDialogs() {
    RestoreQuestions("-12");
    Dialog("scheme-save-as-12", SchemesCommand(SchemeCommand::SaveAs));
  }

  // A user clicks the control again and again, each time closing the dialog it opened at once:
  // every single click must open it, given once and never again.
  void Clicks(const std::string& name, std::function<tvirtualcontrol*()> control, int times) {
    constexpr int kOpenTicks = 50;
    for (int i = 1; i <= times; ++i) {
      const std::string round = name + " click " + std::to_string(i);
      Add(
          "open " + round, [control] { return ClickAt(control()); }, [this] { return DialogReady(); }, 0, kOpenTicks);
      Add(
          "close " + round,
          [this] {
            const std::vector<xshot::TopWindow> open = Dialogs();
            if (open.empty()) return true;
            const xshot::TopWindow& d = open.back();
            return PointAt(d.x + d.width / 2, d.y + d.height / 2) && Key("Escape");
          },
          [this] { return Dialogs().empty(); });
    }
  }

  // The information page's own tabs.
  static tvirtualpages* InformationTabs() {
    tvirtualsysinfo* page = Find<tvirtualsysinfo>(Root());
    return page ? page->Pages() : nullptr;
  }

  void InformationSteps() {
    auto tabs = InformationTabs;
    tvirtualpages* info = tabs();
    for (int32_t i = 0; info && i < tvirtualsysinfo::kTabCount; ++i) {
      tvirtualcontrol* button = info->TabButton(i);
      if (!button || !button->Visible()) continue;  // the tabs this program never shows
      ShowTab("information-" + std::to_string(i), tabs, i);
      if (OffersReinstall(i)) {
        ReinstallQuestion();
        AtFontSize12([this] { ReinstallQuestion("-12"); });
      }
      if (i == tvirtualsysinfo::Program) SidewaysSteps();
      if (i != 0) continue;
      Dialog("about", [] { return Captioned(TranslateTitle("&about")); });
      AboutTooltipSteps();
      if (Captioned(TranslateTitle("&delete program") + "...")) {
        Dialog("delete-program", [] { return Captioned(TranslateTitle("&delete program") + "..."); });
        LongTitleSteps();
        AtFontSize12([this] { LongTitleSteps("-12"); });
      }
    }
  }

  // The About window once the pointer rests on it shows its tooltip, in the language of its
  // lines.
  void AboutTooltipSteps() {
    Add(
        "open about for its tooltip", [] { return ClickAt(Captioned(TranslateTitle("&about"))); },
        [this] { return DialogReady(); }, kRetryTicks);
    Add(
        "rest on about",
        [this] {
          const std::vector<xshot::TopWindow> open = Dialogs();
          if (open.empty()) return false;
          // The second move is within the window, wherever the pointer was before.
          const xshot::TopWindow& d = open.back();
          return PointAt(d.x + d.width / 2, d.y + d.height / 2) && PointAt(d.x + d.width / 2 + 1, d.y + d.height / 2);
        },
        [] {
          ttooltip* tip = TooltipSlot.Get();
          return tip && tip->Showing();
        });
    if (pages_) Picture("about-tooltip", true);
    CloseDialogWithEscape("about-tooltip");
  }

  static tvirtualcontrol* ReinstallLink() {
    tvirtualsysinfo* page = Find<tvirtualsysinfo>(Root());
    return page ? page->CommandControl(SysInfoCommand::ExtractSupport) : nullptr;
  }
  static bool OffersReinstall(int32_t tab) {
    tvirtualsysinfo* page = Find<tvirtualsysinfo>(Root());
    tvirtualcontrol* here = page && page->Pages() ? page->Pages()->PageAt(tab) : nullptr;
    for (tvirtualcontrol* up = ReinstallLink(); up && here; up = up->Parent())
      if (up == here) return true;
    return false;
  }
  // The support files' reinstall question, asked from the tab that offers it and cancelled.
  void ReinstallQuestion(const std::string& suffix = "") { Dialog("reinstall-question" + suffix, ReinstallLink); }

  // ---- Focus, sizes and long texts ----

  static bool InContent(tvirtualpagescroll* page, const tvirtualcontrol* c) {
    for (; page && c; c = c->Parent())
      if (c == page->InnerPage()) return true;
    return false;
  }
  // The control that has the keyboard in the scrolling content of the page, or null.
  static tvirtualcontrol* FocusIn(tvirtualpagescroll* page) {
    tvirtualcontrol* focus = page && page->Form() ? page->Form()->FocusControl() : nullptr;
    return InContent(page, focus) ? focus : nullptr;
  }
  // Tab from the tab button down the settings page to a stop far below its first view, and
  // Shift+Tab back up to its first stop: every stop on the way stands wholly in view. Each
  // key waits until the one before has moved the focus.
  void FarTabSteps(int32_t tab) {
    auto page = [tab] { return MainTabs() ? Find<tvirtualpagescroll>(MainTabs()->PageAt(tab)) : nullptr; };
    auto last = std::make_shared<tvirtualcontrol*>(nullptr);
    const auto give = [last](const std::string& keys) {
      return [last, keys] {
        *last = MainWindow() ? MainWindow()->FocusControl() : nullptr;
        return Key(keys);
      };
    };
    const auto walk = [this, page, last](const std::string& keys, bool down) {
      return [this, page, last, keys, down] {
        tvirtualform* form = MainWindow();
        tvirtualpagescroll* p = page();
        if (!form || !p || form->FocusControl() == *last) return false;
        tvirtualcontrol* focus = FocusIn(p);
        if (focus && focus->VisibleRect() != focus->FormRect()) {
          std::fprintf(stderr, "walk: %s reached a control out of sight, %s \"%s\"\n", keys.c_str(),
                       focus->ClassName().c_str(), focus->GetCaption().c_str());
          ++failures_;
          return true;
        }
        const bool first = focus && !InContent(p, form->NextFocusable(false));
        if (down ? focus && p->InnerPage()->OriginY() <= -300 : first) return true;
        *last = form->FocusControl();
        Key(keys);
        return false;
      };
    };
    // A click on the tab gives the window the keyboard and the tab the focus.
    Add(
        "focus the tab", [tab] { return MainTabs() && ClickAt(MainTabs()->TabButton(tab)); },
        [tab] { return MainTabs() && MainWindow()->FocusControl() == MainTabs()->TabButton(tab); }, kRetryTicks);
    Add("tab down the page", give("Tab"), walk("Tab", true), kRetryTicks);
    if (pages_ || windowsOnly_) Picture("options-tab-far");
    Add("shift+tab up the page", give("shift+Tab"), walk("shift+Tab", false), kRetryTicks);
    if (pages_ || windowsOnly_) Picture("options-tab-back");
  }

  // The steps made between run at font size 12; the size the settings held comes back after.
  void AtFontSize12(const std::function<void()>& steps) {
    auto size = std::make_shared<int32_t>(8);
    Add(
        "font size 12",
        [size] {
          tvirtualstorage* store = GetStorage();
          if (!store) return false;
          *size = store->GetInteger(kSettingFontSize);
          store->SetInteger(kSettingFontSize, 12);
          store->ApplyChanges();
          return true;
        },
        [] { return Appearance().fontScale > 1.2; });
    steps();
    Add(
        "font size back",
        [size] {
          tvirtualstorage* store = GetStorage();
          if (!store) return false;
          store->SetInteger(kSettingFontSize, *size);
          store->ApplyChanges();
          return true;
        },
        [] { return Appearance().fontScale < 1.2; });
  }

  // Every tab of the main window and of the information page at font size 12, each pictured
  // (walk-<name>-12.png) and audited as at the default size.
  void LargeFontPageSteps() {
    tvirtualpages* tabs = MainTabs();
    for (int32_t i = 0; tabs && i < tabs->PageCount(); ++i) {
      const bool information = Find<tvirtualsysinfo>(tabs->PageAt(i)) != nullptr;
      ShowTab("tab-" + std::to_string(i) + "-12", [] { return MainTabs(); }, i, true, false);
      if (!information) continue;
      tvirtualpages* info = InformationTabs();
      for (int32_t k = 0; info && k < tvirtualsysinfo::kTabCount; ++k) {
        tvirtualcontrol* button = info->TabButton(k);
        if (!button || !button->Visible()) continue;
        ShowTab("information-" + std::to_string(k) + "-12", InformationTabs, k, true, false);
        if (k != tvirtualsysinfo::Folders) continue;
        // The folders' options stand last: scrolled to, they show whole too.
        Reveal("folder options at font size 12", [] {
          tvirtualsysinfo* page = Find<tvirtualsysinfo>(Root());
          return page ? page->CommandControl(SysInfoCommand::SynchroniseSupport) : nullptr;
        });
        Picture("information-" + std::to_string(k) + "-12-options");
      }
    }
  }

  // The edit menu at font size 12: every row's shortcut column ends inside the menu.
  void LargeFontMenuSteps() {
    auto notes = [] {
      tvor* page = Find<tvor>(Root());
      return page ? static_cast<tvirtualcontrol*>(page->Notes()) : nullptr;
    };
    Reveal("edit-menu-12", notes);
    Add(
        "open edit-menu-12", [notes] { return ClickAt(notes(), 3); }, [this] { return !Opened(true).empty(); },
        kRetryTicks);
    if (pages_ || windowsOnly_) Picture("edit-menu-12", true);
    Add(
        "edit-menu-12 fits", [] { return true; },
        [this] {
          const std::vector<xshot::TopWindow> shown = Opened(true);
          tpopmenu probe;
          if (shown.empty() || !BuildAsEditMenu(probe)) return false;
          tvirtualform* menu = &probe;
          if (menu->Bounds().Width() != shown.back().width) {
            std::fprintf(stderr, "walk: the edit menu shows %d wide, built %d wide\n", shown.back().width,
                         menu->Bounds().Width());
            ++failures_;
          }
          for (int32_t i = 0; i < menu->RootPage()->Children().Count(); ++i) {
            auto* row = dynamic_cast<tvirtualmenuitem*>(menu->RootPage()->Children().Item(i));
            TabStop stop;
            if (!row || !row->GetTab(1, stop)) continue;
            const std::string caption = row->GetCaption();
            const std::string shortcut = caption.substr(caption.find('\t') + 1);
            const int32_t end = row->column + 2 + stop.position + StandardFontMap().TextWidth(shortcut);
            if (end > row->ClientWidth()) {
              std::fprintf(stderr, "walk: at font size 12 the menu row \"%s\" ends at %d of %d\n", caption.c_str(),
                           end, row->ClientWidth());
              ++failures_;
            }
          }
          return true;
        });
    Add(
        "close edit-menu-12", [] { return Key("Escape"); }, [this] { return Opened(true).empty(); }, kRetryTicks);
    steps_.back().closes = true;
  }

  // The delete question answered Yes brings the confirmation, whose long title ends before
  // its close button; cancelled, the program is told so and stays.
  void LongTitleSteps(const std::string& suffix = "") {
    const auto command = [] { return Captioned(TranslateTitle("&delete program") + "..."); };
    Reveal("delete-program" + suffix, command);
    const auto yes = [] {
      tvirtualform* d = tvirtualform::ActiveForm();
      return d && d != MainWindow()
                 ? Find<tvirtualcontrol>(d->RootPage(), [](tvirtualcontrol* c) { return c->Behaviour().modalResult == ModalOk; })
                 : nullptr;
    };
    Add(
        "open delete-program again" + suffix, [command] { return ClickAt(command()); },
        [this, yes] { return DialogReady() && yes(); }, kRetryTicks);
    if (!suffix.empty()) {
      if (pages_) Picture("delete-program" + suffix, true);
      Fits("delete-program" + suffix);
    }
    auto question = std::make_shared<unsigned long>(0);
    Add(
        "yes to delete-program" + suffix,
        [this, yes, question] {
          *question = Dialogs().empty() ? 0 : Dialogs().back().id;
          return ClickAt(yes());
        },
        [this, question] { return DialogReady() && Dialogs().back().id != *question; }, kRetryTicks);
    if (pages_ || windowsOnly_) Picture("delete-program-confirm" + suffix, true);
    Fits("delete-program-confirm" + suffix);
    Add(
        "long title fits" + suffix, [] { return true; },
        [this] {
          tvirtualform* d = tvirtualform::ActiveForm();
          auto* head = d ? dynamic_cast<tvirtualhead*>(d->TitleBar()) : nullptr;
          if (!head) return false;
          const tvirtualcontrol* close = head->ToolButton(tvirtualhead::Close);
          if (close && head->TextRight() > close->Left()) {
            std::fprintf(stderr, "walk: the title \"%s\" runs to %d, past its close button at %d\n",
                         head->GetCaption().c_str(), head->TextRight(), close->Left());
            ++failures_;
          }
          return true;
        });
    // Escape cancels it, and the program says that the deletion was cancelled.
    auto confirm = std::make_shared<unsigned long>(0);
    Add(
        "cancel delete-program-confirm" + suffix,
        [this, confirm] {
          const std::vector<xshot::TopWindow> open = Dialogs();
          if (open.empty()) return false;
          const xshot::TopWindow& d = open.back();
          *confirm = d.id;
          return PointAt(d.x + d.width / 2, d.y + d.height / 2) && Key("Escape");
        },
        [this, confirm] { return DialogReady() && Dialogs().back().id != *confirm; });
    if (pages_) Picture("deletion-cancelled" + suffix, true);
    Fits("deletion-cancelled" + suffix);
    CloseDialogWithEscape("deletion-cancelled" + suffix);
  }

  // The program report in a language of long descriptions: its columns fit their texts, and
  // where the rows are wider than the page the list scrolls sideways to their end.
  void SidewaysSteps() {
    auto list = [] {
      tvirtualsysinfo* page = Find<tvirtualsysinfo>(Root());
      return page ? dynamic_cast<tvirtualbaselist*>(page->TabContent(tvirtualsysinfo::Program)) : nullptr;
    };
    Add(
        "program list sideways",
        [list] {
          tvirtualbaselist* l = list();
          return l && (!l->SideBar() || !l->SideBar()->Visible() || ClickAt(l->SideBar()));
        },
        [list] {
          tvirtualbaselist* l = list();
          auto* bar = l ? dynamic_cast<tvirtualscrollbar*>(l->SideBar()) : nullptr;
          if (!bar || !bar->Visible() || bar->Position() >= bar->Max()) return true;
          const platform::Rect& r = bar->VisibleRect();
          ClickPoint(bar, {r.right - 1 - bar->ArrowSize() - 2, (r.top + r.bottom) / 2});
          return false;
        });
    if (pages_ || windowsOnly_) Picture("information-program-sideways");
  }

  // ---- The picture pages ----

  // The picture browser and the tile, which no window of the program holds, in a window of
  // their own as vorantis-pages shows them: the browser lists the cursors and plays an
  // animated one, and the tile shows a picture another program put on the clipboard.
  static constexpr char kPicturesCaption[] = "Vorantis walk: pictures";
  unsigned long PicturesWindowId() const {
    for (const xshot::TopWindow& w : xshot::MappedTopWindows())
      if (!w.overrideRedirect && w.title == kPicturesCaption) return w.id;
    return 0;
  }
  tvirtualcontrol* AddPicturePage(const char* kind, const char* caption, int32_t index) {
    ControlRequest request;
    request.kind = kind;
    request.caption = TranslateTitle(caption);
    request.alignment = ControlAlignment::Row;
    request.settingsIndex = index;
    request.settingType = SettingText;
    return pictures_->AddControl(request);
  }
  void PictureSteps() {
    Add(
        "picture pages",
        [this] {
          pictures_ = std::make_unique<tvirtualform>();
          pictures_->SuspendLayout(true);
          viewer_ = dynamic_cast<tvirtualanimationviewer*>(AddPicturePage("ANIMATIONVIEWER", "Pictures", 3010));
          tile_ = dynamic_cast<tvirtualtile*>(AddPicturePage("TILE", "Background", 3020));
          pictures_->SuspendLayout(false);
          pictures_->SetCaption(kPicturesCaption);
          pictures_->SetBounds(0, 0, 600, 560);
          pictures_->Show(true);
          return viewer_ && tile_;
        },
        [this] {
          const unsigned long id = PicturesWindowId();
          if (id) before_.push_back(id);  // no dialog of the main window
          return id != 0;
        });
    Add(
        "cursors", [this] { return ClickAt(viewer_->TitleLink("cursors")); },
        [this] { return viewer_->Folder() == CursorsSupportFolder() && viewer_->PictureList()->ItemCount() > 1; },
        kRetryTicks);
    // The last of the shipped cursors is an animated one.
    Add(
        "animated cursor", [this] { return ClickAt(viewer_->PictureList()) && Key("End"); },
        [this] {
          const std::string name = platform::AsciiUpperCase(viewer_->SelectedName());
          return name.size() > 4 && name.compare(name.size() - 4, 4, ".ANI") == 0 && viewer_->Preview()->HasGlyph() &&
                 viewer_->Preview()->Glyph()->Info().CellCount > 1;
        },
        kRetryTicks);
    Picture("cursors", false, [this] { return PicturesWindowId(); });
    Add(
        "clipboard picture",
        [this] {
          const char* tmp = std::getenv("TMPDIR");
          const std::string png = std::string(tmp && *tmp ? tmp : "/tmp") + "/walk-clipboard.png";
          platform::Bitmap24 picture(120, 80, 0x2060C0);
          for (int y = 20; y < 60; ++y)
            for (int x = 30; x < 90; ++x) picture.SetPixel(x, y, 0x40C0F0);
          return platform::WritePng(picture, png) &&
                 Run("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", png});
        },
        [this] { return tile_->Link("paste")->Enabled(); });
    Add(
        "paste", [this] { return ClickAt(tile_->Link("paste")); },
        [this] { return !tile_->Image().Empty() && tile_->Link("copy")->Enabled(); }, kRetryTicks);
    Picture("tile", false, [this] { return PicturesWindowId(); });
    Add(
        "picture pages closed",
        [this] {
          viewer_ = nullptr;
          tile_ = nullptr;
          pictures_.reset();
          return true;
        },
        [this] { return PicturesWindowId() == 0; });
  }

  // The server page with its MIME table, which no window of the program holds, in a window of
  // its own as vorantis-pages shows the server page; the table's tab is shown. Nothing applies
  // the settings while it stands, so its server never listens.
  static constexpr char kServerCaption[] = "Vorantis walk: server";
  unsigned long ServerWindowId() const {
    for (const xshot::TopWindow& w : xshot::MappedTopWindows())
      if (!w.overrideRedirect && w.title == kServerCaption) return w.id;
    return 0;
  }
  void MimeSteps() {
    Add(
        "server page",
        [this] {
          server_ = std::make_unique<tvirtualform>();
          server_->SuspendLayout(true);
          ControlRequest request;
          request.kind = "MANAGEDSERVER22";
          request.extra = "|port: 18080|mimesshow: 1";
          request.alignment = ControlAlignment::Row;
          request.settingsIndex = 3100;
          serverPage_ = dynamic_cast<tmanagedserver*>(server_->AddControl(request));
          if (serverPage_) serverPage_->Placement().fill = 1;
          server_->SuspendLayout(false);
          server_->SetCaption(kServerCaption);
          server_->SetBounds(0, 0, 560, 520);
          server_->Show(true);
          return serverPage_ && serverPage_->Tabs();
        },
        [this] {
          const unsigned long id = ServerWindowId();
          if (id) before_.push_back(id);  // no dialog of the main window
          return id != 0;
        });
    auto tabs = [this] { return serverPage_ ? serverPage_->Tabs() : nullptr; };
    Add(
        "tab mime types", [tabs] { return tabs() && ClickAt(tabs()->TabButton(tabs()->PageCount() - 1)); },
        [tabs] {
          const int32_t last = tabs() ? tabs()->PageCount() - 1 : -1;
          return last >= 0 && tabs()->ActivePageIndex() == last && tabs()->PageAt(last)->IsShowing();
        },
        kRetryTicks);
    Picture("mime", false, [this] { return ServerWindowId(); });
    Add(
        "server page closed",
        [this] {
          serverPage_ = nullptr;
          server_.reset();
          return true;
        },
        [this] { return ServerWindowId() == 0; });
  }

  // ---- Running ----

  void Begin() {
    main_ = MainWindowId();
    for (const xshot::TopWindow& w : xshot::MappedTopWindows()) before_.push_back(w.id);
    if (pages_ || windowsOnly_) {
      tmultilingual* table = GetMultilingual();
      std::printf("interface language: %s\n", table ? table->Name.c_str() : "?");
    }
    if (windowsOnly_) WindowSteps();
    if (pages_) {
      PageSteps();
      AtFontSize12([this] { LargeFontPageSteps(); });
      PictureSteps();
      MimeSteps();
      MinimumSteps();
      if (scroll_)
        Add(
            "scroll checks", [] { return true; },
            [this] {
              std::printf("walk: scrolled %d pages and %d lists\n", scrolled_.pages, scrolled_.lists);
              if (scrolled_.pages == 0 || scrolled_.lists == 0) {
                std::fprintf(stderr, "walk: no page or no list to scroll was found\n");
                ++failures_;
              }
              return true;
            });
    }
    if (!windowsOnly_) LanguageSteps();
    Add(
        "close",
        [this] {
          for (const std::string& p : problems_) std::fprintf(stderr, "layout: %s\n", p.c_str());
          failures_ += int(problems_.size());
          if (!scroll_) return closeSent_ = xshot::SendCloseRequest(main_);
          // The long walk ends as a crashed window manager may end it: the main window is
          // destroyed from outside. The program closes as on a close request, saving a change
          // it has not saved yet into a settings file made anew.
          tvirtualstorage* store = GetStorage();
          if (!store) return false;
          store->CountChange();
          settingsFile_ = tvirtualstorage::GetFileName();
          std::remove(settingsFile_.c_str());
          return closeSent_ = xshot::DestroyWindow(main_);
        },
        [] { return false; });
  }

  void Tick() {
    if (done_ || AppState != AppRunning) return;
    if (!started_) {
      // The splash may stand first: the walk begins once the main window is the only one.
      if (!MainWindow() || !MainWindow()->Visible() || !MainWindowId()) return;
      bool alone = true;
      for (const xshot::TopWindow& w : xshot::MappedTopWindows())
        alone = alone && (w.overrideRedirect || w.id == MainWindowId());
      if (!alone && ++waited_ < kStepTicks) return;
      started_ = true;
      Begin();
    }
    while (current_ < steps_.size()) {
      Step& step = steps_[current_];
      if (!acted_) {
        acted_ = true;
        ticks_ = 0;
        if (!step.act()) {
          std::fprintf(stderr, "walk: cannot %s\n", step.name.c_str());
          ++failures_;
          ++current_;
          acted_ = false;
          continue;
        }
        return;  // the input reaches the program through the X server first
      }
      if (step.until()) {
        std::printf("walk: %s\n", step.name.c_str());
        std::fflush(stdout);  // a walk that hangs shows how far it came
        ++current_;
        acted_ = false;
        continue;
      }
      if (++ticks_ < (step.limit > 0 ? step.limit : kStepTicks)) {
        // Only while the window takes input and nothing it opened is on its way: a second
        // click outside a dialog that is still being mapped would close it again. A click that
        // came while the window was busy is not lost: it is kept and given once the window is
        // free, and given again it would open a second dialog after the first.
        tvirtualform* form = MainWindow();
        const bool idle = form && !form->Busy() && !form->DeferredPress() && !form->ChildPopupOpen() &&
                          !form->RunningModalOrPopup() && Dialogs().empty() && Opened(true).empty();
        if (step.retry && ticks_ % step.retry == 0 && (idle || step.closes)) {
          // Seen in the log: on a loaded machine an Escape now and then goes unanswered.
          if (step.closes) std::fprintf(stderr, "walk: %s given again\n", step.name.c_str());
          step.act();
        }
        return;
      }
      std::fprintf(stderr, "walk: %s did not happen\n", step.name.c_str());
      if (tvirtualform* form = MainWindow())
        std::fprintf(stderr, "walk: the main window's input %d/%d held %d, busy %d, modal %d\n",
                     int(form->Input().source), int(form->Input().phase), int(form->Input().held), int(form->Busy()),
                     int(form->RunningModalOrPopup()));
      ++failures_;
      // A dialog left open would hold the rest of the walk: close what is open and go on.
      if (!Dialogs().empty()) Key("Escape");
      ++current_;
      acted_ = false;
      if (step.name == "close") {
        done_ = true;
        RequestProgramClose();
      }
      return;
    }
    done_ = true;
  }

  bool pages_;
  std::string folder_;
  int32_t language_;  // the row to end on; -1: the walk's own choice
  bool scroll_;
  bool windowsOnly_;
  struct {
    int pages = 0, lists = 0;
  } scrolled_;
  static constexpr int kMoveTicks = 30;
  std::deque<Move> moves_;
  std::vector<std::function<void()>> restore_;
  bool scrollStarted_ = false, moveGiven_ = false;
  int moveTicks_ = 0;
  int32_t moveBefore_ = 0, moveTarget_ = 0;
  TimerHandle timer_ = 0;
  bool closeSent_ = false;
  std::string settingsFile_;  // removed before the main window was destroyed
  bool started_ = false, done_ = false, acted_ = false;
  int waited_ = 0, ticks_ = 0, failures_ = 0;
  size_t current_ = 0;
  std::vector<Step> steps_;
  unsigned long main_ = 0;
  std::vector<unsigned long> before_;
  xshot::Picture last_;
  std::vector<std::string> problems_;
  std::unique_ptr<tvirtualform> pictures_;
  tvirtualanimationviewer* viewer_ = nullptr;
  tvirtualtile* tile_ = nullptr;
  std::unique_ptr<tvirtualform> server_;
  tmanagedserver* serverPage_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool scroll = mode == "pages" && argc == 4 && std::string(argv[3]) == "scroll";
  if (!((mode == "languages" && argc == 2) || (mode == "language" && argc == 3) ||
        (mode == "pages" && (argc == 3 || scroll)) || (mode == "windows" && argc == 3))) {
    std::fprintf(stderr, "usage: %s languages | %s language <n> | %s pages <folder> [scroll] | %s windows <folder>\n",
                 argv[0], argv[0], argv[0], argv[0]);
    return 2;
  }
  const int32_t language = mode == "language" ? std::atoi(argv[2]) : -1;
  platform::TuneAllocator();
  std::string error;
  std::unique_ptr<platform::Display> display = platform::OpenDisplay(error);
  if (!display) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  InstallProgramHooks(display.get());
  const bool windows = mode == "windows";
  Walker walker(mode == "pages", mode == "pages" || windows ? argv[2] : "", language, scroll, windows);
  platform::Post(walker.Id(), platform::WM_USER);
  const int code = ProgramEntry();
  InstallProgramHooks(nullptr);
  std::printf("program ended with %d\n", code);
  return code == 0 && walker.Passed() ? 0 : 1;
}
