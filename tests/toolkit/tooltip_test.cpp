// The tooltip on the headless display: a host window hands over the hint of the control under
// the pointer; the text shows after the control's pause in a window that takes no focus and no
// clicks, and goes on a press, on a move to a control without a hint, after its time, or with
// its window.
#include "toolkit/tooltip.h"

#include <gtest/gtest.h>

#include "toolkit/form_fixture.h"

namespace {

class TooltipTest : public FormTest {
 protected:
  std::unique_ptr<tvirtualform> form;
  FormChild* hinted = nullptr;
  FormChild* plain = nullptr;

  void SetUp() override {
    FormTest::SetUp();
    driver->Settle();
    form = MakeForm(100, 100, 300, 200);
    hinted = AddChild(*form, nullptr, {20, 40, 80, 30});
    hinted->Behaviour().hint = "Saves the scheme";
    hinted->Behaviour().hintPause = 400;
    plain = AddChild(*form, nullptr, {150, 40, 80, 30});
    form->RefreshAll();
  }
  void TearDown() override {
    form.reset();
    FormTest::TearDown();
  }
  void RunFor(uint64_t ms) { driver->Advance(ms); }
  platform::Point Over(FormChild* c) {
    const platform::Point o = form->ScreenOrigin();
    const platform::Rect r = c->FormRect();
    return {o.x + r.left + 5, o.y + r.top + 5};
  }
};

TEST_F(TooltipTest, ShowsAfterThePauseBelowThePointerWithoutTakingTheFocusOrClicks) {
  // A window where the tooltip is going to show, under it.
  const platform::Point p = Over(hinted);
  int presses = 0;
  struct Press : platform::WindowHandler {
    int& n;
    explicit Press(int& n) : n(n) {}
    void OnMouseDown(platform::MouseButton, platform::Point, uint8_t) override { ++n; }
  } press(presses);
  auto under = display.CreateWindow(platform::WindowKind::Normal, &press);
  under->SetBounds({p.x, p.y + 15, p.x + 60, p.y + 40});
  under->Show(true);
  platform::Window* active = display.ActiveWindow();

  display.MouseMove(p);
  EXPECT_EQ(form->Hint(), "Saves the scheme");
  ASSERT_NE(TooltipSlot.Get(), nullptr);
  RunFor(300);
  EXPECT_FALSE(GetTooltip()->Showing());
  RunFor(200);
  ASSERT_TRUE(GetTooltip()->Showing());
  platform::Window* tip = GetTooltip()->TipWindow();
  EXPECT_EQ(tip->Kind(), platform::WindowKind::Tooltip);
  EXPECT_EQ(display.ActiveWindow(), active);
  EXPECT_EQ(display.Stack().back(), tip);
  EXPECT_EQ(tip->Bounds().left, p.x);
  EXPECT_EQ(tip->Bounds().top, p.y + ttooltip::kPointerGap);
  // Its text on the tooltip colour, inside a frame.
  const platform::Bitmap24& shown = static_cast<platform::HeadlessWindow*>(tip)->Screen();
  EXPECT_EQ(shown.Pixel(0, 0), ttooltip::kText);
  EXPECT_EQ(shown.Pixel(1, 1), ttooltip::kBackground);
  int ink = 0;
  for (int y = 2; y < shown.Height() - 2; ++y)
    for (int x = 2; x < shown.Width() - 2; ++x) ink += shown.Pixel(x, y) == ttooltip::kText;
  EXPECT_GT(ink, 20);
  // A click on the tooltip reaches the window under it.
  display.Click({tip->Bounds().left + 3, tip->Bounds().top + 3});
  EXPECT_EQ(presses, 1);
}

TEST_F(TooltipTest, GoesOnAPressAMoveAwayItsTimeOrItsWindow) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // The window closing comes last: the form is gone afterwards.
  const Case cases[] = {
      {"a press", [this] { display.Click(Over(hinted)); }},
      {"a move to a control without a hint", [this] { display.MouseMove(Over(plain)); }},
      {"its time", [this] { RunFor(ttooltip::kHideMs + 100); }},
      {"the pointer leaving before the pause", [this] {
         display.MouseMove(Over(plain));
         display.MouseMove(Over(hinted));
         display.MouseMove({700, 500});  // off the window, which gets no move
       }},
      {"its window closing", [this] { form->CloseDown(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    display.MouseMove(Over(plain));
    display.MouseMove(Over(hinted));
    RunFor(500);
    ASSERT_TRUE(GetTooltip()->Showing());
    c.act();
    EXPECT_FALSE(GetTooltip()->Showing());
    RunFor(1000);  // and it does not come back by itself
    EXPECT_FALSE(GetTooltip()->Showing());
  }
}

// Wherever the pointer rests and however long the text, the tooltip stands within the
// screen: at its right edge it moves left, at its bottom it shows above the pointer, and a
// text wider than the screen is as wide as the screen.
TEST_F(TooltipTest, StaysOnTheScreen) {
  const platform::Size screen = display.ScreenSize();
  const struct {
    const char* what;
    std::string hint;
    platform::Point from;  // the pointer, back from the window's bottom right corner
  } cases[] = {
      {"a short hint", "Close", {3, 3}},
      {"two lines", "Close\r\nAlt+F4", {10, 30}},
      {"a hint wider than the screen", std::string(400, 'W'), {20, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto corner = MakeForm(screen.width - 200, screen.height - 150, 200, 150);
    auto* under = AddChild(*corner, nullptr, {0, 0, 200, 150});
    under->Behaviour().hint = c.hint;
    under->Behaviour().hintPause = 100;
    corner->RefreshAll();
    const platform::Rect window = corner->Bounds();
    ASSERT_GE(window.right, screen.width - 5) << "the window stands at the screen's right edge";
    const platform::Point at{window.right - c.from.x, window.bottom - c.from.y};
    display.MouseMove(at);
    RunFor(200);
    ASSERT_TRUE(GetTooltip()->Showing());
    const platform::Rect b = GetTooltip()->TipWindow()->Bounds();
    EXPECT_GE(b.left, 0);
    EXPECT_GE(b.top, 0);
    EXPECT_LE(b.right, screen.width);
    EXPECT_LE(b.bottom, screen.height);
    EXPECT_FALSE(b.Contains(at.x, at.y)) << "the tooltip leaves the pointer's place free";
    // Its frame is whole: the right edge is the frame's colour, not text cut off.
    const platform::Bitmap24& shown = static_cast<platform::HeadlessWindow*>(GetTooltip()->TipWindow())->Screen();
    EXPECT_EQ(shown.Pixel(shown.Width() - 1, shown.Height() / 2), ttooltip::kText);
    corner->CloseDown();
  }
}

}  // namespace
