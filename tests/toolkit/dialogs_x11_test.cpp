// The plain message window and the file window on a private Xvfb, worked by another program
// (xdotool) as a user would: the message ends on its OK button, Enter, Escape and the window
// manager's close; the save window cancels on Escape and takes a typed name.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "form_x11_peer.h"
#include "platform/hook.h"
#include "platform/messagebox.h"
#include "toolkit/dlg.h"
#include "toolkit/dlgfiles.h"
#include "toolkit/factory.h"
#include "toolkit/head.h"
#include "toolkit/hooks.h"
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

}  // namespace
