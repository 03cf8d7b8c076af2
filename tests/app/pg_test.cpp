// The program object on the headless display: the instance lock against another process, the
// start size within the work area, the tray click's toggling, the taskbar entry or the tray
// icon, starting minimised, staying on top while dialogs run, the socket relay, the caption, the
// synchronisation summary and the shaking of the main window for pending alerts.
#include "app/pg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/alerts.h"
#include "app/hooks.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "foundation/datafolders.h"
#include "foundation/hooks.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/topmost.h"
#include "support/services.h"
#include "toolkit/appicon.h"
#include "toolkit/colorswatch.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/form_fixture.h"
#include "toolkit/hooks.h"
#include "toolkit/infobars.h"
#include "toolkit/scheme.h"
#include "toolkit/tooltip.h"
#include "toolkit/widgets.h"

namespace {

using platform::MouseButton;

class ProgramObjectTest : public FormTest {
 protected:
  std::string standIn;

  void SetUp() override {
    FormTest::SetUp();
    InstallSchemeHooks();
    InstallMainWindowHooks();
    InstallProgramObjectHooks();
    // The installed copy is made from a small stand-in, not from this test program.
    standIn = home.path() + "/stand-in";
    std::ofstream(standIn) << "#!/bin/sh\n";
    FoundationHooksSlots().ExecutablePath.Set([this] { return standIn; });
  }
  void TearDown() override {
    FreeMainWindow();
    ToolkitHooksSlots().CreateControl.Clear();
    AppHooksSlots() = AppHooks();
    ToolkitHooks& t = ToolkitHooksSlots();
    for (auto* slot : {&t.CarriesIconAnimation, &t.TrayUnavailable}) slot->Clear();
    t.ApplyProgramOptions.Clear();
    t.SetHelpBarText.Clear();
    t.ModalLevel.Clear();
    FormTest::TearDown();
  }

  void SetSetting(int32_t index, bool value) {
    GetStorage()->SetBoolean(index, value);
    ApplyScheme();
  }
  tpg* Start() {
    CreateMainWindow();
    return PgSlot.Get();
  }
  platform::HeadlessWindow* Main() { return static_cast<platform::HeadlessWindow*>(MainWindow()->Window()); }
  void Click(MouseButton button) {
    display.ClickTray(button);
    loop.Pump();
  }
  // Exactly one way back to the window: the taskbar entry, or the icon in the tray.
  void ExpectTaskbarOrTray() {
    EXPECT_NE(Main()->SkipTaskbar(), !display.TrayIconDocked());
    EXPECT_EQ(PgSlot.Get()->TaskbarEntryShown(), !Main()->SkipTaskbar());
  }
};

// ---- The instance lock ------------------------------------------------------------------------

TEST_F(ProgramObjectTest, ASecondStartEndsWithSuccessAndShowsNoWindowWhileAnotherProcessHoldsTheLock) {
  const std::string path = GetDataFolder("System/Critical/Active/") + ProductNameConst;
  std::ofstream(path) << "";
  testenv::LockHolder holder(path);
  ASSERT_TRUE(holder.Holding()) << "no process could take the lock";
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  GTEST_FLAG_SET(death_test_style, "fast");
  // The shutdown's first step tells how far the start came; the rest of the shutdown (which
  // would wait for threads a forked child does not have) is left out.
  EXPECT_EXIT(
      {
        FoundationHooksSlots().HideTrayIcon.Set([this] {
          int shown = 0;
          for (platform::Window* w : display.Stack()) shown += w->Visible() ? 1 : 0;
          std::fprintf(stderr, "windows shown: %d\n", shown);
          std::fflush(stderr);
          _exit(0);
        });
        CreateMainWindow();
        std::fprintf(stderr, "the start went on\n");
        _exit(3);
      },
      testing::ExitedWithCode(0), "windows shown: 0");

  // The lock file of the running copy is still the one it holds.
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);

  // Once the holder is killed its lock is gone with it, and the next start runs.
  holder.Kill();
  platform::FileLock probe;
  ASSERT_EQ(probe.Acquire(path, true, false), platform::FileStatus::Ok) << "the killed holder's lock stayed";
  probe.Release();
  tpg* pg = Start();
  ASSERT_NE(pg, nullptr);
  EXPECT_EQ(pg->LockFileName(), path);
  EXPECT_TRUE(MainWindow()->Visible());
  pg->ReleaseLock();
  EXPECT_FALSE(platform::FileExists(path));
}

