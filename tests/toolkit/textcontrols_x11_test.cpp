// An edit in a host window on a private Xvfb: keys typed by another program arrive as the
// program's single-byte text, and Copy hands the text to other programs as UTF-8.
#include <gtest/gtest.h>

#include <memory>

#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/scheme.h"
#include "toolkit/x11display_fixture.h"

namespace {

class EditOnX11 : public X11DisplayTest {
 protected:
  void SetUp() override {
    if (server.Running()) {
      if (!displaytest::OnPath("xdotool") || !displaytest::OnPath("xclip") || !displaytest::OnPath("setxkbmap"))
        GTEST_SKIP() << "xdotool, xclip and setxkbmap are needed";
      // A layout with "é" on a key of its own, so the typing program need not remap a key; set
      // before the program opens its display, which then reads that layout.
      ASSERT_EQ(server.Run("setxkbmap fr"), 0);
    }
    X11DisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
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
    X11DisplayTest::TearDown();
  }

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
  EXPECT_EQ(ReadFile(out), "caf\xC3\xA9 1");

  // Backspace goes back over the "é" as one character.
  ASSERT_TRUE(RunWhileServing("xdotool key --delay 30 BackSpace BackSpace BackSpace"));
  Serve(1000, [&] { return edit->GetText().size() <= 3; });
  EXPECT_EQ(edit->GetText(), "caf");
}

}  // namespace
