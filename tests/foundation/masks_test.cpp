/*
 * Checks TMasks, which compiles a semicolon-separated list of wildcard masks and matches names
 * against it case-insensitively. It also checks the dual mask, which is built from an include list
 * and an exclude list. Matches uses a single forward scan, while MatchTokensBacktracking retries
 * later occurrences of a literal. The same mask can therefore give different results in the two,
 * and the tables pin both behaviours.
 */
#include "foundation/masks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MaskCase {
  const char* list;
  const char* name;
  bool expected;
};

class MaskListMatching : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskListMatching, FileNameMode) {
  TMasks m;
  m.SetMasks(GetParam().list);
  EXPECT_EQ(m.Matches(GetParam().name), GetParam().expected)
      << GetParam().list << " against " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskListMatching,
    ::testing::Values(MaskCase{"*.GIF;*.jpg", "a.gif", true}, MaskCase{"*.GIF;*.jpg", "B.JPG", true},
                      MaskCase{"*.GIF;*.jpg", "a.png", false},
                      // the literal after "*" is taken at its first occurrence only
                      MaskCase{"*.txt", "a.txt.txt", false}, MaskCase{"*.txt", "a.txt", true},
                      // a trailing "?" does not check the end
                      MaskCase{"A?", "A", true}, MaskCase{"A?", "AB", true}, MaskCase{"A?", "ABC", true},
                      MaskCase{"A?", "BA", false}, MaskCase{"?B", "AB", true}, MaskCase{"?B", "ABB", false},
                      MaskCase{"*.*", "", true}, MaskCase{"x;*.*", "anything", true},
                      MaskCase{"*", "", true}, MaskCase{"a*", "", false}, MaskCase{"a*", "abc", true},
                      MaskCase{"*b*", "abc", true}, MaskCase{"*b", "abc", false},
                      MaskCase{"c:\\data\\*.txt", "notes.TXT", true},
                      MaskCase{"c:\\data\\*.txt", "notes.doc", false},
                      MaskCase{"a**c", "abc", true}, MaskCase{";;*.x;;", "y.x", true}));

// A fresh object reports "*" as its default list yet matches nothing, not even an empty name.
TEST(Masks, NewObjectMatchesNothingUntilAListIsSet) {
  TMasks m;
  EXPECT_FALSE(m.Matches("a.txt"));
  EXPECT_FALSE(m.Matches(""));
  EXPECT_EQ(m.GetDefaultMasks(), "*");
}

TEST(Masks, FileNameModeCutsTheListAfterTheLastSeparator) {
  TMasks m;
  m.SetMasks("c:\\data\\*.txt");
  EXPECT_EQ(m.GetMasks(), "*.txt");
  m.SetMasks("*.gif;sub/*.jpg");
  EXPECT_EQ(m.GetMasks(), "*.jpg");  // the whole list is one text
}

TEST(Masks, EmptyPrimaryFallsBackToTheDefaultList) {
  TMasks m;
  int changes = 0;
  m.OnChange = [&] { ++changes; };
  m.SetDefaultMasks("*.bmp");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(m.Matches("x.bmp"));
  m.SetMasks("*.gif");
  EXPECT_FALSE(m.Matches("x.bmp"));
  // OnChange has fired once for the default and once for the first "*.gif"; setting the same text
  // again leaves the count at 2.
  m.SetMasks("*.gif");  // unchanged: no recompile
  EXPECT_EQ(changes, 2);
  // An empty primary list lets the default "*.bmp" decide again.
  m.SetMasks("");
  EXPECT_TRUE(m.Matches("x.bmp"));
}

TEST(Masks, PathModeTrailingSeparatorNeedsTheSameDepth) {
  TMasks m;
  m.SetPathMode(true);
  m.SetMasks("*B\\;*\\*");
  EXPECT_FALSE(m.MatchAll());
  EXPECT_TRUE(m.Matches("B\\"));
  // Its tokens match, but the depth differs, and the later mask is not tried.
  EXPECT_FALSE(m.Matches("X\\B\\"));
  // "X\\Y" does not match the tokens of the first mask, so the search goes on to "*\\*".
  EXPECT_TRUE(m.Matches("X\\Y"));
}

TEST(Masks, KeepsAtMost500Masks) {
  std::string list;
  // 501 entries are built so that the last one falls beyond the cap; "N500" also shows that the
  // match ignores case.
  for (int i = 1; i <= 501; ++i) list += "n" + std::to_string(i) + ";";
  TMasks m;
  m.SetMasks(list);
  EXPECT_EQ(m.EntryCount(), 500);
  EXPECT_TRUE(m.Matches("N500"));
  EXPECT_FALSE(m.Matches("n501"));
}

TEST(Masks, MatchAllClearsTheCompiledList) {
  TMasks m;
  // One "*.*" anywhere in the list turns the object into match-all and drops every compiled entry.
  m.SetMasks("*.a;*.*;*.b");
  EXPECT_TRUE(m.MatchAll());
  EXPECT_EQ(m.EntryCount(), 0);
}

TEST(Masks, TokeniseSplitsWildcardsOntoTheirOwnLines) {
  // Literals are upper-cased and each wildcard gets its own CRLF-separated line, so "a*b?c" yields
  // five lines.
  EXPECT_EQ(TMasks::Tokenise("a*b?c"), "A\r\n*\r\nB\r\n?\r\nC");
  EXPECT_EQ(TMasks::Tokenise("**"), "*\r\n*");
  EXPECT_TRUE(TMasks::MatchTokens("anything", ""));
}

// Unlike Matches, here "*.txt" matches "a.txt.txt" and "A?" needs exactly one more character.
TEST(Masks, BacktrackingMatcherTakesLaterOccurrences) {
  struct Case {
    const char* mask;
    const char* name;
    bool expected;
  } cases[] = {{"*.mp3", "/a.mp3.d/b.mp3", true}, {"*.txt", "a.txt.txt", true},
               {"*.txt", "a.txt.doc", false}, {"A?", "A", false},       {"A?", "AB", true},
               {"A?", "ABC", false},          {"*a*b", "xaxbxb", true}, {"*", "", true},
               {"a*", "", false},             {"*b*", "abc", true}};
  for (const auto& c : cases)
    EXPECT_EQ(TMasks::MatchTokensBacktracking(c.name, TMasks::Tokenise(c.mask)), c.expected)
        << c.mask << " against " << c.name;
}

TEST(DualMask, IncludeThenExclude) {
  auto m = CreateDualMask("*.gif;*.jpg", "secret*");
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->Matches("logo.gif"));
  EXPECT_FALSE(m->Matches("secret.gif"));
  EXPECT_FALSE(m->Matches("a.txt"));
  // With an empty include side, Include() is null and anything not excluded matches.
  m->SetMasks("", "*.txt");
  EXPECT_EQ(m->Include(), nullptr);
  EXPECT_TRUE(m->Matches("a.gif"));
  EXPECT_FALSE(m->Matches("a.txt"));
  m->SetMasks("", "");
  EXPECT_TRUE(m->Matches("anything"));
}

// Neither side inherits the "*" default that a plain TMasks reports.
TEST(DualMask, SidesHaveNoFallbackList) {
  tdualmask m;
  m.SetMasks("*.gif", "x");
  ASSERT_NE(m.Include(), nullptr);
  EXPECT_EQ(m.Include()->GetDefaultMasks(), "");
}

}  // namespace
