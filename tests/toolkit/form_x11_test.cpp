// A host window on a private Xvfb: it opens and paints, follows xdotool's moves and resizes
// (keeping its minimum size), and the close button's WM_DELETE_WINDOW runs the close protocol
// until the shutdown frees the window.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "foundation/hooks.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "form_x11_peer.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/hook.h"
#include "platform/loop.h"
#include "platform/xserver.h"
#include "support/testenv.h"
#include "toolkit/colorsets.h"
#include "toolkit/control.h"
#include "toolkit/displayhooks.h"
#include "toolkit/form.h"
#include "toolkit/scheme.h"
#include "toolkit/x11display_fixture.h"

namespace {

constexpr const char* kTitle = "Vorantis host window";

class FormX11 : public X11DisplayTest {
 protected:
  void SetUp() override {
    X11DisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!displaytest::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ResetTickTime();
    ResetSchedulerState();
    InstallSchedulerHooks();  // as the program's start-up does: a close request reaches the scheduler
    ApplyScheme();
    saved = Appearance();
    savedStandard = StandardColorSet();
    lookSaved = true;
    Appearance().rounded = false;
    Appearance().borders = false;
    Appearance().safeArea = false;
    StandardColorSet().border = 0x202020;
    StandardColorSet().background = 0xE0E0E0;
  }
  void TearDown() override {
    form.reset();
    if (lookSaved) {
      Appearance() = saved;
      StandardColorSet() = savedStandard;
    }
    X11DisplayTest::TearDown();
    ResetSchedulerState();
    FoundationHooksSlots().RequestClose.Clear();
    FoundationHooksSlots().PrimeSchedulerClock.Clear();
    ResetTickTime();
  }

  // xdotool on the window, in the background while the loop keeps serving the display.
  bool Xdotool(const std::string& command) {
    return RunWhileServing("xdotool search --name \"^" + std::string(kTitle) + "$\" " + command);
  }
  platform::Colour ScreenPixel(int x, int y) {
    platform::Bitmap24 shot;
    if (!display->GrabScreen({x, y, x + 1, y + 1}, shot)) return platform::kNoColour;
    return shot.Pixel(0, 0);
  }
  // The outer ring of the frame shows on all four edges of the window's bounds.
  bool FrameShowsAt(const platform::Rect& b) {
    const platform::Colour ring = 0x202020;
    const int mx = (b.left + b.right) / 2, my = (b.top + b.bottom) / 2;
    return ScreenPixel(b.left, my) == ring && ScreenPixel(b.right - 1, my) == ring && ScreenPixel(mx, b.bottom - 1) == ring;
  }

  // The window at 100, 80, 300 x 200 with one control at 20, 60, 100 x 40 in its client area,
  // not shown yet; kOnControlX, kOnControlY is a point of the control on the screen (the
  // frame is 5 wide), and OnControl that point as xdotool takes it.
  static constexpr int kOnControlX = 100 + 5 + 20 + 30, kOnControlY = 80 + 5 + 60 + 20;
  tvirtualcontrol* MakeWindowWithControl() {
    form = std::make_unique<tvirtualform>();
    form->SetCaption(kTitle);
    form->SetBounds(100, 80, 300, 200);
    auto* control = NewControl<tvirtualcontrol>(form.get());
    control->Attach(form->RootPage(), ControlAlignment::None);
    control->SetBounds(20, 60, 100, 40);
    return control;
  }
  static std::string OnControl() { return std::to_string(kOnControlX) + " " + std::to_string(kOnControlY); }

