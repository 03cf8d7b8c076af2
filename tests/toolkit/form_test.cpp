// The host window's life: bounds with the minimum size and the safe area, display states,
// the close protocol, nested modal and pop-up runs on the test clock, and a close that comes
// while such a run goes on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/programstate.h"
#include "form_fixture.h"
#include "platform/hook.h"

namespace {

// Adds nothing to FormTest; the cases rely on its 800 x 600 screen, whose work area runs from 0,
// 20 to 800, 580.
class Form : public FormTest {};

TEST_F(Form, ConstructionGivesTheRootPageItsFrameAndTitleRow) {
  tvirtualform form;
  ASSERT_NE(form.RootPage(), nullptr);
  ASSERT_NE(form.TitleBar(), nullptr);
  EXPECT_EQ(form.RootPage()->BorderWidth(), 5);
  EXPECT_EQ(form.TitleBar()->GetCaption(), "Vorantis");
  EXPECT_EQ(form.MinimumWidth(), 170);
  // The minimum height is the title row plus two frame widths of 5.
  EXPECT_EQ(form.MinimumHeight(), form.TitleBar()->PreferredHeight() + 10);
  EXPECT_FALSE(form.Visible());
}

TEST_F(Form, BoundsKeepTheMinimumAndTheScreen) {
  tvirtualform form;
  const int minH = form.MinimumHeight();
  // The Rect fields of a case hold left, top, width and height, not right and bottom.
  struct Case {
    const char* name;
    platform::Rect asked;  // left, top, width, height
    platform::Rect got;
  };
  const Case cases[] = {
      {"too narrow", {10, 10, 50, 100}, {10, 10, 170, 100}},
      {"wider than the screen", {0, 0, 5000, 100}, {0, 0, 800, 100}},
      {"too low", {10, 10, 300, 1}, {10, 10, 300, minH}},
  };
  for (const Case& c : cases) {
    // Here right and bottom carry the width and height, which is the order SetBounds takes.
    form.SetBounds(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom);
    const platform::Rect b = form.Bounds();
    // Bounds returns edges, so they are turned back into width and height for the compare: 50 wide
    // rises to 170, 5000 drops to the screen's 800, and a height of 1 rises to the minimum.
    EXPECT_EQ((platform::Rect{b.left, b.top, b.Width(), b.Height()}), c.got) << c.name;
  }
}

TEST_F(Form, SafeAreaKeepsFiftyPixelsOnTheWorkArea) {
  Appearance().safeArea = true;
  tvirtualform form;
  struct Case {
    const char* name;
    int left, top;
    int wantLeft, wantTop;
  };
  // Work area: (0, 20) to (800, 580); the window is 200 x 100.
  const Case cases[] = {
      {"10 pixels left on the right", 790, 100, 750, 100},
      {"off to the left", -195, 100, -150, 100},
      {"above the work area with the title showing", 100, -30, 100, 20},
      {"below the bottom", 100, 570, 100, 530},
      {"inside", 100, 100, 100, 100},
  };
  // Each case places a 200 x 100 window: at 790 only 10 columns show, so left becomes 800 - 50 =
  // 750; at -195 only 5 show, so left becomes -150; top -30 rises to the work area's top at 20;
  // top 570 drops to 580 - 50 = 530.
  for (const Case& c : cases) {
    form.SetBounds(c.left, c.top, 200, 100);
    EXPECT_EQ(form.Bounds().left, c.wantLeft) << c.name;
    EXPECT_EQ(form.Bounds().top, c.wantTop) << c.name;
  }
  // With keepOnScreen off, the safe area no longer moves the window.
  form.Flags().keepOnScreen = false;
  form.SetBounds(790, 100, 200, 100);
  EXPECT_EQ(form.Bounds().left, 790);
}

TEST_F(Form, DraggedEdgesKeepTheMinimumSize) {
  tvirtualform form;
  const int minH = form.MinimumHeight();
  struct Case {
    int edge;
    platform::Rect proposed, want;
  };
  // The clamp moves the dragged edge back: for edge 1 a left edge at 180 leaves 120 of the 170
  // minimum, so it goes to 300 - 170 = 130; edge 4 moves both the left and the top, the top to 200
  // - minH.
  const Case cases[] = {
      {1, {180, 0, 300, 200}, {130, 0, 300, 200}},           // left edge dragged right
      {2, {0, 0, 100, 200}, {0, 0, 170, 200}},               // right edge dragged left
      {8, {0, 0, 50, 5}, {0, 0, 170, minH}},                 // bottom-right corner inwards
      {4, {290, 195, 300, 200}, {130, 200 - minH, 300, 200}},  // top-left corner
  };
  for (const Case& c : cases) {
    platform::Rect r = c.proposed;
    // True means the rectangle had to change.
    EXPECT_TRUE(form.EnforceMinimumSize(c.edge, r)) << c.edge;
    EXPECT_EQ(r, c.want) << c.edge;
  }
  platform::Rect fine{0, 0, 300, 200};
  // A rectangle already at or above the minimum is left alone and reported as false.
  EXPECT_FALSE(form.EnforceMinimumSize(8, fine));
}

TEST_F(Form, MaximisedFollowsTheWorkAreaAndRestores) {
  auto form = MakeForm(50, 60, 300, 200);
  // State 2 fills the work area; these compares use left, top, right and bottom, so the restore
  // gives 50 + 300 and 60 + 200.
  form->SetDisplayState(2);
  EXPECT_EQ(form->Bounds(), (platform::Rect{0, 20, 800, 580}));
  EXPECT_EQ(form->RootPage()->Width(), 800);
  form->CenterOnScreen();  // only in the normal state
  EXPECT_EQ(form->Bounds(), (platform::Rect{0, 20, 800, 580}));
  form->SetDisplayState(0);
  EXPECT_EQ(form->Bounds(), (platform::Rect{50, 60, 350, 260}));
  // State 1 turns painting off until the normal state returns.
  form->SetDisplayState(1);
  EXPECT_EQ(form->DisplayState(), 1);
  EXPECT_FALSE(form->PaintingEnabled());
  form->SetDisplayState(0);
  EXPECT_TRUE(form->PaintingEnabled());
}

TEST_F(Form, WindowShapeFollowsTheRoundedOptionAndTheSize) {
  Appearance().rounded = true;
  auto form = MakeForm(50, 60, 300, 200);
  const auto& shape = form->Window()->Shape();
  ASSERT_TRUE(shape.has_value());
  EXPECT_FALSE(shape->Contains(0, 0)) << "the corner is cut";
  EXPECT_TRUE(shape->Contains(150, 0));
  form->SetBounds(50, 60, 400, 250);
  EXPECT_EQ(form->Window()->Shape()->Bounds(), (platform::Rect{0, 0, 400, 250})) << "a resize reshapes";
  // With rounded off, the shape still exists but covers the corner.
  Appearance().rounded = false;
  form->RefreshAll();
  EXPECT_TRUE(form->Window()->Shape()->Contains(0, 0));
}

TEST_F(Form, LowerLayersPlaceAndShapeTheFormItself) {
  auto form = MakeForm(50, 60, 300, 200);
  int other = 0;
  EXPECT_TRUE(tgeneral::FormUsable(form.get()));
  // A pointer to an object that is not a live host window is refused.
  EXPECT_FALSE(tgeneral::FormUsable(&other)) << "only a live host window counts";
  // A 200 x 100 rectangle centred on the 800 x 560 work area: (800 - 200) / 2 = 300 and 20 + (560
  // - 100) / 2 = 250.
  tgeneral::CentreControl(form.get(), 200, false, 100);
  EXPECT_EQ(form->Bounds(), (platform::Rect{300, 250, 500, 350})) << "centred on the work area";
  EXPECT_EQ(FoundationHooksSlots().ActiveForm(), form.get());
  form->CloseDown();
  EXPECT_FALSE(tgeneral::FormUsable(form.get()));
}

TEST_F(Form, CloseRequestsGoToTheCloseProtocol) {
  int requests = 0;
  platform::ScopedHook hook(FoundationHooksSlots().RequestClose, [&] { ++requests; });
  auto form = MakeForm(50, 60, 300, 200);
  display.RequestClose(*form->Window());
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(form->Visible()) << "the window is never closed here";
  // The query returns 1 and asks for no close; the end of the session with 1 does ask for one and
  // returns 0.
  EXPECT_EQ(platform::Send(form->Id(), platform::WM_QUERYENDSESSION, 0), 1);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(platform::Send(form->Id(), platform::WM_ENDSESSION, 1), 0);
  EXPECT_EQ(requests, 2);
  // With the program state already at close-requested, a further WM_CLOSE adds no request.
  AppState = AppCloseRequested;
  platform::Send(form->Id(), platform::WM_CLOSE);
  EXPECT_EQ(requests, 2) << "a close already requested changes nothing";
}

TEST_F(Form, ClosingADialogEndsItsRunOnly) {
  int requests = 0;
  platform::ScopedHook hook(FoundationHooksSlots().RequestClose, [&] { ++requests; });
  auto dialog = MakeForm(50, 60, 300, 200);
  Steps later;
  later.steps = {[&] { display.RequestClose(*dialog->Window()); }};
  later.Post(0);
  // A close of the dialog's own window ends its modal run with ModalCancel and never reaches the
  // program's close protocol.
  EXPECT_EQ(dialog->ShowModal(), ModalCancel);
  EXPECT_EQ(requests, 0);
}

TEST_F(Form, NestedModalRunsAndInputForOtherWindows) {
  auto main = MakeForm(0, 30, 300, 200);
  // outer is owned by main and inner by outer, each placed to the right of the last.
  auto outer = std::make_unique<tvirtualform>(main.get());
  outer->SetBounds(320, 30, 200, 150);
  auto inner = std::make_unique<tvirtualform>(outer.get());
  inner->SetBounds(540, 30, 200, 150);
  auto* button = AddChild(*main, nullptr, {10, 30, 50, 20});
  int mainClicks = 0;
  button->Events().OnClick = [&](tvirtualcontrol*) { ++mainClicks; };
  Steps later;
  int innerResult = -1, second = -1;
  later.steps = {
      [&] {
        // A second ShowModal on a run already going returns ModalCancel at once.
        second = outer->ShowModal();  // already running
        // Step 1 is posted before inner starts, so it runs inside inner's loop.
        later.Post(1);
        innerResult = inner->ShowModal();
        // outer's run ends with ModalYes only after inner's run has returned.
        outer->CloseModal(ModalYes);
      },
      [&] {
        EXPECT_TRUE(outer->ChildPopupOpen());
        // Screen point 20, 70 is inside the button: main's client starts at 5, 35 on the screen,
        // so the button spans 15..65 by 65..85.
        display.Click({20, 70});  // the main window waits behind the dialogs
        inner->Flags().escapeCloses = true;
        // Key 27 with escapeCloses set ends inner's run with ModalCancel.
        inner->OnKeyDown(27, 0);
      },
  };
  later.Post(0);
  EXPECT_EQ(outer->ShowModal(), ModalYes);
  EXPECT_TRUE(outer->Accepted());
  EXPECT_EQ(second, ModalCancel);
  EXPECT_EQ(innerResult, ModalCancel);
  EXPECT_FALSE(inner->Accepted());
  EXPECT_EQ(mainClicks, 0);
  EXPECT_FALSE(outer->Visible());
  display.Click({20, 70});
  EXPECT_EQ(mainClicks, 1) << "input reaches the main window again";
}

TEST_F(Form, PopupRunsNestInsideAModalRunOnTheTestClock) {
  auto main = MakeForm(0, 30, 300, 200);
  auto dialog = std::make_unique<tvirtualform>(main.get());
  dialog->SetBounds(320, 30, 250, 200);
  auto menu = std::make_unique<tvirtualform>(dialog.get(), platform::WindowKind::Popup);
  menu->SetBounds(340, 60, 180, 100);
  auto submenu = std::make_unique<tvirtualform>(menu.get(), platform::WindowKind::Popup);
  submenu->SetBounds(520, 60, 180, 100);
  Steps later;
  bool menuResult = true, submenuResult = false, again = true;
  bool childKeptOwnerOpen = false;
  uint64_t dismissedAt = 0, menuEndedAt = 0;
  // Each step posts the next before opening the following run, so step 1 runs in the menu's run
  // and step 2 in the submenu's; step 3 is posted after the submenu returns, so it runs in the
  // menu's run again.
  later.steps = {
      [&] {  // inside the dialog's modal run
        later.Post(1);
        menuResult = menu->ShowPopup();
        menuEndedAt = clock.NowMs();
        dialog->CloseModal(ModalOk);
      },
      [&] {  // inside the menu's pop-up run
        again = menu->ShowPopup();  // already running
        later.Post(2);
        submenuResult = submenu->ShowPopup();
        EXPECT_TRUE(menu->PopupRunning()) << "the menu outlives its submenu";
        EXPECT_FALSE(menu->ChildPopupOpen());
        later.Post(3);
      },
      [&] {  // inside the submenu's run, after the menu lost activation to it
        // Read while the submenu runs: the menu still marks a child pop-up as open, is not active,
        // and keeps running.
        childKeptOwnerOpen = menu->ChildPopupOpen() && !menu->Active() && menu->PopupRunning();
        submenu->CloseModal(ModalOk);
      },
      [&] {  // a click on the desktop, outside every window: the menu keeps the focus
        dismissedAt = clock.NowMs();
        // Point 700, 500 lies outside the dialog, the menu and the submenu; this click ends the
        // menu's run with false.
        display.Click({700, 500});
      },
  };
  later.Post(0);
  EXPECT_EQ(dialog->ShowModal(), ModalOk);
  EXPECT_FALSE(again);
  EXPECT_TRUE(childKeptOwnerOpen);
  EXPECT_TRUE(submenuResult) << "closed with OK";
  EXPECT_FALSE(menuResult) << "a pop-up that loses activation is not accepted";
  // Both times come from the test clock, so the gap measures the run's polling, not real time.
  EXPECT_LE(menuEndedAt - dismissedAt, 20u) << "it ends within one poll";
  EXPECT_FALSE(menu->Visible());
  EXPECT_FALSE(submenu->Visible());
  EXPECT_EQ(menu->OwnerForm(), nullptr) << "a pop-up belongs to its owner for one run";
}

// A close that comes while a pop-up or a modal dialog runs its loop. The shutdown frees the
// main form and the forms it owns, which the run still reads once its loop has ended.
struct CloseInRunCase {
  // Becomes the test's name suffix through the instantiation below.
  const char* name;
  bool popup;        // a pop-up run, else a modal one
  bool ownerIsMain;  // owned by the main form, else by a form the main form owns
};

class FormCloseInRun : public FormTest, public ::testing::WithParamInterface<CloseInRunCase> {};

TEST_P(FormCloseInRun, TheRunEndsFirstAndTheNextTickShutsDown) {
  const CloseInRunCase& c = GetParam();
  InstallSchedulerHooks();
  ASSERT_NE(GetMt(), nullptr);  // the scheduler, whose tick shuts the program down
  auto main = MakeForm(0, 30, 300, 200);
  auto side = std::make_unique<tvirtualform>(main.get());
  side->SetBounds(320, 30, 200, 150);
  side->Show(true);
  // The shutdown hook frees side first and then main, leaving both pointers null for the last
  // checks.
  FoundationHooksSlots().FreeMainForm.Set([&] {
    side.reset();
    main.reset();
  });
  tvirtualform* owner = c.ownerIsMain ? main.get() : side.get();
  // run lives on the stack, owned by main or by side, so it outlives both once the shutdown frees
  // them.
  tvirtualform run(owner, c.popup ? platform::WindowKind::Popup : platform::WindowKind::Normal);
  run.SetBounds(340, 60, 180, 100);
  bool closeRequested = false, shutDownInside = true;
  Steps later;
  later.steps = {[&] {  // what reaches the scheduler while the run goes on: the close, then its tick
    platform::Post(platform::AppWindow().Id(), platform::WM_CLOSE);
    // Advancing 300 ms lets the scheduler's tick run while the run's loop is still going; the
    // state must reach close-requested but not shutdown.
    driver->Advance(300);
    closeRequested = AppState == AppCloseRequested;
    shutDownInside = AppState == AppShutDown;
  }};
  later.Post(0);
  if (c.popup) {
    EXPECT_FALSE(run.ShowPopup());
    EXPECT_FALSE(run.PopupRunning());
  } else {
    // The interrupted modal run returns 0.
    EXPECT_EQ(run.ShowModal(), 0);
    EXPECT_FALSE(run.ModalRunning());
  }
  EXPECT_TRUE(closeRequested);
  EXPECT_FALSE(shutDownInside);
  EXPECT_FALSE(run.Visible());
  // main is still alive, so owner can still be read below.
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(owner->ChildPopupOpen()) << "the run told its owner it ended";
  // Nothing holds the shutdown off any more: the next tick does it.
  driver->Advance(300);
  // With the run gone, the next 300 ms of ticks shut the program down: the hook frees both forms
  // and the scheduler slot is emptied.
  EXPECT_EQ(AppState, AppShutDown);
  EXPECT_EQ(main, nullptr);
  EXPECT_EQ(side, nullptr);
  EXPECT_EQ(MtSlot.Get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Form, FormCloseInRun,
                         ::testing::Values(CloseInRunCase{"APopupOfTheMainForm", true, true},
                                           CloseInRunCase{"AModalDialogOfAFormTheMainFormOwns", false, false}),
                         [](const ::testing::TestParamInfo<CloseInRunCase>& info) { return std::string(info.param.name); });

TEST_F(Form, ClosedFormIgnoresEverything) {
  auto form = MakeForm(50, 60, 300, 200);
  form->CloseDown();
  EXPECT_FALSE(form->Visible());
  form->SetBounds(0, 0, 400, 400);
  // A closed form keeps its last bounds of 50, 60, 350, 260.
  EXPECT_EQ(form->Bounds(), (platform::Rect{50, 60, 350, 260}));
  EXPECT_EQ(form->ShowModal(), 0);
  EXPECT_FALSE(form->ShowPopup());
  EXPECT_FALSE(form->PaintControl(form->RootPage(), true));
}

TEST_F(Form, EmbeddedFormLivesInsideItsParentsWindow) {
  auto parent = MakeForm(100, 100, 400, 300);
  // The third argument makes parent the window this form lives inside.
  auto child = std::make_unique<tvirtualform>(nullptr, platform::WindowKind::Normal, parent.get());
  EXPECT_EQ(child->ParentForm(), parent.get());
  EXPECT_TRUE(child->Visible()) << "an embedded form shows at once";
  child->SetBounds(20, 40, 200, 100);
  // The child's bounds are relative to the parent's window: 100 + 20, 100 + 40, and 200 x 100 up
  // to 320, 240.
  EXPECT_EQ(child->Window()->ScreenBounds(), (platform::Rect{120, 140, 320, 240}));
  EXPECT_EQ(child->ScreenOrigin(), (platform::Point{120, 140}));
  parent->SetParent(child.get());
  EXPECT_EQ(parent->ParentForm(), nullptr) << "a form never goes inside its own child";

  // The screen shows the child over its parent, and the pointer reaches the child's controls.
  FormChild* c = AddChild(*child, nullptr, {30, 50, 40, 20});
  child->RefreshAll();
  platform::Bitmap24 screen;
  ASSERT_TRUE(display.GrabScreen({0, 0, 800, 600}, screen));
  // Screen point 125, 145 is the child's point 5, 5, so the child shows over its parent.
  EXPECT_EQ(screen.Pixel(125, 145), Shown(*child).Pixel(5, 5));
  // Child point 40, 60 falls on the control, which spans 35..75 by 55..75 past the 5-wide frame.
  display.Click({120 + 40, 140 + 60});
  EXPECT_EQ(child->FocusControl(), c);
  child->SetFocusControl(nullptr);
  parent->Show(false);
  display.Click({120 + 40, 140 + 60});
  EXPECT_EQ(child->FocusControl(), nullptr) << "nothing inside a hidden parent takes the pointer";
  parent->Show(true);

  // The safe area and the maximised state are the parent's window, and follow its size.
  Appearance().safeArea = true;
  child->SetBounds(1000, 40, 200, 100);
  // The safe area uses the parent's width of 400: a left edge of 1000 drops to 400 - 50.
  EXPECT_EQ(child->Bounds().left, 400 - 50);
  child->SetDisplayState(2);
  EXPECT_EQ(child->Bounds(), (platform::Rect{0, 0, 400, 300}));
  // The maximised child follows the parent's new size.
  parent->SetBounds(100, 100, 500, 350);
  EXPECT_EQ(child->Bounds(), (platform::Rect{0, 0, 500, 350}));

  // A parent that goes first leaves the child hidden and on the screen.
  parent.reset();
  EXPECT_EQ(child->ParentForm(), nullptr);
  EXPECT_FALSE(child->Visible());
  EXPECT_EQ(child->Window()->Parent(), nullptr);
}

}  // namespace
