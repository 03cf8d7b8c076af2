// The zlib wrapper's inflater: results on both sides of its first look and of its output
// steps, the output limit at and one byte below the result's size, and a step callback that
// stops or raises; the deflater over several output windows up to the bound.
#include "foundation/zlibstream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <stdexcept>

namespace {

std::string Sample(size_t n) {
  std::string s(n, '\0');
  std::mt19937 rng(11);
  // Runs of text and noise, so the stream's density changes along the way.
  for (size_t i = 0; i < n; ++i) s[i] = (i / 5000) % 3 == 2 ? static_cast<char>(rng()) : "lime grey "[i % 10];
  return s;
}

std::string Packed(const std::string& original) {
  std::string packed;
  EXPECT_TRUE(ZlibDeflate(original, packed));
  return packed;
}

TEST(ZlibInflate, SizesAroundTheFirstLookAndTheStepsAndTheLimit) {
  constexpr size_t kLook = 32 << 10, kStep = 256 << 10;
  for (size_t size : {size_t{0}, size_t{1}, kLook - 1, kLook, kLook + 1, kStep, kStep + kLook + 7, size_t{3} << 20}) {
    SCOPED_TRACE(size);
    const std::string original = Sample(size);
    const std::string packed = Packed(original);
    std::string out = "stale";
    ZlibProgress done;
    ASSERT_TRUE(ZlibInflate(packed, out, SIZE_MAX, {}, &done));
    EXPECT_EQ(out, original);
    EXPECT_EQ(done.produced, size);
    EXPECT_EQ(done.consumed, packed.size());
    ASSERT_TRUE(ZlibInflate(packed, out, size));  // a result exactly at the limit is whole
    EXPECT_EQ(out, original);
    if (size > 0) {
      out = "stale";
      EXPECT_FALSE(ZlibInflate(packed, out, size - 1));
      EXPECT_TRUE(out.empty());
    }
  }
}

TEST(ZlibInflate, ADenseStreamStopsAtTheLimitWhateverTheOutputGrowsBy) {
  // Zeros pack a thousandfold, so the output grows in large jumps up to the limit.
  const std::string zeros(5 << 20, '\0');
  const std::string packed = Packed(zeros);
  std::string out;
  ZlibProgress done;
  EXPECT_FALSE(ZlibInflate(packed, out, 4 << 20, {}, &done));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(done.produced, size_t{4 << 20} + 1);
  ASSERT_TRUE(ZlibInflate(packed, out, 5 << 20));
  EXPECT_EQ(out, zeros);
}

TEST(ZlibInflate, AStepThatStopsFailsTheRunAndOneThatRaisesPassesItOn) {
  const std::string packed = Packed(Sample(1 << 20));
  std::string out;
  int calls = 0;
  EXPECT_FALSE(ZlibInflate(packed, out, SIZE_MAX, [&](const ZlibProgress& p) {
    EXPECT_GT(p.produced, 0u);
    return ++calls < 2;
  }));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(out.empty());

  for (int at : {1, 2}) {
    calls = 0;
    EXPECT_THROW(ZlibInflate(packed, out, SIZE_MAX,
                             [&](const ZlibProgress&) -> bool {
                               if (++calls == at) throw std::runtime_error("stop");
                               return true;
                             }),
                 std::runtime_error);
  }
}

// Noise packs to just under deflate's bound, so the last output window is cut at the bound;
// the text is written into windows it never fills. Both must be zlib's own stream after the
// caller's header room, left as zeros.
TEST(ZlibDeflate, StreamsOverSeveralWindowsAreZlibsOwnAfterTheHeaderRoom) {
  std::mt19937 rng(3);
  for (size_t size : {size_t{0}, size_t{1} << 20, (size_t{3} << 20) + 5}) {
    std::string noise(size, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    for (const std::string& input : {noise, Sample(size)}) {
      SCOPED_TRACE(size);
      uLongf length = compressBound(static_cast<uLong>(input.size()));
      std::string expected(length, '\0');
      ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(expected.data()), &length,
                          reinterpret_cast<const Bytef*>(input.data()), static_cast<uLong>(input.size()), 1),
                Z_OK);
      expected.resize(length);
      std::string out = "stale";
      ZlibProgress done;
      ASSERT_TRUE(ZlibDeflate(input, out, 3, {}, &done));
      EXPECT_EQ(out.substr(0, 3), std::string(3, '\0'));
      EXPECT_TRUE(out.substr(3) == expected);
      EXPECT_EQ(done.consumed, input.size());
      EXPECT_EQ(done.produced, expected.size());
    }
  }
}

}  // namespace
