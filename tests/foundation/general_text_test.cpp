/*
 * Tests tgeneral's text routines: cleaning file names, replacing text and ranges, scanning lines,
 * handling words, title casing, matching mask lists and computing position-weighted string hashes.
 * Character positions in these routines are 1-based, so a missing character gives position 0. High
 * bytes are treated as Windows-1252 letters where case matters. The hash tests check the hashes
 * against a plain reference sum over many lengths and offsets.
 */
#include <gtest/gtest.h>

#include "foundation/general.h"
#include "platform/text.h"

namespace {

using G = tgeneral;

TEST(GeneralText, Cleaning) {
  // SafeFileName turns underscores, tildes and the reserved characters into dashes.
  EXPECT_EQ(G::SafeFileName("a_b~c:d"), "a-b-c-d");
  EXPECT_EQ(G::SafeFileName("x\"*/<>?\\|y"), "x--------y");
  // SafeFileOrPath keeps underscores and tildes. With the flag false, slashes and the colon become
  // dashes. With the flag true, backslashes become slashes, while a drive colon and a leading
  // double backslash are kept.
  EXPECT_EQ(G::SafeFileOrPath("a_b ~c:d/e", false), "a_b ~c-d-e");
  EXPECT_EQ(G::SafeFileOrPath("c:\\dir\\a?b|c", true), "c:/dir/a-b-c");
  EXPECT_EQ(G::SafeFileOrPath("\\\\server\\share\\f*", true), "\\\\server/share/f-");
  // The text is cut at the first dot, even when that dot is in a folder name.
  EXPECT_EQ(G::StripExtension("my.folder\\readme"), "my");
  EXPECT_EQ(G::StripExtension("readme"), "readme");
  EXPECT_EQ(G::CountSlashes("a/b\\c/"), 3);
  EXPECT_EQ(G::DefaultIfEmpty("", "x"), "x");
  EXPECT_EQ(G::DefaultIfEmpty("y", "x"), "y");
  std::string s = "a,b;;c";
  // Every character in the set is removed.
  G::RemoveChars(s, ",;");
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(G::RemoveCharCopy("a-b-c", '-'), "abc");
  s = "a  b   c d";
  // Each run of the character shrinks to a single one.
  G::CollapseRepeats(s, ' ');
  EXPECT_EQ(s, "a b c d");
  EXPECT_EQ(G::ReplaceCharCopy("a.b.c", '.', '/'), "a/b/c");
}

TEST(GeneralText, ReplaceAllNeverRescansTheReplacement) {
  // ReplaceAll carries on after each inserted replacement, so turning "a" into "aa" takes a single
  // pass. An empty search leaves the text alone, and matching is case-sensitive. ReplaceText is
  // the copying form and must give the same result.
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    const char* result;
    bool changed;
  } cases[] = {{"aaa", "a", "aa", "aaaaaa", true}, {"abcabc", "bc", "", "aa", true},
               {"abc", "x", "y", "abc", false},     {"abc", "", "y", "abc", false},
               {"ABC", "b", "x", "ABC", false},     {"xyxy", "xy", "yx", "yxyx", true}};
  for (const auto& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(G::ReplaceAll(t, c.find, c.replacement), c.changed) << c.text;
    EXPECT_EQ(t, c.result) << c.text;
    EXPECT_EQ(G::ReplaceText(c.text, c.find, c.replacement), c.result);
  }
}

TEST(GeneralText, RangesAndOverwrites) {
  std::string t = "abcdef";
  int32_t change = 0;
  // change accumulates the length difference: putting in 3 characters for 2 adds 1. Cutting "def"
  // from position 5 with a count past the end takes off 3, which leaves -2.
  EXPECT_TRUE(G::ReplaceRangeCore("XYZ", t, change, 2, 2));
  EXPECT_EQ(t, "aXYZdef");
  EXPECT_EQ(change, 1);
  EXPECT_TRUE(G::ReplaceRange("", t, change, 100, 5));
  EXPECT_EQ(t, "aXYZ");
  EXPECT_EQ(change, -2);
  // A zero argument makes ReplaceRangeCore refuse to change anything.
  EXPECT_FALSE(G::ReplaceRangeCore("x", t, change, 0, 5));
  EXPECT_FALSE(G::ReplaceRangeCore("x", t, change, 0, 0));
  // OverwriteAt writes over the text from a 1-based position and can make it longer. Position 0,
  // or a position past the end, leaves the text as it is.
  EXPECT_EQ(G::OverwriteAt("XY", "abcd", 2), "aXYd");
  EXPECT_EQ(G::OverwriteAt("XYZ", "abcd", 3), "abXYZ");
  EXPECT_EQ(G::OverwriteAt("X", "abcd", 5), "abcd");
  EXPECT_EQ(G::OverwriteAt("X", "abcd", 0), "abcd");
}

