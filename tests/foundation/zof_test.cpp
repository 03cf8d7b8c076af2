/*
 * Tests tzof, whose Convert packs the string in place when its flag is true and unpacks it when
 * false, returning false and filling the error text on failure. A round trip must give back text,
 * random bytes, an empty string and one byte unchanged, and packing must match zlib's compress2 at
 * level 1 byte for byte. Broken input and output over the limit given to the constructor must both
 * leave the data empty.
 */
#include "foundation/zof.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace {

// The fixed seed 7 makes the random bytes the same on every run.
std::string Sample(size_t n, bool random) {
  std::string s(n, '\0');
  std::mt19937 rng(7);
  for (size_t i = 0; i < n; ++i) s[i] = random ? static_cast<char>(rng()) : "abcab cabbage "[i % 14];
  return s;
}

TEST(Zof, RoundTripsTextRandomAndEmptyData) {
  for (auto original : {Sample(100000, false), Sample(70000, true), std::string(), std::string("x")}) {
    tzof z;
    std::string data = original, error;
    ASSERT_TRUE(z.Convert(data, error, true));
    EXPECT_FALSE(z.Active());
    ASSERT_TRUE(z.Convert(data, error, false)) << error;
    EXPECT_EQ(data, original);
  }
}

TEST(Zof, CompressesExactlyAsZlibLevelOne) {
  std::string original = Sample(50000, false), data = original, error;
  tzof z;
  ASSERT_TRUE(z.Convert(data, error, true));
  // compressBound gives the worst-case size; ref is cut to the length compress2 reports.
  uLongf n = compressBound(original.size());
  std::string ref(n, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(ref.data()), &n, reinterpret_cast<const Bytef*>(original.data()),
                      original.size(), 1),
            Z_OK);
  ref.resize(n);
  EXPECT_EQ(data, ref);
}

TEST(Zof, BadOrTruncatedInputClearsTheData) {
  std::string packed = Sample(20000, false), error;
  tzof z;
  ASSERT_TRUE(z.Convert(packed, error, true));
  // Text that is no stream, the first half of a real stream, and an empty string.
  for (std::string bad : {std::string("not zlib at all"), packed.substr(0, packed.size() / 2), std::string()}) {
    ASSERT_FALSE(z.Convert(bad, error, false));
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(error, "Out of memory");
  }
}

TEST(Zof, OutputBeyondTheLimitFails) {
  std::string data(4 << 20, '\0'), error;
  tzof packer;
  ASSERT_TRUE(packer.Convert(data, error, true));
  // A limit of 1,048,576 bytes, while the packed data unpacks to 4,194,304.
  tzof small(1 << 20);
  EXPECT_FALSE(small.Convert(data, error, false));
  EXPECT_TRUE(data.empty());
}

}  // namespace
