/*
 * Checks the HTTP helpers of tnetsession and httpheader against tables of cases. It covers finding
 * the blank line that ends a header, in one search or in a search resumed piece by piece, and
 * reading and rewriting the request line. It also covers looking up and replacing header lines,
 * reading reply statuses and building reply headers in a fixed line order. The rest checks taking
 * the client address from a proxy header, Basic credentials and cleaning agent names. The last
 * test probes which ports bind and the default port of each scheme. The tests that need a running
 * network session use the NetWorld fixture under the name HttpHelpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/encoders.h"
#include "netfixture.h"
#include "netserver/httpheader.h"
#include "netserver/netsession.h"

namespace {

using HttpHelpers = NetWorld;

// The position counts every byte up to and including the blank line: "GET / HTTP/1.0" is 14 bytes,
// plus LF LF gives 16, plus CR LF CR LF gives 18.
TEST(HeaderEnd, FindsTheFirstBlankLineOfEitherKind) {
  struct Case {
    std::string text;
    bool found;
    int32_t position;
  } cases[] = {
      {"GET / HTTP/1.0\n\nbody", true, 16},
      {"GET / HTTP/1.0\r\n\r\nbody", true, 18},
      {"GET / HTTP/1.0\r\n\r", false, 0},
      {"A\n\r\n\r\n", true, 6},         // LF CR LF is no end; the CR LF CR LF after it is
      {"A\r\n\nB\n\n", true, 4},        // the LF LF inside wins over the later one
      {"\n\n", true, 2},
      {"\n", false, 0},
      {"", false, 0},
      {"no end\r\nat all\r\n", false, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the position is written even when nothing is found, and then it
    // is 0.
    int32_t position = -1;
    EXPECT_EQ(tnetsession::HeaderEnd(c.text, position), c.found) << c.text;
    EXPECT_EQ(position, c.position) << c.text;
  }
}

TEST(HeaderEnd, AResumedSearchAgreesWithAFullOneWhateverThePieces) {
  const std::string request = "GET /x HTTP/1.0\r\nHost: a\r\nUser-Agent: b\r\n\r\nbody\n\nmore";
  int32_t expected = 0;
  ASSERT_TRUE(tnetsession::HeaderEnd(request, expected));
  // Steps of 1 to 7 bytes split the CR LF CR LF at every possible point.
  for (size_t step = 1; step <= 7; ++step) {
    std::string got;
    int32_t position = 0, from = 1;
    bool found = false;
    for (size_t i = 0; i < request.size() && !found; i += step) {
      got += request.substr(i, step);
      found = tnetsession::HeaderEndFrom(got, from, position);
      // The next search starts two bytes before the old end, never below 1, so a blank line cut
      // across two pieces is still found.
      from = std::max<int32_t>(1, static_cast<int32_t>(got.size()) - 2);
    }
    EXPECT_TRUE(found) << step;
    EXPECT_EQ(position, expected) << step;
  }
}

// Reading with 'g' upper-cases the method and the protocol ("get" becomes "GET") but keeps the
// path's case and its query.
TEST(RequestLine, PartsAreReadAndWritten) {
  struct Case {
    std::string header;
    bool ok;
    std::string method, path, protocol, version;
  } cases[] = {
      {"get /a%20b?q=1 http/1.0\r\nHost: x\r\n\r\n", true, "GET", "/a%20b?q=1", "HTTP", "1.0"},
      {"POST /x HTTP/1.1\n\n", true, "POST", "/x", "HTTP", "1.1"},
      {"GET /a.mp3\r\n\r\n", false, "", "", "", ""},       // no version
      {"GET /a HTTP1.0\r\n\r\n", false, "", "", "", ""},   // no "/" after the second blank
      {"GET  /a HTTP/1.0\r\n", true, "GET", "", "", "A HTTP/1.0"},  // two blanks: the path is empty
      {"", false, "", "", "", ""},
  };
  // The case is copied because the header is passed by non-const reference.
  for (Case c : cases) {
    std::string version, protocol, path, method;
    EXPECT_EQ(tnetsession::RequestLineParts(c.header, static_cast<int32_t>(c.header.size()), version, protocol, path,
                                            method, 'g'),
              c.ok)
        << c.header;
    EXPECT_EQ(method, c.method);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(protocol, c.protocol);
    EXPECT_EQ(version, c.version);
  }
  // A line longer than the limit is not read.
  std::string shortLine = "GET / HTTP/1.0", version, protocol, path, method;
  // The limit of 5 is shorter than the 14-byte line.
  EXPECT_FALSE(tnetsession::RequestLineParts(shortLine, 5, version, protocol, path, method, 'g'));

  std::string header = "GET /old HTTP/1.0\r\nHost: x\r\n\r\n";
  std::string v = "*", p = "HTTP", newPath = "/a/much/longer/path", m = "*";
  // With 's' the parts are written back: the "*" parts stay as they were, the new path replaces
  // the old one, and the header grows to fit it.
  ASSERT_TRUE(tnetsession::RequestLineParts(header, 1000, v, p, newPath, m, 's'));
  EXPECT_EQ(header, "GET /a/much/longer/path HTTP/1.0\r\nHost: x\r\n\r\n");
  std::string before = header;
  std::string a = "*", b = "*", c = "*", d = "*";
  ASSERT_TRUE(tnetsession::RequestLineParts(header, 1000, a, b, c, d, 's'));
  EXPECT_EQ(header, before);  // every part "*": nothing changes
}

// Names carry their ": " and match in any case; of the two length lines the later 7 wins, and the
// Host line ends with a bare LF.
TEST(HeaderLines, ValuesAreFoundByNameAndTheLastVisibleOneWins) {
  const std::string header =
      "GET / HTTP/1.0\r\nContent-Length: 5\r\ncontent-length: 7\r\nX-Empty:  \xA0\r\nHost: a.test\nReferer: r\r\n\r\n";
  struct Case {
    const char* name;
    bool found;
    const char* value;
  } cases[] = {
      {"content-length: ", true, "7"},
      {"HOST: ", true, "a.test"},
      {"x-empty: ", false, ""},  // blanks and a no-break space are no value
      {"Referer: ", true, "r"},
      {"Cookie: ", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    // A miss does not keep "old": the value is cleared.
    std::string value = "old";
    EXPECT_EQ(httpheader::HeaderValue(header, c.name, value), c.found) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

// The first line is the request or status line, never a header: a client that puts a header
// there has it read by nobody (no credential, length or forwarded address comes from it).
TEST(HeaderLines, TheFirstLineIsNeverTakenForAHeader) {
  for (const char* first : {"Authorization: Basic YWRtaW46cHc=", "content-length: 5", "proxy-sourceip: 192.0.2.1"}) {
    // The name is the text up to and including the first blank, for example "content-length: ".
    const std::string name = std::string(first).substr(0, std::string(first).find(' ') + 1);
    std::string value = "old";
    EXPECT_FALSE(httpheader::HeaderValue(std::string(first) + "\r\n\r\n", name, value)) << first;
    EXPECT_EQ(value, "");
    // The same line placed second, after a request line, is found.
    EXPECT_TRUE(httpheader::HeaderValue(std::string("GET / HTTP/1.0\n") + first + "\n\n", name, value)) << first;
  }
  // The proxy line is on the first line, so it is ignored and the peer address comes back
  // unchanged.
  EXPECT_EQ(httpheader::ProxySourceIp("proxy-sourceip: 192.0.2.1\r\n\r\n", 0x0100007Fu), 0x0100007Fu);
}

// A line is replaced whatever the case of its name, and the new spelling is used; a missing line
// is added at the end; bare LFs become CR LF.
TEST(HeaderLines, SettingALineRebuildsTheHeaderWithOneBlankLineAtTheEnd) {
  struct Case {
    std::string header, name, value, expected;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\ncontent-LENGTH: 3\r\n\r\n", "Content-Length: ", "12",
       "HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\n"},
      {"HTTP/1.0 200 OK\nServer: x\n\n", "Content-Length: ", "0",
       "HTTP/1.0 200 OK\r\nServer: x\r\nContent-Length: 0\r\n\r\n"},
      {"", "X: ", "a\r\nInjected: b", "X: a\r\n\r\n"},  // only the value's first line
      {"A: 1\r\n\r\n\r\nB: 2", "a: ", "9", "a: 9\r\nB: 2\r\n\r\n"},
  };
  for (Case c : cases) {
    httpheader::SetHeaderLine(c.header, c.name, c.value);
    EXPECT_EQ(c.header, c.expected);
  }
}

TEST(HeaderLines, StatusOfAReply) {
  EXPECT_EQ(httpheader::ResponseStatus("HTTP/1.0 404 Not Found\r\n"), 404);
  // A status line without a code reads as 200.
  EXPECT_EQ(httpheader::ResponseStatus("HTTP/1.0\r\n"), 200);
  EXPECT_EQ(httpheader::ResponseStatusOr("", 900), 900);
  // An empty reply gives the default, while a code that is not a number gives 0.
  EXPECT_EQ(httpheader::ResponseStatusOr("HTTP/1.0 abc", 900), 0);
  EXPECT_EQ(httpheader::ResponseStatus("HTTP/1.0 2001"), 200);  // three characters only
}

TEST_F(HttpHelpers, ReplyHeaderLinesComeInTheirFixedOrder) {
  std::string header;
  // Status 401 adds the WWW-Authenticate line, and the date given is used as Last-Modified.
  httpheader::BuildResponseHeader(header, "hello", "", "Tue, 15 Dec 2026 10:00:00 GMT", "txt", "", 401, true);
  std::vector<std::string> lines;
  for (size_t start = 0; start < header.size();) {
    size_t end = header.find("\r\n", start);
    lines.push_back(header.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 12u) << header;
  EXPECT_EQ(lines[0], "HTTP/1.0 401 Authorization Required");
  EXPECT_EQ(lines[1].substr(0, 6), "Date: ");
  EXPECT_EQ(lines[1].substr(lines[1].size() - 4), " GMT");
  EXPECT_EQ(lines[2], "Last-Modified: Tue, 15 Dec 2026 10:00:00 GMT");
  EXPECT_EQ(lines[3], "Server: -");
  EXPECT_EQ(lines[4], "Content-Type: text/plain");
  EXPECT_EQ(lines[5], "Content-Length: 5");
  EXPECT_EQ(lines[6], "Expires: -1");
  EXPECT_EQ(lines[7], "Cache-Control: no-cache, must-revalidate");
  EXPECT_EQ(lines[8], "Pragma: no-cache");
  EXPECT_EQ(lines[9], "Connection: close");
  EXPECT_EQ(lines[10], "WWW-Authenticate: Basic realm=\"Vorantis\"");
  EXPECT_EQ(lines[11], "");

  struct Case {
    int32_t status;
    const char* first;
  } cases[] = {{-1, "HTTP/1.0 200 OK"}, {-404, "HTTP/1.0 404 Not Found"}, {416, "HTTP/1.0 416 "},
               {503, "HTTP/1.0 503 Service Unavailable"}};
  for (const Case& c : cases) {
    std::string h = "tail";
    // The new header is put in front of what the string held, so "tail" ends up behind the blank
    // line.
    httpheader::BuildResponseHeaderCore(h, "", "Vorantis/2.00.655", "", "", "image/png", c.status, false, false);
    EXPECT_EQ(h.substr(0, h.find("\r\n")), c.first);
    EXPECT_EQ(h.find("Content-Length"), std::string::npos);
    EXPECT_NE(h.find("Content-Type: text/plain\r\n"), std::string::npos);  // "" is "<none>"
    // 8 is the 4 bytes of the final CR LF CR LF plus "tail".
    EXPECT_EQ(h.substr(h.size() - 8), "\r\n\r\ntail");
  }
}

TEST(ProxyAddress, OnlyALoopbackPeerMayNameItsClient) {
  const std::string header = "GET / HTTP/1.0\r\nproxy-sourceip: 203.0.113.9\r\n\r\n";
  struct Case {
    const char* peer;
    char klass;
    const char* client;
  } cases[] = {
      {"127.0.0.1", 'l', "203.0.113.9"}, {"127.8.9.1", 'l', "203.0.113.9"},
      {"10.1.2.3", 'a', "10.1.2.3"},     {"172.16.0.1", 'b', "172.16.0.1"},
      {"172.32.0.1", 'i', "172.32.0.1"}, {"192.168.1.1", 'c', "192.168.1.1"},
      {"198.51.100.7", 'i', "198.51.100.7"},
  };
  for (const Case& c : cases) {
    const uint32_t peer = StrToIp(c.peer);
    EXPECT_EQ(httpheader::AddressClass(peer), c.klass) << c.peer;
    EXPECT_EQ(httpheader::IsPrivateOrLoopback(peer), c.klass != 'i') << c.peer;
    // Only the 'l' peers take the address from the header; all other peers stay their own client.
    EXPECT_EQ(IpToStr(httpheader::ProxySourceIp(header, peer)), c.client) << c.peer;
  }
  const uint32_t local = StrToIp("127.0.0.1");
  // A zero address, an unreadable value or a missing line all fall back to the peer.
  EXPECT_EQ(httpheader::ProxySourceIp("GET / HTTP/1.0\r\nproxy-sourceip: 0.0.0.0\r\n", local), local);
  EXPECT_EQ(httpheader::ProxySourceIp("GET / HTTP/1.0\r\nproxy-sourceip: junk\r\n", local), local);
  EXPECT_EQ(httpheader::ProxySourceIp("GET / HTTP/1.0\r\n", local), local);
}

TEST_F(HttpHelpers, BasicCredentials) {
  std::string token;
  // The token is base64 of the name, a colon and the password.
  tnetsession::BasicToken("Aladdin", "open sesame", token);
  EXPECT_EQ(token, "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  // Authorization off gives "", on without a restriction gives "*", and an empty name and password
  // still encode the colon.
  tnetsession::MakeAuthToken(false, true, "a", "b", token);
  EXPECT_EQ(token, "");
  tnetsession::MakeAuthToken(true, false, "a", "b", token);
  EXPECT_EQ(token, "*");
  tnetsession::MakeAuthToken(true, true, "", "", token);
  EXPECT_EQ(token, "Og==");

  struct Case {
    const char* given;
    const char* expected;
    bool ok;
  } cases[] = {
      {"QWxhZGRpbjpvcGVuIHNlc2FtZQ==", "QWxhZGRpbjpvcGVuIHNlc2FtZQ==", true},
      {"QWxhZGRpbjpvcGVuIHNlc2FtZQ== trailing", "QWxhZGRpbjpvcGVuIHNlc2FtZQ==", true},
      {"qwxhZGRpbjpvcGVuIHNlc2FtZQ==", "QWxhZGRpbjpvcGVuIHNlc2FtZQ==", false},
      {"", "*", true},
      {"anything", "*", true},
      {"", "", false},
      {"x", "", false},
  };
  // Only the first word of the given text counts, and it must match exactly, case included; "*"
  // accepts anything, while "" accepts nothing.
  for (const Case& c : cases) EXPECT_EQ(tnetsession::CheckBasic(c.given, c.expected), c.ok) << c.given;
  EXPECT_FALSE(tnetsession::IsRestricted("*"));
  EXPECT_TRUE(tnetsession::IsRestricted("Og=="));

  std::string agent;
  // The name is cut at the first line end, and <, > and " each become _.
  tnetsession::CleanAgentName("Mozilla/5.0 (X11; Linux) <script>\"q\"\r\nsecond", agent);
  EXPECT_EQ(agent, "Mozilla/5.0 (X11; Linux) _script__q_");
}

TEST_F(HttpHelpers, BindablePortsAndSchemePorts) {
  tnetsession* session = GetNetSession();
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(session->Started());
  // Hold a port, then probe a list that starts with it.
  const platform::net::SocketId held = platform::net::Open(platform::net::SocketKind::Stream);
  ASSERT_TRUE(platform::net::Bind(held, 0));
  ASSERT_TRUE(platform::net::Listen(held, 5));
  const uint16_t taken = platform::net::LocalPort(held);
  const std::string list = std::to_string(taken) + ",x";
  // The held port fails to bind, so the next entry is tried.
  EXPECT_EQ(session->FindBindablePort(list, 0), 0);  // "x" reads as 0, which always binds
  EXPECT_EQ(session->FindBindablePort(std::to_string(taken), 0), -1);
  EXPECT_EQ(session->FindBindablePort("", 0), -1);
  // 70000 is beyond the 16-bit port range.
  EXPECT_EQ(session->FindBindablePort("70000", 0), -1);
  platform::net::Close(held);
  // Once the holder is closed, the same port binds and is returned.
  EXPECT_EQ(session->FindBindablePort(std::to_string(taken), 0), taken);

  EXPECT_EQ(tnetsession::SchemePort(1, 8080, "HTTP"), 8080);
  EXPECT_EQ(tnetsession::SchemePort(1, 0, "http"), 80);
  EXPECT_EQ(tnetsession::SchemePort(1, 0, "https"), 443);
  // A port other than 0 wins; otherwise the scheme, in any case, picks 80 or 443, and an unknown
  // scheme falls back to the first argument.
  EXPECT_EQ(tnetsession::SchemePort(7, 0, "no-such-scheme"), 7);

  const int32_t users = session->Users();
  session->Startup();
  session->Release();
  // Startup and Release taken as a pair leave the user count where it was.
  EXPECT_EQ(session->Users(), users);
}

}  // namespace
