// The information page's server tables: asking for one brings its service into being, as its
// getter does for any caller, and the table is the service's own report.
#include "netserver/infopagereports.h"

#include <gtest/gtest.h>

#include <string>

#include "netfixture.h"
#include "netserver/network.h"
#include "netserver/securityip.h"
#include "platform/hook.h"
#include "toolkit/hooks.h"

namespace {

TEST_F(NetWorld, TheInformationPagesTablesBringTheirServicesIntoBeing) {
  platform::ScopedHook keep(ToolkitHooksSlots().ServerReport, nullptr);
  InstallServerReportHooks();
  ASSERT_EQ(NetworkSlot.Get(), nullptr);
  ASSERT_EQ(SecurityIpSlot.Get(), nullptr);
  std::string text = "old";
  ASSERT_TRUE(ToolkitHooksSlots().ServerReport(0, text));
  ASSERT_NE(NetworkSlot.Get(), nullptr);
  std::string own;
  NetworkSlot.Get()->GetReport(false, "\t", "\r\n", own);
  EXPECT_EQ(text, own);
  EXPECT_FALSE(text.empty()) << "the table of an idle socket layer still has its lines";

  ASSERT_TRUE(ToolkitHooksSlots().ServerReport(1, text));
  ASSERT_NE(SecurityIpSlot.Get(), nullptr);
  SecurityIpSlot.Get()->TrafficReport(false, "\t", own, "\r\n");
  EXPECT_EQ(text, own);
}

}  // namespace
