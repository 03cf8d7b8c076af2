// The settings page: its three tabs, every tick, caption, help text and index, the font and
// scroll bar rows, one placement run for the whole page, the error without settings tabs,
// and the page's picture on the headless display.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "appearance_keeper.h"
#include "factory_fixture.h"
#include "foundation/encoders.h"
#include "foundation/hooks.h"
#include "form_fixture.h"
#include "platform/keys.h"
#include "toolkit/droplist.h"
#include "toolkit/hooks.h"
#include "toolkit/pages.h"
#include "toolkit/pagescroll.h"
#include "toolkit/widgets.h"
#include "toolkit_fixture.h"

namespace {

// Replaces every "page" the factory is asked for with a CountingPage, whose runs field counts its
// placement runs. All other kinds go through CreateControl unchanged, so the optarium's ticks and
// drop lists are the real ones.
class CountingForm : public TestForm {
 public:
  tvirtualcontrol* AddControl(const ControlRequest& r) override {
    if (r.kind != "page") return CreateControl(this, r);
    auto* c = NewControl<CountingPage>(this);
    // A request without a parent hangs its page on the form's root page.
    c->Attach(r.parent ? r.parent : RootPage(), r.alignment);
    return c;
  }
};

// The kinds that other parts of the toolkit serve, as plain stand-ins.
struct StandIns {
  // Each ScopedControlKind registers its kind for as long as the StandIns object lives. The
  // fixtures below hold one as a member, so these kinds exist for exactly one test.
  ScopedControlKind colour{"COLOR", StandInKind<tvirtualbutton>()};
  ScopedControlKind droplist{"DROPLIST", {[](FactoryCall& call) -> tvirtualcontrol* {
                                            auto* list = NewControl<tvirtualdroplist>(call.form);
                                            if (list) list->SetItemsText(UnpackLineBreaks(call.request.extra));
                                            return list;
                                          },
                                          true, false}};
  // The schemes and information kinds are built as plain pages; the first test relies on the
  // schemes page itself becoming the tab's page.
  ScopedControlKind schemes{"SCHEMES", StandInKind<tvirtualpage>(true)};
  ScopedControlKind sysinfo{"SYSINFO", StandInKind<tvirtualpage>(true)};
};

class Optarium : public ToolkitTest {
 protected:
  StandIns standIns;
  tvirtualpages* tabs = nullptr;