  std::unique_ptr<tvirtualform> form;
  AppearanceOptions saved;
  bool lookSaved = false;
  ColorSet savedStandard;
};

TEST_F(FormX11, OpensPaintsFollowsTheWindowManagerAndClosesThroughTheProtocol) {
  form = std::make_unique<tvirtualform>();
  form->SetCaption(kTitle);
  form->SetBounds(100, 80, 300, 200);
  form->Show(true);
  ASSERT_TRUE(Serve(5000, [&] { return FrameShowsAt(form->Bounds()); })) << "the frame never showed";

  ASSERT_TRUE(Xdotool("windowmove 200 150"));
  EXPECT_TRUE(Serve(5000, [&] { return form->Bounds().left == 200 && form->Bounds().top == 150; }))
      << "at " << form->Bounds().left << ", " << form->Bounds().top;
  EXPECT_TRUE(Serve(5000, [&] { return FrameShowsAt(form->Bounds()); }));

  ASSERT_TRUE(Xdotool("windowsize 360 240"));
  EXPECT_TRUE(Serve(5000, [&] { return form->Bounds() == platform::Rect{200, 150, 560, 390}; }));
  EXPECT_EQ(form->RootPage()->Width(), 360) << "the tree follows the new size";
  EXPECT_TRUE(Serve(5000, [&] { return FrameShowsAt(form->Bounds()); })) << "repainted at the new size";

  ASSERT_TRUE(Xdotool("windowsize 60 20"));
  EXPECT_TRUE(Serve(5000, [&] {
    return form->Bounds().Width() == form->MinimumWidth() && form->Bounds().Height() == form->MinimumHeight();
  })) << "a resize below the minimum is undone: " << form->Bounds().Width() << " x " << form->Bounds().Height();

  int freed = 0;
  platform::ScopedHook freeMain(FoundationHooksSlots().FreeMainForm, [&] {
    ++freed;
    form.reset();
  });
  ASSERT_NE(GetMt(), nullptr);
  ASSERT_TRUE(formx11::SendDeleteWindow(server.Name(), kTitle));
  EXPECT_TRUE(Serve(5000, [&] { return AppState != AppRunning; })) << "the close was never requested";
  EXPECT_TRUE(Serve(5000, [&] { return freed == 1; })) << "the shutdown never freed the window";
  EXPECT_EQ(AppState, AppShutDown);
  EXPECT_TRUE(Serve(5000, [&] { return !formx11::WindowMapped(server.Name(), kTitle); }));
}

// Another client destroys the window (a window manager that crashed, a session manager): the
// loss closes as the close button does, and what the window is still asked to do until the
// shutdown frees it (paint, unmap, destroy) ends nothing with an X error.
TEST_F(FormX11, AWindowDestroyedByAnotherClientClosesAsACloseRequestDoes) {
  form = std::make_unique<tvirtualform>();
  form->SetCaption(kTitle);
  form->SetBounds(100, 80, 300, 200);
  form->Show(true);
  ASSERT_TRUE(Serve(5000, [&] { return FrameShowsAt(form->Bounds()); })) << "the frame never showed";
  int freed = 0;
  platform::ScopedHook freeMain(FoundationHooksSlots().FreeMainForm, [&] {
    ++freed;
    form->RootPage()->Invalidate();
    form->Show(false);
    form.reset();
  });
  ASSERT_NE(GetMt(), nullptr);
  ASSERT_TRUE(Xdotool("windowclose"));
  EXPECT_TRUE(Serve(5000, [&] { return AppState != AppRunning; })) << "the loss was taken for no close";
  EXPECT_TRUE(Serve(5000, [&] { return freed == 1; })) << "the shutdown never freed the window";
  EXPECT_EQ(AppState, AppShutDown);
  display->Sync();  // an X error left unhandled would end the test here
}

// Without a window manager nobody hands out the focus: a window shown without asking for it
// takes it with the first click on it, and counts as active within that click.
TEST_F(FormX11, AClickTakesTheFocusWhenNoWindowManagerGivesIt) {
  tvirtualcontrol* button = MakeWindowWithControl();
  bool activeInClick = false;
  int clicks = 0;
  button->Events().OnClick = [&](tvirtualcontrol*) {
    ++clicks;
    activeInClick = form->Active();
  };
  form->Show(true);
  ASSERT_TRUE(Serve(5000, [&] { return FrameShowsAt(form->Bounds()); })) << "the frame never showed";
  ASSERT_FALSE(form->Active()) << "shown without asking for the focus";
  ASSERT_TRUE(RunWhileServing("xdotool mousemove " + OnControl() + " click 1"));
  EXPECT_TRUE(Serve(5000, [&] { return clicks == 1; })) << "the click never came";
  EXPECT_TRUE(activeInClick) << "the window was not active while its click ran";
  EXPECT_TRUE(Serve(5000, [&] { return display->ForegroundWindow() == display->HandleOf(*form->Window()); }))
      << "the server's focus stayed elsewhere";
  EXPECT_TRUE(form->Active());
}

// The pointer jumps onto a control and off the window, with no move over the window's edge:
// the hover look comes with the first and goes with the second.
TEST_F(FormX11, TheHoverLookComesAndGoesWithAPointerThatJumps) {
  tvirtualcontrol* button = MakeWindowWithControl();
  form->Show(true);
  ASSERT_TRUE(Serve(5000, [&] { return FrameShowsAt(form->Bounds()); })) << "the frame never showed";
  ASSERT_TRUE(RunWhileServing("xdotool mousemove 5 5 mousemove " + OnControl()));
  EXPECT_TRUE(Serve(5000, [&] { return form->HoverControl() == button; })) << "the jump onto the control";
  ASSERT_TRUE(RunWhileServing("xdotool mousemove 600 500"));
  EXPECT_TRUE(Serve(5000, [&] { return form->HoverControl() == nullptr; })) << "the jump off the window";
  EXPECT_TRUE(Serve(5000, [&] { return ScreenPixel(kOnControlX, kOnControlY) == StandardColorSet().background; }))
      << "the hover look stayed";
}

// A window that grows stays on the screen, whoever makes it grow: without a window manager a
// larger size kept the old position, and its right and bottom edges ran past the screen's.
TEST_F(FormX11, AGrowingWindowStaysOnTheScreen) {
  form = std::make_unique<tvirtualform>();
  form->SetCaption(kTitle);
  form->Show(true);
  const struct {
    const char* name;
    std::function<bool()> grow;
    platform::Rect expected;  // on the 800 x 600 screen
  } ways[] = {
      {"the program's own growth", [&] { form->GrowBy(300, 250); return true; }, {100, 50, 800, 600}},
      {"another client's resize", [&] { return Xdotool("windowsize 700 550"); }, {100, 50, 800, 600}},
      {"a resize past the screen's size", [&] { return Xdotool("windowsize 1200 900"); }, {0, 0, 800, 600}},
  };
  for (const bool managed : {false, true}) {
    std::unique_ptr<displaytest::TestWindowManager> manager;
    if (managed) {
      manager = std::make_unique<displaytest::TestWindowManager>(server, VORANTIS_TEST_WM);
      ASSERT_TRUE(manager->Running());
    }
    const char* under = managed ? " under the test window manager" : " without a window manager";
    for (const auto& way : ways) {
      form->SetBounds(300, 250, 400, 300);
      ASSERT_TRUE(Serve(5000, [&] { return FrameShowsAt({300, 250, 700, 550}); })) << way.name << under;
      ASSERT_TRUE(way.grow()) << way.name;
      EXPECT_TRUE(Serve(5000, [&] { return form->Bounds() == way.expected; }))
          << way.name << under << ": at " << form->Bounds().left << ", " << form->Bounds().top << ", "
          << form->Bounds().Width() << " x " << form->Bounds().Height();
      EXPECT_TRUE(Serve(5000, [&] { return FrameShowsAt(way.expected); })) << way.name << under << ": not on the screen";
    }
  }
}

TEST_F(FormX11, EmbeddedFormShowsInsideItsParentAndTakesItsClicks) {
  form = std::make_unique<tvirtualform>();
  form->SetCaption(kTitle);
  form->SetBounds(100, 80, 300, 200);
  form->Show(true);
  ASSERT_TRUE(Serve(5000, [&] { return FrameShowsAt(form->Bounds()); })) << "the parent never showed";
  auto child = std::make_unique<tvirtualform>(nullptr, platform::WindowKind::Normal, form.get());
  child->SetBounds(60, 70, 200, 100);
  auto* c = NewControl<tvirtualcontrol>(child.get());
  c->Attach(child->RootPage(), ControlAlignment::None);
  c->SetBounds(40, 50, 60, 30);
  child->RefreshAll();
  const platform::Point at = child->ScreenOrigin();
  const platform::Rect onScreen{at.x, at.y, at.x + 200, at.y + 100};
  EXPECT_EQ(at.x, form->Bounds().left + 60);
  ASSERT_TRUE(Serve(5000, [&] { return FrameShowsAt(onScreen); })) << "the embedded form never showed";

  ASSERT_TRUE(RunWhileServing("xdotool mousemove " + std::to_string(at.x + 5 + 40 + 10) + " " +
                              std::to_string(at.y + 5 + 50 + 10) + " click 1"));
  EXPECT_TRUE(Serve(5000, [&] { return child->FocusControl() == c; })) << "the click never reached the embedded form";

  // The parent goes first: the embedded form stays hidden and can go afterwards.
  form.reset();
  EXPECT_EQ(child->ParentForm(), nullptr);
  EXPECT_FALSE(child->Visible());
  display->Sync();
  child.reset();
  display->Sync();
}

}  // namespace
