// The key-stream cipher modes, the built-in keys and the string scrambler's format.
#include "foundation/scramble.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte value 0 to 255 in order, so a round trip covers each possible input byte.
std::string AllBytes() {
  std::string s(256, '\0');
  for (int i = 0; i < 256; ++i) s[i] = static_cast<char>(i);
  return s;
}

// The result is prefilled so a test can tell when KeyStreamCipher writes nothing at all.
std::string Cipher(std::string_view data, std::string_view key, int mode) {
  std::string out = "untouched";
  KeyStreamCipher(data, key, mode, out);
  return out;
}

TEST(KeyStreamCipher, OppositeModesRoundTripEveryByteWithEveryKeyByte) {
  const std::string data = AllBytes();
  for (int k = 0; k < 256; ++k) {
    const std::string key(1, static_cast<char>(k));
    // Modes 0 and 1 add and subtract key bytes modulo 256 (0xff + 2 gives 0x01 below), so they
    // undo each other for any key byte.
    EXPECT_EQ(Cipher(Cipher(data, key, 0), key, 1), data) << "key " << k;
    EXPECT_EQ(Cipher(Cipher(data, key, 1), key, 0), data) << "key " << k;
    // The safe modes are exact inverses for every key byte a built-in key or alphabet holds.
    if (k > 242) continue;
    EXPECT_EQ(Cipher(Cipher(data, key, 2), key, 3), data) << "key " << k;
    EXPECT_EQ(Cipher(Cipher(data, key, 3), key, 2), data) << "key " << k;
  }
}

TEST(KeyStreamCipher, SafeModesMatchTheirArithmeticAboveTheControlCodes) {
  for (int k = 0; k < 256; ++k) {
    for (int d = 14; d < 256; ++d) {
      // Safe adding skips the control codes 0 to 13 when it wraps: d=250, k=10 gives 260, then
      // 274, and 274 & 0xFF is 18.
      int s = d + k;
      if (s >= 256) s += 14;
      // Safe subtracting skips them in the other direction: d=20, k=10 gives 10, which is below
      // 14, so it becomes -4, and -4 & 0xFF is 252.
      int t = d - k;
      if (t < 14) t -= 14;
      const std::string key(1, static_cast<char>(k)), byte(1, static_cast<char>(d));
      ASSERT_EQ(static_cast<uint8_t>(Cipher(byte, key, 2)[0]), s & 0xFF) << d << "+" << k;
      ASSERT_EQ(static_cast<uint8_t>(Cipher(byte, key, 3)[0]), t & 0xFF) << d << "-" << k;
    }
  }
}

TEST(KeyStreamCipher, SafeAddingKeepsControlCodesAmongThemselves) {
  // The explicit length keeps the embedded NUL as the fourth byte.
  const std::string key = "Zq", controls("\t\r\n\x00", 4);
  const std::string out = Cipher(controls, key, 2);
  ASSERT_EQ(out.size(), 4u);
  // Codes below 14 stay below 14 under safe adding, so line breaks and tabs do not turn into
  // printable bytes.
  for (char c : out) EXPECT_LT(static_cast<uint8_t>(c), 14);
  EXPECT_EQ(Cipher(out, key, 3), controls);
}

TEST(KeyStreamCipher, KeyRepeatsAndOneByteKeyShiftsEveryByte) {
  // A two-byte key repeats over the data: 'A'+1 and 'A'+2 alternate to give "BCBC".
  EXPECT_EQ(Cipher("AAAA", "\x01\x02", 0), "BCBC");
  EXPECT_EQ(Cipher("abc", "\x01", 0), "bcd");
  EXPECT_EQ(Cipher("\xff", "\x02", 0), "\x01");
  EXPECT_EQ(Cipher("\x01", "\x02", 1), "\xff");
  EXPECT_EQ(Cipher("", "k", 0), "");
}

TEST(KeyStreamCipher, EmptyKeyOrUnknownModeLeavesResultUnchanged) {
  // An empty key, or a mode outside 0 to 3, leaves the result exactly as it was.
  EXPECT_EQ(Cipher("data", "", 0), "untouched");
  EXPECT_EQ(Cipher("data", "k", 4), "untouched");
  EXPECT_EQ(Cipher("data", "k", -1), "untouched");
}

TEST(ScrambleKeys, HaveTheirFixedSizes) {
  EXPECT_EQ(scramblekeys::kDefaultCipherKey.size(), 10u);
  EXPECT_EQ(scramblekeys::kMasterKey.size(), 97u);
  EXPECT_EQ(scramblekeys::kKeyAlphabet.size(), 53u);
  for (char c : scramblekeys::kDefaultCipherKey) EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)));
}

// 300 draws give the length and alphabet limits many chances to be broken.
TEST(RandomTextKey, DrawsTenToFiftyCharactersFromTheFirstFiftyOfTheAlphabet) {
  const std::string_view allowed = scramblekeys::kKeyAlphabet.substr(0, 50);
  for (int i = 0; i < 300; ++i) {
    std::string key;
    RandomTextKey(key);
    ASSERT_GE(key.size(), 10u);
    ASSERT_LE(key.size(), 50u);
    for (char c : key) ASSERT_NE(allowed.find(c), std::string_view::npos) << c;
  }
}