  void SetUp() override {
    ToolkitTest::SetUp();
    // The form has to be a CountingForm before the tabs are made, because the pages Build asks for
    // are created through its AddControl.
    form = std::make_unique<CountingForm>();
    tabs = NewControl<tvirtualpages>(form.get());
    tabs->Attach(Root(), ControlAlignment::Row);
    tabs->SetBoundsNoRepaint(0, 0, 400, 300);
    // Build needs settings tabs on the form; the error test clears them to reach the failure path.
    form->SetSettingsTabs(tabs);
  }
  void TearDown() override {
    // ShowError is set by hand in the error test rather than through a ScopedHook, so it is
    // cleared here; otherwise a lambda holding a dead local would stay installed.
    ToolkitHooksSlots().ShowError.Set(nullptr);
    ToolkitTest::TearDown();
  }
  // Returns what the "optarium" request yields, which the first test shows is the third tab's
  // page.
  tvirtualcontrol* Build() { return AddControl(form.get(), "optarium", "", "", "", ControlAlignment::Row); }
};

TEST_F(Optarium, BuildsThreeTabsWithEveryOption) {
  // With RunsUnderCloneName answering true, the "Display Clone Name" tick (index 112) is expected
  // among the rows.
  platform::ScopedHook clone(ToolkitHooksSlots().RunsUnderCloneName, [] { return true; });
  tvirtualcontrol* last = Build();
  ASSERT_EQ(tabs->PageCount(), 3);
  EXPECT_EQ(last, tabs->PageAt(2));
  EXPECT_EQ(tabs->TabButton(0)->GetCaption(), "&Optarium");
  EXPECT_EQ(tabs->TabButton(1)->GetCaption(), "Sche&mes");
  EXPECT_EQ(tabs->TabButton(2)->GetCaption(), "&Help / Information");
  EXPECT_EQ(tabs->TabButton(2)->Behaviour().helpLine2, "Program specific information/statistic panels");
  EXPECT_EQ(tabs->PageAt(1)->ClassName(), "tvirtualpage") << "the schemes page itself is the tab";
  ASSERT_EQ(tabs->PageAt(2)->Children().Count(), 1) << "the information page";

  // The first tab is a scrolling page: its rows are children of ContentPage(), not of the scroll
  // control.
  auto* scroll = dynamic_cast<tvirtualpagescroll*>(tabs->PageAt(0));
  ASSERT_NE(scroll, nullptr);
  const tvirtualcontrollist& rows = scroll->ContentPage()->Children();
  ASSERT_GT(rows.Count(), 2);
  EXPECT_EQ(rows.Item(0)->GetCaption(), "Optarium");
  EXPECT_EQ(rows.Item(0)->Behaviour().helpLine2,
            "Customise cursors, scrollbars, font, foreground/background colors and behaviour. Click \"Apply\" "
            "button for changes to take effect");
  EXPECT_EQ(rows.Item(1)->GetCaption(), "Options");

  // The rows that carry a settings index, in page order. A tick carries its own caption; a drop
  // list is checked against the caption of the row just before it, its header.
  struct Option {
    const char* className;
    const char* caption;  // the control's own, or its header's
    int32_t index;
    const char* helpStart;
  } want[] = {
      {"tvirtualtick", "Realtime Help", 120, "Bullet: Display Realtime Help bar"},
      {"tvirtualtick", "Automatic Startup", 95, "Bullet: Automatic program run"},
      {"tvirtualtick", "Start Minimised", 98, "Bullet: Run program hidden"},
      {"tvirtualtick", "Display Splash Screen", 99, "Bullet: Display splash screen"},
      {"tvirtualtick", "Display Clone Name", 112, "Bulleted: Display name of cloned program"},
      {"tvirtualtick", "System Tray", 96, "Bullet: Display program icon in system tray"},
      {"tvirtualtick", "On Top", 97, "Bullet: Program on top"},
      {"tvirtualtick", "Rounded", 90, "Bullet: Rounded corners"},
      {"tvirtualtick", "Borders", 7, "Bullet: Border on Controls"},
      {"tvirtualtick", "Soft Close Dialog Windows", 113, "Bullet: Native dialog Windows"},
      {"tvirtualtick", "Enhanced", 109, "Bullet: Shaded title display"},
      {"tvirtualtick", "Safe Area", 117, "Bullet: Always on screen"},
      {"tvirtualtick", "Fast Resize/Move", 118, "Bullet: Efficient, clean, fast display"},
      {"tvirtualtick", "Balanced Resize", 119, "Bullet: Equal vertical/horizontal adjustment"},
      {"tvirtualtick", "Compact", 114, "Bullet: Shrink main tabs height"},
      {"tvirtualtick", "Flicker Free Painting", 115, "Bullet: Flicker free, smooth painting via internal buffers "},
      {"tvirtualtick", "Animate Icon", 116, "Bullet: Display icon animation"},
      {"tvirtualdroplist", "Font Name", 130, "Standard font for entire program. To restore default"},
      {"tvirtualdroplist", "Font Name Title", 330, "Title text font. To restore default"},
      {"tvirtualdroplist", "Font Size", 16, "Font size of standard and title for entire program. To restore"},
      {"tvirtualdroplist", "Main Scrollbar Size", 6, "Size of page scrollbars. Type size"},
      {"tvirtualdroplist", "Scrollbar Size", 15, "Size of control scrollbars (list/dropdown list/text box"},
  };
  size_t n = 0;
  // Rows without a settings index, such as headings and labels, are skipped, and so are rows not
  // placed directly on the content page. Each matching row is compared with the next table entry,
  // and the loop stops once every entry has been matched.
  for (int i = 0; i < rows.Count() && n < std::size(want); ++i) {
    tvirtualcontrol* c = rows.Item(i);
    if (c->SettingsIndex() < 0 || c->Parent() != scroll->ContentPage()) continue;
    SCOPED_TRACE(want[n].caption);
    EXPECT_EQ(c->ClassName(), want[n].className);
    // For a drop list, rows.Item(i - 1) is read, so a drop list must never be row 0. Rows 0 and 1
    // are the title and the "Options" label, neither of which has an index.
    const bool headed = want[n].className != std::string("tvirtualtick");
    EXPECT_EQ(headed ? rows.Item(i - 1)->GetCaption() : c->GetCaption(), want[n].caption);
    EXPECT_EQ(c->SettingsIndex(), want[n].index);
    // rfind(prefix, 0) == 0 is a starts-with test: only the beginning of the help text is pinned,
    // so the rest of the sentence may change.
    EXPECT_EQ(c->Behaviour().helpLine2.rfind(want[n].helpStart, 0), 0u) << c->Behaviour().helpLine2;
    EXPECT_EQ(c->Placement().alignment, ControlAlignment::Row);
    // Every listed row is visible except the Animate Icon tick (index 116).
    EXPECT_EQ(c->Visible(), want[n].index != 116) << "no icon animation: its tick is hidden";
    ++n;
  }
  // n reaches the table size only if every entry was found in order; a missing row leaves it
  // short.
  EXPECT_EQ(n, std::size(want));
  // The scroll bar sizes in their drop lists, the default marked.
  for (int i = 0; i < rows.Count(); ++i) {
    auto* list = dynamic_cast<tvirtualdroplist*>(rows.Item(i));
    // The main scrollbar size list (index 6) has 11 items; the control scrollbar list (index 15)
    // marks its third item as the default.
    if (list && list->SettingsIndex() == 6) {
      EXPECT_EQ(list->Items().Count(), 11);
    }
    if (list && list->SettingsIndex() == 15) {
      EXPECT_EQ(list->Items()[2], "16 - Default");
    }
  }
}

TEST_F(Optarium, PlacesTheWholePageOnce) {
  Build();
  auto* scroll = dynamic_cast<tvirtualpagescroll*>(tabs->PageAt(0));
  ASSERT_NE(scroll, nullptr);
  // This cast succeeds because CountingForm built the content page.
  auto* content = dynamic_cast<CountingPage*>(scroll->ContentPage());
  ASSERT_NE(content, nullptr);
  EXPECT_GT(content->Children().Count(), 25);
  // With more than 25 children on the page, fewer than 8 runs shows that placement was not
  // repeated for each added control. The form's layout must also not be left suspended afterwards.
  EXPECT_LT(content->runs, 8) << "placed when the page stands, not once per control";
  EXPECT_FALSE(form->LayoutSuspended());
}

TEST_F(Optarium, WithoutSettingsTabsItIsAnErrorAndTheProgramCloses) {
  // Without settings tabs, Build must return null, show the "No control" error and ask the program
  // to close exactly once.
  form->SetSettingsTabs(nullptr);
  std::string error;
  int closes = 0;
  platform::ScopedHook close(FoundationHooksSlots().RequestClose, [&] { ++closes; });
  ToolkitHooksSlots().ShowError.Set([&](const std::string& text) { error = text; });
  EXPECT_EQ(Build(), nullptr);
  EXPECT_EQ(error, "No control");
  EXPECT_EQ(closes, 1);
}

class OptariumPicture : public KeepAppearance, public FormTest {
 protected:
  StandIns standIns;
  // Held in an optional so that ShowPage can install the hook when it runs; the hook then stays in
  // place until the fixture is destroyed.
  std::optional<platform::ScopedHook<decltype(ToolkitHooks::CreateControl)>> create;

