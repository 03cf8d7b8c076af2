// The whole program on the headless display, as its start-up installs it (its entry's server
// kinds among them), with the means to show everything it can show: every tab of a tree,
// every command of a tree run the way a click runs it, every dialog of the toolkit. Each
// dialog or pop-up is handed to OnRun while it runs, then cancelled (or accepted while
// accepts are left).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/alertaudio.h"
#include "app/hooks.h"
#include "app/mainwindow.h"
#include "app/pagekinds.h"
#include "app/picturekinds.h"
#include "app/splash.h"
#include "app/sysinfo.h"
#include "app/vorlanguages.h"
#include "foundation/hooks.h"
#include "foundation/labels.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "imaging/bitmap.h"
#include "netserver/infopagereports.h"
#include "netserver/networkcontrols.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/process.h"
#include "toolkit/button.h"
#include "toolkit/commondialogs.h"
#include "toolkit/dlg.h"
#include "toolkit/dlgfiles.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/form_fixture.h"
#include "toolkit/hooks.h"
#include "toolkit/menuedit.h"
#include "toolkit/pages.h"
#include "toolkit/poplist.h"
#include "translation/multilingual.h"

// Ends the modal run or pop-up that is going when its message arrives: with OK while accepts
// are left, else cancelled. OnRun sees the running window first; OnScreen sees the whole screen
// before anything is ended, the About window's run too.
class Canceller : public platform::MessageTarget {
 public:
  int accepts = 0;
  std::function<void(tvirtualform& running)> OnRun;
  std::function<void()> OnScreen;
  intptr_t HandleMessage(const platform::Message&) override {
    if (OnScreen) OnScreen();
    if (tvirtualform* form = tvirtualform::ActiveForm(); form && form->RunningModalOrPopup()) {
      if (OnRun) OnRun(*form);
      const bool accept = accepts > 0 && form->ModalRunning();
      if (accept) --accepts;
      form->CloseModal(accept ? ModalOk : ModalCancel);
    } else if (tsplash* splash = SplashSlot.Get(); splash && splash->ModalRunning()) {
      splash->Close();
    }
    return 0;
  }
  void Post() { platform::Post(Id(), platform::WM_USER, 0); }
};

// The control and everything under it, the pages of a tabbed control that live elsewhere too.
inline void Walk(tvirtualcontrol* control, const std::function<void(tvirtualcontrol*)>& visit) {
  if (!control) return;
  visit(control);
  for (int i = 0; i < control->Children().Count(); ++i) Walk(control->Children().Item(i), visit);
  if (auto* pages = dynamic_cast<tvirtualpages*>(control)) {
    for (int i = 0; i < pages->PageCount(); ++i) {
      tvirtualcontrol* page = pages->PageAt(i);
      if (page && page->Parent() != control) Walk(page, visit);
    }
  }
}

class WholeProgramTest : public FormTest {
 protected:
  Canceller canceller;
  FoundationHooks savedFoundation;
  ToolkitHooks savedToolkit;
  AppHooks savedApp;

  void SetUp() override {
    savedFoundation = FoundationHooksSlots();
    savedToolkit = ToolkitHooksSlots();
    savedApp = AppHooksSlots();
    FormTest::SetUp();
    platform::ResetClipboard();
    // Web pages, folders and the help open in no other program.
    platform::SetSpawner([](const std::string&, const std::vector<std::string>&) { return true; });
    InstallTranslationHooks();
    InstallMainWindowHooks();
    InstallLanguagePageHooks();
    InstallFactoryHooks();
    InstallDialogHooks();
    InstallDialogWindows();
    InstallEditMenuHook();
    InstallPopupHooks();
    InstallServerReportHooks();
    InstallNetworkControlHooks();
    AddSchemePageKinds();
    AddPictureBrowserKinds();
    AddSysInfoKinds();
    AddAlertAudioKinds();
    AppHooks& a = AppHooksSlots();
    a.QueryDialog.Set([](const std::string& c, const std::string& t, int32_t s) { return QueryWithCaption(c, t, s); });
    a.InputText.Set([](std::string& t, const std::string& c, const std::string& l, const std::string& ok) {
      return InputText(t, c, l, ok);
    });
    a.Inform.Set([](const std::string& t) { return Inform(t); });
    a.EditText.Set([](const std::string& c, const std::string& l, std::string& t) { return TextEditDialog(c, l, t, true, 0); });
    ToolkitHooksSlots().ModalLevel.Set([this](int delta) {
      if (delta <= 0) return;
      canceller.Post();
    });
    FoundationHooksSlots().RequestClose.Set([] {});
    // As the program's wiring joins the settings store to the windows.
    FoundationHooksSlots().MarkMainTabs.Set([] { MarkMainTabs(FoundationHooksSlots().MainForm()); });
    FoundationHooksSlots().RefreshHostWindows.Set(tvirtualform::RefreshHostWindows);
    SetDialogFontsReady(true);
    // Dialogs run modally, so that each run announces itself to the canceller.
    Appearance().softCloseDialogs = false;
    FillServerColumnCaptions();
    FillSharedLabels();
    if (tvirtualstorage* store = GetStorage()) store->EndStartup();
    // The scheduler runs, as in the program: the delete-program command is offered then.
    ASSERT_NE(GetMt(), nullptr);
  }
  void TearDown() override {
    FreeMainWindow();
    ReleaseLabels();
    SetDialogFontsReady(false);
    platform::SetCurrentDialogs(nullptr);
    platform::SetSpawner(nullptr);
    platform::ResetClipboard();
    for (const char* kind : {"SCHEMES", "VIEWERTEXT", "VIEWERHELP", "FILELIST", "CONTACTS", "ANIMATIONVIEWER", "TILE",
                             "PATH", "FILE", "SYSINFO", "ALERTAUDIO2", "PANELSERVER"})
      UnregisterControlKind(kind);
    FormTest::TearDown();
    FoundationHooksSlots() = savedFoundation;
    ToolkitHooksSlots() = savedToolkit;
    AppHooksSlots() = savedApp;
  }