// ---- Start-up ---------------------------------------------------------------------------------

// Every bound control shows its stored value from the first frame: the swatches their colours
// (not "255r, 255g, 255b"), the ticks their options.
TEST_F(ProgramObjectTest, AtStartTheSwatchesAndTicksShowTheStoredSettings) {
  tvirtualstorage* store = GetStorage();
  ASSERT_NE(store, nullptr);
  store->EndStartup();  // as the global start-up leaves it
  store->SetInteger(0, 0x123456);
  store->SetInteger(203, 0x00A0B0);
  store->SetBoolean(114, !store->GetBoolean(114));
  ASSERT_NE(Start(), nullptr);
  int swatches = 0, ticks = 0;
  const std::function<void(tvirtualcontrol*)> visit = [&](tvirtualcontrol* c) {
    if (auto* swatch = dynamic_cast<tvirtualcolor*>(c); swatch && swatch->SettingsIndex() >= 0) {
      ++swatches;
      EXPECT_EQ(swatch->Color(), platform::Colour(store->GetInteger(swatch->SettingsIndex())) & 0xFFFFFF)
          << "setting " << swatch->SettingsIndex();
    }
    if (auto* tick = dynamic_cast<tvirtualtick*>(c); tick && tick->SettingsIndex() >= 0) {
      ++ticks;
      EXPECT_EQ(tick->Checked(), store->GetBoolean(tick->SettingsIndex())) << "setting " << tick->SettingsIndex();
    }
    for (int i = 0; i < c->Children().Count(); ++i) visit(c->Children().Item(i));
  };
  visit(MainWindow()->RootPage());
  EXPECT_EQ(swatches, 18);
  EXPECT_GE(ticks, 14);
}

TEST_F(ProgramObjectTest, TheStartSizeIsCutToTheWorkAreaWhichCountsAsAtLeast200Pixels) {
  struct Case {
    platform::Size screen;
    platform::Rect area;
    platform::Size expected;  // asked for 580 x 450
  };
  const Case cases[] = {
      {{800, 600}, {0, 20, 800, 580}, {580, 450}},      // fits: as asked
      {{500, 400}, {0, 0, 500, 380}, {500, 380}},       // larger than the area
      // An area under 200 still allows 200; the window keeps its usable minimum all the same.
      {{640, 480}, {0, 10, 640, 130}, {580, kMainWindowMinimumHeight}},
      {{400, 400}, {20, 0, 150, 120}, {kMainWindowMinimumWidth, kMainWindowMinimumHeight}},
  };
  tpg* pg = Start();
  ASSERT_NE(pg, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.area.Width()) + " x " + std::to_string(c.area.Height()));
    platform::HeadlessDisplay small(c.screen, c.area);
    InstallDisplayHooks(&small);
    pg->CompleteStart(580, 450);
    InstallDisplayHooks(&display);
    const platform::Rect b = MainWindow()->Bounds();
    EXPECT_EQ(b.Width(), c.expected.width);
    EXPECT_EQ(b.Height(), c.expected.height);
    EXPECT_EQ(pg->StartSize().width, c.expected.width);
    EXPECT_EQ(pg->StartSize().height, c.expected.height);
    // Centred in the area, counted as at least 200 x 200; a larger window at its top left.
    EXPECT_EQ(b.left, c.area.left + std::max((std::max(c.area.Width(), 200) - b.Width()) / 2, 0));
    EXPECT_EQ(b.top, c.area.top + std::max((std::max(c.area.Height(), 200) - b.Height()) / 2, 0));
    EXPECT_FALSE(pg->Starting());
  }
}

