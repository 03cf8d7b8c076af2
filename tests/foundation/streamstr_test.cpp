/*
 * Tests a stream over a borrowed std::string: reads, writes, seeks and size changes act on the
 * string the pointer names. A null pointer makes every call a no-op that returns 0.
 */
#include "foundation/streamstr.h"

#include <gtest/gtest.h>

namespace {

using platform::SeekOrigin;

TEST(StreamStr, WriteCutsAfterTheWrittenPart) {
  std::string s = "0123456789";
  tstreamstr st(&s);
  st.Seek(2, SeekOrigin::Beginning);
  // Everything after the written bytes is dropped, so the string ends at position 5.
  EXPECT_EQ(st.Write("abc", 3), 3);
  EXPECT_EQ(s, "01abc");
  EXPECT_EQ(st.Position(), 5);
  st.WriteString("de");
  EXPECT_EQ(s, "01abcde");
}

TEST(StreamStr, ReadCopiesWhatIsLeft) {
  std::string s = "hello";
  tstreamstr st(&s);
  char buf[8] = {};
  EXPECT_EQ(st.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "hel");
  EXPECT_EQ(st.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "lo");
  EXPECT_EQ(st.Read(buf, 8), 0);
  EXPECT_THROW(st.ReadBuffer(buf, 1), platform::EReadError);
}

TEST(StreamStr, SeekClampsAndCountsFromTheEndBackwards) {
  std::string s(10, 'x');
  tstreamstr st(&s);
  struct Case {
    int64_t offset;
    SeekOrigin origin;
    int64_t position;
  } cases[] = {{3, SeekOrigin::End, 7},        {-5, SeekOrigin::End, 10},   {20, SeekOrigin::Beginning, 10},
               {-1, SeekOrigin::Beginning, 0}, {4, SeekOrigin::Current, 4}, {-9, SeekOrigin::Current, 0}};
  // The cases run in order on one position, with results clamped to 0..10. End counts backwards,
  // so 3 gives 7. After -1 from the beginning leaves 0, Current +4 gives 4 and -9 clamps to 0.
  for (const auto& c : cases) EXPECT_EQ(st.Seek(c.offset, c.origin), c.position) << c.offset;
  EXPECT_EQ(st.Size(), 10);
}

TEST(StreamStr, SetSizeMovesAPositionBeyondTheEnd) {
  std::string s = "0123456789";
  tstreamstr st(&s);
  st.Seek(8, SeekOrigin::Beginning);
  st.SetSize(4);
  EXPECT_EQ(s, "0123");
  EXPECT_EQ(st.Position(), 4);
  st.SetSize(6);
  EXPECT_EQ(s.size(), 6u);
  EXPECT_EQ(st.Position(), 4);
}

TEST(StreamStr, WithoutAVariableEverythingIsZero) {
  tstreamstr st(nullptr);
  char b[2];
  EXPECT_EQ(st.Write("ab", 2), 0);
  EXPECT_EQ(st.Read(b, 2), 0);
  EXPECT_EQ(st.Seek(5, SeekOrigin::Beginning), 0);
  EXPECT_EQ(st.Size(), 0);
  st.SetSize(3);
}

TEST(StreamStr, CopiesBetweenStreams) {
  std::string source = "payload", target = "old content";
  tstreamstr in(&source), out(&target);
  // A count of 0 copies the whole source, and since writing cuts after the written part, nothing
  // of "old content" is left.
  EXPECT_EQ(out.CopyFrom(in, 0), 7);
  EXPECT_EQ(target, "payload");
}

}  // namespace
