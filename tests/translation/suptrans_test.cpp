/*
 * Tests the custom translation table that GetSuptrans returns: a work text saved from it reloads
 * to the same texts and saves back unchanged, its bracketed markers parse in add and replace
 * modes, and a full table takes no new originals. Each test starts from TranslationTest's fresh
 * state, so the table holds only the standard messages it registers at creation. New texts go in
 * through SetNewText, LoadText or ParseText and are read back through Find and NewText.
 */
#include "translation/suptrans.h"

#include <gtest/gtest.h>

#include <string>

#include "translation/multilingual.h"
#include "translation_fixture.h"

namespace {

using Suptrans = TranslationTest;

// Two originals of different categories test the section order of the saved text, and their new
// texts test the reload.
TEST_F(Suptrans, WorkTextRoundTrip) {
  tsuptrans* custom = GetSuptrans();
  ASSERT_NE(custom, nullptr);
  const int standard = custom->Count();  // the standard messages, registered at creation
  EXPECT_GT(standard, 0);
  custom->AddOriginal("Open", "", kCategoryInterface);
  custom->AddOriginal("Shows the list", "", kCategoryHelp);
  custom->SetNewText("Open", "Oeffnen");
  custom->SetNewText("Shows the list", "Zeigt die Liste");
  const std::string work = custom->SaveText();
  // The work text opens with its information header, whose first 15 characters are "## Information
  // ".
  EXPECT_EQ(work.substr(0, 15), "## Information ");
  EXPECT_LT(work.find(" GUI Translation "), work.find(" Realtime Help Translation "));
  EXPECT_LT(work.find(" Realtime Help Translation "), work.find(" Error Translation "));
  EXPECT_NE(work.find("[ORG]>Open\r\n[NEW]>Oeffnen\r\n\r\n"), std::string::npos);

  custom->LoadText("");  // clears every new text
  int index = -1;
  // Find fails for an original without a new text, so this shows the clearing.
  EXPECT_FALSE(custom->Find("Open", index));
  custom->LoadText(work);
  // Asking for "open" when the original is "Open" shows that Find ignores letter case.
  ASSERT_TRUE(custom->Find("open", index));
  EXPECT_EQ(custom->NewText(index), "Oeffnen");
  ASSERT_TRUE(custom->Find("Shows the list", index));
  EXPECT_EQ(custom->NewText(index), "Zeigt die Liste");
  // Saving right after the reload must give back the same bytes, which is what makes the round
  // trip lossless.
  EXPECT_EQ(custom->SaveText(), work);
}

TEST_F(Suptrans, ParsingMarkersAndModes) {
  tsuptrans* custom = GetSuptrans();
  custom->AddOriginal("Known", "", kCategoryInterface);
  const std::string text =
      "####### Whatever #######\r\n"
      "[language]>Deutsch\r\n"
      "[acknowledgement]>Thanks\r\n"
      "[tep]>not a picture\r\n"
      "[org]>First\r\n"
      "[ORG]>Second\r\n"
      "[new]>Zweite\r\n"
      "ignored line\r\n"
      "[ORG]>Known\r\n"
      "[NEW]>Bekannt\r\n"
      "[ORG]>Dangling\r\n";
  // With true the parse adds: markers match in either letter case, unmarked lines are skipped, and
  // an [ORG] with no [NEW] after it stores no text.
  custom->ParseText(text, true);
  EXPECT_EQ(custom->LanguageName, "Deutsch");
  EXPECT_EQ(custom->Acknowledgement, "Thanks");
  EXPECT_EQ(custom->Picture, "");  // refused: not a picture text
  int index = -1;
  EXPECT_FALSE(custom->Find("First", index));  // stored without a new text
  ASSERT_TRUE(custom->Find("Second", index));
  EXPECT_EQ(custom->NewText(index), "Zweite");
  EXPECT_FALSE(custom->Find("Known", index));    // add mode keeps a known original's text
  EXPECT_FALSE(custom->Find("Dangling", index));
  custom->LoadText(text);                        // replace mode sets it
  ASSERT_TRUE(custom->Find("Known", index));
  EXPECT_EQ(custom->NewText(index), "Bekannt");
  // The translation table asks here first once the cache is cleared by the parse.
  EXPECT_EQ(Translate("Known"), "Bekannt");
}

TEST_F(Suptrans, FullTableRecordsNothingNew) {
  tsuptrans* custom = GetSuptrans();
  // Every new text names an original the table has not met, filling it to kTranslatedLimit.
  for (int i = 0; i < tsuptrans::kTranslatedLimit; ++i) {
    custom->SetNewText("Text " + std::to_string(i), "T");
  }
  // Full is read after a recount of the statistics.
  custom->RecountStatistics();
  EXPECT_TRUE(custom->Full());
  const int count = custom->Count();
  custom->AddOriginal("Never met before", "", kCategoryInterface);
  custom->SetNewText("Also unknown", "X");
  EXPECT_EQ(custom->Count(), count);
  // The report writes the full count with a thousands separator.
  EXPECT_NE(custom->StatisticsReport("", "").find("2,500/"), std::string::npos);
}

}  // namespace
