/*
 * Tests the encoders: dotted IPv4 text, loose and locale-free number reading, URL and HTML
 * escaping, hex digits, fixed-size buffer copies, packed line breaks and the fixed-point parsers.
 * Most tests are tables of input and expected output, so each row records an edge case the code
 * accepts. The Ip helper builds addresses byte by byte, so they match the memory order the
 * encoders use.
 */
#include "foundation/encoders.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>

namespace {

// Lays the four bytes out in memory order, so on any byte order the result matches what IpToStr
// prints from left to right.
uint32_t Ip(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  unsigned char bytes[4] = {a, b, c, d};
  uint32_t v;
  std::memcpy(&v, bytes, 4);
  return v;
}

TEST(Encoders, IpToStrUsesMemoryOrder) { EXPECT_EQ(IpToStr(Ip(192, 168, 0, 1)), "192.168.0.1"); }

TEST(Encoders, ParseIpCases) {
  // ParseIp returns false when there are too few parts, but it still writes what it read. A part
  // above 255 clamps to 255 and a negative part clamps to 0. Letters after the digits of a part
  // and any parts after the fourth are ignored. StrToIp gives the same address as ParseIp. The
  // marker start value shows that every row overwrites the output.
  struct Case {
    const char* text;
    bool ok;
    uint32_t address;
  } cases[] = {
      {"10.0.0", false, Ip(10, 0, 0, 0)},   {"300.1.2.3", true, Ip(255, 1, 2, 3)},
      {"1.2.3.4.5", true, Ip(1, 2, 3, 4)},  {"", false, 0},
      {"-5.1x.2.3", true, Ip(0, 1, 2, 3)},  {"127.0.0.1", true, Ip(127, 0, 0, 1)},
  };
  for (const auto& c : cases) {
    uint32_t a = 0xDEADBEEF;
    EXPECT_EQ(ParseIp(c.text, a), c.ok) << c.text;
    EXPECT_EQ(a, c.address) << c.text;
    EXPECT_EQ(StrToIp(c.text), c.address) << c.text;
  }
}

TEST(Encoders, StrToIntLooseCases) {
  // Any minus sign among the digits makes the result negative, and two minus signs do not cancel.
  // Any other non-digit ends the read, so "-x5" gives 0. On overflow the digit that does not fit
  // is dropped: "2147483648" keeps 214748364.
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},
      {"12ab", 12},
      {"1-2", -12},
      {"-x5", 0},
      {"3.9", 3},
      {"--7", -7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      // overflow keeps the digits read so far, with their sign
      {"2147483648", 214748364},
      {"-99999999999", -999999999},
      {"99999999999", 999999999},
      {"-2147483649", -214748364},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToIntLoose(c.text), c.value) << c.text;
}

TEST(Encoders, StrToFloatSafeIsLocaleFree) {
  // A locale with "," as decimal point must not change what "." text means.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // setlocale can return null, so "C" is the fallback. The name is copied because a later
  // setlocale call may overwrite the returned text.
  std::string saved = old ? old : "C";
  // If this locale is not installed, the call fails and the check runs in the current locale.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloatSafe("2.5")), 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
  // Text that is not a plain finite number reads as 0, which covers a comma decimal, inf, nan and
  // trailing letters. Surrounding blanks, an exponent, a plus sign and a lone leading or trailing
  // dot are accepted.
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"", 0},        {" -1.25 ", -1.25}, {"1e3", 1000}, {"+4", 4},
               {"abc", 0},     {"1,5", 0},         {"inf", 0},    {"nan", 0},
               {".5", 0.5},    {"3.", 3},          {"1.5x", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloatSafe(c.text)), c.value) << c.text;
}

TEST(Encoders, UrlEncoding) {
  EXPECT_EQ(UrlEncode("a b/c"), "a+b%2Fc");
  std::string s = "a b/c";
  // With true, slashes stay as they are, while UrlEncode encodes them as %2F.
  UrlEncodeInPlace(s, true);
  EXPECT_EQ(s, "a+b/c");
  // The unreserved marks stay as they are, while the tilde and the percent sign are encoded.
  EXPECT_EQ(UrlEncode("*-.@_Az09~%"), "*-.@_Az09%7E%25");
  std::string u = "a b#c+d\x7F/";
  // UrlEscapeUnsafe differs from UrlEncode: a blank becomes %20 instead of +, the slash stays, and
  // '#', '+' and byte 0x7F are escaped.
  UrlEscapeUnsafe(u);
  EXPECT_EQ(u, "a%20b%23c%2Bd%7F/");
  // A site reads the characters of an address in UTF-8, whatever code the program keeps.
  const struct {
    const char* text;
    const char* encoded;
    const char* escaped;
  } accented[] = {
      {"m\xE9t\xE9o", "m%C3%A9t%C3%A9o", "m%C3%A9t%C3%A9o"},
      {"Stra\xDF" "e \x80", "Stra%C3%9Fe+%E2%82%AC", "Stra%C3%9Fe%20%E2%82%AC"},
      {"\xFF", "%C3%BF", "%C3%BF"},
  };
  for (const auto& a : accented) {
    EXPECT_EQ(UrlEncode(a.text), a.encoded) << a.encoded;
    std::string escaped = a.text;
    UrlEscapeUnsafe(escaped);
    EXPECT_EQ(escaped, a.escaped) << a.escaped;
  }
}

