/*
 * Tests tsecurityfilter's text rules and request matching. NormaliseText rewrites rule text into a
 * stored form that Parse reads. After SetMode, Allows judges a client address and a raw request
 * against the parsed rules. RequestPath resolves the request target as a file system would.
 * JudgedTarget rebuilds the target that the handler gets, so that it resolves to the same path
 * again.
 */
#include "netserver/securityfilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes are in memory order, so 0x0200007Fu is the neighbouring address 127.0.0.2.
constexpr uint32_t kClient = 0x0100007Fu;  // 127.0.0.1

// The extra header text must end with its own CRLF. The trailing CRLF closes the header block.
std::string Request(const std::string& line, const std::string& more = "") { return line + "\r\n" + more + "\r\n"; }

TEST(SecurityFilter, NormalisingTwiceChangesNothingAndKeepsTheMeaning) {
  const char* cases[] = {"u:bot=", "u:bot", "10.0.0.9-10.0.0.1=*.mp3;", " r : *ex ample* = *.zip ;", "1.2.3.4",
                         "x:dropped=*", "1.2.3=*", "// a comment\r\nmozilla*=*.exe"};
  for (const char* text : cases) {
    const std::string once = tsecurityfilter::NormaliseText(text);
    EXPECT_EQ(tsecurityfilter::NormaliseText(once), once) << text;
  }
  // An empty mask list keeps its "=" and gains a CRLF.
  EXPECT_EQ(tsecurityfilter::NormaliseText("u:bot="), "u:bot=\r\n");
  // A rule without a mask gets "*".
  EXPECT_EQ(tsecurityfilter::NormaliseText("u:bot"), "u:bot=*\r\n");
  // A bare range gets the "i:" prefix and is put in low-to-high order.
  EXPECT_EQ(tsecurityfilter::NormaliseText("10.0.0.9-10.0.0.1=*.mp3;"), "i:10.0.0.1-10.0.0.9=*.mp3;\r\n");
  // An unknown prefix and an incomplete address are both dropped, leaving no text.
  EXPECT_EQ(tsecurityfilter::NormaliseText("x:dropped=*\r\n1.2.3=*"), "");

  // An empty mask list covers nothing, even after the rule was stored and read back.
  tsecurityfilter f;
  f.SetMode(tsecurityfilter::kDisallow);
  f.Parse(tsecurityfilter::NormaliseText("u:bot="));
  // In disallow mode, the stored rule with no masks refuses nothing.
  EXPECT_TRUE(f.Allows(kClient, Request("GET /a HTTP/1.0", "User-Agent: bot\r\n")));
}

// Every variant must still be caught: encoded characters, a query or fragment, an absolute URL, a
// missing version, an extra blank, trailing dots, blanks or slashes, NULs and dot segments.
TEST(SecurityFilter, DisallowRulesCannotBeSteppedAround) {
  tsecurityfilter f;
  f.SetMode(tsecurityfilter::kDisallow);
  f.Parse("i:127.0.0.1=*.mp3;/private/*");
  for (const char* line : {"GET /a.mp3 HTTP/1.0", "GET /a.mp3?x HTTP/1.0", "GET /a.mp3#f HTTP/1.0",
                           "GET /a%2Emp3 HTTP/1.0", "GET /a.mp%33 HTTP/1.0", "GET /a.mp3.d/b.mp3 HTTP/1.0",
                           "GET http://host/a.mp3 HTTP/1.0", "GET /a.mp3", "GET  /a.mp3 HTTP/1.0",
                           // Shapes a file system reads as the same file.
                           "GET //private/a HTTP/1.0", "GET /./private/a HTTP/1.0", "GET /x/../private/a HTTP/1.0",
                           "GET /../../private/a HTTP/1.0", "GET /%2e%2e/private/a HTTP/1.0", "GET /a.mp3. HTTP/1.0",
                           "GET /a.mp3/ HTTP/1.0", "GET /a.mp3%00 HTTP/1.0", "GET /a.mp3%20 HTTP/1.0",
                           "GET /a.mp3%00.txt HTTP/1.0", "GET /x/a.mp3/. HTTP/1.0", "GET /private/x/.. HTTP/1.0"})
    EXPECT_FALSE(f.Allows(kClient, Request(line))) << line;
  for (const char* line : {"GET /a.txt HTTP/1.0", "GET /private HTTP/1.0", "GET /x/private/a HTTP/1.0",
                           "GET /private/../a.txt HTTP/1.0", "GET /a.mp3x HTTP/1.0", "GET /mp3/ HTTP/1.0"})
    EXPECT_TRUE(f.Allows(kClient, Request(line))) << line;
  EXPECT_TRUE(f.Allows(0x0200007Fu, Request("GET /a.mp3 HTTP/1.0")));  // another client
}

