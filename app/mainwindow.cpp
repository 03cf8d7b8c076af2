// The main window.
#include "app/mainwindow.h"

#include <algorithm>
#include <memory>

#include "app/catalogue.h"
#include "app/hooks.h"
#include "app/pagekinds.h"
#include "app/vorpage.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "platform/display.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/hooks.h"
#include "toolkit/pages.h"

namespace {

constexpr int32_t kMinimumStartSize = 200;

tvirtualform*& MainWindowSlot() {
  static tvirtualform* form = nullptr;
  return form;
}

tvirtualcontrol* AddRow(tvirtualform& form, const char* kind) {
  ControlRequest request;
  request.kind = kind;
  request.alignment = ControlAlignment::Row;
  return form.AddControl(request);
}

}  // namespace

void StartProgramObject() {
  if (AppHooksSlots().StartProgramObject) AppHooksSlots().StartProgramObject();
}

void CompleteProgramStart(int32_t width, int32_t height) {
  if (AppHooksSlots().CompleteProgramStart) {
    AppHooksSlots().CompleteProgramStart(width, height);
    return;
  }
  tvirtualform* form = MainWindow();
  if (!form) return;
  if (platform::Display* display = platform::CurrentDisplay()) {
    const platform::Rect area = display->WorkArea();
    width = std::max(std::min(width, area.Width()), kMinimumStartSize);
    height = std::max(std::min(height, area.Height()), kMinimumStartSize);
  }
  form->SetCaption(ProgramTitle.empty() ? ProductNameConst : ProgramTitle);
  form->SetBounds(0, 0, width, height);
  form->CenterOnScreen();
  form->Show(true);
  if (auto* pages = dynamic_cast<tvirtualpages*>(form->MainTabs())) pages->SetActivePage(0);
  // The stored settings reach the controls the window was built with, as the program object
  // pushes them at its start (nothing while the start-up holds the settings).
  if (tvirtualstorage* store = GetStorage()) store->ApplyChanges();
  FoundationHooksSlots().ApplyScheme();
}

void CreateMainWindow() {
  try {
    DecodedCatalogue();
    if (MainWindow()) return;
    MainWindowSlot() = new tvirtualform();
    tvirtualform& form = *MainWindow();
    form.SetMinimumSize(kMainWindowMinimumWidth, kMainWindowMinimumHeight);
    form.SuspendLayout(true);
    StartProgramObject();
    if (tvirtualcontrol* pages = AddRow(form, "pages")) form.SetMainTabs(pages);
    // The page inserts itself as a tab and belongs to the pages from then on.
    if (tvor* page = NewControl<tvor>(&form); page && !page->Parent()) delete page;
    AddRow(form, "Optarium");
    form.SuspendLayout(false);
    CompleteProgramStart(580, 450);
  } catch (...) {
    if (tgeneral* general = GetGeneral()) general->FailOutOfMemory();
    FatalStop();
  }
}

tvirtualform* MainWindow() { return MainWindowSlot(); }

void FreeMainWindow() {
  tvirtualform* form = MainWindowSlot();
  MainWindowSlot() = nullptr;
  delete form;
}

void InstallMainWindowHooks() {
  ToolkitHooks& t = ToolkitHooksSlots();
  if (!t.CreateControl) t.CreateControl.Set(CreateControl);
  // The settings page the window holds builds the schemes page through the factory.
  AddSchemePageKinds();
  FoundationHooks& h = FoundationHooksSlots();
  if (!h.CreateMainWindow) h.CreateMainWindow.Set(CreateMainWindow);
  if (!h.MainForm) h.MainForm.Set(MainWindow);
  if (!h.FreeMainForm) h.FreeMainForm.Set(FreeMainWindow);
  if (!h.HideMainForm) {
    h.HideMainForm.Set([] {
      if (tvirtualform* form = MainWindow()) form->Show(false);
      // The wait that follows pumps nothing: the server hears of it now.
      if (platform::Display* d = platform::CurrentDisplay()) d->Flush();
    });
  }
  if (!h.MainWindowKindOf) {
    // Without a display there is nothing the loop could wait for.
    h.MainWindowKindOf.Set([] {
      return MainWindow() && MainWindow()->Window() ? MainWindowKind::HostWindow : MainWindowKind::None;
    });
  }
}
