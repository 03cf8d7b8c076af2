#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/encoders.h"
#include "netfixture.h"
#include "netserver/rawlog.h"
#include "netserver/securityip.h"

namespace {

constexpr int32_t kNone = tsecurityip::kNoStatus;

class Limits : public NetWorld {
 protected:
  tsecurityip* table = nullptr;
  void SetUp() override {
    NetWorld::SetUp();
    table = GetSecurityIp();
    ASSERT_NE(table, nullptr);
  }
  // Time moves for the table with the scheduler's tick, as the tick after the clock moved.
  void Advance(uint64_t ms) {
    clock.Advance(ms);
    PrimeSchedulerClock();
  }
  // One request as the server counts it: the hit at the header, the outcome at the finish.
  bool Request(uint32_t address, int32_t status, int64_t bytes) {
    const bool allowed = table->Count(address, kNone, Fixed4(), true, true);
    table->Count(address, allowed ? status : 403, Fixed4::Count(allowed ? bytes : 0), false, true);
    return allowed;
  }
  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) break;
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
};

TEST_F(Limits, EachLimitRefusesTheRequestAfterTheOneThatExceedsIt) {
  struct Case {
    const char* name;
    int32_t hits, errors;
    int64_t bytes;
    int32_t status;
    int64_t replyBytes;
    std::string expected;  // "+" allowed, "-" refused, one per request
  } cases[] = {
      {"no limits", 0, 0, 0, 500, 1000000, "++++++++"},
      {"hit limit 3", 3, 0, 0, 200, 10, "+++-----"},
      {"error limit 5", 0, 5, 0, 404, 10, "++++++--"},
      {"byte limit 1000", 0, 0, 1000, 200, 600, "++------"},
      {"successes are no errors", 0, 1, 0, 399, 10, "++++++++"},
  };
  uint32_t address = StrToIp("192.0.2.1");
  for (const Case& c : cases) {
    table->SetHitLimit(c.hits);
    table->SetErrorLimit(c.errors);
    table->SetByteLimit(Fixed4::Count(c.bytes));
    std::string got;
    for (size_t i = 0; i < c.expected.size(); ++i) got += Request(address, c.status, c.replyBytes) ? '+' : '-';
    EXPECT_EQ(got, c.expected) << c.name;
    address += 1u << 24;  // the next address for the next case
  }
  // Refused requests count as errors too (their 403).
  const int32_t e = table->FindEntry(StrToIp("192.0.2.2"), false);
  EXPECT_EQ(table->Hits(e), 8);
  EXPECT_EQ(table->Errors(e), 5);
  EXPECT_FALSE(tsecurityip::IsError(kNone));
  EXPECT_TRUE(tsecurityip::IsError(199));
  EXPECT_TRUE(tsecurityip::IsError(400));
  EXPECT_TRUE(tsecurityip::IsError(903));
  EXPECT_FALSE(table->Count(0, kNone, Fixed4(), true, true));  // no address, no entry

  // Every refused hit is in the banned log.
  trawlog* log = GetRawLog();
  ASSERT_NE(log, nullptr);
  EXPECT_NE(log->PendingBanned().find("192.0.2.2 ["), std::string::npos);
  EXPECT_NE(log->PendingBanned().find("] 0 errors / 4 hits / 30 bytes\r\n"), std::string::npos)
      << log->PendingBanned();
}

TEST_F(Limits, ABanLastsUntilTheWindowCountedFromTheFirstRequestHasPassed) {
  table->SetHitLimit(2);
  const uint32_t a = StrToIp("198.51.100.4");
  EXPECT_TRUE(Request(a, 200, 1));
  Advance(3600000);
  EXPECT_TRUE(Request(a, 200, 1));
  EXPECT_FALSE(Request(a, 200, 1));
  Advance(kT0 + 86400000 - clock.NowMs());  // exactly one window after the first request: still banned
  EXPECT_FALSE(Request(a, 200, 1));
  Advance(1);
  EXPECT_TRUE(Request(a, 200, 1));  // a fresh window
  EXPECT_EQ(table->Hits(table->FindEntry(a, false)), 1);
}