// With the splash on, the main window comes up as soon as the start is done and the splash
// stays over it for about a second.
TEST_F(ProgramObjectTest, TheMainWindowAppearsAtOnceAndTheSplashHidesASecondLater) {
  const uint64_t begun = clock.NowMs();
  tpg* pg = Start();
  ASSERT_NE(pg, nullptr);
  tsplash* splash = SplashSlot.Get();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(MainWindow()->Visible());
  EXPECT_TRUE(splash->Visible());
  EXPECT_LT(clock.NowMs() - begun, 1000u) << "the start waited for the splash";
  const std::vector<platform::Window*> stack = display.Stack();
  const auto at = [&](platform::Window* w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
  EXPECT_GT(at(splash->Window()), at(MainWindow()->Window())) << "the splash is over the main window";
  driver->Advance(800);
  EXPECT_TRUE(splash->Visible());
  driver->Advance(400);
  EXPECT_FALSE(splash->Visible());
  EXPECT_TRUE(MainWindow()->Visible());
}

TEST_F(ProgramObjectTest, StartingMinimisedLeavesTheWindowMinimisedUntilATrayClickRestoresIt) {
  SetSetting(98, true);
  SetSetting(96, true);
  tpg* pg = Start();
  ASSERT_NE(pg, nullptr);
  EXPECT_TRUE(pg->IsMinimised());
  EXPECT_FALSE(pg->ShowMainForm());
  EXPECT_TRUE(Main()->Minimised());
  // The splash keeps its second after the start; the main window is never the active one.
  EXPECT_EQ(display.ActiveWindow(), SplashSlot.Get()->Window());
  driver->Advance(1200);
  EXPECT_EQ(display.ActiveWindow(), nullptr);
  ExpectTaskbarOrTray();

  Click(MouseButton::Left);
  EXPECT_FALSE(pg->IsMinimised());
  EXPECT_TRUE(pg->ShowMainForm());
  EXPECT_TRUE(MainWindow()->Visible());
  EXPECT_EQ(display.ActiveWindow(), Main());
}

TEST_F(ProgramObjectTest, TheCaptionCarriesTheStarAndTheSuffix) {
  tpg* pg = Start();
  ASSERT_NE(pg, nullptr);
  EXPECT_EQ(Main()->Title(), "Vorantis");
  pg->SetCaptionSuffix("Deutsch");
  EXPECT_EQ(Main()->Title(), "Vorantis - Deutsch");
  pg->SetCaptionStar(true);
  EXPECT_EQ(Main()->Title(), "*Vorantis - Deutsch");
  pg->SetCaptionSuffix("");
  EXPECT_EQ(Main()->Title(), "*Vorantis");
}

// ---- Tray, taskbar, minimise ------------------------------------------------------------------

TEST_F(ProgramObjectTest, TrayClicksToggleBetweenMinimisedAndInFront) {
  SetSetting(96, true);
  tpg* pg = Start();
  ASSERT_NE(pg, nullptr);
  ASSERT_TRUE(display.TrayShown());
  EXPECT_EQ(display.TrayTip(), "Vorantis");
  ASSERT_EQ(display.ActiveWindow(), Main());

  struct Step {
    const char* what;
    std::function<void()> act;
    bool minimised;
    bool active;
  };
  const Step steps[] = {
      {"left click while in front", [&] { Click(MouseButton::Left); }, true, false},
      {"right click while minimised", [&] { Click(MouseButton::Right); }, false, true},
      {"middle click does nothing", [&] { Click(MouseButton::Middle); }, false, true},
      // Another program took the front and the foreground check saw it: a click brings the
      // window to the front instead of minimising it.
      {"click after another program came in front",
       [&] {
         display.ActivateForeign();
         driver->Advance(600);
         Click(MouseButton::Left);
       },
       false, true},
      {"click again", [&] { Click(MouseButton::Left); }, true, false},
      // While a dialog runs, the icon does nothing.
      {"click while a modal level is open",
       [&] {
         pg->SetModal(true);
         Click(MouseButton::Left);
       },
       true, false},
      {"click once the level closed",
       [&] {
         pg->SetModal(false);
         Click(MouseButton::Left);
       },
       false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(pg->IsMinimised(), s.minimised);
    EXPECT_EQ(display.ActiveWindow() == Main(), s.active);
    ExpectTaskbarOrTray();
  }
  EXPECT_EQ(pg->ModalCount(), 0);
}

TEST_F(ProgramObjectTest, TheApplicationIconIsTheProgramsOwnAndTheTrayFollowsItAndNamesTheProgram) {
  int before = 0;
  ApplicationIconOnChange() = [&] { ++before; };
  SetSetting(96, true);
  tpg* pg = Start();
  ASSERT_NE(pg, nullptr);
  // The program's own pictures, in the sizes a desktop asks for, on the window and in the tray.
  std::vector<int> sizes;
  for (const platform::Bitmap24& p : Main()->Icons()) sizes.push_back(p.Width());
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));
  EXPECT_TRUE(display.TrayPicture().SamePixels(Main()->Icons()[0]));
  const int heard = before;
  EXPECT_GE(heard, 1) << "the handler set before the program object still hears the changes";

  // A new application icon (a frame of the animated icon) reaches the tray.
  platform::Bitmap24 frame(32, 32, 0x0000C0);
  SetApplicationIcon({frame});
  EXPECT_EQ(display.TrayPicture().Width(), 16);
  EXPECT_EQ(display.TrayPicture().Pixel(8, 8), platform::Colour(0x0000C0));
  EXPECT_EQ(before, heard + 1);

  // Resting on the icon shows the program's title after the pause, and only there.
  const platform::Rect icon{700, 580, 716, 596};
  display.MouseMove({708, 588});
  display.HoverTray(true, icon);
  driver->Advance(600);
  ttooltip* tip = TooltipSlot.Get();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->Showing());
  EXPECT_EQ(tip->Text(), "Vorantis");
  display.HoverTray(false);
  EXPECT_FALSE(tip->Showing());
  display.MouseMove({100, 100});
  display.HoverTray(true, icon);
  driver->Advance(600);
  EXPECT_FALSE(tip->Showing()) << "the pointer left the icon before the pause ended";

  // Gone, the program object hands the icon's change handler back.
  FreeMainWindow();
  FreeRegisteredServices();
  SetApplicationIcon({});
  EXPECT_EQ(before, heard + 2);
  ApplicationIconOnChange() = nullptr;
}

