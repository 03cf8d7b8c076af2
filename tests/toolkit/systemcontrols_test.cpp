// The system buttons and links the factory builds from "SB-" and "SL-" kinds: their caption,
// picture and help line by action, and the action run after the control's own click.
#include "toolkit/systemcontrols.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/hooks.h"
#include "foundation/mt.h"
#include "foundation/storage.h"
#include "imaging/tep.h"
#include "platform/hook.h"
#include "toolkit/factory.h"
#include "toolkit/systemactions.h"
#include "toolkit_fixture.h"

namespace {

// Controls come from the factory as row-aligned requests; the caption "ignored" must be replaced
// by each action's own caption.
class SystemControls : public ToolkitTest {
 protected:
  tvirtualcontrol* Make(const std::string& kind, const std::string& extra = "") {
    ControlRequest request;
    request.kind = kind;
    request.caption = "ignored";
    request.extra = extra;
    request.alignment = ControlAlignment::Row;
    return CreateControl(form.get(), request);
  }
};

// A 20 × 20 black bitmap is encoded as text for the request's extra field; the encoder's error
// text is discarded.
std::string BigPicture() {
  platform::Bitmap24 picture(20, 20, platform::kBlack);
  std::string text, error;
  tep::Encode(picture, 1, 0, text, error);
  return text;
}

TEST_F(SystemControls, TheKindTakesTheActionsCaptionPictureAndHelp) {
  const struct {
    const char* kind;
    uint8_t action;
    const char* caption;
    const char* help;
  } rows[] = {{"SB-APPLY", SystemActionApply, "&Apply", "Implement all changes"},
              {"sb-defaults", SystemActionDefaults, "Defa&ults", "Restore Program defaults"},
              {"SB-DEFAULTAPPEARANCE", SystemActionDefaultAppearance, "Default A&ppearance",
               "Restore default appearance settings"},
              {"SB-CLOSE", SystemActionExit, "Exit", "Shutdown program"}};
  // Kinds match regardless of case ("sb-defaults"), and SB-CLOSE yields the Exit action.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    auto* button = dynamic_cast<tvirtualsystembutton*>(Make(r.kind, BigPicture()));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Type(), r.action);
    EXPECT_EQ(button->GetCaption(), r.caption);
    EXPECT_EQ(button->Behaviour().helpLine2, r.help);
    // The factory's picture gives way to the action's own.
    ASSERT_TRUE(button->HasGlyph());
    // The action's own glyph replaces the 20-pixel picture passed in, so the width must be below
    // 20.
    EXPECT_LT(button->GlyphSize().width, 20);
  }
  // DefaultAppearance shares the Defaults glyph, and SystemActionNone has none.
  EXPECT_EQ(SystemActionGlyph(SystemActionDefaultAppearance), SystemActionGlyph(SystemActionDefaults));
  EXPECT_NE(SystemActionGlyph(SystemActionApply), SystemActionGlyph(SystemActionExit));
  EXPECT_EQ(SystemActionGlyph(SystemActionNone), "");

  auto* link = dynamic_cast<tvirtualsystemlink*>(Make("SL-QUIT", BigPicture()));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Type(), SystemActionExit);
  EXPECT_EQ(link->GetCaption(), "Exit");
  // A link takes the action's caption but shows no glyph, even when given a picture.
  EXPECT_FALSE(link->HasGlyph());
}

TEST_F(SystemControls, AClickRunsTheControlsOwnClickThenItsAction) {
  // Scheduler state is reset before and after, so the close latch and pending work do not carry
  // over into other tests.
  ResetSchedulerState();
  std::vector<std::string> calls;
  // For this scope the hook replaces the close request with a recorder, so the order of click and
  // close is checked without closing anything.
  platform::ScopedHook close(FoundationHooksSlots().RequestClose, [&] { calls.push_back("close"); });
  auto* exit = dynamic_cast<tvirtualsystemlink*>(Make("SL-EXIT"));
  ASSERT_NE(exit, nullptr);
  exit->Events().OnClick = [&](tvirtualcontrol*) { calls.push_back("click"); };
  exit->SetEnabled(false);
  exit->Click();
  EXPECT_TRUE(calls.empty()) << "a disabled control neither clicks nor runs its action";
  exit->SetEnabled(true);
  // The latch is set before the click; the check below expects the action to have cleared it.
  DialogSoftClose = true;
  exit->Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"click", "close"}));
  EXPECT_FALSE(DialogSoftClose) << "the close latch was taken before the close was asked for";
  ResetSchedulerState();

  // Apply hands the controls' values to the store and counts the change.
  tvirtualstorage* store = GetStorage();
  ASSERT_NE(store, nullptr);
  // The store leaves startup before Apply, and ChangeCounter is read just before the click, so any
  // change it records is the click's.
  store->EndStartup();
  auto* apply = dynamic_cast<tvirtualsystembutton*>(Make("SB-APPLY"));
  ASSERT_NE(apply, nullptr);
  const int32_t before = store->ChangeCounter;
  apply->Click();
  EXPECT_NE(store->ChangeCounter, before);
}

}  // namespace
