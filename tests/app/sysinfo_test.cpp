// The information page on the headless display: the report texts against pinned figures,
// the counters each figure comes from, the tabs with their periods and what is hidden, the
// copy link, the folder links with their enabling and their cap, the server's tables, and
// writing a report only when its text changed.
#include "app/sysinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/hooks.h"
#include "app/programfiles.h"
#include "app/sysinforeports.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/labels.h"
#include "foundation/misc.h"
#include "foundation/mt.h"
#include "foundation/packeddata.h"
#include "foundation/program.h"
#include "imaging/stripanimation.h"
#include "imaging/virtualimage.h"
#include "platform/clipboard.h"
#include "platform/hook.h"
#include "platform/process.h"
#include "toolkit/baselist.h"
#include "toolkit/factory.h"
#include "toolkit/form_fixture.h"
#include "toolkit/hooks.h"
#include "toolkit/list.h"
#include "toolkit/pages.h"
#include "toolkit/scrollbar.h"
#include "toolkit/fontmap.h"
#include "translation/multilingual.h"
#include "translation/suptrans.h"
#include "foundation/storage.h"
#include "support/services.h"
#include "support/testlanguage.h"

namespace {

// The labels in front of the values are the shared labels, title-cased at start-up.
class SysInfoReports : public testenv::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    InstallTranslationHooks();
    FillSharedLabels();
  }
  void TearDown() override {
    ReleaseLabels();
    ServicesTest::TearDown();
  }
};

TEST_F(SysInfoReports, TheProgramReportIsSectionsOfLabelTabValueLines) {
  tsysinfoprogram facts;
  facts.Name = "Vorantis";
  facts.Version = "v2.00.655";
  facts.Description = "Language support";
  facts.Category = "System";
  facts.Language = "Deutsch";
  facts.Publisher = "Kestrum";
  facts.HasHelp = true;
  facts.ExeSize = 1234567;
  facts.ExeName = "vorantis~";
  facts.Portable = true;
  facts.SystemFolder = "/p/Kestrum/";
  facts.Credits = "core\tthe base\t2.00\r\ntoolkit\tcontrols\t2.00";
  EXPECT_EQ(ProgramReport(facts),
            "-- Program --\t\r\n"
            "Name\tVorantis\r\nVersion\tv2.00.655\r\nDescription\tLanguage support\r\nCategory\tSystem\r\n"
            "Current Language\tDeutsch\r\nBuilt-In Help\tYes\r\nSize\t1,234,567 bytes\r\nPublisher\tKestrum\r\n"
            "\r\n"
            "-- Instance --\t\r\n"
            "Name\tvorantis~\r\nPortable\tYes\r\nSystem Folder\t/p/Kestrum/\r\n"
            "\r\n"
            "-- Infrastructure --\t\r\n"
            "core\tthe base\t2.00\r\ntoolkit\tcontrols\t2.00\r\n"
            "\r\n");
  // Without a description its line is left out.
  facts.Description.clear();
  EXPECT_EQ(ProgramReport(facts).find("Description"), std::string::npos);
}