TEST(Encoders, HtmlEscaping) {
  // In a run of blanks the first stays a real blank and each further one becomes &nbsp;, so the
  // width is kept. A leading blank becomes &nbsp; as well.
  EXPECT_EQ(HtmlEscape("x  y"), "x &nbsp;y");
  EXPECT_EQ(HtmlEscape("x   y"), "x &nbsp;&nbsp;y");
  EXPECT_EQ(HtmlEscape(" a"), "&nbsp;a");
  // Markup characters, both kinds of quote and the tab all become entities.
  EXPECT_EQ(HtmlEscape("<a href=\"x\">&'\t"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&#9;");
  EXPECT_EQ(HtmlEscape(""), "");
}

TEST(Encoders, HexDigits) {
  EXPECT_EQ(HexDigit(0), '0');
  EXPECT_EQ(HexDigit(10), 'A');
  // Values above 15 clamp to F.
  EXPECT_EQ(HexDigit(99), 'F');
  EXPECT_EQ(HexByte(0x0F), "0F");
  EXPECT_EQ(HexByte(0xA5), "A5");
}

TEST(Encoders, FixedBuffers) {
  char buf[4];
  std::memset(buf, 'z', 4);
  // StrToBuffer copies at most the buffer size and writes no terminator when the text fills the
  // buffer.
  StrToBuffer("0123456789", buf, 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  std::memset(buf, 'z', 4);
  // CopyStrToBuffer returns the number of characters copied and fills the rest of the buffer with
  // zeros.
  EXPECT_EQ(CopyStrToBuffer("ab", buf, 4), 2);
  EXPECT_EQ(std::string(buf, 4), std::string("ab\0\0", 4));
  // BufferToStr keeps embedded NUL bytes and treats a null pointer as empty text.
  EXPECT_EQ(BufferToStr("a\0b", 3), std::string("a\0b", 3));
  EXPECT_EQ(BufferToStr(nullptr, 3), "");
}

TEST(Encoders, UnpackLineBreaks) {
  // Pipes are unpacked only when the text starts with '|', which is dropped. Text that starts with
  // a NUL loses only the NUL and keeps its pipes.
  EXPECT_EQ(UnpackLineBreaks("|one|two"), "one\ntwo");
  EXPECT_EQ(UnpackLineBreaks("|"), "");
  EXPECT_EQ(UnpackLineBreaks(""), "");
  EXPECT_EQ(UnpackLineBreaks(std::string("\0a|b", 4)), "a|b");
}

TEST(Encoders, LocalHostInfoIsConsistent) {
  std::string name, address;
  GetLocalHostInfo(name, address);
  // Either both or neither: a name without an address means the resolver failed half-way.
  EXPECT_EQ(name.empty(), address.empty());
  if (!address.empty()) {
    uint32_t a;
    EXPECT_TRUE(ParseIp(address, a));
    // GetLocalIp must match the address text in the same memory-order encoding.
    EXPECT_EQ(IpToStr(GetLocalIp()), address);
  }
}

}  // namespace

namespace {

// StrToFixed reads only the whole part, with the same loose rules as StrToIntLoose, and multiplies
// it by 10,000 raw units.
TEST(Encoders, StrToFixedReadsTheWholeNumberOnly) {
  struct Case {
    const char* text;
    int64_t raw;
  } cases[] = {{"7", 70000},        {"7.5", 70000}, {"", 0}, {"1-2", -120000},
               {"-x", 0},           {"922337203685477", 922337203685477 * 10000},
               // one digit too many: the digits before it stay, with the sign
               {"-9223372036854770", -922337203685477 * 10000}};
  for (const auto& c : cases) EXPECT_EQ(StrToFixed(c.text).Raw(), c.raw) << c.text;
}

// DecimalToFixed keeps the fraction. The tolerance of 1e-12 means only the first fourteen decimals
// of the long input have to come through.
TEST(Encoders, DecimalToFixed) {
  struct Case {
    const char* text;
    long double value;
  } cases[] = {{"2.25", 2.25L}, {"2", 2},       {"-2.25", -2.25L}, {"-0.5", -0.5L},
               {"0.125", 0.125L}, {"3.", 3},    {".5", 0.5L},
               {"1.12345678901234567890", 1.12345678901234L}};
  for (const auto& c : cases) EXPECT_NEAR(static_cast<double>(DecimalToFixed(c.text)), static_cast<double>(c.value), 1e-12) << c.text;
}

TEST(Encoders, FixedTruncGoesTowardZero) {
  // FixedTrunc cuts toward zero for both signs, so a raw 9 (0.0009) becomes 0.
  EXPECT_EQ(FixedTrunc(Fixed4::FromValue(3.7L)), Fixed4::Count(3));
  EXPECT_EQ(FixedTrunc(Fixed4::FromValue(-3.7L)), Fixed4::Count(-3));
  EXPECT_EQ(FixedTrunc(Fixed4::FromRaw(9)), Fixed4::Count(0));
}

}  // namespace
