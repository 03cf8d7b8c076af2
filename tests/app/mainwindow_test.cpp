// The main window on the headless display: its build order and size, the language page's
// controls, a highlight installed by the page timer, the close through the window, and the
// catalogue's coverage of every text the window records while it is built.
#include "app/mainwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/hooks.h"
#include "app/sysinfo.h"
#include "app/vorpage.h"
#include "foundation/hooks.h"
#include "foundation/mt.h"
#include "foundation/programstate.h"
#include "platform/files.h"
#include "platform/keys.h"
#include <typeinfo>
#include "toolkit/baselist.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/form_fixture.h"
#include "toolkit/hooks.h"
#include "toolkit/pages.h"
#include "toolkit/wraptext.h"
#include "translation/multilingual.h"

namespace {

class MainWindowTest : public FormTest {
 protected:
  std::vector<std::string> errors;

  void SetUp() override {
    FormTest::SetUp();
    InstallMainWindowHooks();
    AddSysInfoKinds();
    FoundationHooksSlots().ShowError.Set([this](const std::string& text) { errors.push_back(text); });
  }
  void TearDown() override {
    FreeMainWindow();
    ToolkitHooksSlots().CreateControl.Clear();
    FormTest::TearDown();
  }
  tvirtualpages* Pages() { return dynamic_cast<tvirtualpages*>(MainWindow()->MainTabs()); }
  tvor* LanguagePage() { return dynamic_cast<tvor*>(Pages()->PageAt(0)); }
  std::string Llf(int folder) {
    return LanguagePage()->Languages().LlfTargets()[static_cast<size_t>(folder)];
  }
};

// Shrunk by the window's own button, by a resize or by the window manager's drag, the window
// keeps the size at which every page still shows its controls (the layout audit checks them
// there).
TEST_F(MainWindowTest, TheWindowNeverShrinksBelowItsUsableMinimum) {
  CreateMainWindow();
  tvirtualform* form = MainWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->MinimumWidth(), kMainWindowMinimumWidth);
  EXPECT_EQ(form->MinimumHeight(), kMainWindowMinimumHeight);
  for (int i = 0; i < 10; ++i) form->GrowBy(-50, -50);
  EXPECT_EQ(form->Bounds().Width(), kMainWindowMinimumWidth);
  EXPECT_EQ(form->Bounds().Height(), kMainWindowMinimumHeight);
  form->SetBounds(0, 0, 300, 200);
  EXPECT_EQ(form->Bounds().Width(), kMainWindowMinimumWidth);
  EXPECT_EQ(form->Bounds().Height(), kMainWindowMinimumHeight);
  platform::Rect dragged{100, 100, 300, 250};
  EXPECT_TRUE(form->EnforceMinimumSize(8, dragged));
  EXPECT_EQ(dragged, (platform::Rect{100, 100, 100 + kMainWindowMinimumWidth, 100 + kMainWindowMinimumHeight}));
}

TEST_F(MainWindowTest, TheWindowHoldsTheLanguagePageThenTheSettingsAt580By450Centred) {
  CreateMainWindow();
  tvirtualform* form = MainWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->LayoutSuspended());
  EXPECT_EQ(form->Caption(), "Vorantis");
  const platform::Rect b = form->Bounds();
  EXPECT_EQ(b.Width(), 580);
  EXPECT_EQ(b.Height(), 450);
  const platform::Rect area = display.WorkArea();
  EXPECT_EQ(b.left, area.left + (area.Width() - 580) / 2);
  EXPECT_EQ(b.top, area.top + (area.Height() - 450) / 2);

  ASSERT_NE(Pages(), nullptr);
  // The settings page follows with its tab (or tabs).
  ASSERT_GE(Pages()->PageCount(), 2);
  EXPECT_EQ(Pages()->ActivePageIndex(), 0);
  EXPECT_EQ(Pages()->TabButton(0)->GetCaption(), "&Languages");
  tvor* page = LanguagePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(LanguagePageSlot(), &page->Languages());
  EXPECT_TRUE(page->IsShowing());

  tvirtualbaselist* list = page->List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ItemCount(), 9);
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(list->RowHeight(), 19);
  EXPECT_TRUE(list->Look().numbered);
  std::string row;
  list->GetItemText(3, row);
  EXPECT_EQ(row, "Espa\xf1ol");
  // The notes sit in a 92 pixel pane under the list.
  ASSERT_NE(page->Notes(), nullptr);
  EXPECT_TRUE(page->Notes()->ReadOnly);
  EXPECT_EQ(page->Pane(1)->Height(), 92);
  EXPECT_GT(page->Pane(0)->Height(), page->Pane(1)->Height());
  EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, AHighlightIsInstalledWithinTheTickAndEnglishRemovesIt) {
  CreateMainWindow();
  tvor* page = LanguagePage();
  ASSERT_NE(page, nullptr);
  driver->Advance(600);  // the first tick applies the current language, English: nothing there
  EXPECT_FALSE(platform::FileExists(Llf(0)));

  page->List()->SetItemIndex(2);
  driver->Advance(500);
  EXPECT_EQ(page->Notes()->GetText(), page->Languages().Item(2).Notes + "\r\n");
  for (int folder = 0; folder < tvorlanguages::kTargetCount; ++folder) {
    std::string llf, ll2;
    ASSERT_EQ(platform::ReadWholeFile(Llf(folder), llf), platform::FileStatus::Ok) << Llf(folder);
    EXPECT_EQ(llf, page->Languages().Item(2).Llf);
    ASSERT_EQ(platform::ReadWholeFile(page->Languages().Ll2Targets()[folder], ll2), platform::FileStatus::Ok);
    EXPECT_EQ(ll2, page->Languages().Item(2).Ll2);
  }
  // Hidden behind the settings page, the page installs nothing.
  Pages()->SetActivePage(1);
  page->List()->SetItemIndex(0);
  driver->Advance(1000);
  EXPECT_TRUE(platform::FileExists(Llf(0)));
  Pages()->SetActivePage(0);
  driver->Advance(500);
  for (int folder = 0; folder < tvorlanguages::kTargetCount; ++folder) EXPECT_FALSE(platform::FileExists(Llf(folder)));
  EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, ClosingTheWindowShutsTheProgramDownAndFreesIt) {
  int terminated = 0;
  FoundationHooksSlots().TerminateApplication.Set([&] { ++terminated; });
  InstallSchedulerHooks();
  CreateMainWindow();
  ASSERT_EQ(FoundationHooksSlots().MainWindowKindOf(), MainWindowKind::HostWindow);
  MainWindow()->OnCloseRequest();
  EXPECT_EQ(AppState, AppCloseRequested);
  driver->Advance(300);
  EXPECT_EQ(AppState, AppShutDown);
  EXPECT_EQ(MainWindow(), nullptr);
  EXPECT_EQ(LanguagePageSlot(), nullptr);
  EXPECT_EQ(terminated, 1);
}