TEST_F(SysInfoReports, TheSystemReportShowsEveryCounterGroupedAndTheWindowOnlyWhenThereIsOne) {
  tsysinfosystem facts;
  facts.BootTime = 46005.5;  // 14 Dec 2025, noon
  facts.UpTime = Fixed4::Ms(90061001);
  facts.Threads = 3;
  facts.Images = Fixed4::Count(12345);
  facts.Animations = Fixed4::Count(2);
  facts.Clicks = Fixed4::Count(7);
  facts.KeyStrokes = Fixed4::Count(1001);
  facts.FileRemaps = Fixed4();
  facts.Tick64 = Fixed4::Ms(5000000000);
  facts.Tick32 = Fixed4::Ms(705032704);
  facts.TimersEnabled = 4;
  facts.TimersActive = 2;
  facts.ControlsLive = 120;
  facts.ControlsCreated = 1500;
  facts.ControlsDestroyed = 1380;
  facts.ServicesLive = 9;
  facts.ServicesRegistered = 10;
  facts.ServicesUnregistered = 1;
  facts.HasMainWindow = true;
  facts.WindowWidth = 580;
  facts.WindowHeight = 450;
  const std::string text = SystemReport(facts);
  EXPECT_EQ(text,
            "-- System --\t\r\n"
            "Boot Time\t14-DEC-2025, 12:00:00 PM\r\n"
            "Up Time\t01dy 01h 01m 01s 001ms\r\n"
            "Threads\t3\r\n"
            "Virtual Images\t12,345\r\nVirtual Animations\t2\r\nVirtual Clicks\t7\r\nVirtual Key Strokes\t1,001\r\n"
            "File Remaps\t0\r\n"
            "\r\n"
            "-- Timer --\t\r\n"
            "Tick Count 64-bit\t5,000,000,000\r\nTick Count 32-bit\t705,032,704\r\nActive\t4\r\nLoad\t2\r\n"
            "\r\n"
            "-- Virtual Controls --\t\r\nActive\t120\r\nCreated\t1,500\r\nDestroyed\t1,380\r\n\r\n"
            "-- System Controls --\t\r\nActive\t9\r\nCreated\t10\r\nDestroyed\t1\r\n\r\n"
            "-- Miscellaneous --\t\r\nDimensions\t580x450\r\n\r\n");
  facts.HasMainWindow = false;
  EXPECT_EQ(SystemReport(facts).find("Miscellaneous"), std::string::npos);
}

class SysInfoPage : public FormTest {
 protected:
  std::unique_ptr<tvirtualform> form;
  tvirtualsysinfo* page = nullptr;
  std::vector<std::string> errors;

  void SetUp() override {
    FormTest::SetUp();
    InstallFactoryHooks();
    AddSysInfoKinds();
    InstallTranslationHooks();
    FillSharedLabels();
    ToolkitHooksSlots().ShowError.Set([this](const std::string& text) { errors.push_back(text); });
    platform::ResetClipboard();
  }
  void TearDown() override {
    form.reset();
    ToolkitHooksSlots().ShowError.Clear();
    ToolkitHooksSlots().CreateControl.Clear();
    ToolkitHooksSlots().MakeLink.Clear();
    UnregisterControlKind("SYSINFO");
    platform::ResetClipboard();
    PackedBlock(7) = tpackedblock();
    ReleaseLabels();
    FormTest::TearDown();
  }
  void Build() {
    form = MakeForm(0, 20, 580, 450);
    page = dynamic_cast<tvirtualsysinfo*>(AddControl(form.get(), "sysinfo", "", "", "", ControlAlignment::Row));
    ASSERT_NE(page, nullptr);
  }
  tvirtualpages& Pages() { return *page->Pages(); }
  // What the page timer does every period: the clock moves on and the page refreshes.
  void Run(uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 5000) {
      clock.Advance(5000);
      page->TimerTick();
    }
  }
  bool TabShown(int32_t tab) { return Pages().TabButton(tab) && Pages().TabButton(tab)->Visible(); }
};

TEST_F(SysInfoPage, NineTabsWithTheirPeriodsTheTranslationAndServerTabsBuiltButNotOffered) {
  Build();
  ASSERT_EQ(Pages().PageCount(), tvirtualsysinfo::kTabCount);
  const char* captions[] = {"Tools", "Program", "System", "Translation", "Folders",
                            "Connections", "Traffic", "Codes", "Help"};
  for (int32_t tab = 0; tab < tvirtualsysinfo::kTabCount; ++tab) {
    EXPECT_EQ(Pages().TabButton(tab)->GetCaption(), captions[tab]);
    EXPECT_EQ(page->TabInterval(tab), tab == 3 ? 2000 : tab == 5 ? 1000 : 5000) << tab;
    EXPECT_EQ(page->TabStatic(tab), tab == 0 || tab == 7 || tab == 8) << tab;
  }
  // The language program offers no translation tab; the program carries no help text here.
  for (int32_t tab : {0, 1, 2, 4}) EXPECT_TRUE(TabShown(tab)) << tab;
  for (int32_t tab : {3, 5, 6, 7, 8}) EXPECT_FALSE(TabShown(tab)) << tab;
  EXPECT_EQ(page->CommandControl(SysInfoCommand::HtmlHelp), nullptr);
  EXPECT_EQ(page->CommandControl(SysInfoCommand::TextHelp), nullptr);
  EXPECT_NE(page->CommandControl(SysInfoCommand::About), nullptr);
  EXPECT_EQ(page->CommandControl(SysInfoCommand::Clone), nullptr);
  // The hidden tabs are filled all the same: codes once, the server's tables every tick.
  EXPECT_NE(page->GetPanelText(7).find("404"), std::string::npos);
  EXPECT_EQ(page->GetPanelText(5), "not created\r\n");
  EXPECT_TRUE(errors.empty());
}