  // The settings page in a window of its own, as the main window's settings tab holds it.
  std::unique_ptr<tvirtualform> ShowPage(tvirtualpages*& tabs) {
    // Sends every creation straight to the library's CreateControl, so all kinds are built for
    // real, with the StandIns kinds registered above.
    create.emplace(ToolkitHooksSlots().CreateControl,
                   [](tformlink* f, const ControlRequest& r) { return CreateControl(f, r); });
    auto form = MakeForm(10, 10, 580, 450);
    // Layout is suspended while the page is built, then resumed and refreshed, so the picture
    // shows the finished page placed in one pass.
    form->SuspendLayout(true);
    tabs = NewControl<tvirtualpages>(form.get());
    tabs->Attach(form->RootPage(), ControlAlignment::Row);
    tabs->Placement().fill = 1;
    form->SetSettingsTabs(tabs);
    // A failure here is only recorded; each caller checks HasFailure before going on.
    EXPECT_NE(AddControl(form.get(), "optarium", "", "", "", ControlAlignment::Row), nullptr);
    form->SuspendLayout(false);
    form->RefreshAll();
    return form;
  }
};

TEST_F(OptariumPicture, SettingsPageSnapshot) {
  // Link rows are built as plain tvirtuallink controls for this picture.
  platform::ScopedHook link(ToolkitHooksSlots().MakeLink, [](tformlink* f, const std::string&) -> tvirtualcontrol* {
    return NewControl<tvirtuallink>(f);
  });
  tvirtualpages* tabs = nullptr;
  auto form = ShowPage(tabs);
  // If building the page failed, the snapshot comparison is not attempted.
  ASSERT_FALSE(HasFailure());
  ExpectSnapshot(Shown(*form), "optarium");
}

// Tab and Shift+Tab through the whole page: every control that takes the focus inside the
// scrolling content stands wholly in view, the far ones by a scroll of the page; coming back
// up to the first stop shows the page's top with it, the heading and group label above it.
TEST_F(OptariumPicture, TabBringsEveryStopOfThePageIntoView) {
  tvirtualpages* tabs = nullptr;
  auto form = ShowPage(tabs);
  ASSERT_FALSE(HasFailure());
  auto* scroll = dynamic_cast<tvirtualpagescroll*>(tabs->PageAt(0));
  ASSERT_NE(scroll, nullptr);
  // Climbs the parent chain up to the inner page; tab buttons and other stops outside the
  // scrolling content are skipped by the loop.
  const auto inContent = [&](const tvirtualcontrol* c) {
    for (; c; c = c->Parent())
      if (c == scroll->InnerPage()) return true;
    return false;
  };
  const tvirtualcontrol* firstStop = nullptr;
  // The forward pass records firstStop, its first focus inside the content. The Shift+Tab pass
  // then requires the page to be scrolled back to the top whenever focus lands on that stop.
  for (const bool forward : {true, false}) {
    platform::KeyStroke tab;
    tab.key = platform::CodeOf(platform::Key::Tab);
    tab.text = "\t";
    tab.shift = !forward;
    int inside = 0, scrolled = 0;
    // A fixed 80 strokes per direction. inside counts the stops that fall in the content and must
    // exceed 25; scrolled counts the stops seen while the page is scrolled away from its top.
    for (int i = 0; i < 80; ++i) {
      display.Key(tab);
      tvirtualcontrol* focus = form->FocusControl();
      ASSERT_NE(focus, nullptr);
      if (!inContent(focus)) continue;
      ++inside;
      if (!firstStop) firstStop = focus;
      if (!forward && focus == firstStop) {
        EXPECT_EQ(scroll->InnerPage()->OriginY(), 0) << "Shift+Tab " << i + 1;
      }
      if (scroll->InnerPage()->OriginY() != 0) ++scrolled;
      // The visible rect equals the form rect only when no part of the focused control is clipped
      // by the scroll view.
      EXPECT_EQ(focus->VisibleRect(), focus->FormRect())
          << (forward ? "Tab " : "Shift+Tab ") << i + 1 << ": " << focus->ClassName() << " " << focus->GetCaption();
    }
    EXPECT_GT(inside, 25);
    EXPECT_GT(scrolled, 0) << "the far stops lie below the first view";
  }
}

}  // namespace
