// The process entry: the X display first (the program has nothing to show without one), then
// the program itself.
#include <cstdio>

#include "app/programentry.h"
#include "netserver/infopagereports.h"
#include "platform/display.h"
#include "platform/process.h"
#include "toolkit/displayhooks.h"
#include "toolkit/menuedit.h"
#include "toolkit/poplist.h"
#include "toolkit/scheme.h"
#include "netserver/networkcontrols.h"

int main() {
  platform::TuneAllocator();
  std::string error;
  std::unique_ptr<platform::Display> display = platform::OpenDisplay(error);
  if (!display) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  InstallDisplayHooks(display.get());
  InstallSchemeHooks();
  InstallEditMenuHook();
  InstallPopupHooks();
  InstallServerReportHooks();
  InstallNetworkControlHooks();
  const int code = ProgramEntry();
  InstallDisplayHooks(nullptr);
  return code;
}
