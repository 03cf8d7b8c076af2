/*
 * Tests how trawlog formats access lines, escapes text, hides credentials and writes its files.
 * The Logs fixture pins the wall clock, so every time stamp and dated file name is fixed for the
 * whole test. AccessLine is checked as a pure function. The other tests use the shared log from
 * GetRawLog: AddLine, LogAccess and LogBanned buffer text, PendingActivity shows it, and Flush (or
 * the 10 s timer) appends it to the files. Time zones come from ScopedZone, which sets TZ for one
 * scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "foundation/encoders.h"
#include "foundation/io.h"
#include "netfixture.h"
#include "netserver/rawlog.h"
#include "netserver/securityip.h"
#include "platform/wallclock.h"

namespace {

constexpr int64_t kPinned = 1797343629000;  // 2026-12-15 14:07:09 UTC
// Passed as the status when the line should take its status from the reply. A real number such as
// 903 replaces the reply's 404 in the line.
constexpr int32_t kNone = trawlog::kNoStatus;

// Sets TZ only for its own scope. tzset makes the C time functions read the new value at once.
class ScopedZone {
 public:
  explicit ScopedZone(const char* tz) : env_(std::in_place, "TZ", std::string(tz)) { tzset(); }
  ~ScopedZone() {
    // The variable must be restored before tzset runs. Member destruction would only happen after
    // this body, so the zone would stay.
    env_.reset();
    tzset();
  }

 private:
  // Optional so that the destructor can drop it early, before the second tzset.
  std::optional<testenv::ScopedEnv> env_;
};

// Reads the whole file as bytes. A missing file extracts nothing and gives an empty string, which
// the polling test relies on.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The User-Agent holds quotes and a backslash to test escaping. Content-Length claims a 10-byte
// body.
class Logs : public NetWorld {
 protected:
  platform::ScopedWallClock pinned{kPinned};
  const uint32_t local = StrToIp("127.0.0.1");
  const std::string request =
      "GET /a.txt?q=1 HTTP/1.0\r\nHost: h.test\r\nUser-Agent: ua \"quoted\" \\ \r\nReferer: http://r.test/\r\n"
      "Content-Length: 10\r\n\r\n";
  const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
};

// The zones use POSIX TZ notation, whose sign is the reverse of the printed offset. "CET-1" is one
// hour east and prints +0100. With "NST3:30", 14:07:09 minus 3:30 gives 10:37:09 and -0330.
// "XYZ-13" crosses midnight into the next day.
TEST_F(Logs, TheAccessLineCarriesTheLocalTimeAndItsOffsetWithASign) {
  struct Case {
    const char* zone;
    const char* stamp;
  } cases[] = {
      {"UTC0", "15/Dec/2026:14:07:09 +0000"},
      {"CET-1", "15/Dec/2026:15:07:09 +0100"},
      {"NST3:30", "15/Dec/2026:10:37:09 -0330"},
      {"XYZ-13", "16/Dec/2026:03:07:09 +1300"},
  };
  for (const Case& c : cases) {
    ScopedZone zone(c.zone);
    // Starting 1500 ms before the tick gives "01s 500ms" and a 1.5 s duration for the rate.
    const Fixed4 start = TickTime() - Fixed4::Ms(1500);
    // recv is the header plus the 10 claimed body bytes; sent is the reply header plus the 5 bytes
    // sent. The rate is the total over 1.5 s, which is (recv + sent) * 2 / 3 in integers.
    const int64_t recv = static_cast<int64_t>(request.size()) + 10, sent = static_cast<int64_t>(reply.size()) + 5;
    const std::string line =
        trawlog::AccessLine(request, reply, false, "", start, Fixed4::Count(5), Fixed4::Count(recv), local, kNone);
    // In the User-Agent field, quotes become \" and the backslash is doubled.
    EXPECT_EQ(line, "127.0.0.1 - - [" + std::string(c.stamp) +
                        "] \"GET /a.txt?q=1 HTTP/1.0\" 200 5 \"http://r.test/\" \"ua \\\"quoted\\\" \\\\ \" "
                        "\"transaction-time: 01s 500ms, client-host: h.test, recv: " +
                        std::to_string(recv) + ", sent: " + std::to_string(sent) +
                        ", rate: " + std::to_string((recv + sent) * 2 / 3) + "\"")
        << c.zone;
  }
}

// Cases with an empty starts or contains always pass that check, since an empty prefix matches and
// find("") returns 0. The rows show four rules. A HEAD reply logs its size as "-". A gzip
// Content-Encoding, matched in any case, adds "gzipped" after the info. proxy-sourceip is honoured
// only from the loopback peer.
TEST_F(Logs, StatusBytesAndAddressesFollowTheRequest) {
  ScopedZone zone("UTC0");
  // Using the current tick as the start makes the transaction time zero.
  const Fixed4 now = TickTime();
  struct Case {
    std::string request, reply, info;
    Fixed4 bytes;
    uint32_t peer;
    int32_t status;
    std::string starts, contains;
  } cases[] = {
      // No reply at all: 900, and every text field "-".
      {"", "", "", Fixed4(), local, kNone, "127.0.0.1 - - [15/Dec/2026:14:07:09 +0000] \"-\" 900 0 \"-\" \"-\" ", ""},
      {"HEAD / HTTP/1.0\r\n\r\n", reply, "", Fixed4::Count(99), local, kNone, "127.0.0.1 - - [", "\" 200 - \"-\""},
      {request, "HTTP/1.0 404 Not Found\r\n\r\n", "", Fixed4::Count(3), local, 903, "", "\" 903 3 \""},
      {request, reply + "Content-Encoding: GZip\r\n", "cached", Fixed4(), local, kNone, "", "\"cached, gzipped, "},
      // A local proxy names its client; the log shows the client and both addresses.
      {"GET / HTTP/1.0\r\nproxy-sourceip: 203.0.113.5\r\n\r\n", reply, "", Fixed4(), local, kNone, "203.0.113.5 - - [",
       ", client-ip: 203.0.113.5, proxy-ip: 127.0.0.1\""},
      // A peer elsewhere, private or not, cannot.
      {"GET / HTTP/1.0\r\nproxy-sourceip: 203.0.113.5\r\n\r\n", reply, "", Fixed4(), StrToIp("10.0.0.8"), kNone,
       "10.0.0.8 - - [", ""},
      {"GET / HTTP/1.0\r\nproxy-sourceip: 203.0.113.5\r\n\r\n", reply, "", Fixed4(), StrToIp("198.51.100.2"), kNone,
       "198.51.100.2 - - [", ""},
      // What the client claims does not count: the bytes received (here the request alone) do.
      {"POST / HTTP/1.0\r\nContent-Length: -50\r\n\r\n", reply, "", Fixed4(), local, kNone, "", "recv: 40, "},
      {"POST / HTTP/1.0\r\nContent-Length: 99999999999999999999\r\n\r\n", reply, "", Fixed4(), local, kNone, "",
       "recv: 57, "},
  };
  for (const Case& c : cases) {
    // The received count is the request alone, so the bogus Content-Length values cannot raise
    // recv. The negative case gives 40 bytes and the overflowing one gives 57.
    const Fixed4 received = Fixed4::Count(static_cast<int64_t>(c.request.size()));
    const std::string line =
        trawlog::AccessLine(c.request, c.reply, false, c.info, now, c.bytes, received, c.peer, c.status);
    EXPECT_EQ(line.substr(0, c.starts.size()), c.starts) << line;
    EXPECT_NE(line.find(c.contains), std::string::npos) << line;
    // Forwarded addresses are shown only when the peer is loopback.
    if (c.peer != local) {
      EXPECT_EQ(line.find("client-ip"), std::string::npos) << line;
    }
  }
  // Raw mode counts the bytes that came and the body sent.
  const std::string raw = trawlog::AccessLine("GET / TCP\r\nContent-Length: 65537\r\n", "", true, "", now,
                                              Fixed4::Count(7), Fixed4::Count(3), local, 200);
  // In raw mode, recv and sent are the counts passed in; the Content-Length of 65537 in the header
  // is ignored.
  EXPECT_NE(raw.find("recv: 3, sent: 7"), std::string::npos) << raw;
}

// Only a failed reply (401 here) makes LogAccess add the header dump, once SetHeaderDump is on.
TEST_F(Logs, TheHeaderDumpOfAFailedRequestHoldsNoCredentials) {
  trawlog* log = GetRawLog();
  ASSERT_NE(log, nullptr);
  log->SetHeaderDump(true);
  const std::string secret = "QWgmTVQrizupeAZnTFYvy4DjXS==";
  // A folded line's continuations (beginning with a blank or a tab) go with it.
  const std::string sent = "GET /private HTTP/1.0\r\nAuthorization: Basic\r\n " + secret + "\r\n\t" + secret +
                           "\r\nproxy-authorization : Basic " + secret + "\r\nCookie: session=" + secret +
                           "\r\nX-Note: Authorization: kept\r\n\tfolded and kept\r\n\r\n";
  // The credential headers include a lowercase one and one with a blank before its colon. The
  // X-Note value contains "Authorization:" but must survive. The info text is written below the
  // access line.
  log->LogAccess(sent, "HTTP/1.0 401 Authorization Required\r\n\r\n", false, "extra one\r\n\r\nextra two", "",
                 TickTime(), Fixed4::Count(10), Fixed4(), local, kNone);
  const std::string text = log->PendingActivity();
  EXPECT_EQ(text.find(secret), std::string::npos) << text;
  std::string decoded;
  // The offset 9 is the length of ">base64: ". The encoded dump runs up to the next CRLF.
  const size_t b64 = text.find(">base64: ");
  ASSERT_NE(b64, std::string::npos);
  GetIo()->Base64Decode(text.substr(b64 + 9, text.find("\r\n", b64) - b64 - 9), decoded);
  // Each credential header keeps its name and colon, but loses its value and its folded
  // continuation lines.
  EXPECT_EQ(decoded,
            "GET /private HTTP/1.0\r\nAuthorization:\r\nproxy-authorization :\r\nCookie:\r\n"
            "X-Note: Authorization: kept\r\n\tfolded and kept\r\n\r\n");
  EXPECT_NE(text.find("\" 401 10 \""), std::string::npos);
  // The empty line inside the info text is dropped. One blank line then separates the info from
  // the dump.
  EXPECT_NE(text.find("\r\nextra one\r\nextra two\r\n\r\n>-- input header --\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(">raw:\r\n>GET /private HTTP/1.0\r\n>Authorization:\r\n"), std::string::npos) << text;
  // In the raw part, every dump line is prefixed with '>'. The tab that folds a line is written as
  // \x09.
  EXPECT_NE(text.find(">X-Note: Authorization: kept\r\n>\\x09folded and kept\r\n>\r\n>-- end --\r\n\r\n"),
            std::string::npos)
      << text;

  // A success leaves no dump; CR and LF inside a line become blanks.
  const size_t before = log->PendingActivity().size();
  log->LogAccess("GET / HTTP/1.0\r\n\r\n", "HTTP/1.0 206 Partial\r\n\r\n", false, "", "", TickTime(), Fixed4(), Fixed4(),
                 local, kNone);
  // The search starts at the old size, so only text added by the 206 success is checked.
  EXPECT_EQ(log->PendingActivity().find(">-- input", before), std::string::npos);
  // 7 is the length of "a b c\r\n".
  log->AddLine("a\rb\nc");
  EXPECT_EQ(log->PendingActivity().substr(log->PendingActivity().size() - 7), "a b c\r\n");
  // Every other control byte is written as \xHH.
  log->AddLine(std::string("t\x1b[1m\x00\x07\x7f\tz\"\\", 12));
  EXPECT_EQ(log->PendingActivity().substr(log->PendingActivity().size() - 29), "t\\x1B[1m\\x00\\x07\\x7F\\x09z\"\\\r\n");
}

// The C1 control bytes 0x80-0x9F steer an 8-bit terminal as the others do (0x9B begins an
// escape sequence, 0x9D a window title): they are written as \xHH too; the bytes above stay.
// A credential sent where the request line goes is cut from the access line as from the dump.
TEST_F(Logs, ACredentialAsTheRequestLineIsNotLogged) {
  ScopedZone zone("UTC0");
  // Each request line here is a header, one of them lowercase with a blank before its colon.
  for (const char* first : {"Authorization: Basic YWRtaW46cHc=", "cookie :session=YWRtaW46cHc="}) {
    const std::string line = trawlog::AccessLine(std::string(first) + "\r\n\r\n", "HTTP/1.0 401 x\r\n\r\n", false, "",
                                                 TickTime(), Fixed4(), Fixed4(), local, kNone);
    EXPECT_EQ(line.find("YWRtaW46cHc"), std::string::npos) << line;
    // The expected request field is the header name up to and including its colon, with nothing
    // after it.
    EXPECT_NE(line.find(std::string("] \"") + std::string(first).substr(0, std::string(first).find(':') + 1) +
                        "\" 401 "),
              std::string::npos)
        << line;
  }
}

TEST_F(Logs, C1ControlBytesAreEscapedAsTheOthersAre) {
  trawlog* log = GetRawLog();
  ASSERT_NE(log, nullptr);
  // The literal is split so that a hex escape cannot absorb the digits or letters after it;
  // "\x9b31" would be read as one escape. 0x7F is escaped, while 0xA0 and above are written
  // unchanged.
  log->AddLine("a\x9b" "31m\x9d" "0;t\x9c\x80\x9f\x7f\xa0\xe9\xff");
  EXPECT_EQ(log->PendingActivity(), "a\\x9B31m\\x9D0;t\\x9C\\x80\\x9F\\x7F\xa0\xe9\xff\r\n");
}

TEST_F(Logs, FlushingAppendsTheLogsAndRewritesTheTrafficFileOnlyAfterActivity) {
  trawlog* log = GetRawLog();
  ASSERT_NE(log, nullptr);
  // The activity file name carries the date of the pinned clock.
  EXPECT_NE(trawlog::ActivityFileName().find("/Files/Logs/Vorantis/Vorantis#15-DEC-2026.TXT"), std::string::npos)
      << trawlog::ActivityFileName();
  log->AddLine("first");
  // The numbers in the banned line are written with thousands separators.
  log->LogBanned(StrToIp("192.0.2.7"), 1234, Fixed4::Count(5678901), 12);
  log->Flush();
  EXPECT_EQ(ReadFile(trawlog::ActivityFileName()), "first\r\n");
  EXPECT_EQ(ReadFile(trawlog::BannedFileName()).substr(0, 13), "192.0.2.7 [15");
  EXPECT_NE(ReadFile(trawlog::BannedFileName()).find("] 12 errors / 1,234 hits / 5,678,901 bytes\r\n"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(trawlog::TrafficFileName()));  // no per-address table
  EXPECT_TRUE(log->ActivityLogExists());
  EXPECT_FALSE(log->TrafficLogExists());

  // This creates an entry in the address table, but the traffic file is rewritten only by a flush
  // that has buffered activity to write.
  GetSecurityIp()->Count(StrToIp("192.0.2.8"), 200, Fixed4(), true, false);
  log->Flush();  // nothing buffered: nothing written
  EXPECT_FALSE(std::filesystem::exists(trawlog::TrafficFileName()));
  log->AddLine("second");
  log->Flush();
  EXPECT_EQ(ReadFile(trawlog::ActivityFileName()), "first\r\nsecond\r\n");
  const std::string traffic = ReadFile(trawlog::TrafficFileName());
  EXPECT_EQ(traffic.substr(0, 3), "IP\t");
  EXPECT_NE(traffic.find("\r\n192.0.2.8\t0/1\t"), std::string::npos);
  // One header line and 200 rows, the table padded to that many, give 201 newlines. "0/1" is
  // errors/hits: the 200 is no error.
  EXPECT_EQ(std::count(traffic.begin(), traffic.end(), '\n'), 201);
}

// The 10 s flushes of the timer are written beside the loop, each batch after the one before;
// an explicit flush waits for what was handed over ahead of it.
TEST_F(Logs, TheTimersFlushesLandInTheirOrderBesideTheLoop) {
  // Each driver.Advance(10000) fires the flush timer. The write happens beside the loop, so
  // PumpUntil polls until the file shows the expected text.
  trawlog* log = GetRawLog();
  ASSERT_NE(log, nullptr);
  std::string expected;
  for (const char* line : {"one", "two", "three"}) {
    log->AddLine(line);
    expected += std::string(line) + "\r\n";
    driver.Advance(10000);
    EXPECT_TRUE(PumpUntil([&] { return ReadFile(trawlog::ActivityFileName()) == expected; })) << line;
  }
  log->AddLine("four");
  driver.Advance(10000);
  log->AddLine("five");
  // "four" was handed to the timer's write. This explicit flush must wait for it, so "four" lands
  // before "five".
  log->Flush();
  EXPECT_EQ(ReadFile(trawlog::ActivityFileName()), expected + "four\r\nfive\r\n");
}

// A file at 2,000,000,000 bytes or more takes no more lines; writing moves on to the next numbered
// name.
TEST_F(Logs, AFullLogContinuesInTheNumberedFiles) {
  trawlog* log = GetRawLog();
  ASSERT_NE(log, nullptr);
  const std::string plain = trawlog::ActivityFileName();
  // The last 4 characters, ".TXT", are replaced by "[001].TXT".
  const std::string first = plain.substr(0, plain.size() - 4) + "[001].TXT";
  const std::string second = plain.substr(0, plain.size() - 4) + "[002].TXT";
  { std::ofstream(plain, std::ios::binary) << "old\r\n"; }
  // A sparse resize makes the huge file without writing its bytes.
  std::filesystem::resize_file(plain, 1999999999);  // sparse: one byte below the limit
  log->AddLine("still plain");
  log->Flush();
  // 13 is "still plain\r\n": 11 characters plus CRLF. A file below the limit still takes the whole
  // line, even past the limit.
  EXPECT_EQ(std::filesystem::file_size(plain), 1999999999u + 13u);
  EXPECT_FALSE(std::filesystem::exists(first));

  std::filesystem::resize_file(plain, 2000000000);
  log->AddLine("next file");
  log->Flush();
  EXPECT_EQ(std::filesystem::file_size(plain), 2000000000u);
  EXPECT_EQ(ReadFile(first), "next file\r\n");

  // Once [001] is full too, the next line goes to [002].
  std::filesystem::resize_file(first, 2000000000);
  log->AddLine("third");
  log->Flush();
  EXPECT_EQ(ReadFile(second), "third\r\n");
  // The huge files are removed so they do not outlive the test.
  std::filesystem::remove(plain);
  std::filesystem::remove(first);
}

}  // namespace
