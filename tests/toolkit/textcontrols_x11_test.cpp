// An edit in a host window on a private Xvfb: keys typed by another program arrive as the
// program's single-byte text, and Copy hands the text to other programs as UTF-8.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "platform/xserver.h"
#include "support/testenv.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/scheme.h"

namespace {

class EditOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Running()) GTEST_SKIP() << "Xvfb is not installed";
    if (!displaytest::OnPath("xdotool") || !displaytest::OnPath("xclip") || !displaytest::OnPath("setxkbmap"))
      GTEST_SKIP() << "xdotool, xclip and setxkbmap are needed";
    // A layout with "é" on a key of its own, so the typing program need not remap a key.
    ASSERT_EQ(server.Run("setxkbmap fr"), 0);
    ResetProgramState();
    ResetRegistry();
    std::string error;
    display = platform::OpenX11Display(server.Name(), error);
    ASSERT_TRUE(display) << error;
    platform::SetCurrentDisplay(display.get());
    ApplyScheme();
    form = std::make_unique<tvirtualform>();
    form->SetBounds(40, 40, 300, 120);
    edit = NewControl<tvirtualedit>(form.get());
    edit->Attach(form->RootPage(), ControlAlignment::Row);
    form->Show(true);
    form->Window()->Activate();
    form->SetFocusControl(edit);
    Serve(300);
    ASSERT_EQ(form->FocusControl(), edit);
  }
  void TearDown() override {
    form.reset();
    if (display) platform::SetCurrentDisplay(nullptr);
    display.reset();
    FreeRegisteredServices();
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

  testenv::ScopedHome home;
  testenv::TempDir tmp;
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  displaytest::PrivateXServer server;
  std::unique_ptr<platform::Display> display;
  std::unique_ptr<tvirtualform> form;
  tvirtualedit* edit = nullptr;
};

TEST_F(EditOnX11, TypedTextArrivesInTheProgramsCodePageAndCopiesOutAsUtf8) {
  ASSERT_TRUE(RunWhileServing("xdotool type --delay 30 \"café 1\""));
  Serve(2000, [&] { return edit->GetText().size() >= 6; });
  EXPECT_EQ(edit->GetText(), "caf\xE9 1");

  ASSERT_TRUE(RunWhileServing("xdotool key --delay 30 ctrl+c"));
  const std::string out = tmp / "out";
  ASSERT_TRUE(RunWhileServing("xclip -selection clipboard -o > " + out));
  std::ifstream in(out, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "caf\xC3\xA9 1");

  // Backspace goes back over the "é" as one character.
  ASSERT_TRUE(RunWhileServing("xdotool key --delay 30 BackSpace BackSpace BackSpace"));
  Serve(1000, [&] { return edit->GetText().size() <= 3; });
  EXPECT_EQ(edit->GetText(), "caf");
}

}  // namespace
