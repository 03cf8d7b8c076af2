/*
 * Tests the path and text helpers: splitting a path into folder and name, finding extensions past
 * queries and path separators, splitting at the last separator, ASCII-only case changes and a few
 * small scanners.
 */
#include "foundation/pathtext.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/bintext.h"
#include "platform/text.h"

namespace {

TEST(PathText, PathSplitting) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {{"c:\\data\\a.txt", "c:\\data\\", "a.txt"},
               {"/home/u/b.gif", "/home/u/", "b.gif"},
               {"c:x", "c:", "x"},
               {"plain", "", "plain"},
               {"dir/", "dir/", ""}};
  for (const auto& c : cases) {
    // The folder keeps its trailing separator, and the colon of a drive counts as one, so "c:x"
    // gives "c:" and "x".
    EXPECT_EQ(ExtractFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(ExtractFileNamePart(c.path), c.name) << c.path;
  }
  // LastDelimiter answers a 1-based position, and 0 when the character is absent.
  EXPECT_EQ(LastDelimiter(".", "a.b.c"), 4);
  EXPECT_EQ(LastDelimiter(".", "abc"), 0);
}

TEST(PathText, ExtractExt) {
  struct Case {
    const char* name;
    bool upper;
    const char* ext;
  } cases[] = {{"a.dir\\file", false, ""}, {"page.htm?x=1", false, "htm"}, {"Photo.Jpg", true, "JPG"},
               {"noext", false, ""},       {"a.b/c.d", false, "d"},        {"x.y?a.b?c", false, "b"},
               {"trail.", false, ""}};
  // A separator after the last dot means no extension, and text from the last "?" on is cut first,
  // so "x.y?a.b?c" yields "b".
  for (const auto& c : cases) EXPECT_EQ(ExtractExt(c.name, c.upper), c.ext) << c.name;
}

TEST(PathText, SplitAtLastStopsAtTheStopCharacters) {
  std::string after, before;
  EXPECT_TRUE(SplitAtLast("dir\\name.tar.gz", '.', '\\', after, before, '/'));
  EXPECT_EQ(before, "dir\\name.tar");
  EXPECT_EQ(after, "gz");
  // On failure both outputs are cleared, not left over from the call before.
  EXPECT_FALSE(SplitAtLast("a.dir\\file", '.', '\\', after, before, '/'));
  EXPECT_EQ(after, "");
  EXPECT_EQ(before, "");
}

TEST(PathText, CaseAndSmallTexts) {
  EXPECT_EQ(platform::AsciiUpperCase("abz\xE9!"), "ABZ\xE9!");
  EXPECT_EQ(platform::AsciiLowerCase("ABZ\xC9!"), "abz\xC9!");
  EXPECT_EQ(StripMailtoHttp("MAILTO:http://a@b?subject=x", true), "a@b");
  EXPECT_EQ(StripMailtoHttp("http://x?y", false), "x?y");
  const char text[] = "abc";
  EXPECT_EQ(StrScanChar(text, 'b'), text + 1);
  EXPECT_EQ(StrScanChar(text, '\0'), text + 3);
  EXPECT_EQ(StrScanChar(text, 'z'), nullptr);
  EXPECT_TRUE(StrIsOne("1"));
  EXPECT_FALSE(StrIsOne("01"));
}

}  // namespace