// Written by an independent implementation with the text keys "aB3cD5eF7gH9iJ2" (variant 0)
// and "kL4mN6oP8q" (variant 1). A change of the built-in keys breaks these, as it would break
// every stored file.
TEST(ScrambleText, ReadsTextsWrittenWithTheBuiltInKeys) {
  // The explicit length keeps the embedded NUL, so the plain text is 21 bytes.
  const std::string plain("Line one\r\nIt's\tdone\x00\xff", 21);
  const std::string variant0(
      "\x1d\xeb\xfd\x10\x18\xc5\xf5\x44\xc2\xdb\xe2\x0f\x11\x1d\xcc\xf0\xad\xab\xa1\xc8\x64\xa4"
      "\xd3\xab\x0c\x01\x91\xad\x90\xbd\x03\xc5\xb1\xa1\xc8\x0c\x42");
  const std::string variant1(
      "\x18\x03\x15\x11\x22\xdd\x04\x4e\xda\xea\xfa\xb7\xb5\xa2\xd2\x6e\xa5\xdd\xb5\x45\x7b\xb4"
      "\xc0\x5b\xe0\x57\x9a\xde\xbe\x9d\x71\x6a");
  std::string out;
  // The second argument 0 reads a scrambled text back and the third picks the variant; 1 in the
  // second argument scrambles, as the round-trip test shows.
  ScrambleTextCore(variant0, 0, 0, out);
  EXPECT_EQ(out, plain);
  ScrambleTextCore(variant1, 0, 1, out);
  EXPECT_EQ(out, plain);
}

TEST(ScrambleText, RoundTripsEveryByteInBothVariants) {
  // Quote runs of different lengths sit between two full byte sets, so the quote handling is
  // tested next to every other byte.
  const std::string data = AllBytes() + "''x'" + AllBytes();
  for (int variant = 0; variant < 2; ++variant) {
    for (int i = 0; i < 50; ++i) {
      std::string scrambled, back;
      ScrambleTextCore(data, 1, variant, scrambled);
      ASSERT_FALSE(scrambled.empty());
      // The first byte of a scrambled text is its header, and it must fall between 24 and 64.
      const int header = static_cast<uint8_t>(scrambled[0]);
      EXPECT_GE(header, 24);
      EXPECT_LE(header, 64);
      ScrambleTextCore(scrambled, 0, variant, back);
      ASSERT_EQ(back, data) << "variant " << variant;
    }
  }
}

TEST(ScrambleText, VariantZeroNeverLeavesASingleQuoteAlone) {
  for (int i = 0; i < 200; ++i) {
    std::string scrambled;
    ScrambleText("it's 'quoted' text", 1, scrambled);
    size_t run = 0;
    // The loop runs one step past the end so a run of quotes at the very end is closed and checked
    // too.
    for (size_t j = 0; j <= scrambled.size(); ++j) {
      if (j < scrambled.size() && scrambled[j] == '\'') {
        ++run;
        continue;
      }
      ASSERT_EQ(run % 2, 0u) << "lone quote in scramble " << i;
      run = 0;
    }
  }
}

TEST(ScrambleText, SameTextScramblesDifferentlyEachTime) {
  std::string a, b;
  ScrambleText("hidden", 1, a);
  int tries = 0;
  // Each scramble takes a fresh random key; up to five retries keep a chance repeat from failing
  // the test.
  do ScrambleText("hidden", 1, b);
  while (a == b && ++tries < 5);
  EXPECT_NE(a, b);
}

TEST(ScrambleText, EmptyAndTruncatedInputs) {
  std::string out = "x";
  // Empty input empties the result in both directions, overwriting what was there.
  ScrambleText("", 1, out);
  EXPECT_EQ(out, "");
  out = "x";
  ScrambleText("", 0, out);
  EXPECT_EQ(out, "");
  // A header that promises more key than follows leaves nothing to read.
  ScrambleTextCore("\x30" "abc", 0, 1, out);
  EXPECT_EQ(out, "");
  // A header below the control codes' end names no key at all.
  ScrambleTextCore("\x05" "abcdef", 0, 1, out);
  EXPECT_EQ(out, "");
}

}  // namespace

#include "foundation/general.h"

namespace {

TEST(GeneralKeyStreamCipher, EmptyKeyTakesTheDefaultKey) {
  tgeneral* g = GetGeneral();
  ASSERT_NE(g, nullptr);
  std::string withDefault, direct;
  // An empty key falls back to kDefaultCipherKey, so the result matches the free function called
  // with that key, while a non-empty key is used as given.
  g->KeyStreamCipher("some data", "", 1, withDefault);
  KeyStreamCipher("some data", scramblekeys::kDefaultCipherKey, 1, direct);
  EXPECT_EQ(withDefault, direct);
  std::string back;
  g->KeyStreamCipher(withDefault, "", 0, back);
  EXPECT_EQ(back, "some data");
  g->KeyStreamCipher("abc", "\x01", 0, back);
  EXPECT_EQ(back, "bcd");
}

}  // namespace