TEST(GeneralText, SmallTextRoutines) {
  EXPECT_EQ(G::RepeatChar(3, 'x'), "xxx");
  EXPECT_EQ(G::RepeatChar(-1, 'x'), "");
  EXPECT_EQ(G::ZeroPadText("7", 3), "007");
  EXPECT_EQ(G::ZeroPadText("1234", 3), "1234");
  // ZeroPadText stops at 40 characters and ZeroPadInt at 11, whatever width is asked for.
  EXPECT_EQ(G::ZeroPadText("", 50).size(), 40u);
  EXPECT_EQ(G::ZeroPadInt(42, 5), "00042");
  EXPECT_EQ(G::ZeroPadInt(1, 20), "00000000001");
  // Byte 0xA0 counts as a blank, like the space.
  EXPECT_TRUE(G::HasVisibleText(" \xA0x"));
  EXPECT_FALSE(G::HasVisibleText(" \xA0 "));
  EXPECT_EQ(G::LastCharPos("a.b.c", '.'), 4);
  EXPECT_EQ(G::LastCharPos("abc", '.'), 0);
  EXPECT_EQ(G::TextBefore("key=value", '='), "key");
  EXPECT_EQ(G::TextBeforeCharOrAll("novalue", '='), "novalue");
  std::string l, r;
  // A separator of 0 splits at the first '|'. When the separator does not occur, the whole text
  // goes to the left part and the right part is empty.
  G::SplitAt("a|b|c", l, 0, r);
  EXPECT_EQ(l + "/" + r, "a/b|c");
  G::SplitAt("abc", l, ':', r);
  EXPECT_EQ(l + "/" + r, "abc/");
  int32_t pos = 2;
  // The search ignores case and moves pos to the 1-based start of the match. When nothing is found
  // from pos onward, pos is left unchanged.
  EXPECT_TRUE(G::FindTextFrom(pos, "Hello hello", "HELLO"));
  EXPECT_EQ(pos, 7);
  pos = 8;
  EXPECT_FALSE(G::FindTextFrom(pos, "Hello hello", "hello"));
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(G::TrimDashes("--a-b--"), "a-b");
  EXPECT_EQ(G::TrimDashes("---"), "");
  EXPECT_EQ(G::CapitaliseWord("hELLO"), "Hello");
  // A leading '&' is kept, and the letter after it is capitalised.
  EXPECT_EQ(G::CapitaliseWord("&file"), "&File");
  EXPECT_EQ(G::BoolToDigit(true), '1');
}

TEST(GeneralText, Choices) {
  EXPECT_EQ(G::IntIf(5, false), 0);
  EXPECT_EQ(G::StrIf("x", true), "x");
  EXPECT_EQ(G::ChooseInt(1, 2, true), 2);
  EXPECT_EQ(G::ChooseStr("a", "b", false), "a");
  // DivIf divides, truncating, only when the flag is set. A zero divisor with the flag set throws
  // std::domain_error.
  EXPECT_EQ(G::DivIf(7, 2, true), 3);
  EXPECT_EQ(G::DivIf(7, 0, false), 7);
  EXPECT_THROW(G::DivIf(7, 0, true), std::domain_error);
}