TEST_F(Limits, AFullTableGivesANewAddressTheEntryWithTheFewestHits) {
  table->SetSize(5);
  const std::vector<int> hits = {5, 2, 7, 2, 9};
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < hits[i]; ++k) table->Count(StrToIp("203.0.113." + std::to_string(i + 1)), kNone, Fixed4(), true, false);
  const uint32_t newcomer = StrToIp("203.0.113.99");
  EXPECT_EQ(table->FindEntry(newcomer, false), -1);
  EXPECT_EQ(table->FindEntry(newcomer, true), 1);  // the first of the two with 2 hits
  EXPECT_EQ(table->Hits(1), 0);
  EXPECT_EQ(table->FindEntry(StrToIp("203.0.113.2"), false), -1);

  // An expired entry is taken before any live one, wherever it lies.
  Advance(86400001);
  for (int i : {0, 1, 2, 4}) table->Count(table->AddressAt(i), kNone, Fixed4(), true, false);
  EXPECT_EQ(table->FindEntry(StrToIp("203.0.113.100"), true), 3);

  // The full-size table behaves the same at its end.
  table->SetSize(tsecurityip::kDefaultSize);
  for (int32_t i = 5; i < tsecurityip::kDefaultSize; ++i)
    ASSERT_EQ(table->FindEntry(0x0A000000u + static_cast<uint32_t>(i), true), i);
  EXPECT_EQ(table->FindEntry(StrToIp("10.9.9.9"), true), 3);  // the newcomer above has 0 hits
}

TEST_F(Limits, TheTrafficTableShowsBannedEntriesFirstThenTheBusiestInExactly200Rows) {
  table->SetHitLimit(40);
  // 250 addresses; address k has k % 50 + 1 hits, so those with 41..50 hits are banned.
  for (int k = 0; k < 250; ++k) {
    const uint32_t a = StrToIp("10.0." + std::to_string(k / 200) + "." + std::to_string(k % 200 + 1));
    for (int h = 0; h <= k % 50; ++h) table->Count(a, h == 0 ? 500 : kNone, Fixed4::Count(1000), true, false);
  }
  Advance(61000);
  std::string text;
  table->TrafficReport(true, "", text, "");
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 201u);
  EXPECT_EQ(lines[0], "IP\tErrors/Hits\tBandwidth\tTime\tState\t");
  // Banned: k % 50 >= 40, in table order; 10 per run of 50, 50 in all.
  EXPECT_EQ(lines[1].substr(0, 25), "10.0.0.41\t1/41\t41,000\t01m") << lines[1];
  EXPECT_EQ(lines[1].substr(lines[1].size() - 7), "\tBanned");
  EXPECT_EQ(lines[50].substr(0, 11), "10.0.1.50\t1");
  // Then the busiest allowed ones (40 hits), equal hits in table order.
  EXPECT_EQ(lines[51].substr(0, 15), "10.0.0.40\t1/40\t");
  EXPECT_EQ(lines[52].substr(0, 10), "10.0.0.90\t");
  EXPECT_NE(lines[51].find("\tAllowed"), std::string::npos);
  // The 150 allowed rows run in non-increasing hit order.
  int previous = 1000;
  for (size_t i = 51; i <= 200; ++i) {
    const size_t tab = lines[i].find('\t'), slash = lines[i].find('/');
    const int h = std::stoi(lines[i].substr(slash + 1, lines[i].find('\t', tab + 1) - slash - 1));
    EXPECT_LE(h, previous) << lines[i];
    previous = h;
  }

  // A small table pads with empty lines to 200.
  table->SetSize(3);
  table->TrafficReport(false, ";", text, "\n");
  size_t count = std::count(text.begin(), text.end(), '\n');
  EXPECT_EQ(count, 200u);
  EXPECT_EQ(text.substr(text.size() - 4), "\n\n\n\n");
}

}  // namespace
