#include <gtest/gtest.h>

#include <string>

#include "foundation/hooks.h"
#include "foundation/programstate.h"
#include "support/testlanguage.h"
#include "translation/multilingual.h"
#include "translation/suptrans.h"
#include "translation_fixture.h"

namespace {

class Punctuation : public TranslationTest {
 protected:
  void SetUp() override {
    TranslationTest::SetUp();
    InstallTranslationHooks();
  }
};

// The language's sample says which marks take a space before them; the joins set a no-break
// one there, whether the sample has a plain or a no-break blank, and none elsewhere.
TEST_F(Punctuation, AMarkTakesTheSpaceTheLanguagesSampleSetsBeforeIt) {
  const struct {
    const char* name;
    const char* sample;  // the sample's translation; null: the language has none
    std::string colon, question, exclamation, semicolon;
  } cases[] = {
      {"English: no sample", nullptr, ":", "?", "!", ";"},
      {"French, plain blanks", "Ponctuation : deux-points, point-virgule ; question ? exclamation !", "\xA0:", "\xA0?",
       "\xA0!", "\xA0;"},
      {"French, no-break blanks", "Ponctuation\xA0: deux-points, point-virgule\xA0; question\xA0? exclamation\xA0!",
       "\xA0:", "\xA0?", "\xA0!", "\xA0;"},
      {"German", "Satzzeichen: Doppelpunkt, Semikolon; Frage? Ausruf!", ":", "?", "!", ";"},
      {"Spanish, opening marks", "Puntuaci\xF3n: dos puntos, punto y coma; \xBFpregunta? \xA1" "exclamaci\xF3n!", ":",
       "?", "!", ";"},
      {"a sample without some marks", "Ponctuation : question ?", "\xA0:", "\xA0?", "!", ";"},
      {"a mark at the sample's start", "? ! : ;", "\xA0:", "?", "\xA0!", "\xA0;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testlanguage::Pairs table;
    if (c.sample) table.emplace_back(kPunctuationSample, c.sample);
    ASSERT_TRUE(testlanguage::Speak(table));
    EXPECT_EQ(PunctuationMark(':'), c.colon);
    EXPECT_EQ(PunctuationMark('?'), c.question);
    EXPECT_EQ(PunctuationMark('!'), c.exclamation);
    EXPECT_EQ(PunctuationMark(';'), c.semicolon);
    EXPECT_EQ(PunctuationMark(','), ",") << "other marks stand alone";
  }
}

// The marks come through the same entry as the words they follow: a custom translation's
// sample wins over the language's, translators find the sample among the texts met, and
// without the translation hooks (English words) the marks are English too.
TEST_F(Punctuation, TheMarksComeFromWhereTheWordsCome) {
  ASSERT_TRUE(testlanguage::Speak({{kPunctuationSample, "Satzzeichen: Doppelpunkt; Frage? Ausruf!"}}));
  EXPECT_EQ(PunctuationMark('?'), "?");
  tsuptrans* custom = GetSuptrans();
  ASSERT_NE(custom, nullptr);
  bool listed = false;
  for (int i = 0; i < custom->Count(); ++i)
    listed = listed || (custom->Original(i) == kPunctuationSample && custom->Category(i) == kCategoryInterface);
  EXPECT_TRUE(listed);
  custom->LoadText(std::string("[ORG]>") + kPunctuationSample + "\r\n[NEW]>Ponctuation : question ?\r\n");
  EXPECT_EQ(PunctuationMark('?'), "\xA0?");
  FoundationHooksSlots() = FoundationHooks();
  EXPECT_EQ(PunctuationMark('?'), "?");
}

}  // namespace
