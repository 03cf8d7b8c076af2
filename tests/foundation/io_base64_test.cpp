// Base64 framing and decoding rules, and the length-prefixed chunks.
#include <gtest/gtest.h>

#include <random>

#include "codec_fixtures.h"
#include "racingtime.h"
#include "foundation/io.h"

using namespace codecfix;

namespace {

// An encoder written the other way round: a bit accumulator, one symbol at a time.
std::string ReferenceBase64(const std::string& data) {
  // The standard Base64 alphabet; each 6-bit value from 0 to 63 picks one symbol.
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Only the lowest bits+8 bits of acc are ever read, so bits pushed off the top of the 32-bit
  // value never matter.
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : data) {
    acc = acc << 8 | c;
    bits += 8;
    // Each input byte yields one or two symbols here, leaving 0, 2 or 4 unread bits in acc.
    while (bits >= 6) {
      bits -= 6;
      out += abc[(acc >> bits) & 63];
    }
  }
  // The 2 or 4 leftover bits are padded with zeros to one symbol. For example, "a" (0x61) gives
  // 'Y' from its top six bits, then its last bits 01 become 010000 = 16 = 'Q', and the padding
  // makes "YQ==".
  if (bits > 0) out += abc[(acc << (6 - bits)) & 63];
  while (out.size() % 4) out += '=';
  return out;
}

// Ignores the result and the error text, so a failed encode shows up as whatever out holds
// afterwards, which is empty.
std::string Encode(const std::string& data, int32_t line) {
  tio io;
  std::string out, error;
  io.Base64EncodeCore(data, out, error, line);
  return out;
}

// Uses the plain Base64Decode, which takes no error string, so each decoder case is judged by its
// output bytes alone.
std::string Decode(const std::string& text) {
  tio io;
  std::string out;
  io.Base64Decode(text, out);
  return out;
}

TEST(Base64, EncodesGroupsAndPads) {
  EXPECT_EQ(Encode("abc", 0), "YWJj");
  EXPECT_EQ(Encode("a", 0), "YQ==");
  EXPECT_EQ(Encode("ab", 0), "YWI=");
  // A negative line length must behave like 0 and insert no breaks; three high bytes map to '/'
  // symbols here.
  EXPECT_EQ(Encode("\xff\xfe\xfd", -4), "//79");
}

// A break goes after the 4-symbol group that reaches or passes the line length, including after
// the last group. With 70, groups end at 68 and then 72, so the break comes after 72 symbols, as
// with 72. With 1, every group ends a line.
TEST(Base64, BreaksAfterTheGroupThatFillsALine) {
  const std::string line72(72, 'A');
  EXPECT_EQ(Encode(std::string(54, '\0'), 72), line72 + "\r\n");
  EXPECT_EQ(Encode(std::string(55, '\0'), 72), line72 + "\r\nAA==");
  EXPECT_EQ(Encode(std::string(54, '\0'), 70), line72 + "\r\n");
  EXPECT_EQ(Encode(std::string(6, '\0'), 1), "AAAA\r\nAAAA\r\n");
}

// Both cores must refuse empty input and clear a stale output rather than leave it.
TEST(Base64, EmptyInputFails) {
  tio io;
  std::string out = "stale", error;
  EXPECT_FALSE(io.Base64EncodeCore("", out, error, 0));
  EXPECT_EQ(out, "");
  out = "stale";
  EXPECT_FALSE(io.Base64DecodeCore("", out, error));
  EXPECT_EQ(out, "");
}

