// The process entry: the X display first (the program has nothing to show without one), then
// the program itself, with the socket table's events led through the program object's window.
#include <cstdio>

#include "app/hooks.h"
#include "app/programentry.h"
#include "netserver/network.h"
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
  // The program object's hidden window is where the socket table's events go.
  AppHooks& a = AppHooksSlots();
  a.MessageWindowChanged.Set([](platform::TargetId window) {
    tnetwork::SetDefaultMessageTarget(window);
    if (tnetwork* network = NetworkSlot.Get()) network->SetMessageTarget(window);
  });
  a.SocketMessage.Set([](uint32_t message, uintptr_t socket, intptr_t eventAndError) -> intptr_t {
    tnetwork* network = NetworkSlot.Get();
    return network ? network->HandleSocketMessage(message, socket, eventAndError) : 0;
  });
  const int code = ProgramEntry();
  InstallDisplayHooks(nullptr);
  return code;
}
