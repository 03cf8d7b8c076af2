/*
 * Checks the TPF stream helpers of tmisc, which append named properties to a byte buffer after a
 * "TPF0" header and read them back one at a time. Each property is a one-byte name length, the
 * name, a type byte and the value in the smallest form that holds it. TpfReadNext advances a
 * position through the buffer and returns false when the data ends or is damaged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/misc.h"

namespace {

// Renders bytes as space-separated upper-case hex pairs, so a failing buffer prints readably.
std::string Hex(std::string_view s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(TpfStream, IntegersAndStringsTakeTheSmallestForm) {
  struct Case {
    int32_t value;
    std::string bytes;  // after the one-letter name
  } cases[] = {{100, "02 64"},        {-128, "02 80"},   {200, "03 C8 00"},
               {-129, "03 7F FF"},    {32767, "03 FF 7F"}, {100000, "04 A0 86 01 00"}};
  // Type 02 carries one byte, 03 two bytes and 04 four, little-endian. 200 does not fit a signed
  // byte, so it takes 03 C8 00, and -129 becomes 03 7F FF.
  for (const Case& c : cases) {
    int32_t used = 0;
    std::string buffer;
    tmisc::TpfWriteInt(used, buffer, c.value, "n");
    tmisc::TpfWriteEnd(used, buffer);
    EXPECT_EQ(Hex(buffer), "01 6E " + c.bytes + " 00 00") << c.value;
  }
  // buffer[2] is the type byte after the one-letter name: 255 characters still fit string form 6,
  // while 256 need form 12.
  for (size_t length : {255u, 256u}) {
    int32_t used = 0;
    std::string buffer;
    tmisc::TpfWriteString(used, buffer, std::string(length, 'x'), "s");
    tmisc::TpfWriteEnd(used, buffer);
    EXPECT_EQ(static_cast<uint8_t>(buffer[2]), length == 255 ? 6 : 12);
  }
  int32_t used = 0;
  std::string buffer;
  // An empty class name fails the header, and a property with an empty name is not written at all.
  EXPECT_FALSE(tmisc::TpfWriteHeader(used, buffer, true, ""));
  tmisc::TpfWriteInt(used, buffer, 1, "");
  EXPECT_EQ(used, 0);
  std::string longName(300, 'a');
  EXPECT_TRUE(tmisc::TpfShortenName(longName));
  EXPECT_EQ(longName.size(), 255u);
}

TEST(TpfStream, WrittenStreamReadsBack) {
  int32_t used = 0;
  // The prefilled "old" shows that the header write replaces existing content rather than
  // appending to it.
  std::string buffer = "old";
  ASSERT_TRUE(tmisc::TpfWriteHeader(used, buffer, true, "TAnim"));
  tmisc::TpfWriteInt(used, buffer, -5000, "pD");
  tmisc::TpfWriteBool(used, buffer, true, "pT");
  tmisc::TpfWriteString(used, buffer, std::string(300, 'q'), "pS");
  tmisc::TpfWriteEnd(used, buffer);
  ASSERT_EQ(buffer.substr(0, 4), "TPF0");

  int32_t position = 0, number = 0;
  bool isNumber = false;
  std::string text, name;
  // The header comes back as a pseudo-property named "TPF0" with the class name as its text.
  ASSERT_TRUE(tmisc::TpfReadNext(position, buffer, isNumber, number, text, name));
  EXPECT_EQ(name, "TPF0");
  EXPECT_EQ(text, "TAnim");
  ASSERT_TRUE(tmisc::TpfReadNext(position, buffer, isNumber, number, text, name));
  EXPECT_EQ(name, "pD");
  EXPECT_TRUE(isNumber);
  EXPECT_EQ(number, -5000);
  ASSERT_TRUE(tmisc::TpfReadNext(position, buffer, isNumber, number, text, name));
  EXPECT_EQ(name, "pT");
  // A boolean reads back as the number 1.
  EXPECT_EQ(number, 1);
  ASSERT_TRUE(tmisc::TpfReadNext(position, buffer, isNumber, number, text, name));
  EXPECT_EQ(name, "pS");
  EXPECT_FALSE(isNumber);
  EXPECT_EQ(text, std::string(300, 'q'));
  EXPECT_FALSE(tmisc::TpfReadNext(position, buffer, isNumber, number, text, name));
}

TEST(TpfStream, DamagedDataEndsTheReading) {
  // The cases are empty data, data too short, a wrong signature, and a class name length of 9 with
  // only five characters present.
  const std::vector<std::string> damaged = {
      "", "TPF", "XPF0\x01" "A\x00", std::string("TPF0\x09TAnim", 10),  // class name past the end
  };
  for (const std::string& data : damaged) {
    int32_t position = 1, number = 0;
    bool isNumber = false;
    std::string text, name;
    EXPECT_FALSE(tmisc::TpfReadNext(position, data, isNumber, number, text, name)) << data;
  }
  // A string value whose length runs past the end.
  int32_t used = 0;
  std::string buffer;
  tmisc::TpfWriteHeader(used, buffer, true, "T");
  tmisc::TpfWriteString(used, buffer, "abcdef", "s");
  // Cutting three bytes leaves the string's length byte promising more data than remains.
  buffer.resize(buffer.size() - 3);
  int32_t position = 1, number = 0;
  bool isNumber = false;
  std::string text, name;
  ASSERT_TRUE(tmisc::TpfReadNext(position, buffer, isNumber, number, text, name));
  EXPECT_FALSE(tmisc::TpfReadNext(position, buffer, isNumber, number, text, name));
  // The failed read leaves text empty rather than partly filled.
  EXPECT_TRUE(text.empty());
}

}  // namespace