  // Drains what the last step left queued, so no cancel waits for a later run.
  void Settle() {
    for (int i = 0; i < 3; ++i) driver->Advance(50);
  }

  // Shows every tab of every set of pages under the control, tabs that appear on the way too;
  // shown runs after each.
  void OpenEveryTab(tvirtualcontrol* root, const std::function<void(tvirtualpages&, int32_t)>& shown) {
    std::set<tvirtualpages*> seen;
    for (int round = 0; round < 6; ++round) {
      std::vector<tvirtualpages*> found;
      Walk(root, [&](tvirtualcontrol* c) {
        if (auto* p = dynamic_cast<tvirtualpages*>(c); p && seen.insert(p).second) found.push_back(p);
      });
      if (found.empty()) return;
      for (tvirtualpages* pages : found) {
        // A tabbed control on a tab of another shows only while that tab is the active one.
        std::vector<std::pair<tvirtualpages*, int32_t>> outer;
        const auto holds = [pages](tvirtualcontrol* page) {
          for (tvirtualcontrol* c = pages; c; c = c->Parent())
            if (c == page) return true;
          return false;
        };
        for (tvirtualcontrol* c = pages->Parent(); c; c = c->Parent()) {
          auto* up = dynamic_cast<tvirtualpages*>(c);
          for (int32_t i = 0; up && i < up->PageCount(); ++i)
            if (holds(up->PageAt(i)) && up->ActivePageIndex() != i) {
              outer.push_back({up, up->ActivePageIndex()});
              up->SetActivePage(i);
            }
        }
        const int32_t was = pages->ActivePageIndex();
        for (int32_t i = 0; i < pages->PageCount(); ++i) {
          pages->SetActivePage(i);
          shown(*pages, i);
        }
        pages->SetActivePage(was);
        for (auto it = outer.rbegin(); it != outer.rend(); ++it) it->first->SetActivePage(it->second);
      }
    }
  }

  // Runs every command under the control the way a click does, twice: first with each dialog
  // it opens cancelled, then with its first dialog accepted, so that what a command asks next
  // shows too. Commands that end the program, start another copy or play sound are left out.
  void RunEveryCommand(tvirtualcontrol* root) {
    RunEveryCommand(root, 0);
    RunEveryCommand(root, 1);
  }
  void RunEveryCommand(tvirtualcontrol* root, int accepts) {
    std::vector<tvirtualcontrol*> commands;
    Walk(root, [&](tvirtualcontrol* c) {
      if (!c->Events().OnClick || !dynamic_cast<tvirtualbutton*>(c)) return;
      std::string caption = c->GetCaption();
      for (char& ch : caption) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      for (const char* left : {"close", "exit", "clone", "play", "next", "stop"})
        if (caption.find(left) != std::string::npos) return;
      commands.push_back(c);
    });
    for (tvirtualcontrol* c : commands) {
      SCOPED_TRACE(c->GetCaption());
      // A command may open a pop-up list, which no modal run announces.
      canceller.accepts = accepts;
      canceller.Post();
      c->Events().OnClick(c);
      ASSERT_EQ(AppState, AppRunning) << "a command ended the program";
      Settle();
      canceller.accepts = 0;
    }
  }

  // Every message, question, prompt and common dialog of the toolkit: the text as message,
  // the label as caption and prompt.
  void OpenEveryDialog(const std::string& text, const std::string& label) {
    ShowError(text);
    ShowInformation(text);
    Inform(text);
    ShowMessageDialog(label, text, DialogIcon::None, 5);
    ShowMessageDialog("", text, DialogIcon::Information, 0);
    Query(text);
    QueryTimed(text, 5);
    QueryWithCaption(label, text, -5);
    QueryYesNoCancel(text, 5);
    ConfirmTwice(text);
    const std::string existing = home.path() + "/1";
    platform::AppendToFile(existing, "1");
    QueryReplaceFile(existing, true);
    std::string typed = text;
    InputText(typed, label, label, "");
    InputTextTimed(typed, label, label, 5, "");
    InputChoice(typed, "1\r\n2\r\n", "", "", label, label);
    InputChoiceTimed(typed, "1\r\n2\r\n", "", 5, "", label, label);
    TextEditDialog(label, label, typed, true, 1);
    platform::Colour colour = platform::kWhite;
    ColorDialog(colour);
    std::string folder = home.path() + "/";
    BrowseFolder("", folder);
    std::string name;
    int32_t filterIndex = 1;
    FileDialog("txt", true, true, FileDialogMode::Save, name, filterIndex, "", home.path() + "/",
               PictureFilter(true, "|", "|", filterIndex));
    filterIndex = 1;
    OpenFileDialog("", "", name, filterIndex, home.path() + "/");
    CursorFileDialog(name);
    TBitmap picture;
    OpenImageDialog(&picture, home.path() + "/", name);
    Settle();
  }
};
