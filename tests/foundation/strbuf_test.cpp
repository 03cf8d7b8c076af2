/*
 * Tests the string-building helpers, which write text into a buffer from a used length and grow it
 * in whole steps. Given empty text, they finish the buffer by cutting it to the used length. The
 * capped variant and StrOverwrite are covered as well.
 */
#include "foundation/strbuf.h"

#include <gtest/gtest.h>

namespace {

TEST(StrBuf, ReservesAWholeStepAndFinishesOnce) {
  int32_t used = 0;
  std::string buf;
  const std::string first(20, 'a');  // longer than the string's inline room
  // Twenty characters exceed the string's inline room, so the buffer lives on the heap and its
  // address can be compared.
  ASSERT_TRUE(StrBufAdd(used, buf, first));
  EXPECT_EQ(used, 20);
  EXPECT_GE(buf.capacity(), static_cast<size_t>(kStrBufStep));
  const char* storage = buf.data();
  ASSERT_TRUE(StrBufAdd(used, buf, "def"));
  EXPECT_EQ(buf.data(), storage);  // no reallocation within the step
  ASSERT_TRUE(StrBufAdd(used, buf, ""));
  EXPECT_EQ(buf, first + "def");
  EXPECT_LT(buf.capacity(), 65536u);  // a short result gives the step back
}

TEST(StrBuf, ManyPiecesBuildTheSameTextAsPlainAppends) {
  int32_t used = 0;
  std::string buf, plain;
  for (int i = 0; i < 50000; ++i) {
    std::string piece = std::to_string(i) + ",";
    plain += piece;
    ASSERT_TRUE(StrBufAddStep(used, 1000, buf, piece));
  }
  StrBufAddStep(used, 1000, buf, "");
  EXPECT_EQ(buf, plain);
  EXPECT_EQ(used, static_cast<int32_t>(plain.size()));
}

TEST(StrBuf, AnOldBufferIsOverwrittenFromUsed) {
  int32_t used = 1;
  std::string buf = "xyz-old-content";
  // A used length of 1 keeps "x"; "ab" overwrites from there, and the finishing call cuts the old
  // tail, giving "xab".
  StrBufAdd(used, buf, "ab");
  StrBufAdd(used, buf, "");
  EXPECT_EQ(buf, "xab");
}

TEST(StrBuf, MaximumCapsTheUsedLength) {
  struct Case {
    int32_t maximum, used;
    const char* text;
    int32_t usedAfter;
  } cases[] = {{5, 4, "xyz", 5}, {5, 5, "xyz", 5}, {-1, 4, "xyz", 7}, {0, 0, "a", 0}, {10, 0, "abc", 3}};
  for (const auto& c : cases) {
    std::string buf(static_cast<size_t>(c.used), '.');
    int32_t used = c.used;
    EXPECT_TRUE(StrBufAddMaxCore(used, 16, c.maximum, c.text, buf));
    EXPECT_EQ(used, c.usedAfter) << c.maximum << "/" << c.used;
  }
  std::string buf = "abcdefgh";
  int32_t used = 8;
  StrBufAddMax(used, 16, 5, "", buf);  // the finishing call lowers used to the maximum
  EXPECT_EQ(buf, "abcde");
}

TEST(StrBuf, FinishingAnEmptyBufferLeavesItEmpty) {
  int32_t used = 0;
  std::string buf;
  EXPECT_TRUE(StrBufAdd(used, buf, ""));
  EXPECT_EQ(buf, "");
}

TEST(StrBuf, OverwriteStaysInsideTheBuffer) {
  struct Case {
    const char* buffer;
    const char* text;
    int32_t start;
    const char* result;
  } cases[] = {{"abcdef", "XY", 2, "aXYdef"}, {"abcdef", "XYZ", 5, "abcdXY"},
               {"abc", "X", 0, "abc"},        {"abc", "X", 4, "abc"},
               {"abc", "X", 3, "abX"},        {"", "X", 1, ""}};
  for (const auto& c : cases) {
    std::string b = c.buffer;
    // start is 1-based and the buffer never grows: start 2 writes at the second character, and
    // start 5 with "XYZ" keeps only "XY". Start 0 or a start past the end changes nothing.
    StrOverwrite(b, c.text, c.start);
    EXPECT_EQ(b, c.result) << c.buffer << " " << c.start;
  }
}

}  // namespace