TEST(GeneralText, Lines) {
  const std::string text = "one\r\ntwo\n\nfour\r\n";
  int32_t pos = 1, start = 0, length = 0;
  bool crlf = false;
  // Starting at 1-based pos, NextLineCore reports the line's start and its length without the line
  // ending, and whether that ending was CR LF. It then moves pos past the ending, so "one\r\n"
  // leaves pos at 6.
  ASSERT_TRUE(G::NextLineCore(pos, start, length, crlf, text));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(length, 3);
  EXPECT_TRUE(crlf);
  EXPECT_EQ(pos, 6);
  std::string line;
  ASSERT_TRUE(G::NextLine(pos, text, line));
  EXPECT_EQ(line, "two");
  ASSERT_TRUE(G::NextLine(pos, text, line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(G::NextLine(pos, text, line));
  EXPECT_EQ(line, "four");
  EXPECT_FALSE(G::NextLine(pos, text, line));  // no empty line after the last CR LF
  pos = 0;
  // Position 0 lies outside the 1-based text, so no line is found.
  EXPECT_FALSE(G::NextLineBounds(pos, start, length, text));
  // Lines are counted from 1. Asking past the last line gives empty text, and a count below 1
  // gives the first line.
  EXPECT_EQ(G::NthLineOf(3, "a\r\nb\r\n"), "");
  EXPECT_EQ(G::NthLineOf(2, "a\r\nb"), "b");
  EXPECT_EQ(G::NthLineOf(-4, "a\nb"), "a");
  EXPECT_EQ(G::NthLine(4, text), "four");
  // Leading empty lines are skipped.
  EXPECT_EQ(G::FirstLine("\r\n\nthird\nx"), "third");
  EXPECT_EQ(G::FirstLine(""), "");
}

TEST(GeneralText, Words) {
  // '@' and high bytes count as word characters, and the underscore does not.
  EXPECT_TRUE(G::IsWordChar('@'));
  EXPECT_TRUE(G::IsWordChar('\xE9'));
  EXPECT_FALSE(G::IsWordChar('_'));
  std::string list;
  // Words split at blanks and commas and keep their inner dashes, while leading and trailing
  // dashes are trimmed. Each word is followed by a comma. The second argument caps the number of
  // words, so with 2 the "c" is dropped, and 0 means no cap.
  G::KeywordList("fast-food, 2 day--delivery", 0, list);
  EXPECT_EQ(list, "fast-food,2,day--delivery,");
  G::KeywordList("-a- b c", 2, list);
  EXPECT_EQ(list, "a,b,");
  G::KeywordList("--- ,", 0, list);
  EXPECT_EQ(list, "");
  // An apostrophe, dash, slash, blank or tab starts a new word, and the rest of each word is
  // lower-cased.
  EXPECT_EQ(G::TitleCase("o'neil-smith/new york"), "O'Neil-Smith/New York");
  EXPECT_EQ(G::TitleCase("&file\tEDIT"), "&File\tEdit");
  EXPECT_EQ(G::TitleCase("  "), "  ");
  // Windows-1252 letters: "über öffnen", "à propos", "ÉTÉ", "œuvre", "ÿ", "ßx" (no capital).
  EXPECT_EQ(G::TitleCase("\xFC" "ber \xF6" "ffnen"), "\xDC" "ber \xD6" "ffnen");
  EXPECT_EQ(G::TitleCase("\xE0 propos"), "\xC0 Propos");
  EXPECT_EQ(G::TitleCase("\xC9T\xC9"), "\xC9t\xE9");
  EXPECT_EQ(G::TitleCase("\x9Cuvre \xFF \xDFx"), "\x8Cuvre \x9F \xDFx");
  // The signs among the letters are no letters.
  EXPECT_EQ(G::TitleCase("\xF7 \xD7"), "\xF7 \xD7");
}

// A single letter after an apostrophe inside a word closes that word ("Schema's", "Don't");
// what follows the apostrophe for longer, or a quote that opens after a blank, is a word.
TEST(GeneralText, TitleCaseAfterAnApostrophe) {
  const struct {
    const char* text;
    const char* title;
  } cases[] = {
      {"schema's", "Schema's"},
      {"&schema's (*.scheme)", "&Schema's (*.scheme)"},
      {"start > programma's > kestrum", "Start > Programma's > Kestrum"},
      {"DON'T STOP", "Don't Stop"},
      {"it's/that's", "It's/That's"},
      {"rock'n'roll", "Rock'n'Roll"},
      {"o'neil-smith/new york", "O'Neil-Smith/New York"},
      {"d'artagnan l'a vu", "D'Artagnan L'a Vu"},
      {"the 's' key", "The 'S' Key"},
      {"'s", "'S"},
      {"x'", "X'"},
  };
  for (const auto& c : cases) EXPECT_EQ(G::TitleCase(c.text), c.title) << c.text;
}

TEST(GeneralText, ReplaceWords) {
  // before goes in front of each match and after goes behind it. An empty replacement keeps the
  // matched text, so only the wrapping is added. Matching ignores case, high-byte letters
  // included, and a replacement is never searched again. With wholeWords set, matches inside
  // longer words are skipped, and with skipTags set, text inside a tag is left alone.
  struct Case {
    const char* text;
    const char* word;
    bool skipTags, wholeWords;
    const char* after;
    const char* before;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"cat cats", "cat", false, true, "]", "[", "", "[cat] cats"},
      {"Cat", "cat", false, true, "]", "[", "", "[Cat]"},
      {"Zoo", "zoo", false, false, "", "", "park", "park"},
      {"<programname> is <b>programname</b>", "<programname>", false, false, "", "", "Vorantis",
       "Vorantis is <b>programname</b>"},
      {"<a title=cat>cat</a>", "cat", true, false, "", "", "dog", "<a title=cat>dog</a>"},
      {"cat cat", "cat", false, false, "", "", "cat cat", "cat cat cat cat"},
      {"\xC9T\xC9 \xE9t\xE9", "\xE9t\xE9", false, false, "", "", "x", "x x"},
      {"bobcat cat", "cat", false, true, ">", "<", "", "bobcat <cat>"},
  };
  for (const auto& c : cases) {
    std::string t = c.text;
    bool changed = G::ReplaceWords(t, c.word, c.skipTags, c.wholeWords, c.after, c.before, c.replacement);
    EXPECT_EQ(t, c.result) << c.text;
    // The return value must say whether the text changed.
    EXPECT_EQ(changed, t != c.text) << c.text;
  }
  std::string empty;
  EXPECT_FALSE(G::ReplaceWords(empty, "x", false, false, "", "", "y"));
}

struct MaskListCase {
  const char* text;
  const char* list;
  bool plain;   // the file-list matcher
  bool access;  // the access-check matcher
};

TEST(GeneralText, MaskLists) {
  // The plain matcher places the literal after a '*' at its first occurrence and never tries
  // again, so any text left over makes it fail. The access matcher finds a later fit, such as the
  // final ".mp3". Both ignore case, skip empty list entries, treat '?' as an ordinary character
  // and reject empty text or an empty list.
  const MaskListCase cases[] = {
      {"photo.jpg", "*.GIF;*.JPG", true, true},
      {"abc", "A*", true, true},
      {"aba", "*A", false, true},  // the first "a" is taken and text remains
      {"abc", "AB*BC", false, false},
      {"a", "A*B", false, false},
      {"x", "*", true, true},
      {"", "*", false, false},
      {"abc", "", false, false},
      {"a?c", "a?c", true, true},  // "?" is an ordinary character here
      {"abc", "a?c", false, false},
      {"/a.mp3.d/b.mp3", "*.mp3", false, true},
      {"/song.mp3?x=.mp3", "*.mp3", false, true},
      {"b.txt", ";;*.txt;", true, true},
      {"readme", "read*me*", true, true},
      {"abdxabd", "*abd", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(G::MatchesMaskList(c.text, c.list), c.plain) << c.text << " / " << c.list;
    EXPECT_EQ(G::MatchesAccessMaskList(c.text, c.list), c.access) << c.text << " / " << c.list;
  }
  EXPECT_TRUE(G::MatchesMaskListCore("a.gif", "*.png,*.gif", ','));
  EXPECT_TRUE(G::MatchesMaskListCore("a.gif", "*.png;*.gif", '*'));
  // Split at ',', the whole ';' list is a single mask, which would need ".png;" in the text.
  EXPECT_FALSE(G::MatchesMaskListCore("a.gif", "*.png;*.gif", ','));
}

TEST(GeneralText, LongLiteralsMatchInPieces) {
  // Uses a 4500-character literal for the exact case, the case after a '*' and the case one
  // character too long.
  const std::string lit(4500, 'q');
  EXPECT_TRUE(G::MatchMaskSegment(lit, lit));
  EXPECT_TRUE(G::MatchMaskSegment("x" + lit, "*" + lit));
  EXPECT_FALSE(G::MatchMaskSegment(lit, lit + "r"));
}

TEST(GeneralText, StringHashes) {
  // The hash sums each byte times the fourth power of its 1-based position and holds the total as
  // a Fixed4 count, so empty text hashes to 0.
  EXPECT_EQ(G::StringHash("").Raw(), 0);
  // 'A' (65) x 1^4 + 'b' (98) x 2^4
  EXPECT_EQ(G::StringHash("Ab"), Fixed4::Count(65 + 98 * 16));
  // The no-case form upper-cases ASCII letters first, so 'b' counts as 66.
  EXPECT_EQ(G::StringHashNoCase("Ab"), Fixed4::Count(65 + 66 * 16));
  EXPECT_EQ(G::StringHashNoCase("hello"), G::StringHashNoCase("HELLO"));
  EXPECT_NE(G::StringHash("hello"), G::StringHash("HELLO"));
  // Only the first 256 bytes count.
  const std::string a(256, '\xFF');
  EXPECT_EQ(G::StringHash(a), G::StringHash(a + "tail"));
  // The largest hash there is, exact: 255 x (1^4 + ... + 256^4).
  int64_t fourthPowers = 0;
  // The sum of fourth powers up to 256 is about 2.2e11, and 255 times that is about 5.6e13. In raw
  // units (times 10,000) that is about 5.6e17, still inside int64, so even the largest hash is
  // exact.
  for (int64_t k = 1; k <= 256; ++k) fourthPowers += k * k * k * k;
  EXPECT_EQ(G::StringHash(a), Fixed4::Count(255 * fourthPowers));
  // The no-case form leaves high bytes alone, so a text of 0xFF bytes hashes the same both ways.
  EXPECT_EQ(G::StringHashNoCase(a), G::StringHash(a));
}

// The hashes against the plain sum of byte x position^4, for every length the hash treats in
// a different way (short, whole blocks of sixteen, a block and a tail, cut at 256) and every
// byte, the letters' neighbours ('@', '[', '`', '{') and the high bytes included.
TEST(GeneralText, StringHashesAreThePlainWeightedSum) {
  // The reference sum takes each byte as unsigned, upper-cased for ASCII if asked, times its
  // position to the fourth power, over at most the first 256 bytes.
  auto plain = [](std::string_view text, bool noCase) {
    int64_t sum = 0;
    for (size_t k = 1; k <= std::min<size_t>(text.size(), 256); ++k) {
      const char c = noCase ? platform::AsciiUpper(text[k - 1]) : text[k - 1];
      const auto pos = static_cast<int64_t>(k);
      sum += static_cast<unsigned char>(c) * pos * pos * pos * pos;
    }
    return Fixed4::Count(sum);
  };
  std::string bytes;
  // 37 and 256 share no factor, so the first 256 bytes of this pattern take every byte value once.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
  // The slices start at offsets 0, 1 and 7, and every length up to the end of the bytes is tried.
  for (size_t from : {size_t{0}, size_t{1}, size_t{7}}) {
    for (size_t n = 0; n + from <= bytes.size(); ++n) {
      const std::string_view text = std::string_view(bytes).substr(from, n);
      ASSERT_EQ(G::StringHash(text), plain(text, false)) << from << " " << n;
      ASSERT_EQ(G::StringHashNoCase(text), plain(text, true)) << from << " " << n;
    }
  }
  const std::string letters = "@AZ[`az{ Mixed Case 0123 \x80\xE9\xFF";
  for (size_t n = 0; n <= letters.size(); ++n) {
    const std::string_view text = std::string_view(letters).substr(0, n);
    EXPECT_EQ(G::StringHashNoCase(text), plain(text, true)) << n;
  }
}

}  // namespace