// Whitespace and characters outside the alphabet are skipped. "Q" alone is 16 = 010000, shifted
// into a byte as 01000000 = 0x40.
TEST(Base64, DecoderRules) {
  const std::pair<std::string, std::string> cases[] = {
      {"YWJj", "abc"},
      {"Y W\r\nJ\tj", "abc"},
      {"YQ==", "a"},
      {"YWI=", "ab"},
      {"YQ==YWJj", "a"},         // "=" ends the whole text
      {"Q", "\x40"},             // one symbol gives one byte
      {"QUJDQ", "ABC"},          // a last single character after a full group is not read
      {"QUJDQU", "ABCA"},        // two left over are
      {"QUJ", "AB"},
      {"!!!!", ""},
      {"YW*Jj", "abc"},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(Decode(text), bytes) << text;
}

TEST(Base64, AgreesWithAReferenceOnRandomInputs) {
  std::mt19937 rng(1215);
  for (int i = 0; i < 400; ++i) {
    // Every twentieth case may reach 200000 bytes; the fixed seed keeps each run's inputs the
    // same.
    const size_t n = std::uniform_int_distribution<size_t>(1, i % 20 == 0 ? 200000 : 500)(rng);
    const std::string data = RandomBytes(rng, n);
    // Every fourth case encodes without line breaks.
    const int32_t line = i % 4 == 0 ? 0 : std::uniform_int_distribution<int32_t>(1, 100)(rng);
    const std::string text = Encode(data, line);
    std::string plain;
    // Only CR and LF are dropped, so any other stray character would make the comparison with the
    // reference fail.
    for (char c : text) {
      if (c != '\r' && c != '\n') plain += c;
    }
    ASSERT_EQ(plain, ReferenceBase64(data)) << "case " << i;
    if (line > 0) {
      const size_t symbols = (static_cast<size_t>(line) + 3) / 4 * 4;
      EXPECT_EQ(text.size(), plain.size() + plain.size() / symbols * 2) << "case " << i;
    }
    ASSERT_EQ(Decode(text), data) << "case " << i;
  }
}

// The handler cancels on the first report. The test expects a 1 MiB run to report at least once,
// so both calls fail with the cancel text and empty output.
TEST(Base64, CancelDuringALongRunFails) {
  const RacingTime racing;
  tio io;
  io.OnProgress = [](tio& sender) { sender.Cancel = true; };
  std::string out, error;
  const std::string big(1 << 20, 'x');
  EXPECT_FALSE(io.Base64EncodeCore(big, out, error, 72));
  EXPECT_EQ(error, "Task cancelled");
  EXPECT_TRUE(out.empty());
  // The same out is reused; the decode must clear it again after failing.
  EXPECT_FALSE(io.Base64DecodeCore(std::string(1 << 20, 'A'), out, error));
  EXPECT_EQ(error, "Task cancelled");
  EXPECT_TRUE(out.empty());
}

// ---------------------------------------------------------------------------------- chunks

TEST(Chunks, AppendAndReadBack) {
  // Each chunk is a 4-byte little-endian length followed by that many bytes; an empty chunk is
  // just the length.
  std::string target;
  ASSERT_TRUE(tio::AppendChunk(target, "hello"));
  ASSERT_TRUE(tio::AppendChunk(target, ""));
  ASSERT_TRUE(tio::AppendChunk(target, "x"));
  EXPECT_EQ(target, Le32(5) + "hello" + Le32(0) + Le32(1) + "x");
  // Positions start at 1. After the first chunk of 4 + 5 bytes, p moves from 1 to 10.
  int32_t p = 1;
  std::string v;
  ASSERT_TRUE(tio::ReadChunk(p, target, v));
  EXPECT_EQ(v, "hello");
  EXPECT_EQ(p, 10);
  ASSERT_TRUE(tio::ReadChunk(p, target, v));
  EXPECT_EQ(v, "");
  ASSERT_TRUE(tio::ReadChunk(p, target, v));
  EXPECT_EQ(v, "x");
  // At the end of the data, the read fails.
  EXPECT_FALSE(tio::ReadChunk(p, target, v));
}

// Every refused read leaves the position as it was and clears the value. A length with the top bit
// set, a length past the data, and a position below 1 or past the end are all refused.
TEST(Chunks, RefusedReadsLeaveThePosition) {
  struct Case {
    std::string name, source;
    int32_t position;
  };
  const Case cases[] = {
      {"one byte short", Le32(5) + "abcd", 1},
      {"length field short", "\x05\x00\x00", 1},
      {"top bit set", Le32(0x80000001u) + "a", 1},
      {"length past the end", Le32(0x7FFFFFFFu) + "abc", 1},
      {"position zero", Le32(1) + "a", 0},
      {"position negative", Le32(1) + "a", -3},
      {"position past the end", Le32(1) + "a", 7},
  };
  for (const auto& c : cases) {
    int32_t p = c.position;
    std::string v = "stale";
    EXPECT_FALSE(tio::ReadChunk(p, c.source, v)) << c.name;
    EXPECT_EQ(p, c.position) << c.name;
    EXPECT_EQ(v, "") << c.name;
  }
}

TEST(Chunks, CompressedChunksWithAndWithoutLength) {
  const std::string text(3000, 'k');
  for (bool noChunk : {false, true}) {
    std::string data = text, error;
    // With noChunk the result is the bare zlib stream; otherwise it is prefixed with the stream's
    // length as a chunk.
    ASSERT_TRUE(CompressChunk(data, error, noChunk));
    if (noChunk) {
      EXPECT_EQ(data, Zlib(text));
    } else {
      EXPECT_EQ(data, Le32(static_cast<uint32_t>(Zlib(text).size())) + Zlib(text));
      // Bytes after the first chunk are ignored when it is uncompressed.
      data += "trailing bytes after the first chunk";
    }
    ASSERT_TRUE(UncompressChunk(data, error, noChunk));
    EXPECT_EQ(data, text);
  }
}

TEST(Chunks, BrokenCompressedChunks) {
  // A length longer than the data fails as "Unknown format" and clears data. A length that fits
  // over bytes that are not a stream fails with "Out of memory", as does a bare non-stream.
  std::string data = Le32(50) + "short", error;
  EXPECT_FALSE(UncompressChunk(data, error, false));
  EXPECT_EQ(error, "Unknown format");
  EXPECT_TRUE(data.empty());
  data = Le32(4) + "junk";
  EXPECT_FALSE(UncompressChunk(data, error, false));
  EXPECT_EQ(error, "Out of memory");
  data = "junk";
  EXPECT_FALSE(UncompressChunk(data, error, true));
  EXPECT_EQ(error, "Out of memory");
}

}  // namespace
