/*
 * Checks the shared label table, the server column captions and the credits text that the program
 * fills through its translation hooks. The fixture installs hooks that wrap their input as
 * "Title(...)" or "Text(...)". An expected label therefore shows which hook produced it and
 * whether the result was then lowered or raised. SharedLabel returns the source word itself
 * whenever no label exists for it.
 */
#include "foundation/labels.h"

#include <gtest/gtest.h>

#include "foundation/program.h"

namespace {

class Labels : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset runs before the hooks are set, so hooks or filled tables left by an earlier test
    // cannot leak in.
    ResetProgramState();
    FoundationHooksSlots().TranslateTitle.Set([](const std::string& text) { return "Title(" + text + ")"; });
    FoundationHooksSlots().Translate.Set([](const std::string& text) { return "Text(" + text + ")"; });
  }
  void TearDown() override {
    ReleaseLabels();
    ResetProgramState();
  }
};

}  // namespace

TEST_F(Labels, EachEntryIsTranslatedAndFoldedAsMarked) {
  FillSharedLabels();
  struct Case {
    const char* source;
    const char* label;
  } cases[] = {
      {"x", "text(x)"},
      {"bytes", "Title(bytes)"},
      {"b", "b"},
      {"kb", "TEXT(KB)"},
      {"No help present", "Text(No help present)"},
      {"id", "TEXT(ID)"},
      {"IP", "Text(IP)"},
      {"client-ip", "title(client-ip)"},
      {"proxy-ip", "text(proxy-ip)"},
      {"internet", "Title(internet)"},
  };
  // Lowercase "text(x)" and uppercase "TEXT(KB)" are the Text hook's output folded afterwards,
  // while "b" passes through untranslated.
  for (const Case& c : cases) EXPECT_EQ(SharedLabel(c.source), c.label) << c.source;
  EXPECT_EQ(SharedLabels.front(), "text(x)");
  EXPECT_EQ(SharedLabels.back(), "Title(internet)");
  // Duplicate sources are not merged, so index 33 still holds the repeated "h".
  EXPECT_EQ(SharedLabelSources[33].Source, std::string("h")) << "the second \"h\" keeps its place";
  EXPECT_EQ(SharedLabel("not a label"), "not a label");
}

// The folds are the language's: "Ø" lowers to "ø", "é" raises to "É".
TEST_F(Labels, FoldsChangeTheCaseOfWindows1252Letters) {
  FoundationHooksSlots().Translate.Set([](const std::string& text) -> std::string {
    if (text == "x") return "\xD8" "ST";
    if (text == "kb") return "k\xE9";
    return text;
  });
  FillSharedLabels();
  EXPECT_EQ(SharedLabel("x"), "\xF8" "st");
  EXPECT_EQ(SharedLabel("kb"), "K\xC9");
}

TEST_F(Labels, ServerColumnsAreTitleTranslatedInOrder) {
  FillServerColumnCaptions();
  EXPECT_EQ(ServerColumnCaptions[0], "Title(date)");
  EXPECT_EQ(ServerColumnCaptions[13], "Title(url/day)");
  EXPECT_EQ(ServerColumnCaption("url/min"), "Title(url/min)");
}

TEST_F(Labels, UnfilledOrReleasedTablesGiveTheSourceWord) {
  EXPECT_EQ(SharedLabel("hits"), "hits");
  FillSharedLabels();
  EXPECT_EQ(SharedLabel("hits"), "Title(hits)");
  EXPECT_EQ(CreditsText,
            "Kestrum foundation library\tText(Services, settings, data codec and run-time translation)\t2.00\r\n"
            "Kestrum control toolkit\tText(Self-painted controls, pages, menus and dialogs)\t2.00")
      << "the components' names stand as they are, their descriptions are translated";
  // After release, lookups fall back to the source word again and the credits text is emptied.
  ReleaseLabels();
  EXPECT_EQ(SharedLabel("hits"), "hits");
  EXPECT_EQ(CreditsText, "");
}
