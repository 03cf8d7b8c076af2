// The managed server page as it paints on the headless display: the settings tab with the
// statistics panel and its links, and the flow tab with its grouped numbers.
#include <gtest/gtest.h>

#include "foundation/program.h"
#include "foundation/storage.h"
#include "netserver/managedserver.h"
#include "netserver/networkcontrols.h"
#include "toolkit/factory.h"
#include "toolkit/form_fixture.h"
#include "toolkit/hooks.h"
#include "toolkit/pages.h"

namespace {

class ServerPagePicture : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    InstallFactoryHooks();
    InstallNetworkControlHooks();
  }
  void TearDown() override {
    ToolkitHooksSlots().MakeUnknownControl.Set(nullptr);
    ToolkitHooksSlots().CreateControl.Set(nullptr);
    ToolkitHooksSlots().MakeLink.Set(nullptr);
    UnregisterControlKind("PANELSERVER");
    FormTest::TearDown();
  }
};

TEST_F(ServerPagePicture, SettingsAndFlowTabs) {
  auto form = MakeForm(10, 30, 480, 440);
  ControlRequest request;
  request.kind = "MANAGEDSERVER22";
  request.extra = "|port: 8080|basicshow: 1";
  request.alignment = ControlAlignment::Row;
  request.settingsIndex = 2500;
  auto* page = dynamic_cast<tmanagedserver*>(CreateControl(form.get(), request));
  ASSERT_NE(page, nullptr);
  form->RefreshAll();
  ExpectSnapshot(Shown(*form), "managedserver-settings");
  page->Tabs()->SetActivePage(1);
  form->RefreshAll();
  ExpectSnapshot(Shown(*form), "managedserver-flow");
}

}  // namespace
