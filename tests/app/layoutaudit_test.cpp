// The layout audit of every window the program and the page harness show, in every language
// the program carries, at the smallest and the largest font size the walk uses: each tab of
// the main window and of the harness pages at the window's size and, at the default font size,
// at its minimum too (the smallest window is sized for that font), and every dialog the
// toolkit and the pages' commands open. Each fault is named as page / control / language (see
// layout_audit.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "foundation/settingids.h"
#include "foundation/storage.h"
#include "layout_audit.h"
#include "toolkit/controlscheme.h"
#include "toolkit/scheme.h"
#include "tools/harnesspages.h"
#include "whole_program_fixture.h"

namespace {

struct Language {
  int index;
  std::string name;
  int32_t fontSize;
};

// The carried languages, read from the catalogue as the language page reads it, each at font
// size 8 (the default) and 12.
std::vector<Language> CarriedLanguages() {
  std::vector<Language> found;
  {
    testenv::ScopedHome home;
    tvorlanguages languages;
    languages.LoadLanguages(DecodedCatalogue());
    for (const int32_t size : {8, 12})
      for (int i = 0; i < languages.Count(); ++i) found.push_back({i, languages.ItemCaption(i), size});
  }
  FreeRegisteredServices();
  ResetRegistry();
  return found;
}

void PrintTo(const Language& language, std::ostream* out) {
  *out << layoutaudit::Readable(language.name) << " at font size " << language.fontSize;
}

std::string TestName(const ::testing::TestParamInfo<Language>& info) {
  std::string name;
  for (const char c : info.param.name)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) name += c;
  return (name.empty() ? "Language" + std::to_string(info.param.index) : name) + "At" +
         std::to_string(info.param.fontSize);
}

class LayoutAudit : public WholeProgramTest, public ::testing::WithParamInterface<Language> {
 protected:
  std::vector<std::string> problems;
  std::string language;

  void SetUp() override {
    WholeProgramTest::SetUp();
    tvorlanguages languages;
    languages.LoadLanguages(DecodedCatalogue());
    ASSERT_LT(GetParam().index, languages.Count());
    language = layoutaudit::Readable(languages.ItemCaption(GetParam().index)) + " at font size " +
               std::to_string(GetParam().fontSize);
    tmultilingual* table = GetMultilingual();
    ASSERT_NE(table, nullptr);
    const std::string& ll2 = languages.Item(GetParam().index).Ll2;
    std::string error;
    if (ll2.empty()) table->Reset();
    else ASSERT_TRUE(table->LoadFromText(ll2, error)) << error;
    tvirtualstorage* store = GetStorage();
    ASSERT_NE(store, nullptr);
    store->SetInteger(kSettingFontSize, GetParam().fontSize);
    // The fonts of that size; the other options as every test of the whole program has them
    // (dialogs that close softly would run where nothing announces them).
    const AppearanceOptions kept = Appearance();
    ApplyScheme();
    const AppearanceOptions fonts = Appearance();
    Appearance() = kept;
    Appearance().lineFontHeight = fonts.lineFontHeight;
    Appearance().rawFontScale = fonts.rawFontScale;
    Appearance().fontScale = fonts.fontScale;
    ASSERT_EQ(ControlFontScale() > 1.2, GetParam().fontSize > 8) << "the font size took no effect";
  }

  // The captions of the tabs shown down to this one: "Optarium", "Help / Information > Tools".
  static std::string TabPath(tvirtualpages& pages, int32_t index) {
    std::string path;
    for (tvirtualcontrol* c = pages.Parent(); c; c = c->Parent()) {
      auto* outer = dynamic_cast<tvirtualpages*>(c);
      if (!outer || !outer->TabButton(outer->ActivePageIndex())) continue;
      path = layoutaudit::Readable(outer->TabButton(outer->ActivePageIndex())->GetCaption()) + " > " + path;
    }
    tvirtualcontrol* tab = pages.TabButton(index);
    return path + (tab ? layoutaudit::Readable(tab->GetCaption()) : "tab " + std::to_string(index));
  }

  // Every tab under the window's root, the window as it stands first.
  void AuditEveryTab(tvirtualform& form, const std::string& name) {
    AuditWindow(form, name, language, problems);
    OpenEveryTab(form.RootPage(), [&](tvirtualpages& pages, int32_t i) {
      if (pages.TabButton(i) && pages.TabButton(i)->Visible()) AuditWindow(form, name + " " + TabPath(pages, i), language, problems);
    });
  }

  // At the window's size, and at the default font size also at its minimum: the smallest
  // window is sized for the default font.
  void AtSizes(tvirtualform& form, int32_t width, int32_t height, const std::string& name) {
    for (const bool minimum : {false, true}) {
      if (minimum && GetParam().fontSize != 8) continue;
      const platform::Rect b = form.Bounds();
      form.SetBounds(b.left, b.top, minimum ? form.MinimumWidth() : width, minimum ? form.MinimumHeight() : height);
      const std::string size = std::to_string(form.Bounds().Width()) + "x" + std::to_string(form.Bounds().Height());
      AuditEveryTab(form, name + " at " + size);
    }
  }

  std::string Report() const {
    std::string text;
    for (const std::string& p : problems) text += p + "\n";
    return text;
  }
};

TEST_P(LayoutAudit, EveryTabOfTheMainWindowAndOfTheHarnessPagesFitsAtTheWindowSizeAndTheMinimum) {
  CreateMainWindow();
  tvirtualform* main = MainWindow();
  ASSERT_NE(main, nullptr);
  AtSizes(*main, main->Bounds().Width(), main->Bounds().Height(), "main window");
  FreeMainWindow();

  for (const HarnessPage& page : kHarnessPages) {
    std::unique_ptr<tvirtualform> host = MakeForm(0, 20, page.width, page.height);
    host->SetMinimumSize(kMainWindowMinimumWidth, std::min(page.height, kMainWindowMinimumHeight));
    host->SuspendLayout(true);
    tvirtualcontrol* made = BuildRowOfKind(*host, page.kind, page.caption, page.extra, page.index);
    ASSERT_NE(made, nullptr) << page.kind;
    FillHarnessWindow(made);
    host->SuspendLayout(false);
    AtSizes(*host, page.width, page.height, platform::AsciiLowerCase(page.kind));
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " faults:\n" << Report();
}

TEST_P(LayoutAudit, EveryDialogFits) {
  canceller.OnRun = [this](tvirtualform& dialog) {
    AuditWindow(dialog, "dialog \"" + layoutaudit::Readable(dialog.Caption()) + "\"", language, problems);
  };
  OpenEveryDialog(Translate("Implement selected Scheme, to replace current options/settings/appearance"),
                  Translate("Scheme") + " " + Translate("Name"));
  CreateMainWindow();
  ASSERT_NE(MainWindow(), nullptr);
  RunEveryCommand(MainWindow()->MainTabs());
  EXPECT_TRUE(problems.empty()) << problems.size() << " faults:\n" << Report();
}

INSTANTIATE_TEST_SUITE_P(CarriedLanguages, LayoutAudit, ::testing::ValuesIn(CarriedLanguages()), TestName);

}  // namespace
