// The schemes page on a private Xvfb: "copy" hands the scheme text to other programs through
// the CLIPBOARD selection, and the same text, offered back by another program, pastes into a
// store reset to its defaults with every setting as it was.
#include <gtest/gtest.h>

#include <memory>

#include "app/pagekinds.h"
#include "app/schemespage.h"
#include "foundation/hooks.h"
#include "foundation/storage.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"
#include "toolkit/x11display_fixture.h"

namespace {

constexpr int32_t kFontSize = 16;
constexpr int32_t kOptionValue = 10;

class SchemesOnX11 : public X11DisplayTest {
 protected:
  void SetUp() override {
    X11DisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!displaytest::OnPath("xclip")) GTEST_SKIP() << "xclip is needed";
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
    X11DisplayTest::TearDown();
  }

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
