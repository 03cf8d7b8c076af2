// The schemes page on a private Xvfb: "copy" hands the scheme text to other programs through
// the CLIPBOARD selection, and the same text, offered back by another program, pastes into a
// store reset to its defaults with every setting as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/pagekinds.h"
#include "app/schemespage.h"
#include "foundation/hooks.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "foundation/storage.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "platform/xserver.h"
#include "support/testenv.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"

namespace {

constexpr int32_t kFontSize = 16;
constexpr int32_t kOptionValue = 10;

class SchemesOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Running()) GTEST_SKIP() << "Xvfb is not installed";
    if (!displaytest::OnPath("xclip")) GTEST_SKIP() << "xclip is needed";
    ResetProgramState();
    ResetRegistry();
    std::string error;
    display = platform::OpenX11Display(server.Name(), error);
    ASSERT_TRUE(display) << error;
    platform::SetCurrentDisplay(display.get());
    ApplyScheme();
    InstallFactoryHooks();
    AddSchemePageKinds();
    asked = 0;
    FoundationHooksSlots().Ask.Set([this](int, const std::string&) {
      ++asked;
      return StorageAnswerYes;  // the entire scheme
    });
    form = std::make_unique<tvirtualform>();
    form->SetBounds(40, 40, 500, 300);
    page = dynamic_cast<tvirtualschemes*>(
        AddControl(form.get(), "schemes", "", "", "", ControlAlignment::Row, form->RootPage()));
    ASSERT_NE(page, nullptr);
    form->Show(true);
    Serve(200);
  }
  void TearDown() override {
    form.reset();
    FoundationHooksSlots().Ask.Clear();
    ToolkitHooksSlots().CreateControl.Clear();
    ToolkitHooksSlots().MakeLink.Clear();
    if (display) platform::SetCurrentDisplay(nullptr);
    display.reset();
    FreeRegisteredServices();
    ResetRegistry();
    ResetProgramState();
  }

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
  std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    return got.str();
  }

  testenv::ScopedHome home;
  testenv::TempDir tmp;
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  displaytest::PrivateXServer server;
  std::unique_ptr<platform::Display> display;
  std::unique_ptr<tvirtualform> form;
  tvirtualschemes* page = nullptr;
  int asked = 0;
};

TEST_F(SchemesOnX11, CopyGoesToTheClipboardAndPastesBackIntoADefaultStore) {
  tvirtualstorage* store = GetStorage();
  ASSERT_NE(store, nullptr);
  store->SetInteger(kFontSize, 30);
  store->SetInteger(kOptionValue, 4096);
  const std::string block = store->GetBlock();

  page->Press(SchemeCommand::Copy);
  const std::string out = tmp / "scheme.txt";
  ASSERT_TRUE(RunWhileServing("xclip -selection clipboard -o > " + out));
  const std::string text = ReadFile(out);
  EXPECT_EQ(text, store->GetSchemeText());

  store->ResetToDefaults(true);
  store->ApplyChanges();
  ASSERT_NE(store->GetInteger(kFontSize), 30);
  ASSERT_NE(store->GetInteger(kOptionValue), 4096);

  // Another program owns the clipboard now and serves the text back.
  ASSERT_TRUE(RunWhileServing("xclip -selection clipboard -i < " + out));
  Serve(200);
  page->Press(SchemeCommand::Paste);
  EXPECT_EQ(asked, 1) << "whole or appearance only";
  EXPECT_EQ(store->GetInteger(kFontSize), 30);
  EXPECT_EQ(store->GetInteger(kOptionValue), 4096);
  EXPECT_EQ(store->GetBlock(), block);
}

}  // namespace
