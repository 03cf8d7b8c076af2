// A test on a private Xvfb: the program's display on it, installed as the current one with its
// hooks, fresh program state, a loop of the test's own and a temporary folder, with the means
// to serve the display while another program (xdotool, xclip) works on it. Skips where Xvfb is
// not installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "platform/xserver.h"
#include "support/services.h"
#include "support/testenv.h"
#include "toolkit/displayhooks.h"

class X11DisplayTest : public ::testing::Test {
 protected:
  testenv::ScopedHome home;
  testenv::TempDir tmp;
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  displaytest::PrivateXServer server;
  std::unique_ptr<platform::Display> display;

  void SetUp() override {
    if (!server.Running()) GTEST_SKIP() << "Xvfb is not installed: nothing is tested on X11";
    testenv::FreeServices();
    ResetProgramState();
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

  // Serves the display for ms, or until done() holds.
  bool Serve(int ms, const std::function<bool()>& done = [] { return false; }) {
    for (int waited = 0; waited < ms; waited += 20)
      if (loop.RunUntil(done, 20)) return true;
    return done();
  }
  // Runs a command in the background while the loop keeps serving the display.
  bool RunWhileServing(const std::string& command) {
    const std::string finished = tmp / "finished";
    std::remove(finished.c_str());
    server.Run("sh -c '" + command + "; touch " + finished + "' &");
    return Serve(5000, [&] { return std::ifstream(finished).good(); });
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    return got.str();
  }
};
