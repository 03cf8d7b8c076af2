/*
 * Tests the 24-bit bitmap and its file codecs. Pixels are stored in padded blue-green-red rows.
 * Resizing keeps the top-left corner and whitens new space, and copies and moves follow value
 * semantics within a size budget. BMP writing and reading is covered for palette, 32-bit top-down
 * and run-length encoded files, along with the PNG header. Each failing decode must leave its
 * target untouched and, when asked, name the failure in the error text. Run-length files come from
 * the rlebmp fixture helpers and are compared with the pixels the fixtures give.
 */
#include "platform/bitmap24.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/rlebmp_fixtures.h"

using platform::Bitmap24;
using platform::Colour;

namespace {

// Red follows the column and green the row, so at the sizes used here each pixel has its own
// colour and a misplaced pixel is caught.
Bitmap24 Pattern(int w, int h) {
  Bitmap24 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, platform::MakeColour(uint8_t(x * 40), uint8_t(y * 50), uint8_t(x + y)));
  return b;
}

// Writes v little-endian into four existing bytes of s, the byte order of the BMP header fields.
// The string must already reach at + 4.
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

}  // namespace

TEST(Bitmap24, RowsArePaddedBlueGreenRed) {
  // Three pixels take 9 bytes, rounded up to a 12-byte stride. Colours read 0x00BBGGRR, so
  // 0x00332211 sits in the row as blue 0x33, green 0x22, red 0x11.
  Bitmap24 b(3, 2, 0x00332211);
  EXPECT_EQ(b.Stride(), 12u);
  const uint8_t* row = b.ScanLine(1);
  EXPECT_EQ(row[0], 0x33);
  EXPECT_EQ(row[1], 0x22);
  EXPECT_EQ(row[2], 0x11);
  EXPECT_EQ(b.Pixel(2, 1), 0x00332211u);
  // Reads outside the bitmap on either side give kNoColour, and a write outside is dropped.
  EXPECT_EQ(b.Pixel(3, 0), platform::kNoColour);
  EXPECT_EQ(b.Pixel(-1, 0), platform::kNoColour);
  b.SetPixel(5, 5, 0);  // outside: ignored
}