TEST_F(SysInfoPage, TheTimerFollowsTheTabAndCopyIsOfferedOnlyOnReportTabs) {
  Build();
  struct Case {
    int32_t tab;
    int32_t period;
    bool copy;
  };
  for (const Case& c : {Case{1, 5000, true}, Case{5, 1000, true}, Case{0, 5000, false}, Case{3, 2000, false},
                        Case{4, 5000, false}, Case{2, 5000, true}, Case{8, 5000, false}, Case{1, 5000, true}}) {
    Pages().SetActivePage(c.tab);
    EXPECT_EQ(page->TimerInterval(), c.period) << c.tab;
    EXPECT_EQ(page->CopyLink()->Enabled(), c.copy) << c.tab;
  }
  page->Command(SysInfoCommand::CopyPanel);
  std::string copied;
  ASSERT_TRUE(platform::GetClipboardText(copied));
  EXPECT_EQ(copied, "Program\r\n\r\n" + page->GetPanelText(1));
  EXPECT_EQ(copied.rfind("Program\r\n\r\n-- Program --\t\r\nName\tVorantis\r\n", 0), 0u);
}

// The program report's columns fit their texts in a language of long descriptions: on a wide
// window every column shows whole, the version right after the longest description; where
// the rows are wider than the page, the list scrolls sideways as far as their end.
TEST_F(SysInfoPage, TheProgramReportsColumnsFitTheirTextsOrScrollSideways) {
  CreditsText =
      "Kestrum foundation library\tDienste, Einstellungen, Datencodec und \xDC" "bersetzung zur Laufzeit, "
      "mit allen Diensten\t2.00\r\nKestrum control toolkit\tSelbst gezeichnete Steuerelemente\t2.00";
  for (const int width : {1200, 580}) {
    form = MakeForm(0, 20, width, 450);
    page = dynamic_cast<tvirtualsysinfo*>(AddControl(form.get(), "sysinfo", "", "", "", ControlAlignment::Row));
    ASSERT_NE(page, nullptr);
    Pages().SetActivePage(1);
    auto* list = dynamic_cast<tvirtuallist*>(page->TabContent(1));
    ASSERT_NE(list, nullptr);
    const tfontmap& map = StandardFontMap();
    int32_t credits = -1, widest = 0;
    for (int32_t i = 0; i < list->ItemCount(); ++i) {
      std::string row;
      list->GetItemText(i, row);
      const size_t first = row.find('\t'), second = row.find('\t', first + 1);
      if (second == std::string::npos) continue;
      credits = i;
      widest = std::max(widest, map.TextWidth(row.substr(first + 1, second - first - 1)));
    }
    ASSERT_GE(credits, 0) << list->GetAllText();
    ASSERT_GT(200 + widest, 560) << "the description must be longer than a fixed third column leaves";
    TabStop description, version;
    ASSERT_TRUE(list->GetTab(1, description));
    ASSERT_TRUE(list->GetTab(2, version));
    EXPECT_GE(version.position, description.position + widest + list->TabSpacing()) << width;
    const int32_t view = list->ClientWidth() - (list->ScrollBar()->Visible() ? list->ScrollBar()->Width() : 0);
    tvirtualcontrol* side = list->SideBar();
    ASSERT_NE(side, nullptr);
    if (width == 580) {
      EXPECT_TRUE(side->Visible()) << "the rows are wider than the page";
      auto* bar = dynamic_cast<tvirtualscrollbar*>(side);
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->Max(), list->ContentWidth() - side->Width()) << "the bar reaches the rows' end";
      EXPECT_EQ(side->Width(), view);
      continue;
    }
    EXPECT_FALSE(side->Visible()) << "everything shows at " << width;
    list->SetTopIndex(std::max(credits - 2, 0));
    form->RefreshAll();
    const platform::Bitmap24& shown = Shown(*form);
    const platform::Rect r = list->FormRect();
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left + version.position; x < r.left + version.position + 40; ++x)
        ink += platform::RedOf(shown.Pixel(x, y)) + platform::GreenOf(shown.Pixel(x, y)) +
                   platform::BlueOf(shown.Pixel(x, y)) < 300;
    EXPECT_GT(ink, 20) << "the version is drawn in its own column";
  }
}

