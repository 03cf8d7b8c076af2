/*
 * Tests tvirtualpages: which page shows and which tab is down after each selection, arrow and
 * Home/End keys fed into the active tab's input handler, Alt+letter shortcuts, grouped controls
 * that follow each other, the 100-slot limit, and split pages. Pages builds each control on a
 * PagesForm and counts OnPageChange calls. PagesCycling adds a test clock and loop driven by a
 * ClockDriver, so timed page cycling advances only when RunTo moves the clock. PagesOnAWindow
 * repeats key and click handling through a headless window, using PopupTest's factory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/clockdriver.h"
#include "foundation/mt.h"
#include "toolkit/button.h"
#include "toolkit/grid.h"
#include "toolkit/headglyphs.h"
#include "toolkit/pages.h"
#include "toolkit_fixture.h"
#include "popup_fixture.h"
#include "toolkit/factory.h"

namespace {

// A form whose factory also builds page controls.
class PagesForm : public TestForm {
 public:
  // Only requests whose kind is exactly "pages" are intercepted; every other kind goes to
  // TestForm's factory.
  tvirtualcontrol* AddControl(const ControlRequest& r) override {
    if (r.kind != "pages") return TestForm::AddControl(r);
    auto* c = NewControl<tvirtualpages>(this);
    c->Attach(r.parent, r.alignment);
    return c;
  }
};

class Pages : public ToolkitTest {
 protected:
  PagesForm f;
  // Counts OnPageChange calls from every control Make builds; tests reset it before the steps they
  // measure.
  int changes = 0;

  tvirtualpages* Make(int n, tvirtualcontrol* parent = nullptr) {
    auto* p = NewControl<tvirtualpages>(&f);
    p->Attach(parent ? parent : f.RootPage(), ControlAlignment::Row);
    p->SetBoundsNoRepaint(0, 0, 300, 200);
    p->OnPageChange = [this](tvirtualcontrol*) { ++changes; };
    for (int i = 0; i < n; ++i) {
      // Starting from -2 shows that AddPage writes back the slot it used, which is i for the i-th
      // page of a fresh control.
      int32_t index = -2;
      // "Page &i" gives tab i the digit i as its shortcut, hence "ALT+0" for the first tab.
      p->AddPage("Page &" + std::to_string(i), "", index, 0, "");
      EXPECT_EQ(index, i);
    }
    return p;
  }
  // Which page is visible, and which tabs are down, as one text per slot: "V" shown, "d" down.
  static std::string State(const tvirtualpages* p) {
    // For example, three pages with page 2 selected give "-- -- Vd ".
    std::string s;
    for (int i = 0; i < p->PageCount(); ++i) {
      s += p->PageAt(i)->Visible() ? 'V' : '-';
      s += p->TabDown(i) ? 'd' : '-';
      s += ' ';
    }
    return s;
  }
  // A key released on a tab, as the input pipeline hands it over.
  void ReleaseKey(tvirtualpages* p, uint8_t key) {
    // The key is written into the form's input record, and then the active tab's OnInput is called
    // directly. The key therefore always goes to the tab of the active page, so ActivePageIndex
    // must not be -1 when this is called.
    FormInput& in = f.EditInput();
    in.source = FormInput::KeyDown;
    in.phase = FormInput::Release;
    in.buttonOrKey = key;
    tvirtualcontrol* tab = p->TabButton(p->ActivePageIndex());
    tab->Events().OnInput(tab);
  }
};

TEST_F(Pages, FirstPageIsSelectedPressedAndFocused) {
  tvirtualpages* p = Make(1);
  EXPECT_EQ(p->ActivePageIndex(), 0);
  EXPECT_EQ(State(p), "Vd ");
  EXPECT_EQ(f.FocusControl(), p->TabButton(0));
  // The first pages control added to a form becomes its main tabs.
  EXPECT_EQ(f.MainTabs(), p);
  EXPECT_EQ(p->TabButton(0)->Behaviour().shortcutText, "ALT+0");
}

TEST_F(Pages, SelectionStatesAndEvents) {
  tvirtualpages* p = Make(3);
  changes = 0;
  p->SetActivePage(2);
  EXPECT_EQ(State(p), "-- -- Vd ");
  EXPECT_EQ(f.FocusControl(), p->TabButton(2));
  // The same index: only the event.
  p->SetActivePage(2);
  // Two events: one for the switch to 2, and one for selecting 2 again, which changes nothing
  // else.
  EXPECT_EQ(changes, 2);
  // Out of range: clamped to 99, an empty slot, so no page.
  p->SetActivePage(150);
  // With three pages, slot 99 holds no page, so nothing is shown and no tab is down; a negative
  // index ends the same way.
  EXPECT_EQ(p->ActivePageIndex(), -1);
  EXPECT_EQ(State(p), "-- -- -- ");
  p->SetActivePage(-7);
  EXPECT_EQ(p->ActivePageIndex(), -1);
  p->SetActivePage(1);
  // ShowPage hides and shows the same page again.
  changes = 0;
  // Page 1 is already active here. Hiding it and selecting it again only puts its tab down and
  // leaves it hidden ("-d"); ShowPage makes it visible. The two counted events come from the
  // SetActivePage call and the ShowPage call.
  p->PageAt(1)->SetVisible(false);
  p->SetActivePage(1);
  EXPECT_EQ(State(p), "-- -d -- ");
  p->ShowPage(1);
  EXPECT_EQ(State(p), "-- Vd -- ");
  EXPECT_EQ(changes, 2);
}

TEST_F(Pages, ArrowsSkipHiddenAndDisabledTabsAndWrap) {
  tvirtualpages* p = Make(4);
  // With tab 1 hidden and tab 2 disabled, Right from 0 skips both and lands on 3.
  p->TabButton(1)->SetVisible(false);
  p->TabButton(2)->SetEnabled(false);
  ReleaseKey(p, 39);  // Right
  EXPECT_EQ(p->ActivePageIndex(), 3);
  ReleaseKey(p, 40);  // Down wraps
  EXPECT_EQ(p->ActivePageIndex(), 0);
  ReleaseKey(p, 37);  // Left wraps backwards
  EXPECT_EQ(p->ActivePageIndex(), 3);
  ReleaseKey(p, 36);  // Home
  EXPECT_EQ(p->ActivePageIndex(), 0);
  ReleaseKey(p, 35);  // End: the last slot, whatever its tab
  EXPECT_EQ(p->ActivePageIndex(), 3);
  // No other tab usable: the active page stays.
  p->TabButton(0)->SetVisible(false);
  // With tab 0 hidden as well, only the active tab is usable, so Right does not move.
  ReleaseKey(p, 39);
  EXPECT_EQ(p->ActivePageIndex(), 3);
  // Not even the active tab usable: the page still stays.
  p->TabButton(3)->SetEnabled(false);
  ReleaseKey(p, 37);
  EXPECT_EQ(p->ActivePageIndex(), 3);
  p->TabButton(3)->SetEnabled(true);
  // A key press, not a release, does nothing.
  f.EditInput().phase = FormInput::Press;
  f.EditInput().buttonOrKey = 36;
  p->TabButton(3)->Events().OnInput(p->TabButton(3));
  EXPECT_EQ(p->ActivePageIndex(), 3);
}

TEST_F(Pages, AltLetterShortcutClicksTheTab) {
  tvirtualpages* p = Make(1);
  int32_t index = -1;
  // After Make(1), the new page takes slot 1 and its index is written back.
  p->AddPage("&Options", "", index, 0, "");
  tvirtualcontrol* tab = p->TabButton(index);
  EXPECT_EQ(tab->Behaviour().shortcutText, "ALT+O");
  // What the form's shortcut dispatch does with Alt+O.
  tab->Click();
  EXPECT_EQ(p->ActivePageIndex(), index);
  p->AddPage("No letter", "", index, 0, "");
  // A caption without "&" gives an empty shortcut text.
  EXPECT_EQ(p->TabButton(index)->Behaviour().shortcutText, "");
}

TEST_F(Pages, GroupFollowsAndFullControlAddsNothing) {
  tvirtualpages* a = Make(4);
  tvirtualpages* b = Make(4);
  // Two controls with the same groupNumber follow each other's selection in both directions.
  a->Behaviour().groupNumber = 7;
  b->Behaviour().groupNumber = 7;
  a->SetActivePage(3);
  EXPECT_EQ(b->ActivePageIndex(), 3);
  b->SetActivePage(1);
  EXPECT_EQ(a->ActivePageIndex(), 1);

  // Counted while a holds 4 pages. Filling slots 4 to kSlots-1 adds 96 tab buttons, which with the
  // 100 pages checked below makes kSlots 100.
  const int buttonsBefore = a->TabStrip()->Children().Count();
  for (int i = 4; i < tvirtualpages::kSlots; ++i) {
    int32_t index = -1;
    a->AddPage("p", "", index, 0, "");
  }
  EXPECT_EQ(a->PageCount(), 100);
  EXPECT_EQ(a->FirstFreeSlot(), -1);
  // Starting from 5 shows that a failed AddPage writes -1 back, returns null and adds no tab
  // button.
  int32_t index = 5;
  EXPECT_EQ(a->AddPage("one too many", "", index, 0, ""), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(a->TabStrip()->Children().Count(), buttonsBefore + 96);
  // Out of range on the full control: clamped to its last slot. (Still grouped, b would
  // clamp 99 to no page and take a along.)
  a->Behaviour().groupNumber = 0;
  a->SetActivePage(150);
  // On a full control, slot 99 holds a page, so the clamped index selects it.
  EXPECT_EQ(a->ActivePageIndex(), 99);
}

TEST_F(Pages, SplitPageWithItsTitleInTheFirstPane) {
  tvirtualpages* p = Make(0);
  // true, 30 and true give a side-by-side split at 30 percent, as checked below; the caption
  // becomes a title row in the first pane.
  auto* split = dynamic_cast<tvirtualpagevsplit*>(p->AddSplitPage("&Info", "", true, 30, true, ""));
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(p->PageAt(0), split);
  EXPECT_TRUE(split->SideBySide());
  EXPECT_EQ(split->SplitPercent(), 30);
  ASSERT_NE(split->Pane(0), nullptr);
  ASSERT_EQ(split->Pane(0)->Children().Count(), 1);
  EXPECT_EQ(split->Pane(0)->Children().Item(0)->GetCaption(), "&Info");
  // The last kind the form's factory was asked for is the small title that holds the caption.
  EXPECT_EQ(f.made.back(), "titlesmall");
}

// The test clock's starting time; RunTo counts milliseconds from it.
constexpr uint64_t T0 = 1000;

class PagesCycling : public Pages {
 protected:
  // Declared before driver, so the loop and clock outlive it, since members are destroyed in
  // reverse order.
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  platform::TestClock clock{T0};
  platform::ScopedClock useClock{clock};
  std::unique_ptr<ClockDriver> driver;

  void SetUp() override {
    // Tick time and scheduler state are reset before and after each test, so no scheduled work
    // carries over between tests.
    ResetTickTime();
    ResetSchedulerState();
    Pages::SetUp();
    driver = std::make_unique<ClockDriver>(clock, loop);
  }
  void TearDown() override {
    while (f.RootPage()->Children().Count() > 0) delete f.RootPage()->Children().Item(0);
    FreeRegisteredServices();
    // Fails if any scheduled task is still running after the pages and services are gone.
    EXPECT_TRUE(driver->AwaitTasksEnded());
    Pages::TearDown();
    ResetSchedulerState();
    ResetTickTime();
  }
  void RunTo(uint64_t t) { driver->AdvanceTo(T0 + t); }
  void StartScheduler() {
    // The scheduler object must exist before Settle lets it start.
    ASSERT_NE(GetMt(), nullptr);
    driver->Settle();
  }
};

TEST_F(PagesCycling, CyclesOnTheClockSkippingRefusedPagesAndStopsOnOutsideSwitch) {
  StartScheduler();
  tvirtualpages* p = Make(4);
  p->TabButton(2)->SetVisible(false);
  std::vector<int32_t> asked;
  // Only slot 3 is refused; asked records every slot the control asks about.
  p->OnCanCycleTo = [&](tvirtualpages*, int32_t i) { asked.push_back(i); return i != 3; };
  int cycleChanges = 0;
  p->OnCycleChange = [&](tvirtualcontrol*) { ++cycleChanges; };
  // Setting the interval fires OnCycleChange once at once. At 1100 ms one step has run, 0 to 1; at
  // 2100 ms the next step skips slots 2 and 3 and wraps to 0.
  p->SetCycleInterval(1000);
  EXPECT_EQ(cycleChanges, 1);
  RunTo(1100);
  EXPECT_EQ(p->ActivePageIndex(), 1);
  RunTo(2100);
  // 2 has a hidden tab, 3 is refused, so the cycle wraps to 0.
  EXPECT_EQ(p->ActivePageIndex(), 0);
  EXPECT_EQ(p->CycleInterval(), 1000);
  // An outside switch stops the cycling.
  p->SetActivePage(3);
  // A selection made from outside sets the interval to 0 and fires the second cycle event; after
  // that, the clock moving on changes nothing.
  EXPECT_EQ(p->CycleInterval(), 0);
  EXPECT_EQ(cycleChanges, 2);
  RunTo(5100);
  EXPECT_EQ(p->ActivePageIndex(), 3);
}

TEST_F(PagesCycling, FocusLeavingTheTabsStopsTheCycle) {
  StartScheduler();
  tvirtualpages* p = Make(3);
  // A negative interval cycles backwards: from 0, the nearest filled slot below, after wrapping,
  // is 2, reached by 600 ms.
  p->SetCycleInterval(-500);
  RunTo(600);
  EXPECT_EQ(p->ActivePageIndex(), 2);  // backwards from 0 wraps past the empty slots
  // With no control focused, the next cycle step stops the cycling and leaves page 2 selected.
  f.SetFocusControl(nullptr);
  RunTo(1100);
  EXPECT_EQ(p->CycleInterval(), 0);
  EXPECT_EQ(p->ActivePageIndex(), 2);
}


TEST_F(Pages, FactoryKindsAndTheSettingsTabs) {
  ControlRequest r;
  // "pages_" builds a plain pages control that does not become the settings tabs.
  r.kind = "pages_";
  r.caption = "Inner";
  auto* inner = dynamic_cast<tvirtualpages*>(CreateControl(&f, r));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(f.SettingsTabs(), nullptr);
  EXPECT_EQ(inner->GetCaption(), "") << "the caption goes to the header";
  // "PAGES" builds a control that the form also takes as its settings tabs, while its main tabs
  // stay the first pages control built.
  r.kind = "PAGES";
  auto* tabs = dynamic_cast<tvirtualpages*>(CreateControl(&f, r));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(f.SettingsTabs(), tabs);
  EXPECT_EQ(f.MainTabs(), inner) << "the first pages control of a form stays its main one";
}

class PagesOnAWindow : public PopupTest {};

TEST_F(PagesOnAWindow, AltLetterAndArrowKeysReachTheTabsThroughTheWindow) {
  auto form = MakeForm(50, 50, 400, 300);
  ControlRequest r;
  r.kind = "PAGES_";
  r.alignment = ControlAlignment::Row;
  auto* pages = dynamic_cast<tvirtualpages*>(form->AddControl(r));
  ASSERT_NE(pages, nullptr);
  int32_t index = -1;
  for (const char* caption : {"&One", "&Two", "Th&ree"}) pages->AddPage(caption, "", index, 0, "");
  form->RefreshAll();
  // Alt is held down around the T stroke, which is how the window delivers the Alt+T shortcut.
  platform::KeyStroke alt{18, ""};
  alt.alt = true;
  platform::KeyStroke altT{'T', ""};
  altT.alt = true;
  display.KeyDown(alt);
  display.Key(altT);
  display.KeyUp(alt);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_EQ(form->FocusControl(), pages->TabButton(1));
  // The same key codes as in ReleaseKey's tests, this time typed through the window to the focused
  // tab.
  display.Key({39, ""});
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  display.Key({39, ""});
  EXPECT_EQ(pages->ActivePageIndex(), 0) << "Right wraps to the first tab";
  display.Key({35, ""});
  EXPECT_EQ(pages->ActivePageIndex(), 2);
}

TEST_F(PagesOnAWindow, TabsAreButtonsThatShowTheirPageDown) {
  auto form = MakeForm(50, 50, 400, 300);
  ControlRequest r;
  r.kind = "PAGES_";
  r.alignment = ControlAlignment::Row;
  auto* pages = dynamic_cast<tvirtualpages*>(form->AddControl(r));
  ASSERT_NE(pages, nullptr);
  int32_t index = -1;
  pages->AddPage("&One", "", index, 0, "");
  // A tab with a head picture lays the picture out above its caption, with a gap of 6.
  pages->AddPage("&Two", HeadPictureText(HeadPicture::Close), index, 0, "");
  form->RefreshAll();
  auto* one = dynamic_cast<tvirtualbutton*>(pages->TabButton(0));
  auto* two = dynamic_cast<tvirtualbutton*>(pages->TabButton(1));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(one->Down());
  EXPECT_FALSE(two->Down());
  EXPECT_EQ(two->glyphLayout, tvirtualbutton::Above) << "a picture tab shows its picture above the caption";
  EXPECT_EQ(two->glyphGap, 6);

  // A click on the second tab through the window selects its page and presses only that tab.
  const platform::Point at = two->ScreenPosition();
  // Clicks the centre of the second tab in screen coordinates.
  display.Click({at.x + two->Width() / 2, at.y + two->Height() / 2});
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_FALSE(one->Down());
  EXPECT_TRUE(two->Down());
  EXPECT_TRUE(pages->PageAt(1)->Visible());
  EXPECT_FALSE(pages->PageAt(0)->Visible());

  // Tabs added in tab style take the title colours and no picture gap.
  auto* styled = dynamic_cast<tvirtualpages*>(form->AddControl(r));
  ASSERT_NE(styled, nullptr);
  styled->EnableTabStrip();
  styled->AddPage("&Three", HeadPictureText(HeadPicture::Close), index, 0, "");
  auto* three = dynamic_cast<tvirtualbutton*>(styled->TabButton(0));
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->glyphGap, 0);
  EXPECT_EQ(three->glyphLayout, tvirtualbutton::Left);
  EXPECT_FALSE(three->UsesStandardColors());
  EXPECT_TRUE(three->Look().pressOffset);
  EXPECT_TRUE(three->Down());
}

}  // namespace