TEST_F(MainWindowTest, AFailureWhileBuildingIsOutOfMemoryAndAFatalStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FoundationHooksSlots().ShowError.Set([](const std::string& text) { std::fprintf(stderr, "[%s]\n", text.c_str()); });
  AppHooksSlots().StartProgramObject.Set([] { throw std::bad_alloc(); });
  EXPECT_EXIT(CreateMainWindow(), ::testing::ExitedWithCode(0), "\\[Out of memory\\]");
  AppHooksSlots().StartProgramObject.Clear();
}

// Every text the window records while it is built has a translation in every carried
// language: a page or a message added later without its translations fails here.
TEST_F(MainWindowTest, EveryCarriedLanguageTranslatesEveryTextTheWindowShows) {
  CreateMainWindow();
  tmultilingual* shared = GetMultilingual();
  ASSERT_NE(shared, nullptr);
  ASSERT_GT(shared->Count(), 5);
  tvorlanguages& languages = LanguagePage()->Languages();
  for (int i = 1; i < languages.Count(); ++i) {
    auto table = CreatePlain<tmultilingual>();
    std::string error;
    ASSERT_TRUE(table->LoadFromText(languages.Item(i).Ll2, error)) << error;
    for (int k = 0; k < shared->Count(); ++k) {
      int index = -1;
      EXPECT_TRUE(table->Lookup(shared->Original(k), index))
          << languages.ItemCaption(i) << " lacks \"" << shared->Original(k) << "\"";
    }
  }
}

}  // namespace

// Tab walks the language page's controls, the title bar and its tools, and from the last one
// comes round to the first tab again; each control Tab reaches shows that it has the focus,
// the list and the title bar's parts (which show it no other way) by a ring of their own.
TEST_F(MainWindowTest, TabComesRoundAndEveryStopShowsTheFocus) {
  CreateMainWindow();
  tvirtualform* form = MainWindow();
  ASSERT_NE(form, nullptr);
  const platform::Bitmap24& shown = form->Window()->BackBuffer();
  // What the control shows of itself.
  const auto ring = [&](tvirtualcontrol* c) {
    const platform::Rect f = c->VisibleRect();
    std::vector<platform::Colour> pixels;
    for (int y = f.top; y < f.bottom; ++y)
      for (int x = f.left; x < f.right; ++x) pixels.push_back(shown.Pixel(x, y));
    return pixels;
  };
  platform::KeyStroke tab;
  tab.key = platform::CodeOf(platform::Key::Tab);
  tab.text = "\t";
  std::vector<tvirtualcontrol*> stops;
  tvirtualcontrol* first = nullptr;
  for (int i = 0; i < 40; ++i) {
    display.Key(tab);
    tvirtualcontrol* now = form->FocusControl();
    ASSERT_NE(now, nullptr) << "Tab " << i + 1 << " left nothing with the focus";
    if (now == first) break;
    if (!first) first = now;
    stops.push_back(now);
  }
  ASSERT_EQ(form->FocusControl(), first) << "Tab never came round to the first stop";
  ASSERT_GE(stops.size(), 8u);
  tvirtualcontrol* list = LanguagePage()->List();
  tvirtualcontrol* title = nullptr;
  for (tvirtualcontrol* c : stops)
    if (c->GetCaption() == "Vorantis") title = c;
  ASSERT_NE(title, nullptr) << "the title bar is a stop";
  for (tvirtualcontrol* c : stops) {
    form->SetFocusControl(first == c ? stops.back() : first);
    const std::vector<platform::Colour> without = ring(c);
    form->SetFocusControl(c);
    EXPECT_NE(ring(c), without) << "no mark on the focused " << typeid(*c).name() << " at " << c->FormRect().left
                                << ", " << c->FormRect().top;
  }
  EXPECT_TRUE(std::find(stops.begin(), stops.end(), list) != stops.end()) << "the list is a stop";
}