// A target ending in a slash means its index.html, and folder is set to that directory. Dot
// segments cannot climb above the root. Trailing dots and blanks are stripped, encoded slashes
// count as slashes, and the query is dropped.
TEST(SecurityFilter, PathsAreMatchedAsAFileSystemResolvesThem) {
  struct Case {
    const char* target;
    const char* path;
    const char* folder;
  } cases[] = {
      {"/", "/index.html", ""},
      {"/docs/", "/docs/index.html", "/docs"},
      {"//a///b", "/a/b", ""},
      {"/a/./b/../c", "/a/c", ""},
      {"/a/..", "/index.html", ""},
      {"/../..", "/index.html", ""},
      {"/a.%20.%20/b.txt..", "/a/b.txt", ""},
      {"/a%2fb%2F..%2fc?q=%00", "/a/c", ""},
      {"http://host//x/", "/x/index.html", "/x"},
  };
  for (const Case& c : cases) {
    std::string path, folder;
    ASSERT_TRUE(tsecurityfilter::RequestPath(Request(std::string("GET ") + c.target + " HTTP/1.0"), path, folder))
        << c.target;
    EXPECT_EQ(path, c.path) << c.target;
    EXPECT_EQ(folder, c.folder) << c.target;
  }
  std::string path, folder;
  // A decoded NUL in the path makes the request fail to resolve.
  EXPECT_FALSE(tsecurityfilter::RequestPath(Request("GET /a%00b HTTP/1.0"), path, folder));
}

// The handler is given the target as the filters judged it: read back, it is judged the same,
// and it names no other file than the one judged.
TEST(SecurityFilter, TheJudgedTargetReadsBackAsThePathThatWasJudged) {
  // The judged target resolves dot segments but keeps the query and fragment as they came. Encoded
  // reserved characters such as %3F stay encoded, high bytes are decoded, and control bytes are
  // re-encoded in upper-case hex.
  struct Case {
    const char* target;
    const char* judged;
  } cases[] = {
      {"/size/1000/../..", "/"},
      {"/size/1000/%2e%2e/%2E%2e", "/"},
      {"/size/1000%2f..%2f..", "/"},
      {"/x/./../ok?id=1&p=/../a", "/ok?id=1&p=/../a"},  // the query as it came
      {"/docs/", "/docs/"},
      {"/a.mp3.", "/a.mp3"},
      {"/a%20b/c%3Fd%23e%25f", "/a%20b/c%3Fd%23e%25f"},
      {"/%e9t%E9/%7f%09", "/\xE9t\xE9/%7F%09"},
      {"http://host/a/../b#f", "http://host/b#f"},
      {"ok", "/ok"},
  };
  for (const Case& c : cases) {
    const std::string request = Request(std::string("GET ") + c.target + " HTTP/1.0");
    std::string judged;
    ASSERT_TRUE(tsecurityfilter::JudgedTarget(request, judged)) << c.target;
    EXPECT_EQ(judged, c.judged) << c.target;
    std::string path, folder, again, folderAgain;
    ASSERT_TRUE(tsecurityfilter::RequestPath(request, path, folder));
    // Reading the judged target back must give the same path and folder as the original.
    ASSERT_TRUE(tsecurityfilter::RequestPath(Request("GET " + judged + " HTTP/1.0"), again, folderAgain)) << judged;
    EXPECT_EQ(again, path) << c.target;
    EXPECT_EQ(folderAgain, folder) << c.target;
  }
  std::string judged;
  EXPECT_FALSE(tsecurityfilter::JudgedTarget(Request("GET /a%00b HTTP/1.0"), judged));
  // A request line that is a header gives no target.
  EXPECT_FALSE(tsecurityfilter::JudgedTarget(Request("Authorization: Basic eDp5"), judged));
}

TEST(SecurityFilter, AllowModeAdmitsOnlyCoveredRequests) {
  tsecurityfilter f;
  f.SetMode(tsecurityfilter::kAllow);
  // One rule covers a User-Agent pattern and the other the client address, each with its own
  // masks.
  f.Parse("u:good*=*.html\r\ni:127.0.0.1=/pub/*");
  EXPECT_TRUE(f.Allows(0x0900000Au, Request("GET / HTTP/1.0", "User-Agent: good/1\r\n")));  // as /index.html
  EXPECT_FALSE(f.Allows(0x0900000Au, Request("GET /a.txt HTTP/1.0", "User-Agent: good/1\r\n")));
  EXPECT_FALSE(f.Allows(0x0900000Au, Request("GET /a.html HTTP/1.0", "User-Agent: bad\r\n")));
  EXPECT_TRUE(f.Allows(kClient, Request("GET /pub/x HTTP/1.0")));
  // A forwarded address must be covered as well.
  EXPECT_FALSE(f.Allows(kClient, Request("GET /pub/x HTTP/1.0", "proxy-sourceip: 192.0.2.1\r\n")));
  tsecurityfilter off;
  // A filter that was never configured allows anything, even a malformed request.
  EXPECT_TRUE(off.Allows(kClient, Request("nonsense")));
}

}  // namespace
