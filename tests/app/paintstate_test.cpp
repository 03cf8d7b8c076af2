// What the main window shows does not depend on what it showed before: a page shown again
// after the others looks as it does in a window that showed only that page, and after a
// change of the font, its size or the colours, the very next picture of the window (with no
// input) is the picture of a window built with those settings. A mismatch leaves both
// pictures in the working folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/storage.h"
#include "layout_audit.h"
#include "platform/bitmap24.h"
#include "platform/headless.h"
#include "toolkit/basetext.h"
#include "toolkit/baselist.h"
#include "toolkit/scheme.h"
#include "whole_program_fixture.h"

namespace {

// One tab of the main window: the main tab, and the tab of the page inside it (-1 for none).
struct Tab {
  int32_t main;
  int32_t inner;
};

// What a window shows: its picture, and the texts and captions it shows them from. Figures
// that count the process's own work (controls made so far) differ between two windows; their
// pictures are compared only when what they show is the same.
struct Snapshot {
  platform::Bitmap24 picture;
  std::string shown;
};

class PaintState : public WholeProgramTest {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    InstallSchemeHooks();
  }
  tvirtualpages* MainTabs() { return dynamic_cast<tvirtualpages*>(MainWindow()->MainTabs()); }
  // The first set of tabs inside the main tab's page, if it has one.
  tvirtualpages* InnerTabs(int32_t main) {
    tvirtualpages* found = nullptr;
    Walk(MainTabs()->PageAt(main), [&](tvirtualcontrol* c) {
      if (!found) found = dynamic_cast<tvirtualpages*>(c);
    });
    return found;
  }
  // Every tab the user can reach: each main tab, and each visible tab inside it.
  std::vector<Tab> EveryTab() {
    std::vector<Tab> tabs;
    for (int32_t m = 0; m < MainTabs()->PageCount(); ++m) {
      tabs.push_back({m, -1});
      if (tvirtualpages* inner = InnerTabs(m))
        for (int32_t i = 0; i < inner->PageCount(); ++i)
          if (inner->TabButton(i)->Visible()) tabs.push_back({m, i});
    }
    return tabs;
  }
  void Show(const Tab& tab) {
    MainTabs()->SetActivePage(tab.main);
    if (tab.inner >= 0) InnerTabs(tab.main)->SetActivePage(tab.inner);
  }
  Snapshot Take() {
    Snapshot s{static_cast<platform::HeadlessWindow*>(MainWindow()->Window())->Screen(), {}};
    Walk(MainWindow()->RootPage(), [&](tvirtualcontrol* c) {
      if (!c->IsShowing()) return;
      auto* text = dynamic_cast<tvirtualbasetext*>(c);
      s.shown += (text ? text->GetText() : c->DisplayCaption()) + "\n";
      if (auto* list = dynamic_cast<tvirtualbaselist*>(c)) {
        for (int32_t i = 0; i < list->ItemCount(); ++i) {
          std::string row;
          list->GetItemText(i, row);
          s.shown += row + "\n";
        }
      }
    });
    return s;
  }
  // The main window as the program starts it, the stored settings pushed to its controls.
  void Start() {
    CreateMainWindow();
    GetStorage()->ApplyChanges();
  }
  // A main window that shows only the tab.
  Snapshot Fresh(const Tab& tab) {
    FreeMainWindow();
    Start();
    Show(tab);
    Snapshot s = Take();
    FreeMainWindow();
    return s;
  }
  static std::string Name(const Tab& tab) {
    return "tab" + std::to_string(tab.main) + (tab.inner >= 0 ? "-" + std::to_string(tab.inner) : "");
  }
  void ExpectSame(const Snapshot& gotShot, const Snapshot& wantShot, const std::string& name) {
    if (gotShot.shown != wantShot.shown) return;
    const platform::Bitmap24& got = gotShot.picture;
    const platform::Bitmap24& want = wantShot.picture;
    const bool same = got.SamePixels(want);
    EXPECT_TRUE(same) << name << ": see paintstate-" << name << "-got.png and -want.png";
    if (same) return;
    platform::WritePng(got, "paintstate-" + name + "-got.png");
    platform::WritePng(want, "paintstate-" + name + "-want.png");
  }
};

TEST_F(PaintState, APageShownAgainLooksAsInAWindowThatShowedOnlyIt) {
  CreateMainWindow();
  const std::vector<Tab> tabs = EveryTab();
  FreeMainWindow();
  ASSERT_GE(tabs.size(), 4u);
  std::vector<Snapshot> fresh;
  for (const Tab& tab : tabs) fresh.push_back(Fresh(tab));
  // Every tab after all the others, forwards and then backwards.
  Start();
  for (const Tab& tab : tabs) Show(tab);
  for (size_t k = tabs.size(); k-- > 0;) {
    Show(tabs[k]);
    ExpectSame(Take(), fresh[k], Name(tabs[k]));
  }
  for (size_t k = 0; k < tabs.size(); ++k) {
    Show(tabs[k]);
    ExpectSame(Take(), fresh[k], Name(tabs[k]));
  }
}

TEST_F(PaintState, AChangeOfFontSizeOrColoursShowsEverywhereAtOnce) {
  struct Change {
    const char* name;
    std::function<void(tvirtualstorage&)> apply;
  };
  std::vector<std::string> problems;
  const Change changes[] = {
      {"size", [](tvirtualstorage& s) { s.SetInteger(16, 12); }},
      {"font",
       [](tvirtualstorage& s) {
         s.SetText(130, "DejaVu Serif");
         s.SetText(330, "DejaVu Serif");
       }},
      // What loading a scheme sets: the colours of both sets.
      {"colours",
       [](tvirtualstorage& s) {
         s.SetInteger(0, 0x203040);
         s.SetInteger(3, 0xF0F0F0);
         s.SetInteger(200, 0x406020);
         s.SetInteger(203, 0x00FFFF);
       }},
  };
  tvirtualstorage* store = GetStorage();
  ASSERT_NE(store, nullptr);
  CreateMainWindow();
  const std::vector<Tab> tabs = EveryTab();
  FreeMainWindow();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    for (const Tab& tab : tabs) {
      store->RestoreAllDefaults(false);
      Start();
      Show(tab);
      change.apply(*store);
      store->ApplyChanges();
      const Snapshot live = Take();
      // Laid out again for the new font too: nothing cut or out of place.
      AuditWindow(*MainWindow(), std::string(change.name) + " " + Name(tab), "English", problems);
      ExpectSame(live, Fresh(tab), std::string(change.name) + "-" + Name(tab));
    }
  }
  std::string report;
  for (const std::string& p : problems) report += p + "\n";
  EXPECT_TRUE(problems.empty()) << report;
}

}  // namespace
