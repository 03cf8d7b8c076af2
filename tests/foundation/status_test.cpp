// Status texts and their report, result messages and their index, the result dialog and the
// out-of-memory stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/general.h"
#include "foundation/program.h"

namespace {

// Each call goes back through GetGeneral, so the tests share one tgeneral service.
tgeneral& General() {
  tgeneral* g = GetGeneral();
  EXPECT_NE(g, nullptr);
  return *g;
}

// The 19 server codes and their texts, in the order StatusTable lists them.
const std::pair<int32_t, const char*> kServerCodes[] = {
    {200, "OK"},
    {206, "Partial Download"},
    {300, "Moved"},
    {301, "Moved Permanently"},
    {302, "Moved Temporarily"},
    {303, "Moved Temporarily"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Authorization Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {416, "Requested Range Not Satisfiable"},
    {500, "Internal Server Error"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
};
// Texts for client codes 900 to 920, indexed by the code minus 900.
const char* const kClientTexts[] = {
    "No Data",        "Address Not Found", "Connection Failed", "Timed Out",
    "Cancelled",      "Bad file name",     "File in use",       "Out of disk space",
    "Out of memory",  "IP Banned",         "Task Failed",       "Bot Banned",
    "Invalid Url",    "Header Exceeds Limit", "File Exists",    "Skipped",
    "Capacity reached", "Transfer Broken", "Unstable",          "Download Exceeds Limit",
    "Redirect Limit",
};

TEST(StatusText, EveryCodeOfTheRange) {
  std::string text;
  int found = 0;
  // Every code below StatusCodeRange is tried: 19 server codes plus 21 client codes make the 40
  // with a text, and any other code clears the text.
  for (int32_t code = 0; code < General().StatusCodeRange(); ++code) {
    if (General().StatusText(code, text)) ++found;
    else EXPECT_EQ(text, "") << code;
  }
  EXPECT_EQ(found, 40);
  for (const auto& [code, expected] : kServerCodes) {
    EXPECT_TRUE(General().StatusText(code, text));
    EXPECT_EQ(text, expected);
  }
  for (int32_t i = 0; i < 21; ++i) {
    EXPECT_TRUE(General().StatusText(900 + i, text));
    EXPECT_EQ(text, kClientTexts[i]);
  }
  EXPECT_EQ(tgeneral::kStatusRedirectLimit, 920);
  // StatusTextCore turns INT32_MIN into "-" and reports success.
  EXPECT_TRUE(General().StatusTextCore(INT32_MIN, text));
  EXPECT_EQ(text, "-");
  // 921 lies just past the redirect limit and 201 is a gap among the server codes; each fails and
  // clears the stale text.
  for (int32_t code : {921, 999, 1000, -1, 201}) {
    text = "stale";
    EXPECT_FALSE(General().StatusTextCore(code, text)) << code;
    EXPECT_EQ(text, "");
  }
}

std::string ExpectedTable(const std::string& sep, const std::string& end, const std::string& blank,
                          const std::string& tail) {
  std::string s = "-- Server Orientated --" + tail + end + blank + "Code" + sep + "Description" + end;
  for (const auto& [code, text] : kServerCodes) s += std::to_string(code) + sep + text + end;
  s += blank + "-- Client Orientated --" + tail + end + blank + "Code" + sep + "Description" + end;
  for (int i = 0; i < 21; ++i) s += std::to_string(900 + i) + sep + kClientTexts[i] + end;
  // Cuts the line end after the last row, so the report does not end with one.
  s.resize(s.size() - end.size());
  return s;
}

TEST(StatusTable, SectionsBlankLinesAndTails) {
  struct Case {
    std::string sep, end, expectSep, expectEnd, blank, tail;
  };
  const std::string nul(1, '\0');
  // The cases show that empty separators fall back to a tab and "\r\n". A blank line before each
  // section and before its header appears only when the line end is "\r\n" or "\n". The heading's
  // tail repeats the separator only for a tab or a NUL.
  const Case cases[] = {
      {"", "", "\t", "\r\n", "\r\n", "\t"},
      {" = ", "\r\n", " = ", "\r\n", "\r\n", ""},
      {"\t", "\n", "\t", "\n", "\n", "\t"},
      {nul, "<br>", nul, "<br>", "", nul},
      {";", "|", ";", "|", "", ""},
  };
  for (const Case& c : cases) {
    std::string report;
    General().StatusTable(c.sep, c.end, report);
    EXPECT_EQ(report, ExpectedTable(c.expectSep, c.expectEnd, c.blank, c.tail));
  }
  std::string report;
  General().StatusTable(" = ", "\r\n", report);
  EXPECT_NE(report.find("\r\n404 = Not Found\r\n"), std::string::npos);
}

TEST(StatusTable, HeadingsAreTranslated) {
  // The heading word reaches TranslateTitle as "server"; ResetProgramState afterwards removes the
  // hook before other tests run.
  FoundationHooksSlots().TranslateTitle.Set([](const std::string& s) { return s == "server" ? "Serveur" : s; });
  std::string report;
  General().StatusTable("", "", report);
  ResetProgramState();
  // rfind from position 0 checks that the report starts with the translated heading.
  EXPECT_EQ(report.rfind("-- Serveur Orientated --\t\r\n", 0), 0u);
}

TEST(MessageText, TheFiftyMessages) {
  // Entries 25 and 27 have no text, so MessageText fails there and leaves the text empty.
  const char* const expected[50] = {
      "Unexpected error", "File in use", "Not found", "Bad file name", "File not found",
      "Unknown format", "Task cancelled", "Path not found", "Out of memory", "Index out of range",
      "Data corrupt", "Unsupported format", "Access Denied", "Out of disk space",
      "A program exists with that name", "Use another", "Send to failed", "Capacity reached",
      "No files found", "Unsupported encoding", "Unsupported decoding", "Empty", "Locked",
      "Task failed", "Task successful", nullptr, "Task Timed Out", nullptr, "OK", "Read Only",
      "Repeat", "Busy", "Ready", "Working", "Searching", "No further matches found",
      "Access Granted", "Failed", "Deleted", "Skipped", "Extension not allowed", "Saved",
      "No content present", "Invalid syntax", "Unterminated line", "Unterminated string",
      "Undefined Object", "Privileges Modified", "Connection Failed", "Timed Out"};
  EXPECT_EQ(General().MessageCount(), 50);
  std::string text;
  for (int32_t code = 0; code < 50; ++code) {
    EXPECT_EQ(General().MessageText(code, text), expected[code] != nullptr) << code;
    EXPECT_EQ(text, expected[code] ? expected[code] : "") << code;
  }
  EXPECT_FALSE(General().MessageText(-1, text));
  EXPECT_FALSE(General().MessageText(50, text));
}

TEST(MessageCodeOf, FindsTextsWithoutRegardToCase) {
  int32_t code = 0;
  // Whole texts match regardless of case. A trailing space or any other text fails and sets the
  // code to -1.
  EXPECT_TRUE(General().MessageCodeOf("file in use", code));
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(General().MessageCodeOf("TIMED OUT", code));
  EXPECT_EQ(code, 49);
  // "Task Timed Out" yields 26, not the shorter "Timed Out" at 49, because only a whole text
  // matches.
  EXPECT_TRUE(General().MessageCodeOf("Task Timed Out", code));
  EXPECT_EQ(code, 26);
  for (const char* other : {"", "File in use ", "nothing like it"}) {
    code = 5;
    EXPECT_FALSE(General().MessageCodeOf(other, code)) << other;
    EXPECT_EQ(code, -1);
  }
}

TEST(ShowResult, ShowsTranslatedTextsButNotOk) {
  std::vector<std::string> shown;
  FoundationHooksSlots().ShowError.Set([&](const std::string& s) { shown.push_back(s); });
  FoundationHooksSlots().Translate.Set([](const std::string& s) { return "[" + s + "]"; });
  // "OK" in any case and the empty string are not shown; other texts pass through Translate and
  // then ShowError.
  General().ShowResult("OK");
  General().ShowResult("");
  General().ShowResult("ok");
  General().ShowResult("File in use");
  ResetProgramState();
  EXPECT_EQ(shown, (std::vector<std::string>{"[ok]", "[File in use]"}));
}

TEST(FailOutOfMemoryDeathTest, ShowsTheTextAsASentenceAndStops) {
  // The threadsafe style starts the death test in a fresh process, so the hook set inside it
  // belongs to the child alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        FoundationHooksSlots().ShowError.Set([](const std::string& s) { std::fprintf(stderr, "<%s>", s.c_str()); });
        General().FailOutOfMemory();
      },
      testing::ExitedWithCode(0), "<Out of memory>");
}

}  // namespace
