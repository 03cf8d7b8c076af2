// The socket layer's status table and the per-address traffic table for the information page.
#include "netserver/infopagereports.h"

#include "netserver/network.h"
#include "netserver/securityip.h"
#include "toolkit/hooks.h"

void InstallServerReportHooks() {
  ToolkitHooksSlots().ServerReport.Set([](int32_t table, std::string& text) {
    text.clear();
    if (table == 0) {
      tnetwork* network = GetNetwork();
      if (!network) return false;
      network->GetReport(false, "\t", "\r\n", text);
      return true;
    }
    tsecurityip* security = GetSecurityIp();
    if (!security) return false;
    security->TrafficReport(false, "\t", text, "\r\n");
    return true;
  });
}