TEST_F(ProgramObjectTest, TheProgramHasTheTaskbarEntryOrTheTrayIconButNeverBoth) {
  tpg* pg = Start();
  ASSERT_NE(pg, nullptr);
  ExpectTaskbarOrTray();
  EXPECT_TRUE(pg->TaskbarEntryShown());

  SetSetting(96, true);
  EXPECT_TRUE(display.TrayIconDocked());
  EXPECT_FALSE(pg->TaskbarEntryShown());
  ExpectTaskbarOrTray();

  SetSetting(96, false);
  EXPECT_FALSE(display.TrayShown());
  EXPECT_TRUE(pg->TaskbarEntryShown());
  ExpectTaskbarOrTray();

  // The tray goes away with the icon in it: the taskbar entry comes back.
  SetSetting(96, true);
  ASSERT_FALSE(pg->TaskbarEntryShown());
  display.RemoveTray();
  EXPECT_TRUE(pg->TaskbarEntryShown());
  ExpectTaskbarOrTray();
  EXPECT_TRUE(ToolkitHooksSlots().TrayUnavailable());

  // Without a tray the setting cannot take effect and is reported as unavailable.
  SetSetting(96, false);
  SetSetting(96, true);
  EXPECT_FALSE(pg->TrayAvailable());
  EXPECT_TRUE(pg->TaskbarEntryShown());
  ExpectTaskbarOrTray();
  Click(MouseButton::Left);  // no icon, nothing to click: nothing happens
  EXPECT_FALSE(pg->IsMinimised());
}

TEST_F(ProgramObjectTest, StayingOnTopStepsAsideWhileAModalLevelIsOpen) {
  tpg* pg = Start();
  ASSERT_NE(pg, nullptr);
  SetSetting(97, true);
  EXPECT_TRUE(pg->StaysOnTop());
  EXPECT_TRUE(Main()->OnTop());
  EXPECT_TRUE(platform::StaysOnTop(Main()));
  pg->SetModal(true);
  EXPECT_FALSE(Main()->OnTop());
  pg->SetModal(false);
  EXPECT_TRUE(Main()->OnTop());
  SetSetting(97, false);
  EXPECT_FALSE(Main()->OnTop());
}

// ---- The message window -----------------------------------------------------------------------

