// Pop-up runs on the headless display: while one runs, the program's other shown on-top
// windows stop staying on top, and each run's end puts back what it put aside.
#include "platform/topmost.h"

#include <gtest/gtest.h>

#include "toolkit/form_fixture.h"

namespace {

using TopMost = FormTest;

bool OnTop(tvirtualform& f) { return static_cast<platform::HeadlessWindow*>(f.Window())->OnTop(); }

TEST_F(TopMost, PopupRunsPutTheOtherOnTopWindowsAsideAndBack) {
  auto main = MakeForm(0, 30, 300, 200);
  auto tool = MakeForm(320, 30, 200, 100);
  tool->Window()->SetStayOnTop(true);
  auto hidden = std::make_unique<tvirtualform>();
  hidden->Window()->SetStayOnTop(true);  // not shown: left alone
  auto menu = std::make_unique<tvirtualform>(main.get(), platform::WindowKind::Popup);
  menu->SetBounds(20, 60, 180, 100);
  auto submenu = std::make_unique<tvirtualform>(menu.get(), platform::WindowKind::Popup);
  submenu->SetBounds(200, 60, 180, 100);
  Steps later;
  bool inMenu[2] = {}, inSubmenu[3] = {}, afterSubmenu[2] = {};
  later.steps = {
      [&] {
        inMenu[0] = OnTop(*tool);
        inMenu[1] = OnTop(*menu);
        later.Post(1);
        submenu->ShowPopup();
        afterSubmenu[0] = OnTop(*tool);
        afterSubmenu[1] = OnTop(*menu);
        menu->CloseModal(ModalOk);
      },
      [&] {
        inSubmenu[0] = OnTop(*tool);
        inSubmenu[1] = OnTop(*menu);
        inSubmenu[2] = OnTop(*submenu);
        submenu->CloseModal(ModalOk);
      },
  };
  later.Post(0);
  EXPECT_TRUE(menu->ShowPopup());
  EXPECT_FALSE(inMenu[0]);
  EXPECT_TRUE(inMenu[1]);
  EXPECT_FALSE(inSubmenu[0]);
  EXPECT_FALSE(inSubmenu[1]) << "the menu steps aside for its submenu";
  EXPECT_TRUE(inSubmenu[2]);
  EXPECT_FALSE(afterSubmenu[0]) << "the menu's own run still holds the tool window aside";
  EXPECT_TRUE(afterSubmenu[1]);
  EXPECT_TRUE(OnTop(*tool));
  EXPECT_TRUE(OnTop(*hidden));
  // A window that goes during a run is not touched at its end.
  platform::NormaliseTopMosts(nullptr);
  EXPECT_FALSE(platform::StaysOnTop(tool->Window()));
  tool.reset();
  platform::RestoreTopMosts();
  EXPECT_TRUE(platform::StaysOnTop(hidden->Window()));
}

}  // namespace
