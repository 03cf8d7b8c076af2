// The plain message window and the file window on a private Xvfb, worked by another program
// (xdotool) as a user would: the message ends on its OK button, Enter, Escape and the window
// manager's close; the save window cancels on Escape and takes a typed name.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "foundation/hooks.h"
#include "foundation/program.h"
#include "form_x11_peer.h"
#include "platform/clock.h"
#include "platform/hook.h"
#include "platform/loop.h"
#include "platform/messagebox.h"
#include "toolkit/dlg.h"
#include "toolkit/dlgfiles.h"
#include "toolkit/droplist.h"
#include "toolkit/edit.h"
#include "toolkit/factory.h"
#include "toolkit/head.h"
#include "toolkit/hooks.h"
#include "toolkit/menuedit.h"
#include "toolkit/menuitem.h"
#include "toolkit/menus.h"
#include "toolkit/popmenu.h"
#include "toolkit/poplist.h"
#include "toolkit/scheme.h"
#include "x11display_fixture.h"

namespace {

// The toolkit's own controls for the dialogs a test builds.
struct ToolkitControls {
  platform::ScopedHook<decltype(ToolkitHooks::CreateControl)> factory{
      ToolkitHooksSlots().CreateControl, [](tformlink* form, const ControlRequest& r) -> tvirtualcontrol* {
        return FindControlKind(r.kind) ? CreateControl(form, r) : nullptr;
      }};
};

class DialogsOnX11 : public X11DisplayTest {
 protected:
  void SetUp() override {
    X11DisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!displaytest::OnPath("xdotool")) GTEST_SKIP() << "xdotool is needed";
    ApplyScheme();
    platform::ClearMessageBoxLog();
  }
  void TearDown() override {
    SetDialogFontsReady(false);
    X11DisplayTest::TearDown();
  }