TEST_F(SysInfoPage, FolderLinksAreEnabledOnlyForFoldersThatExistAndStopAtFifty) {
  Build();
  // Seven system folders and the support folders, for the program and for the host.
  const int32_t links = 2 * (7 + tmisc::SupportFolderCount());
  ASSERT_EQ(page->FolderCount(), links);
  auto enabledAsOnDisk = [&] {
    for (int32_t i = 0; i < links; ++i)
      EXPECT_EQ(page->FolderLink(i)->Enabled(), std::filesystem::is_directory(page->FolderPath(i))) << page->FolderPath(i);
  };
  enabledAsOnDisk();
  EXPECT_EQ(page->FolderPath(3), GetDataFolderEx("Files/Logs/", false));
  ASSERT_FALSE(std::filesystem::is_directory(page->FolderPath(3)));
  ASSERT_FALSE(std::filesystem::is_directory(page->FolderPath(5))) << "the file clipboard";
  EXPECT_FALSE(page->FolderLink(3)->Enabled());
  EXPECT_FALSE(page->CommandControl(SysInfoCommand::ExtractSupport)->Enabled()) << "no support package carried";
  EXPECT_FALSE(page->CommandControl(SysInfoCommand::SynchroniseSupport)->Enabled()) << "not standalone";

  std::filesystem::create_directories(page->FolderPath(3));
  Run(5000);
  enabledAsOnDisk();
  EXPECT_TRUE(page->FolderLink(3)->Enabled());

  // A click opens only a folder that exists, through the desktop.
  std::vector<std::string> opened;
  platform::SetSpawner([&](const std::string&, const std::vector<std::string>& args) {
    opened.push_back(args.empty() ? std::string() : args.back());
    return true;
  });
  page->FolderClick(page->FolderLink(3));
  page->FolderClick(page->FolderLink(5));
  page->FolderClick(page);
  platform::SetSpawner(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{page->FolderPath(3)});

  tvirtualcontrol* parent = page->FolderLink(0)->Parent();
  while (page->FolderCount() < tvirtualsysinfo::kMaxFolders)
    ASSERT_NE(page->AddFolderLink(parent, "extra", "/tmp", ""), nullptr);
  EXPECT_EQ(page->AddFolderLink(parent, "51st", "/tmp", ""), nullptr);
  EXPECT_EQ(page->FolderCount(), tvirtualsysinfo::kMaxFolders);
  EXPECT_EQ(page->FolderPath(links), "/tmp/");
}

TEST_F(SysInfoPage, AReportIsWrittenOnlyWhenItsTextChanged) {
  Build();
  ASSERT_EQ(page->PanelWrites(1), 1);
  ASSERT_EQ(page->PanelWrites(2), 1);
  // Two periods later the program tab says the same, the system tab's up time moved on.
  Run(10000);
  EXPECT_EQ(page->PanelWrites(1), 1);
  EXPECT_EQ(page->PanelWrites(2), 3);
  EXPECT_EQ(page->PanelWrites(7), 1) << "codes are written once";

  // A counter of another subsystem shows at the next tick.
  const Fixed4 images = VirtualImageCount;
  VirtualImageCount = VirtualImageCount + Fixed4::Count(1000);
  Run(5000);
  EXPECT_NE(page->GetPanelText(2).find("Virtual Images\t" + tgeneral::Fixed4ToStrGrouped(VirtualImageCount)),
            std::string::npos);
  VirtualImageCount = images;

  // With the server part to ask, its tables replace "not created".
  int asked = 0;
  platform::ScopedHook server(ToolkitHooksSlots().ServerReport, [&](int32_t table, std::string& text) {
    ++asked;
    text = table == 0 ? "tcp\t1\t2" : "10.0.0.1\t0/3";
    return true;
  });
  Run(5000);
  EXPECT_EQ(page->GetPanelText(5), "tcp\t1\t2\r\n");
  EXPECT_EQ(page->GetPanelText(6), "10.0.0.1\t0/3\r\n");
  EXPECT_EQ(asked, 2);
}

