// The control factory: the kind table (header or not, caption cleared, binding made), the
// shorter forms, and what becomes of a kind nobody knows.
#include <gtest/gtest.h>

#include "foundation/program.h"
#include "foundation/storage.h"
#include "toolkit/factory.h"
#include "toolkit/hooks.h"
#include "toolkit/scrollbar.h"
#include "toolkit_fixture.h"

namespace {

class FactoryTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // A stand-in header label, so the header rule shows without the label kinds.
    RegisterControlKind("LABEL", {[](FactoryCall& call) -> tvirtualcontrol* {
                                    return NewControl<SizedControl>(call.form);
                                  }});
  }
  void TearDown() override {
    ToolkitHooksSlots().MakeUnknownControl.Set(nullptr);
    ToolkitHooksSlots().ShowError.Set(nullptr);
    ToolkitTest::TearDown();
  }
};

TEST_F(FactoryTest, KindTable) {
  struct Row {
    const char* kind;
    bool header;
    bool builds;
    const char* caption;  // what the control shows
  } rows[] = {
      {"page", true, true, ""},        {"PAGESCROLL", true, true, ""}, {"pagevsplit", true, true, ""},
      {"PAGEHSPLIT", true, true, ""},  {"GRID", true, true, ""},       {"CONTROL", true, true, ""},
      {"SCROLLBAR", true, true, "Go"}, {"*", true, false, ""},         {"HIDDEN", false, false, ""},
  };
  int32_t index = 3100;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    tvirtualcontrol* page = Add<tvirtualpage>();
    ControlRequest request;
    request.kind = r.kind;
    request.caption = "Go";
    request.hint = "help";
    request.parent = page;
    request.alignment = ControlAlignment::Row;
    request.settingsIndex = index;
    request.settingType = SettingInteger;
    request.defaultText = "5";
    tvirtualcontrol* c = CreateControl(form.get(), request);
    EXPECT_EQ(c != nullptr, r.builds);
    EXPECT_EQ(page->Children().Count(), int(r.header) + int(r.builds));
    if (r.header) EXPECT_EQ(page->Children().Item(0)->GetCaption(), "Go");
    if (c) {
      EXPECT_EQ(c->Parent(), page);
      EXPECT_EQ(c->GetCaption(), r.caption);
      EXPECT_EQ(c->Behaviour().helpLine2, "help");
      EXPECT_EQ(c->SettingsIndex(), index);
      EXPECT_TRUE(c->Visible());
      EXPECT_FALSE(c->Held());
    }
    // The setting is defined even where no control is built.
    EXPECT_EQ(GetStorage()->GetDefaultText(index), "5");
    ++index;
  }
}

TEST_F(FactoryTest, ScrollBarTakesItsRangeFromTheConstraint) {
  ControlRequest request;
  request.kind = "scrollbar";
  request.constraint = tvirtualstorage::MakeIntRangeConstraint(-5, 40);
  auto* bar = dynamic_cast<tvirtualscrollbar*>(CreateControl(form.get(), request));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Min(), -5);
  EXPECT_EQ(bar->Max(), 40);
  EXPECT_EQ(bar->Parent(), Root());
}

TEST_F(FactoryTest, UnknownKindGoesToTheNetworkHookThenIsAnError) {
  std::string error;
  ToolkitHooksSlots().ShowError.Set([&](const std::string& text) { error = text; });
  EXPECT_EQ(AddControl(form.get(), "nosuch", "", "", "", ControlAlignment::Row), nullptr);
  EXPECT_EQ(error, "Undefined Control [NOSUCH]");

  error.clear();
  tvirtualcontrol* served = NewControl<SizedControl>(form.get());
  ToolkitHooksSlots().MakeUnknownControl.Set([&](tformlink*, ControlRequest& r, tvirtualcontrol*& result) {
    if (r.kind != "SERVERPAGE") return false;
    result = served;
    return true;
  });
  EXPECT_EQ(AddControl(form.get(), "serverpage", "", "", "", ControlAlignment::Row), served);
  EXPECT_TRUE(error.empty());
  delete served;
}

TEST_F(FactoryTest, RegisteredKindsAreFoundAndTabsSet) {
  RegisterControlKind("tester", {[](FactoryCall& call) -> tvirtualcontrol* {
                                   return NewControl<SizedControl>(call.form);
                                 }});
  tvirtualcontrol* c = AddControl(form.get(), "TESTER", "Cap", "TABS:L10", "", ControlAlignment::Left);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetCaption(), "Cap");
  EXPECT_FALSE(KindHasHeader("TESTER"));
  EXPECT_NE(FindControlKind("Tester"), nullptr);
}

}  // namespace
