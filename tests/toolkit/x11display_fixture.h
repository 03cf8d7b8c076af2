// A test on a private Xvfb: the program's display on it, installed as the current one with its
// hooks, fresh program state and a loop of the test's own. Skips where Xvfb is not installed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "platform/xserver.h"
#include "support/testenv.h"
#include "toolkit/displayhooks.h"

class X11DisplayTest : public ::testing::Test {
 protected:
  testenv::ScopedHome home;
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  displaytest::PrivateXServer server;
  std::unique_ptr<platform::Display> display;

  void SetUp() override {
    if (!server.Running()) GTEST_SKIP() << "Xvfb is not installed: nothing is tested on X11";
    ResetProgramState();
    ResetRegistry();
    std::string error;
    display = platform::OpenX11Display(server.Name(), error);
    ASSERT_TRUE(display) << error;
    InstallDisplayHooks(display.get());
  }
  void TearDown() override {
    if (!display) return;
    FreeRegisteredServices();
    InstallDisplayHooks(nullptr);
    display.reset();
    ResetRegistry();
    ResetProgramState();
  }
};
