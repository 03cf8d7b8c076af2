// Taking addresses apart: prefixes, host and port, path parts, base resolution, dot segments.
#include "foundation/parseurl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/hooks.h"

namespace {

// One row of the table: the address, base and flags given to ParseUrl, then the expected result
// and the expected value of each record field, in the order of the comment heading the table.
struct UrlCase {
  const char* address;
  const char* base;
  uint8_t flags;
  bool ok;
  const char* host;
  uint16_t port;
  const char* path;
  const char* file;
  const char* ext;
  const char* query;
  const char* fragment;
  const char* site;
  const char* url;
};

// Rows that fail expect the record at host "", port 80, path "/" and every other field empty, the
// same values an all-blank address gives, so a failed parse keeps none of its partial results.
const UrlCase kCases[] = {
    // address, base, flags, ok, host, port, path, file, ext, query, fragment, site, url
    {"http://H:8080/a/b/../c.htm?x=1#top", "", 0, true, "H", 8080, "/a/", "c.htm", "htm", "?x=1",
     "#top", "H:8080", "H:8080/a/c.htm?x=1#top"},
    {"https://h/x", "", 0, true, "h", 443, "/", "x", "", "", "", "h:443", "h:443/x"},
    {"https://h/x", "", kUrlNoPortInSite, true, "h", 443, "/", "x", "", "", "", "h", "h/x"},
    {"ftp://files.example/pub/", "", 0, true, "files.example", 80, "/pub/", "", "", "", "",
     "files.example", "files.example/pub/"},
    {"c:\\dir\\file.txt", "", 0, true, "c", 80, "/dir/", "file.txt", "txt", "", "", "c",
     "c/dir/file.txt"},
    {"/x/y.gif", "http://h/dir/", 0, true, "h", 80, "/dir/x/", "y.gif", "gif", "", "", "h",
     "h/dir/x/y.gif"},
    {"y.gif", "http://h:81/dir/", 0, true, "h", 81, "/dir/", "y.gif", "gif", "", "", "h:81",
     "h:81/dir/y.gif"},
    {"a", "", 0, true, "", 80, "", "a", "", "", "", "", "a"},
    {"\"/p/q r.txt\" trailing words", "", 0, true, "", 80, "/p/", "q r.txt", "txt", "", "", "",
     "/p/q r.txt"},
    {"  /p/x.htm other", "", 0, true, "", 80, "/p/", "x.htm", "htm", "", "", "", "/p/x.htm"},
    {"/p/x y", "", kUrlWholeText, true, "", 80, "/p/", "x y", "", "", "", "", "/p/x y"},
    {"//h//a///b.txt", "", 0, true, "h", 80, "/a/", "b.txt", "txt", "", "", "h", "h/a/b.txt"},
    {"//h//a///b.txt", "", kUrlKeepSlashRuns, true, "h", 80, "//a///", "b.txt", "txt", "", "", "h",
     "h//a///b.txt"},
    {"http://h", "", 0, true, "h", 80, "", "", "", "", "", "h", "h"},
    {"http://h/", "", 0, true, "h", 80, "/", "", "", "", "", "h", "h"},
    {"/", "", 0, true, "", 80, "/", "", "", "", "", "", ""},
    {"/a.b/f.tar.gz#frag?no", "", 0, true, "", 80, "/a.b/", "f.tar.gz", "gz", "", "#frag?no", "",
     "/a.b/f.tar.gz#frag?no"},
    {"/f?q=1#x", "", kUrlNoQuery, true, "", 80, "/", "f", "", "?q=1", "#x", "", "/f#x"},
    {"/f?q=1#x", "", kUrlNoFragment, true, "", 80, "/", "f", "", "?q=1", "#x", "", "/f?q=1"},
    {"/a/./b/../../c/", "", kUrlKeepPath, true, "", 80, "/a/./b/../../c/", "", "", "", "", "",
     "/a/./b/../../c/"},
    {"http://h/x", "", kUrlPartsOnly, true, "h", 80, "/", "x", "", "", "", "", ""},

    // Nothing may climb above the root.
    {"/..", "", 0, true, "", 80, "/", "", "", "", "", "", ""},
    {"http://h/..", "", 0, true, "h", 80, "/", "", "", "", "", "h", "h"},
    {"/a/../../x", "", 0, true, "", 80, "/", "x", "", "", "", "", "/x"},
    {"/a/b/..", "", 0, true, "", 80, "/a/", "", "", "", "", "", "/a/"},
    {"\\..\\..\\etc\\passwd", "", 0, true, "", 80, "/etc/", "passwd", "", "", "", "",
     "/etc/passwd"},
    {"../../x", "http://h/d/", 0, true, "h", 80, "/", "x", "", "", "", "h", "h/x"},

    // Ports: digits are read wherever they stand, but no port outside 1..65535 is taken.
    {"http://h:1/", "", 0, true, "h", 1, "/", "", "", "", "", "h:1", "h:1"},
    {"http://h:65535/", "", 0, true, "h", 65535, "/", "", "", "", "", "h:65535", "h:65535"},
    {"http://h:8o8o/x", "", 0, true, "h", 88, "/", "x", "", "", "", "h:88", "h:88/x"},
    {"http://h:80/x", "", 0, true, "h", 80, "/", "x", "", "", "", "h", "h/x"},
    {"http://h:65536/", "", 0, false, "", 80, "/", "", "", "", "", "", ""},
    {"http://h:65616/", "", 0, false, "", 80, "/", "", "", "", "", "", ""},
    {"http://h:-1/", "", 0, false, "", 80, "/", "", "", "", "", "", ""},
    {"http://h:0/", "", 0, false, "", 80, "/", "", "", "", "", "", ""},
    {"http://hh:/x", "", 0, false, "", 80, "/", "", "", "", "", "", ""},
    // A one-letter host before ":/" reads as a drive letter, not as a host with an empty port.
    {"http://h:/x", "", 0, true, "h", 80, "/", "x", "", "", "", "h", "h/x"},
    {"http://h:99999999999999999999/", "", 0, false, "", 80, "/", "", "", "", "", "", ""},
    {"x", "http://h:70000/", 0, false, "", 80, "/", "", "", "", "", "", ""},

    // Only blanks: the defaults alone.
    {"    ", "", 0, true, "", 80, "/", "", "", "", "", "", ""},
};

TEST(ParseUrl, Cases) {
  for (const UrlCase& c : kCases) {
    // Labels each failure with the row's inputs, since the loop runs all rows in one test.
    SCOPED_TRACE(std::string(c.address) + " | base " + c.base + " | flags " + std::to_string(c.flags));
    tparseurl r;
    // A leftover value, so the next check shows that each parse clears Extra.
    r.Extra = "stale";
    EXPECT_EQ(ParseUrl(c.address, c.base, c.flags, r), c.ok);
    EXPECT_EQ(r.Extra, "");
    EXPECT_EQ(r.Host, c.host);
    EXPECT_EQ(r.Port, c.port);
    EXPECT_EQ(r.Path, c.path);
    EXPECT_EQ(r.FileName, c.file);
    EXPECT_EQ(r.Extension, c.ext);
    EXPECT_EQ(r.Query, c.query);
    EXPECT_EQ(r.Fragment, c.fragment);
    EXPECT_EQ(r.Site, c.site);
    EXPECT_EQ(r.Url, c.url);
  }
}

TEST(ParseUrl, DefaultAndOverridePortsDecideTheSite) {
  tparseurl r;
  // The default port given here is 8080, so an explicit 8080 is left out of Site, and an address
  // with no port takes 8080 (next call).
  ParseUrlPort("http://h:8080/x", "", 8080, 0, r);
  EXPECT_EQ(r.Site, "h");
  ParseUrlPort("//h/x", "", 8080, 0, r);
  EXPECT_EQ(r.Port, 8080);
  EXPECT_EQ(r.Site, "h");
  // The override 9000 replaces the port written in the address, and Url carries it as well.
  ParseUrlCore("http://h:81/x", "", 9000, 80, 0, r);
  EXPECT_EQ(r.Port, 9000);
  EXPECT_EQ(r.Url, "h:9000/x");
  // An override names its port even when it equals the default.
  ParseUrlCore("http://h/x", "", 80, 80, 0, r);
  EXPECT_EQ(r.Site, "h:80");
  ParseUrlCore("http://h/x", "", 80, 80, kUrlNoPortInSite, r);
  EXPECT_EQ(r.Site, "h");
}

TEST(ParseUrl, SchemePortComesFromTheInstalledLookup) {
  std::optional<platform::ScopedHook<decltype(FoundationHooks::SchemePort)>> lookup;
  // The lookup gets the scheme and the default port and answers 70 for the made-up scheme; it is
  // held in an optional so that reset() can remove it partway through the test.
  lookup.emplace(FoundationHooksSlots().SchemePort, [](std::string_view scheme, uint16_t, uint16_t def) -> uint16_t {
    return scheme == "gophr" ? 70 : def;
  });
  tparseurl r;
  ParseUrl("gophr://h/x", "", 0, r);
  EXPECT_EQ(r.Port, 70);
  EXPECT_EQ(r.Site, "h:70");
  // A port written in the address wins over the lookup's answer.
  ParseUrl("gophr://h:71/x", "", 0, r);
  EXPECT_EQ(r.Port, 71);
  lookup.reset();
  ParseUrl("gophr://h/x", "", 0, r);
  EXPECT_EQ(r.Port, 80);
  // With no lookup installed, the scheme is still recognised when written in capitals.
  ParseUrl("HTTPS://h/x", "", 0, r);
  EXPECT_EQ(r.Port, 443);
}

TEST(ParseUrl, RewritesTheHostAsAnIpv4Address) {
  tparseurl r;
  ParseUrl("http://010.1.300/x", "", kUrlIpv4, r);
  EXPECT_EQ(r.Host, "10.1.255.0");
  const auto a = static_cast<uint32_t>(r.Address);
  EXPECT_EQ(a & 0xFF, 10u);
  EXPECT_EQ((a >> 8) & 0xFF, 1u);
  EXPECT_EQ((a >> 16) & 0xFF, 255u);
  EXPECT_EQ(a >> 24, 0u);
  EXPECT_EQ(r.Url, "10.1.255.0/x");
  ParseUrl("http://192.168.0.1:81/", "", kUrlIpv4, r);
  EXPECT_EQ(r.Site, "192.168.0.1:81");
}

TEST(ParseUrl, MayReadAFieldOfTheRecordItFills) {
  tparseurl r;
  ParseUrl("http://h/a/../b.htm", "", 0, r);
  ParseUrl(r.Url, "", 0, r);  // "h/b.htm": no prefix, so "h" is a folder
  EXPECT_EQ(r.Path, "/h/");
  EXPECT_EQ(r.FileName, "b.htm");
  ParseUrl("/f", "http://h/d/", 0, r);
  // The base is the Url field of the record being filled ("h/d/f"); the expected values are those
  // of parsing a separate copy, so the parser takes in its inputs before it writes.
  ParseUrl("g", r.Url, 0, r);
  EXPECT_EQ(r.Host, "");  // the base "h/d/f" has no prefix, so no host either
  EXPECT_EQ(r.Path, "/h/d/");
}

TEST(NormalizeUrlPath, RemovesDotSegments) {
  // Backslashes become slashes and each ".." removes the segment before it, stopping at the root;
  // a final "." with no slash after it stays, a path not starting with a slash is left as it is,
  // and in "/a//../b" the ".." removes the empty segment between the two slashes.
  const std::pair<const char*, const char*> cases[] = {
      {"\\a\\.\\b\\", "/a/b/"}, {"/a/b/../c/", "/a/c/"}, {"/../x/", "/x/"},
      {"/a/../../x/", "/x/"},   {"/..", "/"},            {"/a/..", "/"},
      {"/a/b/..", "/a/"},       {"/./", "/"},            {"/a/.", "/a/."},
      {"/a//../b", "/a/b"},     {"../a/", "../a/"},      {"/a..b/", "/a..b/"},
      {"", ""},                 {"/", "/"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeUrlPath(in), out) << in;
}

TEST(NextWord, FindsTheFirstPlainOrQuotedWord) {
  // start is a 1-based position (0 reads as 1) and is moved to the word; the length argument goes
  // in as the last position to search, with 0 meaning the whole text, and comes out as the word's
  // length.
  struct Case {
    const char* text;
    int start, end;
    bool found;
    int wordStart, wordLength;
  };
  // Quotes enclose a word only at its start, an unclosed quote runs to the end, and an empty
  // quoted pair still counts as found, with length 0.
  const Case cases[] = {
      {"  ab cd", 1, 0, true, 3, 2},   {"'a b' c", 1, 0, true, 2, 3},
      {"\"abc", 1, 0, true, 2, 3},     {"a'b c", 1, 0, true, 1, 3},
      {"ab cd", 3, 0, true, 4, 2},     {"ab cd", 0, 0, true, 1, 2},
      {"abcdef", 1, 3, true, 1, 3},    {"ab cd", 3, 3, false, 0, 0},
      {"   ", 1, 0, false, 0, 0},      {"", 1, 0, false, 0, 0},
      {"\"\" x", 1, 0, true, 2, 0},
  };
  for (const Case& c : cases) {
    int start = c.start, length = c.end;
    EXPECT_EQ(NextWord(c.text, start, length), c.found) << c.text;
    // When nothing is found, start and length are not checked.
    if (!c.found) continue;
    EXPECT_EQ(start, c.wordStart) << c.text;
    EXPECT_EQ(length, c.wordLength) << c.text;
  }
}

}  // namespace

#include "foundation/general.h"

namespace {

// Each member of the general service is expected to answer exactly as the free function of the
// same name.
TEST(GeneralParseUrl, MembersReachTheParser) {
  tgeneral* g = GetGeneral();
  ASSERT_NE(g, nullptr);
  tparseurl r;
  EXPECT_TRUE(g->ParseUrl("http://h:81/a/../b.htm", "", 0, r));
  EXPECT_EQ(r.Url, "h:81/b.htm");
  EXPECT_FALSE(g->ParseUrlPort("http://h:0/", "", 80, 0, r));
  EXPECT_TRUE(g->ParseUrlCore("/x", "", 8080, 80, 0, r));
  // There is no host, yet the override port 8080 still goes into Site as ":8080".
  EXPECT_EQ(r.Site, ":8080");
  EXPECT_EQ(g->NormalizeUrlPath("/a/../.."), "/");
  int start = 1, length = 0;
  EXPECT_TRUE(g->NextWord(" w x", start, length));
  EXPECT_EQ(start, 2);
}

}  // namespace

#include <random>

namespace {

// Splits the path at each slash and reports any segment that is exactly "..", including the one
// before the first slash and the one after the last; "/a/.." has the segments "", "a" and "..".
bool HasParentSegment(const std::string& path) {
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    if (path.substr(start, slash == std::string::npos ? std::string::npos : slash - start) == "..")
      return true;
    if (slash == std::string::npos) return false;
    start = slash + 1;
  }
}

// Random addresses over the characters that matter to the parser: no address may leave a
// parent segment behind once normalised, and every port taken is a real one.
TEST(ParseUrl, NormalisedPathsNeverKeepAParentSegment) {
  // A fixed seed, so a failing address comes back on every run.
  std::mt19937 gen(20261215);
  const std::string alphabet = "/\\.:?#ah1-9 \"";
  std::uniform_int_distribution<size_t> len(0, 24), pick(0, alphabet.size() - 1);
  for (int i = 0; i < 20000; ++i) {
    std::string address;
    for (size_t n = len(gen); n > 0; --n) address += alphabet[pick(gen)];
    // Every third address gets a scheme so that host and port reading runs, and every fifth is
    // resolved against a base that itself holds a parent segment.
    if (i % 3 == 0) address.insert(0, "http://");
    tparseurl r;
    const bool ok = ParseUrl(address, i % 5 == 0 ? "http://b/x/../y/" : "", 0, r);
    ASSERT_FALSE(HasParentSegment(r.Path)) << address << " -> " << r.Path;
    ASSERT_NE(r.FileName, "..") << address;
    if (!r.Path.empty()) {
      ASSERT_EQ(r.Path[0], '/') << address;
    }
    if (ok) {
      ASSERT_GE(r.Port, 1) << address;
    }
  }
}

}  // namespace