TEST_F(ProgramObjectTest, SocketEventsReachTheSocketHookUntilTheProgramCloses) {
  platform::TargetId announced = 0;
  std::vector<std::pair<uintptr_t, intptr_t>> events;
  AppHooksSlots().MessageWindowChanged.Set([&](platform::TargetId w) { announced = w; });
  AppHooksSlots().SocketMessage.Set([&](uint32_t m, uintptr_t socket, intptr_t event) -> intptr_t {
    EXPECT_EQ(m, tpg::kSocketMessage);
    events.emplace_back(socket, event);
    return 0;
  });
  tpg* pg = Start();
  ASSERT_NE(pg, nullptr);
  ASSERT_NE(pg->MessageWindow(), 0u);
  EXPECT_EQ(announced, pg->MessageWindow());
  platform::Post(pg->MessageWindow(), tpg::kSocketMessage, 7, 0x00050001);
  loop.Pump();
  EXPECT_EQ(events, (std::vector<std::pair<uintptr_t, intptr_t>>{{7, 0x00050001}}));
  AppState = 2;
  platform::Post(pg->MessageWindow(), tpg::kSocketMessage, 8, 1);
  loop.Pump();
  EXPECT_EQ(events.size(), 1u);
  AppState = AppRunning;
}

// ---- The synchronisation summary --------------------------------------------------------------

// The summary is translated: the table it makes goes with the test.
using SynchronisationSummaryTest = testenv::ServicesTest;

TEST_F(SynchronisationSummaryTest, CountsFilesAndFoldersAndNamesTheFirstFailure) {
  EXPECT_EQ(SynchronisationSummary(0, 0, 0, ""), "0 files in 0 folders synchronised");
  EXPECT_EQ(SynchronisationSummary(1234567, 12, 0, "ignored"), "1,234,567 files in 12 folders synchronised");
  EXPECT_EQ(SynchronisationSummary(3, 1, 2, "File in use"),
            "3 files in 1 folders synchronised with 2 error/s of:\r\n\"File in use\"");
}

// ---- Alerts -----------------------------------------------------------------------------------

class AlertsTest : public ProgramObjectTest {
 protected:
  std::vector<uint64_t> shakes;  // when each shake began (its four bounces take 400 ms)
  platform::Hook<void(void*, const platform::Rect&)>::Function original;
  int32_t restTop = 0;

  void SetUp() override {
    ProgramObjectTest::SetUp();
    ASSERT_NE(Start(), nullptr);
    restTop = MainWindow()->Bounds().top;
    auto& slot = FoundationHooksSlots().SetWindowBounds;
    original = slot.Swap([this](void* object, const platform::Rect& r) {
      if (r.top == restTop + 5 && MainWindow()->Bounds().top == restTop && (shakes.empty() || clock.NowMs() - shakes.back() >= 500))
        shakes.push_back(clock.NowMs());
      original(object, r);
    });
  }
  void TearDown() override {
    FoundationHooksSlots().SetWindowBounds.Set(original);
    ProgramObjectTest::TearDown();
  }
};

TEST_F(AlertsTest, ThreeAlertsShakeTheWindowThreeTimesASecondApartAndThenStop) {
  talerts* alerts = PgSlot.Get()->Alerts();
  ASSERT_NE(alerts, nullptr);
  alerts->Pending = 3;
  for (int second = 0; second < 6; ++second) driver->Advance(1000);
  ASSERT_EQ(shakes.size(), 3u);
  EXPECT_EQ(alerts->Pending, 0);
  // One per tick of the one-second timer, whose ticks fall on the scheduler's own beat.
  for (size_t i = 1; i < shakes.size(); ++i) {
    EXPECT_GE(shakes[i] - shakes[i - 1], 600u) << "shake " << i;
    EXPECT_LE(shakes[i] - shakes[i - 1], 1400u) << "shake " << i;
  }
  EXPECT_EQ(MainWindow()->Bounds().top, restTop);
}

TEST_F(AlertsTest, AlertsWaitWhileTheWindowIsOffTheScreen) {
  talerts* alerts = PgSlot.Get()->Alerts();
  ASSERT_NE(alerts, nullptr);
  alerts->Pending = 1;
  PgSlot.Get()->MinimiseRestore(true);
  for (int second = 0; second < 3; ++second) driver->Advance(1000);
  EXPECT_TRUE(shakes.empty());
  EXPECT_EQ(alerts->Pending, 1);
  PgSlot.Get()->MinimiseRestore(false);
  for (int second = 0; second < 2; ++second) driver->Advance(1000);
  EXPECT_EQ(shakes.size(), 1u);
  EXPECT_EQ(alerts->Pending, 0);
  alerts->Consume();
  EXPECT_EQ(alerts->Pending, 0);
}

}  // namespace