  // Runs the blocking call while xdotool waits for the window titled `title` and then runs
  // `action` on it ($w is the window). A window still open after closeAfterMs is closed
  // through the window manager's request, and the run counts as timed out.
  template <class Call>
  void RunWhile(const std::string& title, const std::string& action, Call call, int closeAfterMs = 20000) {
    const std::string done = tmp / "acted";
    std::remove(done.c_str());
    if (!action.empty())
      server.Run("sh -c 'w=$(xdotool search --sync --onlyvisible --name \"^" + title + "$\" | head -1); sleep 0.3; " + action +
                 "; touch " + done + "' >/dev/null 2>&1 &");
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    timedOut = false;
    std::thread watchdog([&] {
      std::unique_lock lock(m);
      if (cv.wait_for(lock, std::chrono::milliseconds(closeAfterMs), [&] { return finished; })) return;
      timedOut = true;
      lock.unlock();
      while (!formx11::SendDeleteWindow(server.Name(), title) && !finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    call();
    {
      std::lock_guard lock(m);
      finished = true;
    }
    cv.notify_all();
    watchdog.join();
    // The helper has ended before the next window opens.
    for (int waited = 0; !action.empty() && !std::ifstream(done).good() && waited < 5000; waited += 20)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  testenv::TempDir tmp;
  std::atomic<bool> timedOut{false};
};

TEST_F(DialogsOnX11, ThePlainMessageWindowEndsAsAUserEndsIt) {
  // The OK button is centred 14 pixels above the bottom and 24 high.
  const struct {
    const char* name;
    const char* action;
  } ways[] = {
      {"the window manager's close", ""},
      {"the OK button", "eval $(xdotool getwindowgeometry --shell $w); "
                        "xdotool mousemove --window $w $((WIDTH / 2)) $((HEIGHT - 26)) click 1"},
      {"Enter", "xdotool windowfocus --sync $w; xdotool key --window $w Return"},
      {"Escape", "xdotool windowfocus --sync $w; xdotool key --window $w Escape"},
  };
  for (const auto& way : ways) {
    // Without an action only the window manager's close request, after a second, acts.
    RunWhile(
        "Error!", way.action,
        [] { platform::ShowMessageBox("Error!", "File not found\r\nC:\\nowhere.txt", platform::MessageIcon::Error); },
        *way.action ? 20000 : 1000);
    if (*way.action) {
      EXPECT_FALSE(timedOut) << way.name << " did not end the window";
    } else {
      EXPECT_TRUE(timedOut) << "the window ended by itself";
    }
    EXPECT_FALSE(formx11::WindowMapped(server.Name(), "Error!")) << way.name;
  }
  EXPECT_EQ(platform::MessageBoxLog().size(), 4u);
}

TEST_F(DialogsOnX11, TheToolkitFallsBackToThePlainWindowBeforeItsFonts) {
  SetDialogFontsReady(false);
  RunWhile("Error!", "xdotool key --window $w Return", [] { ShowError("disk full"); });
  EXPECT_FALSE(timedOut);
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text, "disk full");
}

// Under a window manager a new dialog becomes active some time after its first paint, or not
// at all when the manager keeps the focus elsewhere; until then its title bar showed every tool
// of the main window's, and the caption was cut short to make room for them.
TEST_F(DialogsOnX11, ADialogTitleBarShowsOnlyItsCloseButtonBeforeTheDialogIsActive) {
  ToolkitControls controls;
  SetDialogFontsReady(true);
  tvirtualdlg dialog(nullptr);
  dialog.SetCaption("Query");
  dialog.SetBounds(100, 80, 420, 160);
  dialog.Show(true);
  ASSERT_TRUE(Serve(5000, [&] { return formx11::WindowMapped(server.Name(), "Query"); }));
  Serve(300);  // the events of the mapping handled
  ASSERT_FALSE(dialog.Active()) << "nobody gave the dialog the focus";
  auto* head = dynamic_cast<tvirtualhead*>(dialog.TitleBar());
  ASSERT_NE(head, nullptr);
  for (const tvirtualhead::Tool tool : {tvirtualhead::DefaultAppearance, tvirtualhead::Hide, tvirtualhead::Floating,
                                        tvirtualhead::FullScreen})
    EXPECT_FALSE(head->ToolButton(tool)->Visible()) << "tool " << int(tool);
  EXPECT_FALSE(head->ToolColumn()->Visible());
  EXPECT_TRUE(head->ToolButton(tvirtualhead::Close)->Visible());
}

// A window manager slow to let a dialog show (seconds, under load) made it show its countdown
// already run down, "[54]" on a dialog just opened.
TEST_F(DialogsOnX11, ACountdownRunsFromWhenTheDialogShows) {
  ToolkitControls controls;
  SetDialogFontsReady(true);
  formx11::HeldMaps manager(server.Name());
  tvirtualdlg dialog(nullptr);
  dialog.SetCaption("Query");
  dialog.SetBounds(100, 80, 420, 160);
  tvirtualcontrol* ok = dialog.AddButton("&OK", "", ModalOk);
  ASSERT_NE(ok, nullptr);
  ok->SetCountdown(60);
  dialog.Show(true);
  ASSERT_TRUE(Serve(5000, [&] { return manager.Requests() > 0; }));
  Serve(2500);
  EXPECT_EQ(ok->Countdown(), 60) << "it counted while nobody could see it";
  ASSERT_EQ(manager.Release(), 1);
  ASSERT_TRUE(Serve(5000, [&] { return dialog.Window()->Seen(); }));
  EXPECT_GE(ok->Countdown(), 59);
  Serve(2500);
  EXPECT_LE(ok->Countdown(), 58) << "it counts once it shows";
}

class SaveWindowOnX11 : public DialogsOnX11 {
 protected:
  void SetUp() override {
    DialogsOnX11::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetDialogFontsReady(true);
    std::ofstream(dir.path() + "/old.txt") << "x";
    request.save = true;
    request.initialFolder = dir.path();
    request.fileName = dir.path() + "/old.txt";
    request.filter = "Text (*.txt)|*.txt|All files|*.*|";
    request.defaultExtension = "txt";
    request.title = "Save report";
  }
  testenv::TempDir dir;
  FileWindowRequest request;
};

TEST_F(SaveWindowOnX11, EscapeCancels) {
  bool chosen = true;
  FileWindowRequest cancelled = request;
  RunWhile(request.title, "xdotool windowfocus --sync $w; xdotool key --window $w Escape",
           [&] { chosen = RunFileWindow(cancelled); });
  EXPECT_FALSE(timedOut);
  EXPECT_FALSE(chosen);
  EXPECT_EQ(cancelled.fileName, request.fileName) << "cancelling changes nothing";
}

TEST_F(SaveWindowOnX11, TakesATypedName) {
  bool chosen = false;
  RunWhile(request.title,
           "xdotool windowfocus --sync $w; for i in 1 2 3 4 5 6 7; do xdotool key --window $w BackSpace; done; "
           "xdotool type --window $w --delay 20 report; xdotool key --window $w Return",
           [&] { chosen = RunFileWindow(request); });
  EXPECT_FALSE(timedOut);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(request.fileName, dir.path() + "/report.txt") << "the default extension added";
  EXPECT_EQ(request.filterIndex, 1);
}

// ---- Focus and pop-ups, with and without a window manager ----------------------------------

// Steps taken inside whatever loop runs (a dialog's, a menu's, the test's own): each gives its
// input, then waits for its condition before the next one acts. A step that waits longer than
// 10 s fails, and the rest are not taken.
class InLoopSteps {
 public:
  struct Step {
    std::string name;
    std::function<bool()> act;
    std::function<bool()> until;
  };
  explicit InLoopSteps(std::vector<Step> steps) : steps_(std::move(steps)), timer_([this] { Tick(); }) { Arm(); }
  bool Done() const { return next_ >= steps_.size(); }
  // The step now taken; empty once all are.
  std::string Current() const { return Done() ? std::string() : steps_[next_].name; }
  const std::string& Failed() const { return failed_; }
  // Called when a step fails, to end what runs.
  std::function<void()> onFailure;

 private:
  void Arm() { timer_.SetDeadline(platform::MonotonicMs() + 50); }
  void Tick() {
    if (Done()) return;
    Step& step = steps_[next_];
    if (!acted_) {
      acted_ = true;
      since_ = platform::MonotonicMs();
      if (!step.act()) return Fail(step.name + " could not be given");
    } else if (step.until()) {
      ++next_;
      acted_ = false;
      if (Done()) return;
    } else if (platform::MonotonicMs() - since_ > 10000) {
      return Fail(step.name + " did not happen");
    }
    Arm();
  }
  void Fail(const std::string& why) {
    failed_ = why;
    next_ = steps_.size();
    if (onFailure) onFailure();
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool acted_ = false;
  uint64_t since_ = 0;
  std::string failed_;
  platform::LoopTimer timer_;
};

bool Xdotool(const std::string& display, const std::string& args) {
  return std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// The window of the test's main window and the dialogs and pop-ups it opens; the test window
// manager runs when the parameter says so.
class FocusOnX11 : public DialogsOnX11, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DialogsOnX11::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (GetParam()) {
      manager = std::make_unique<displaytest::TestWindowManager>(server, VORANTIS_TEST_WM);
      ASSERT_TRUE(manager->Running()) << "the test window manager did not start";
    }
    SetDialogFontsReady(true);
    softClose = Appearance().softCloseDialogs;
    Appearance().softCloseDialogs = true;
    BuildEditMenu();
    main = std::make_unique<tvirtualform>();
    main->SetCaption("Main");
    main->SetBounds(100, 60, 500, 420);
    main->Show(true);
    main->Window()->Activate();
    ASSERT_TRUE(Serve(5000, [&] { return HasFocus(*main); })) << "the main window never took the focus";
  }
  void TearDown() override {
    if (main) Appearance().softCloseDialogs = softClose;
    main.reset();
    EditMenuString.clear();
    manager.reset();
    DialogsOnX11::TearDown();
  }
  bool HasFocus(const tvirtualform& form) {
    return form.Window() && formx11::FocusWindow(server.Name()) == display->HandleOf(*form.Window());
  }
  // A click of the button at the centre of the control.
  bool ClickOn(tvirtualcontrol* c, int button = 1) {
    if (!c) return false;
    const platform::Rect r = c->VisibleRect();
    const platform::Point o = dynamic_cast<tvirtualform*>(c->Form())->ScreenOrigin();
    return Xdotool(server.Name(), "mousemove " + std::to_string(o.x + (r.left + r.right) / 2) + " " +
                                      std::to_string(o.y + (r.top + r.bottom) / 2) + " click " + std::to_string(button));
  }
  // Where the edit menu's row of the command lies in the menu's window: in a menu built the
  // same way.
  static int MenuRowMiddle(int32_t command) {
    tpopmenu probe;
    GetMenus()->BuildRows(probe, EditMenuString);
    tvirtualcontrol* root = probe.RootPage();
    for (int32_t i = 0; i < root->Children().Count(); ++i) {
      const auto* item = dynamic_cast<const tvirtualmenuitem*>(root->Children().Item(i));
      if (item && GetMenus()->CommandOf(item->tag) == command)
        return root->BorderWidth() + item->Top() + item->Height() / 2;
    }
    return -1;
  }

  ToolkitControls controls;
  std::unique_ptr<displaytest::TestWindowManager> manager;
  std::unique_ptr<tvirtualform> main;
  bool softClose = true;
  platform::ScopedHook<decltype(ToolkitHooks::RunEditMenu)> editMenu{
      ToolkitHooksSlots().RunEditMenu,
      [](tvirtualcontrol* owner, uint16_t enabled) { return RunEditMenuFor(owner, enabled); }};
  platform::ScopedHook<decltype(ToolkitHooks::RunPopupList)> popupList{
      ToolkitHooksSlots().RunPopupList,
      [](tvirtualcontrol* owner, PopupListRequest& r) { return RunPopupListFor(owner, r); }};
  platform::ScopedHook<decltype(FoundationHooks::MainForm)> mainForm{FoundationHooksSlots().MainForm,
                                                                     [this] { return main.get(); }};
};

// Save As's name box: its edit menu opens where the pointer is and reaches below the dialog.
// Choosing an item there, or Escape in the menu, closed the dialog without a window manager
// (the menu had taken the focus, which fell to the root when it closed) and lost the name; the
// dialog keeps its focus and the name, and when it closes, the main window has the keyboard.
TEST_P(FocusOnX11, ADialogKeepsWhatIsChosenInItsMenuAndHandsTheKeyboardBack) {
  ASSERT_TRUE(display->SetClipboardText("pasted name"));
  tvirtualdlg* dialog = nullptr;
  tvirtualedit* field = nullptr;
  formx11::Place menu;
  uint64_t shownAt = 0;
  std::vector<std::string> faults;
  const auto running = [&] { return tvirtualform::FromObject(dialog) && dialog->PopupRunning(); };
  const auto openMenu = [&](const std::string& why) -> InLoopSteps::Step {
    return {"the field's menu for " + why, [&] { return ClickOn(field, 3); },
            [&] { return formx11::PopupShowing(server.Name(), menu); }};
  };
  // The menu is gone: the dialog must still run, hold the focus and show the text.
  const auto kept = [&](const std::string& way, std::string text) -> InLoopSteps::Step {
    auto gone = std::make_shared<uint64_t>(0);
    return {"after " + way, [] { return true; },
            [&, way, text, gone] {
              if (!*gone) {
                if (formx11::PopupShowing(server.Name(), menu)) return false;
                *gone = platform::MonotonicMs();
              }
              if (platform::MonotonicMs() - *gone < 700) return false;  // time to close, had it lost the focus
              if (!running()) faults.push_back(way + " closed the dialog");
              else if (!HasFocus(*dialog)) faults.push_back(way + " took the dialog's focus");
              else if (field->GetText() != text) faults.push_back(way + " left \"" + field->GetText() + "\"");
              return true;
            }};
  };
  const auto choose = [&](const std::string& name, int32_t command) -> InLoopSteps::Step {
    return {name, [&, name, command] {
              const int y = menu.y + MenuRowMiddle(command);
              if (y <= dialog->Bounds().bottom) faults.push_back(name + " is not below the dialog");
              return Xdotool(server.Name(), "mousemove " + std::to_string(menu.x + menu.width / 2) + " " + std::to_string(y) +
                                                " click 1");
            },
            [] { return true; }};
  };
  auto steps = std::make_unique<InLoopSteps>(std::vector<InLoopSteps::Step>{
      {"the dialog", [] { return true; },
       [&] {
         dialog = dynamic_cast<tvirtualdlg*>(tvirtualform::ActiveForm());
         for (tvirtualcontrol* c : dialog ? dialog->AllControls(true, true) : std::vector<tvirtualcontrol*>{})
           if (!field) field = dynamic_cast<tvirtualedit*>(c);
         if (!field || !HasFocus(*dialog)) return false;
         if (!shownAt) shownAt = platform::MonotonicMs();
         // A dialog that loses the focus closes only once it had time to take it.
         return platform::MonotonicMs() - shownAt > 2300;
       }},
      openMenu("Upper Case"),
      choose("Upper Case", EditUpperCase),
      kept("Upper Case", "REPORT"),
      openMenu("Escape"),
      {"Escape in the menu", [&] { return Xdotool(server.Name(), "key Escape"); }, [] { return true; }},
      kept("Escape", "REPORT"),
      openMenu("Paste"),
      choose("Paste", EditPaste),
      kept("Paste", "pasted name"),
      {"Enter", [&] { return running() && Xdotool(server.Name(), "key Return"); }, [] { return true; }},
  });
  steps->onFailure = [&] {
    if (running()) dialog->CloseModal(ModalCancel);
  };
  std::string text = "report";
  const bool accepted = InputText(text, "Save As", "Name", "");
  EXPECT_EQ(steps->Failed(), "");
  EXPECT_TRUE(steps->Done() || steps->Current() == "Enter") << "the dialog ended at: " << steps->Current();
  steps.reset();  // nothing of the dialog is left to act on
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_TRUE(accepted);
  EXPECT_EQ(text, "pasted name");
  EXPECT_TRUE(Serve(3000, [&] { return HasFocus(*main) && main->Active(); })) << "the main window lost the keyboard";
}

// A drop list of the main window opens and closes; its window has the keyboard all along, and
// keys reach it wherever the pointer is.
TEST_P(FocusOnX11, TheMainWindowKeepsTheKeyboardAfterADropList) {
  auto* list = NewControl<tvirtualdroplist>(main.get());
  ASSERT_NE(list, nullptr);
  list->Attach(main->RootPage(), ControlAlignment::Row);
  list->SetItemsText("one\r\ntwo\r\nthree");
  main->RefreshAll();
  ASSERT_TRUE(Serve(1000, [&] { return list->IsShowing(); }));
  formx11::Place place;
  std::vector<std::string> faults;
  std::vector<InLoopSteps::Step> script;
  for (const std::string close : {"Return", "Escape"}) {
    auto gone = std::make_shared<uint64_t>(0);
    script.push_back({"open for " + close, [&] { return ClickOn(list->Button()); },
                      [&] { return formx11::PopupShowing(server.Name(), place); }});
    script.push_back({close, [&, close] { return Xdotool(server.Name(), "key Down " + close); },
                      [&, close, gone] {
                        if (!*gone) {
                          if (formx11::PopupShowing(server.Name(), place)) return false;
                          *gone = platform::MonotonicMs();
                        }
                        if (platform::MonotonicMs() - *gone < 500) return false;
                        if (!HasFocus(*main) || !main->Active()) faults.push_back("after " + close + " the focus went elsewhere");
                        return true;
                      }});
  }
  // The pointer off the window: a key typed reaches the list's box all the same.
  script.push_back({"a key with the pointer elsewhere",
                    [&] {
                      main->SetFocusControl(list);
                      return Xdotool(server.Name(), "mousemove 780 580 key x");
                    },
                    [&] { return !list->GetText().empty() && list->GetText().back() == 'x'; }});
  InLoopSteps steps(std::move(script));
  // A list left open is closed by a click outside it.
  steps.onFailure = [&] { Xdotool(server.Name(), "mousemove 790 590 click 1"); };
  EXPECT_TRUE(Serve(30000, [&] { return steps.Done(); }));
  EXPECT_EQ(steps.Failed(), "");
  EXPECT_EQ(faults, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(WindowManager, FocusOnX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("UnderTheTestManager") : std::string("WithoutManager");
                         });

// The window manager was killed once the main window showed: the root still names its check
// window, which went with it. Nobody hands out the focus any more, so a dialog opened now
// takes it itself, and does not close itself for the activation nobody gave it.
using AfterTheManagerWasKilledOnX11 = FocusOnX11;

TEST_P(AfterTheManagerWasKilledOnX11, ADialogTakesTheFocusAndWaitsForTheUser) {
  ASSERT_TRUE(display->HasWindowManager());
  manager->Kill();
  ASSERT_TRUE(Serve(3000, [&] { return !display->HasWindowManager(); })) << "the killed manager still counts";
  tvirtualdlg* dialog = nullptr;
  uint64_t shownAt = 0;
  const auto running = [&] { return tvirtualform::FromObject(dialog) && dialog->PopupRunning(); };
  InLoopSteps steps({
      {"the dialog with the focus", [] { return true; },
       [&] {
         dialog = dynamic_cast<tvirtualdlg*>(tvirtualform::ActiveForm());
         if (!dialog || !HasFocus(*dialog)) return false;
         if (!shownAt) shownAt = platform::MonotonicMs();
         // Longer than a dialog waits for the activation it asked for.
         return platform::MonotonicMs() - shownAt > 2500;
       }},
      {"a typed name", [&] { return running() && Xdotool(server.Name(), "key End type --delay 20 s"); }, [] { return true; }},
      {"Enter", [&] { return running() && Xdotool(server.Name(), "key Return"); }, [] { return true; }},
  });
  steps.onFailure = [&] {
    if (running()) dialog->CloseModal(ModalCancel);
  };
  std::string text = "report";
  const bool accepted = InputText(text, "Save As", "Name", "");
  EXPECT_EQ(steps.Failed(), "");
  EXPECT_TRUE(steps.Done() || steps.Current() == "Enter") << "the dialog ended at: " << steps.Current();
  EXPECT_TRUE(accepted);
  EXPECT_EQ(text, "reports");
  EXPECT_TRUE(Serve(3000, [&] { return HasFocus(*main) && main->Active(); })) << "the main window lost the keyboard";
}

INSTANTIATE_TEST_SUITE_P(WindowManager, AfterTheManagerWasKilledOnX11, ::testing::Values(true),
                         [](const ::testing::TestParamInfo<bool>&) { return std::string("SIGKILL"); });

}  // namespace