// Out of sight a period passes without the reports; shown again, the page has the figures of
// the moment at once rather than at its next period.
TEST_F(SysInfoPage, OutOfSightTheReportsWaitAndThePageShowsFreshFiguresAsItComesIntoView) {
  form = MakeForm(0, 20, 580, 450);
  auto* host = NewControl<tvirtualpage>(form.get());
  host->Attach(form->RootPage(), ControlAlignment::Row);
  page = dynamic_cast<tvirtualsysinfo*>(AddControl(form.get(), "sysinfo", "", "", "", ControlAlignment::Row, host));
  ASSERT_NE(page, nullptr);
  const int32_t writes = page->PanelWrites(2);
  const std::string logs = page->FolderPath(3);
  ASSERT_FALSE(page->FolderLink(3)->Enabled());

  host->SetVisible(false);
  const Fixed4 images = VirtualImageCount;
  VirtualImageCount = VirtualImageCount + Fixed4::Count(1000);
  std::filesystem::create_directories(logs);
  Run(10000);
  EXPECT_EQ(page->PanelWrites(2), writes) << "nothing is built out of sight";
  EXPECT_FALSE(page->FolderLink(3)->Enabled());

  host->SetVisible(true);
  EXPECT_NE(page->GetPanelText(2).find("Virtual Images\t" + tgeneral::Fixed4ToStrGrouped(VirtualImageCount)),
            std::string::npos);
  EXPECT_TRUE(page->FolderLink(3)->Enabled());
  EXPECT_EQ(page->PanelWrites(2), writes + 1);
  // Hidden and shown again within a period, it waits for the period as it always did.
  host->SetVisible(false);
  host->SetVisible(true);
  EXPECT_EQ(page->PanelWrites(2), writes + 1);
  VirtualImageCount = images;
}

TEST_F(SysInfoPage, CloseAsksOnlyWhileTheProgramRuns) {
  Build();
  int closes = 0;
  platform::ScopedHook close(FoundationHooksSlots().RequestClose, [&] { ++closes; });
  AppState = AppCloseRequested;
  page->Command(SysInfoCommand::Close);
  EXPECT_EQ(closes, 0);
  AppState = AppRunning;
  page->Command(SysInfoCommand::Close);
  EXPECT_EQ(closes, 1);
}

}  // namespace

