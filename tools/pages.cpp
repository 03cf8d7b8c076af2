// vorantis-pages: one registered control kind (a page of the program) alone in a host window,
// with the program's own wiring, on the X display of DISPLAY. It reaches the pages that
// no window of the program shows (the alert sounds page, the picture browser, the path, file
// and tile controls, the managed server page with its filter rules and statistics panel, the
// file list and the contacts page, whose connect shows the addresses it hands over) for
// looking at and trying out by hand. A harness, not part of the program: it is never installed.
//
//   vorantis-pages [--caption TEXT] [--extra TEXT] [--index N] [--size WxH] [--font-size N] KIND
//   vorantis-pages --list
//
// KIND is a factory keyword ("alertaudio2", "managedserver22", ...), letter case ignored.
// --index binds the page to the settings from N on (each kind brings sensible defaults);
// --font-size shows it in that interface font size instead of the stored one. The
// settings are read as the program reads them but never saved, so trying a page leaves the
// program's settings file as it was. The window's title is "Vorantis pages: KIND"; closing it
// ends the harness with status 0, like the program. A kind nobody builds ends it with 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "app/programentry.h"
#include "foundation/hooks.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/settingids.h"
#include "foundation/storage.h"
#include "platform/display.h"
#include "platform/process.h"
#include "platform/text.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "translation/multilingual.h"
#include "wiring/programhooks.h"
#include "tools/harnesspages.h"

namespace {

struct Request {
  std::string kind, caption, extra;
  bool ownCaption = false;  // the page's own caption, shown in the interface language
  int32_t index = -1;
  uint8_t settingType = 0;
  int32_t width = 560, height = 440;
  int32_t fontSize = 0;  // the stored one
};

Request& Wanted() {
  static Request request;
  return request;
}

std::unique_ptr<tvirtualform>& Window() {
  static std::unique_ptr<tvirtualform> form;
  return form;
}

bool built = false;

void CreatePageWindow() {
  const Request& wanted = Wanted();
  if (tvirtualstorage* store = GetStorage()) {
    store->SavingAllowed = false;
    if (wanted.fontSize > 0) store->SetInteger(kSettingFontSize, wanted.fontSize);
  }
  Window() = std::make_unique<tvirtualform>();
  tvirtualform& form = *Window();
  // The pages live in the main window's settings area; the small ones need no more height
  // than they are given.
  form.SetMinimumSize(kMainWindowMinimumWidth, std::min(wanted.height, kMainWindowMinimumHeight));
  form.SuspendLayout(true);
  ControlRequest request;
  request.kind = wanted.kind;
  request.caption = wanted.ownCaption ? TranslateTitle(wanted.caption) : wanted.caption;
  request.extra = wanted.extra;
  request.alignment = ControlAlignment::Row;
  request.settingsIndex = wanted.index;
  request.settingType = wanted.settingType;
  tvirtualcontrol* page = form.AddControl(request);
  built = page != nullptr;
  FillHarnessWindow(page);
  OwnHarnessPage(page);
  form.SuspendLayout(false);
  form.SetCaption("Vorantis pages: " + wanted.kind);
  form.SetBounds(0, 0, wanted.width, wanted.height);
  form.CenterOnScreen();
  form.Show(true);
  if (tvirtualstorage* store = GetStorage()) store->ApplyChanges();
  FoundationHooksSlots().ApplyScheme();
  if (!built) {
    std::fprintf(stderr, "no page of the kind %s\n", wanted.kind.c_str());
    RequestProgramClose();
  }
}

// The slot is empty before the window goes, as the main window's is.
void FreePageWindow() { std::unique_ptr<tvirtualform> form = std::move(Window()); }

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--caption TEXT] [--extra TEXT] [--index N] [--size WxH] [--font-size N] KIND\n"
               "       %s --list\n",
               program, program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Request& wanted = Wanted();
  bool captionGiven = false, extraGiven = false, indexGiven = false, sizeGiven = false;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--list") {
      for (const HarnessPage& k : kHarnessPages) std::printf("%s\n", platform::AsciiLowerCase(k.kind).c_str());
      return 0;
    } else if (a == "--caption" && hasValue) {
      wanted.caption = args[++i];
      captionGiven = true;
    } else if (a == "--extra" && hasValue) {
      wanted.extra = args[++i];
      extraGiven = true;
    } else if (a == "--index" && hasValue) {
      wanted.index = std::atoi(args[++i].c_str());
      indexGiven = true;
    } else if (a == "--size" && hasValue) {
      if (std::sscanf(args[++i].c_str(), "%dx%d", &wanted.width, &wanted.height) != 2) return Usage(argv[0]);
      sizeGiven = true;
    } else if (a == "--font-size" && hasValue) {
      wanted.fontSize = std::atoi(args[++i].c_str());
      if (wanted.fontSize <= 0) return Usage(argv[0]);
    } else if (!a.empty() && a[0] != '-' && wanted.kind.empty()) {
      wanted.kind = platform::AsciiUpperCase(a);
    } else {
      return Usage(argv[0]);
    }
  }
  if (wanted.kind.empty()) return Usage(argv[0]);
  for (const HarnessPage& k : kHarnessPages) {
    if (wanted.kind != k.kind) continue;
    if (!captionGiven) wanted.caption = k.caption, wanted.ownCaption = true;
    if (!extraGiven) wanted.extra = k.extra;
    if (!indexGiven) wanted.index = k.index;
    wanted.settingType = k.settingType;
    if (!sizeGiven) wanted.width = k.width, wanted.height = k.height;
  }

  platform::TuneAllocator();
  std::string error;
  std::unique_ptr<platform::Display> display = platform::OpenDisplay(error);
  if (!display) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  InstallProgramHooks(display.get());
  // The page's window stands in for the main window.
  FoundationHooks& h = FoundationHooksSlots();
  h.CreateMainWindow.Set(CreatePageWindow);
  h.MainForm.Set([] { return Window().get(); });
  h.FreeMainForm.Set(FreePageWindow);
  h.MainWindowKindOf.Set([] {
    return Window() && Window()->Window() ? MainWindowKind::HostWindow : MainWindowKind::None;
  });
  const int code = ProgramEntry();
  InstallProgramHooks(nullptr);
  return code == 0 && built ? 0 : 1;
}