TEST(Bitmap24, SetSizeKeepsTopLeftPixelsAndFillsWhite) {
  Bitmap24 b = Pattern(4, 3);
  Bitmap24 original = b;
  // Growing 4x3 to 6x5 keeps the old pixels at their coordinates and whitens the two new columns
  // and the two new rows.
  ASSERT_TRUE(b.SetSize(6, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(b.Pixel(x, y), x < 4 && y < 3 ? original.Pixel(x, y) : platform::kWhite) << x << "," << y;
  ASSERT_TRUE(b.SetSize(2, 2));
  EXPECT_EQ(b.Pixel(1, 1), original.Pixel(1, 1));
  // A negative width still succeeds but leaves an empty bitmap.
  ASSERT_TRUE(b.SetSize(-3, 2));
  EXPECT_TRUE(b.Empty());
  // The padding of new rows is white too: the GIF reader, which sizes its strip without
  // clearing it, writes its padding as this leaves it.
  ASSERT_TRUE(b.SetSize(3, 2));
  // Three pixels are 9 bytes plus 3 of padding per row, and all of them must be 0xFF.
  for (uint8_t byte : b.Bytes()) EXPECT_EQ(byte, 0xFF);
}

// Copies own their pixels (padding too), an assignment over storage of any length; a
// bitmap moved from is empty.
TEST(Bitmap24, CopiesAreIndependentAndAMovedFromBitmapIsEmpty) {
  const Bitmap24 original = Pattern(3, 2);
  Bitmap24 copy = original;
  // The raw bytes are compared, not only the pixels, so the copy must take the row padding too.
  ASSERT_TRUE(std::equal(copy.Bytes().begin(), copy.Bytes().end(), original.Bytes().begin(), original.Bytes().end()));
  copy.SetPixel(1, 1, 0x123456);
  EXPECT_NE(copy.Pixel(1, 1), original.Pixel(1, 1));
  // Empty, same-size and larger targets all end with the original's byte count, so assignment
  // resizes the target's storage.
  for (Bitmap24 target : {Bitmap24(), Bitmap24(3, 2, 0), Bitmap24(7, 9, 0)}) {
    target = original;
    EXPECT_TRUE(target.SamePixels(original));
    EXPECT_EQ(target.Bytes().size(), original.Bytes().size());
  }
  // Assigning a default bitmap frees the storage entirely, not only the pixel area.
  copy = Bitmap24();
  EXPECT_TRUE(copy.Empty());
  EXPECT_TRUE(copy.Bytes().empty());
  Bitmap24 from = original;
  Bitmap24 to = std::move(from);
  EXPECT_TRUE(to.SamePixels(original));
  EXPECT_TRUE(from.Empty());
  EXPECT_TRUE(from.Bytes().empty());
  // Moving back into a moved-from bitmap works and empties the other side in turn.
  from = std::move(to);
  EXPECT_TRUE(from.SamePixels(original));
  EXPECT_TRUE(to.Empty());
}

TEST(Bitmap24, SizeBudgetRefusesAbsurdSizes) {
  Bitmap24 b(2, 2);
  // A side above kMaxSide is refused, and so are the 30000 x 30000 requests. A refused size leaves
  // the bitmap as it was, as the width check shows.
  EXPECT_FALSE(b.SetSize(Bitmap24::kMaxSide + 1, 1));
  EXPECT_FALSE(b.SetSize(30000, 30000));
  EXPECT_FALSE(b.SetSizeForOverwrite(30000, 30000));
  EXPECT_EQ(b.Width(), 2);  // unchanged
  // The constructor cannot report failure, so an over-budget size gives an empty bitmap.
  EXPECT_TRUE(Bitmap24(100000, 1).Empty());
}

TEST(Bmp, WriterHeaderBytesAreFixed) {
  Bitmap24 b(2, 2, 0);
  b.SetPixel(0, 0, 0x0000FF);  // red, top left
  // The output is compared byte for byte, so header fields, row order and padding are all pinned.
  std::string bmp = platform::EncodeBmp(b);
  const uint8_t expected[] = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,           // file header
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,         // size, width, height, planes, bits
      0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,          // compression, image size, ppm x, y
      0, 0, 0, 0, 0, 0, 0, 0,                                   // colours used, important
      0, 0, 0, 0, 0, 0, 0, 0,                                   // bottom row + padding
      0, 0, 255, 0, 0, 0, 0, 0};                                // top row: red first
  ASSERT_EQ(bmp.size(), sizeof expected);
  EXPECT_EQ(std::memcmp(bmp.data(), expected, sizeof expected), 0);
}

TEST(Bmp, RoundTripsEveryRowPadding) {
  // Widths 1 to 5 give rows of 3, 6, 9, 12 and 15 bytes, which need 1, 2, 3, 0 and 1 bytes of
  // padding. Every padding length is therefore round-tripped.
  for (int w = 1; w <= 5; ++w) {
    Bitmap24 b = Pattern(w, 3), back;
    std::string error;
    ASSERT_TRUE(platform::DecodeBmp(platform::EncodeBmp(b), back, &error)) << error;
    EXPECT_TRUE(back.SamePixels(b)) << w;
  }
}

TEST(Bmp, ReadsPaletteAndTopDownThirtyTwoBit) {
  // 8-bit, 2 x 2, two palette entries, bottom-up.
  std::string p8(54 + 8 + 8, '\0');
  p8[0] = 'B';
  p8[1] = 'M';
  // The pixels start at 62: the 54 header bytes plus two 4-byte palette entries.
  Put32(p8, 10, 62);
  Put32(p8, 14, 40);
  Put32(p8, 18, 2);
  Put32(p8, 22, 2);
  p8[26] = 1;
  p8[28] = 8;
  // Offset 46 declares two palette colours, matching the two entries stored before the pixels.
  Put32(p8, 46, 2);
  p8[54] = char(0xFF);  // entry 0: blue
  p8[58 + 1] = char(0xFF);  // entry 1: green
  p8[62] = 1;  // bottom row: 1, 0
  p8[66 + 1] = 1;  // top row: 0, 1
  Bitmap24 b;
  std::string error;
  ASSERT_TRUE(platform::DecodeBmp(p8, b, &error)) << error;
  // Rows are bottom-up, so pixel (0,1) comes from the first stored row. Its index 1 is green, and
  // index 0 at (1,1) is blue.
  EXPECT_EQ(b.Pixel(0, 1), 0x00FF00u);
  EXPECT_EQ(b.Pixel(1, 1), 0xFF0000u);
  EXPECT_EQ(b.Pixel(1, 0), 0x00FF00u);

  // One 32-bit pixel fills a 4-byte row with no padding, so the pixels follow the 54-byte header
  // directly.
  std::string p32(54 + 8, '\0');
  p32[0] = 'B';
  p32[1] = 'M';
  Put32(p32, 10, 54);
  Put32(p32, 14, 40);
  Put32(p32, 18, 1);
  Put32(p32, 22, uint32_t(-2));  // top-down
  p32[26] = 1;
  p32[28] = 32;
  p32[54 + 2] = char(0xFF);  // top: red
  p32[58] = char(0xFF);      // bottom: blue
  ASSERT_TRUE(platform::DecodeBmp(p32, b, &error)) << error;
  // The negative height stores rows top-down, so the first stored pixel, red, lands in row 0.
  EXPECT_EQ(b.Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(b.Pixel(0, 1), 0xFF0000u);
}

TEST(Bmp, RejectsBadHeadersWithoutTouchingTheTarget) {
  std::string good = platform::EncodeBmp(Pattern(3, 3));
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    bool word;
  };
  // Each case spoils one field of a valid 3x3 file. Word cases write a 2-byte field and the others
  // a 4-byte one.
  const Case cases[] = {
      {"signature", 0, 'X', false},      {"pixel offset past end", 10, 5000, false},
      {"pixel offset in header", 10, 20, false}, {"header size", 14, 41, false},
      {"zero width", 18, 0, false},      {"huge width", 18, 100000, false},
      {"zero height", 22, 0, false},     {"huge area", 18, 30000, false},
      {"planes", 26, 2, true},           {"bit depth", 28, 7, true},
      {"compression", 30, 1, false},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    // The huge-area case also sets the height, so both sides are 30000.
    if (c.name == std::string("huge area")) Put32(bad, 22, 30000);
    if (c.at == 0) bad[0] = 'X';
    else if (c.word) { bad[c.at] = char(c.value); bad[c.at + 1] = 0; }
    else Put32(bad, c.at, c.value);
    // A distinct pixel shows whether a failing decode wrote anything into the target.
    Bitmap24 out(1, 1, 0x123456);
    EXPECT_FALSE(platform::DecodeBmp(bad, out)) << c.name;
    EXPECT_EQ(out.Pixel(0, 0), 0x123456u) << c.name;
  }
  // Cuts at the start, inside the file header, inside the information header and one byte before
  // the end must all fail.
  for (size_t cut : {size_t(0), size_t(13), size_t(30), good.size() - 1}) {
    Bitmap24 out;
    EXPECT_FALSE(platform::DecodeBmp(std::string_view(good).substr(0, cut), out)) << cut;
  }
}

// A file cut inside the file header or the first fields of the information header is cut
// short, not something else: the bytes it has are those of a BMP.
TEST(Bmp, AFileCutInsideItsFirstHeaderFieldsSaysSo) {
  const std::string good = platform::EncodeBmp(Pattern(3, 3));
  // Each of these prefixes agrees with the start of a BMP, so the error is a short header and not
  // a wrong format.
  for (size_t cut : {size_t(1), size_t(2), size_t(13), size_t(18), size_t(25)}) {
    std::string error;
    Bitmap24 out;
    EXPECT_FALSE(platform::DecodeBmp(good.substr(0, cut), out, &error)) << cut;
    EXPECT_EQ(error, "BMP header cut short") << cut;
  }
  // Empty input, a wrong second or first letter, and the two letters swapped with a longer body
  // all count as not being a BMP.
  for (const std::string& other : {std::string(), std::string("BX"), std::string("XM"), "MB" + std::string(28, '\0')}) {
    std::string error;
    Bitmap24 out;
    EXPECT_FALSE(platform::DecodeBmp(other, out, &error)) << other;
    EXPECT_EQ(error, "Not a BMP file") << other;
  }
}

TEST(Bmp, RunLengthPicturesReadAsImageMagickReadsThem) {
  // Each fixture supplies its file, its expected pixels and its bit depth. ReadBmpInfo must agree
  // with the full decode on height and depth.
  for (const rlebmp::Fixture& f : rlebmp::Fixtures()) {
    const std::string data = f.Data();
    Bitmap24 read;
    std::string error;
    ASSERT_TRUE(platform::DecodeBmp(data, read, &error)) << f.name << ": " << error;
    EXPECT_TRUE(read.SamePixels(f.Pixels())) << f.name;
    platform::BmpInfo info;
    ASSERT_TRUE(platform::ReadBmpInfo(data, info)) << f.name;
    EXPECT_EQ(info.height, read.Height()) << f.name;
    EXPECT_EQ(info.bitsPerPixel, f.bits) << f.name;
  }
}

// A run or a move that would put pixels outside the picture's rows, padded to a whole word as
// uncompressed rows are, is damage, and data that ends before the last pixel is cut short. A
// run into the padding, as ImageMagick writes every row, is dropped there; a file that gives
// every pixel needs no end mark.
TEST(Bmp, RunLengthDamageIsNamedAndLeavesTheTarget) {
  using rlebmp::Bytes;
  constexpr char kRow[] = "BMP run past the end of a row", kPicture[] = "BMP run past the end of the picture",
                 kDelta[] = "BMP delta past the edge of the picture", kCut[] = "BMP pixels cut short";
  const struct {
    const char* what;
    int width, height, bits;
    std::string codes;
    const char* error;  // null: it reads
  } cases[] = {
      {"encoded run past the row", 4, 2, 8, Bytes({5, 1, 0, 1}), kRow},
      {"run after a full row", 4, 2, 8, Bytes({4, 1, 1, 1, 0, 1}), kRow},
      {"absolute run past the row", 4, 2, 8, Bytes({2, 1, 0, 3, 1, 2, 3, 0, 0, 1}), kRow},
      {"nibble run past the row", 3, 1, 4, Bytes({9, 0x12, 0, 1}), kRow},
      {"absolute run past the padding", 5, 1, 8, Bytes({0, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}), kRow},
      {"run past the last row", 2, 2, 8, Bytes({2, 1, 0, 0, 2, 1, 0, 0, 2, 1, 0, 1}), kPicture},
      {"absolute run past the last row", 4, 1, 4, Bytes({0, 0, 0, 3, 0x12, 0x30, 0, 1}), kPicture},
      {"delta past the last row", 4, 3, 8, Bytes({0, 2, 0, 3, 0, 1}), kDelta},
      {"delta past the right edge", 4, 3, 8, Bytes({1, 1, 0, 2, 4, 0, 0, 1}), kDelta},
      {"delta past the padding", 5, 3, 8, Bytes({1, 1, 0, 2, 8, 0, 0, 1}), kDelta},
      {"delta from past the last row", 1, 1, 8, Bytes({0, 0, 0, 2, 0, 0, 0, 1}), kDelta},
      {"cut inside a row", 4, 2, 8, Bytes({4, 1, 0, 0, 2, 2}), kCut},
      {"cut inside a code", 4, 2, 8, Bytes({4, 1, 0, 0, 4}), kCut},
      {"cut inside an absolute run", 4, 1, 8, Bytes({0, 4, 1, 2}), kCut},
      {"cut inside a delta", 4, 2, 8, Bytes({0, 2, 1}), kCut},
      {"no codes", 4, 2, 8, "", kCut},
      {"every pixel, no end", 4, 2, 8, Bytes({4, 1, 0, 0, 4, 2}), nullptr},
      {"runs into the padding", 5, 2, 8, Bytes({7, 1, 1, 2, 0, 0, 0, 3, 2, 2, 2, 0, 5, 0, 0, 1}), nullptr},
      {"a nibble run into the padding", 3, 1, 4, Bytes({8, 0x12, 0, 1}), nullptr},
      {"every pixel, an end of line and a stray byte", 4, 1, 8, Bytes({4, 1, 0, 0, 7}), nullptr},
      {"a delta to the right edge", 4, 1, 8, Bytes({1, 1, 0, 2, 3, 0, 0, 1}), nullptr},
      {"an absolute run's pad cut after the last pixel", 3, 1, 8, Bytes({0, 3, 1, 2, 3}), nullptr},
  };
  for (const auto& c : cases) {
    Bitmap24 out(1, 1, 0x123456);
    std::string error;
    // At 8 bits a width of 5 is a 5-byte row padded to 8, so a run of 7 fits into the padding
    // while an absolute run of 9 passes it. Width 4 has no padding, so a run of 5 already crosses
    // the row.
    const std::string data = rlebmp::File(c.width, c.height, c.bits, c.codes);
    if (c.error) {
      // Each damaged file must name its error and leave the 1x1 target as it was.
      EXPECT_FALSE(platform::DecodeBmp(data, out, &error)) << c.what;
      EXPECT_EQ(error, c.error) << c.what;
      EXPECT_EQ(out.Pixel(0, 0), 0x123456u) << c.what;
    } else {
      EXPECT_TRUE(platform::DecodeBmp(data, out, &error)) << c.what << ": " << error;
      // Every readable case paints palette index 1 first, so this checks that the first code
      // landed in the bottom-left corner.
      EXPECT_EQ(out.Pixel(0, c.height - 1), rlebmp::kPalette[1]) << c.what;
    }
  }
  // A run-length code belongs to its own depth only.
  for (const auto& [bits, compression] : {std::pair{4, 1}, std::pair{8, 2}, std::pair{24, 1}, std::pair{1, 1}}) {
    std::string error;
    Bitmap24 out;
    // Only 8 bits with code 1 and 4 bits with code 2 read as run-length files. The swapped pairs
    // and the 24-bit and 1-bit files are refused.
    EXPECT_FALSE(platform::DecodeBmp(rlebmp::File(4, 1, bits, Bytes({4, 1, 0, 1}), compression), out, &error));
    EXPECT_EQ(error, "Unsupported BMP compression") << bits << " " << compression;
  }
}

TEST(Png, WritesRgbHeader) {
  std::string png = platform::EncodePng(Pattern(7, 5));
  ASSERT_GT(png.size(), 33u);
  // The IHDR width and height are big-endian words ending at bytes 19 and 23, and byte 25 holds
  // the colour type.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(uint8_t(png[19]), 7);   // IHDR width (big-endian)
  EXPECT_EQ(uint8_t(png[23]), 5);   // IHDR height
  EXPECT_EQ(uint8_t(png[25]), 2);   // colour type RGB
  // An empty bitmap gives no file at all.
  EXPECT_TRUE(platform::EncodePng(Bitmap24()).empty());
}