namespace {

// The custom translation's commands: paste and clear each ask first and, agreed, change the
// translation and its setting; copy hands out the work text.
TEST_F(SysInfoPage, TheCustomTranslationIsPastedClearedAndCopiedThroughItsSetting) {
  Build();
  tsuptrans* custom = GetSuptrans();
  ASSERT_NE(custom, nullptr);
  custom->AddOriginal("Shutdown Program", "", kCategoryInterface);
  bool agree = false;
  std::vector<std::string> asked;
  platform::ScopedHook query(AppHooksSlots().QueryDialog, [&](const std::string&, const std::string& text, int32_t) {
    asked.push_back(text);
    return agree;
  });
  const std::string work = "[ORG]>Shutdown Program\r\n[NEW]>Stop everything\r\n";

  page->Command(SysInfoCommand::PasteCustom);
  EXPECT_TRUE(asked.empty()) << "nothing to paste, nothing asked";
  platform::SetClipboardText(work);
  page->Command(SysInfoCommand::PasteCustom);
  int index = -1;
  EXPECT_FALSE(custom->Find("Shutdown Program", index)) << "declined";
  agree = true;
  page->Command(SysInfoCommand::PasteCustom);
  ASSERT_TRUE(custom->Find("Shutdown Program", index));
  EXPECT_EQ(custom->NewText(index), "Stop everything");
  EXPECT_EQ(GetStorage()->GetText(138), custom->SaveText());

  page->Command(SysInfoCommand::CopyCustom);
  std::string copied;
  ASSERT_TRUE(platform::GetClipboardText(copied));
  EXPECT_EQ(copied, custom->SaveText());

  page->Command(SysInfoCommand::ClearCustom);
  EXPECT_FALSE(custom->Find("Shutdown Program", index));
  EXPECT_EQ(GetStorage()->GetText(138), "");
  EXPECT_EQ(asked, (std::vector<std::string>{"Replace Custom Translation?", "Replace Custom Translation?",
                                             "Clear Custom Translation?"}));
  // The language program is not installed beside the page: no language to change to.
  EXPECT_FALSE(page->CommandControl(SysInfoCommand::ChangeLanguage)->Enabled());
  EXPECT_TRUE(errors.empty());
}

// The custom translation's questions are whole questions where the language has them, with the
// question marks it sets (the Spanish opening one); a language file made before them asks the
// caption's words title-cased with "?" after them, as English does.
TEST_F(SysInfoPage, TheCustomTranslationQuestionsAreWholeQuestionsAndFallBackToTheJoinedWords) {
  Build();
  const testlanguage::Pairs words = {{"clear custom translation", "borrar la traducci\xF3n personalizada"},
                                     {"replace custom translation", "reemplazar la traducci\xF3n personalizada"}};
  const testlanguage::Pairs questions = {
      {"Clear custom translation?", "\xBF" "Borrar la traducci\xF3n personalizada?"},
      {"Replace custom translation?", "\xBF" "Reemplazar la traducci\xF3n personalizada?"}};
  const struct {
    const char* name;
    bool questions;
    std::vector<std::string> asked;
  } cases[] = {
      {"the language has the questions", true,
       {"\xBF" "Reemplazar la traducci\xF3n personalizada?", "\xBF" "Borrar la traducci\xF3n personalizada?"}},
      {"an older language without them", false,
       {"Reemplazar La Traducci\xF3n Personalizada?", "Borrar La Traducci\xF3n Personalizada?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testlanguage::Speak(words, c.questions ? questions : testlanguage::Pairs{}));
    std::vector<std::string> asked;
    platform::ScopedHook query(AppHooksSlots().QueryDialog, [&](const std::string&, const std::string& text, int32_t) {
      asked.push_back(text);
      return false;
    });
    platform::SetClipboardText("[ORG]>Shutdown Program\r\n[NEW]>Stop everything\r\n");
    page->Command(SysInfoCommand::PasteCustom);
    page->Command(SysInfoCommand::ClearCustom);
    EXPECT_EQ(asked, c.asked);
  }
}

}  // namespace

namespace {

// With built-in help the help tab is offered (it hosts the help viewer once that kind is
// there) and the tools tab gains the two help buttons, which write and open the help.
TEST_F(SysInfoPage, BuiltInHelpBringsTheHelpTabAndItsButtons) {
  PackedBlock(7) = tpackedblock("Vorantis Help\r\n\r\nAbout\r\nText.\r\n");
  PackedBlock(7).Decode([](const std::string& s) { return s; });
  Build();
  EXPECT_TRUE(TabShown(tvirtualsysinfo::Help));
  ASSERT_NE(page->CommandControl(SysInfoCommand::HtmlHelp), nullptr);
  ASSERT_NE(page->CommandControl(SysInfoCommand::TextHelp), nullptr);
  std::vector<std::string> opened;
  platform::SetSpawner([&](const std::string&, const std::vector<std::string>& args) {
    opened.push_back(args.empty() ? std::string() : args.back());
    return true;
  });
  page->Command(SysInfoCommand::TextHelp);
  platform::SetSpawner(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], HelpFileName(true));
}

}  // namespace
