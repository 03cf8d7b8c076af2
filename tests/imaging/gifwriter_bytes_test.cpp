// The GIF writer's and the LZW coder's output over a varied set of pictures, pinned by a
// fingerprint of every byte: a faster coder or palette search must write the same files and
// leave the pictures coarsened the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "imaging/giflzw.h"
#include "imaging/gifwriter.h"

using platform::Bitmap24;
using platform::Colour;
using platform::MakeColour;

namespace {

// Hashes the bytes with 64-bit FNV-1a: xor each byte into the state, then multiply by the prime.
// One changed, added or reordered byte changes the pinned value.
uint64_t Fingerprint(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Takes only the Width * 3 colour bytes of each row and skips the stride padding, so the padding's
// contents never move the picture's fingerprint.
uint64_t Fingerprint(const Bitmap24& p) {
  std::string rows;
  for (int y = 0; y < p.Height(); ++y)
    rows.append(reinterpret_cast<const char*>(p.ScanLine(y)), size_t(p.Width()) * 3);
  return Fingerprint(rows);
}

// Prints all 16 zero-padded hex digits (the buffer holds 16 plus the terminator), so a failing
// comparison shows both fingerprints in full.
std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

using Painter = Colour (*)(int x, int y, std::mt19937& rng);

// Calls the painter in row-major order from one freshly seeded generator. A painter that draws
// random numbers therefore gets the same pixels on every run, but only while this order stays the
// same.
Bitmap24 Paint(int w, int h, Painter paint, uint32_t seed) {
  std::mt19937 rng(seed);
  Bitmap24 p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixel(x, y, paint(x, y, rng));
  return p;
}

// A moving disc on a soft background, one position per cell of the given width.
Colour Disc(int x, int y, int cellWidth) {
  // c is the cell, cx the column inside it. The disc's centre sits at column c % 13 + 5 and row
  // 10, with squared radius under 30. Example with cellWidth 24: x = 55 gives c = 2, cx = 7, dx =
  // 0, so the pixel is MakeColour(200, 18, 40).
  const int c = x / cellWidth, cx = x % cellWidth, dx = cx - (c % 13 + 5), dy = y - 10;
  if (dx * dx + dy * dy < 30) return MakeColour(200, uint8_t(c * 9), 40);
  return MakeColour(uint8_t(y * 6), 90, uint8_t(cx * 5));
}

}  // namespace

// EncodeGif coarsens p in place, so the second fingerprint checks the picture as the writer left
// it, not as it was painted.
TEST(GifWriterBytes, EveryPictureIsWrittenAsBefore) {
  struct Case {
    const char* name;
    int width, height, cells;
    bool transparent;
    Painter paint;
    uint64_t file, pixels;  // fingerprints of the file and of the picture after writing
  } cases[] = {
      {"flat areas of a few colours with white and black", 120, 40, 1, false,
       [](int x, int y, std::mt19937&) -> Colour {
         if (y < 4) return platform::kWhite;
         if (x < 3) return platform::kBlack;
         // x / 20 gives 6 red levels and y / 10 gives 4 green levels over blue 200, so the picture
         // has large flat areas.
         return MakeColour(uint8_t(x / 20 * 40), uint8_t(y / 10 * 60), 200);
       },
       0x939c8f9fbe2eb917ull, 0xffb29e0248c34385ull},
      {"254 colours besides white fit at step 1", 127, 2, 1, false,
       [](int x, int y, std::mt19937&) { return MakeColour(uint8_t(x), uint8_t(y), 3); },
       0x4e015f73f1e80b80ull, 0xb2b00b2e03a11ef2ull},
      {"255 colours besides white need step 2", 85, 3, 1, false,
       [](int x, int y, std::mt19937&) { return MakeColour(uint8_t(x), uint8_t(y), 3); },
       0x59da6138c27b96d1ull, 0x7f551dd4ad0a08b3ull},
      {"300 colours, step 2", 30, 10, 1, false,
       [](int x, int y, std::mt19937&) { return MakeColour(uint8_t(x), uint8_t(y), 7); },
       0x148ff389e00b01e9ull, 0x0a14fbf98a712c95ull},
      {"1200 colours, step 3", 60, 20, 1, false,
       [](int x, int y, std::mt19937&) { return MakeColour(uint8_t(x), uint8_t(y), 7); },
       0xa541b8755bff11b1ull, 0x4bc99ea65a7150e5ull},
      {"a few thousand colours, a middle step", 90, 30, 1, false,
       [](int x, int y, std::mt19937&) { return MakeColour(uint8_t(x * 2), uint8_t(y * 3), 7); },
       0xc7d8be0cd0f559deull, 0xdf34317f50795d15ull},
      {"noise over gradients, a coarse step", 160, 120, 1, false,
       [](int x, int y, std::mt19937& rng) {
         const int n = int(rng() % 32);
         return MakeColour(uint8_t((x * 255 / 160 + n) & 255), uint8_t((y * 255 / 120 + n) & 255),
                           uint8_t(((x + y) / 5 + n) & 255));
       },
       0x420883370a7472f6ull, 0xdf3f9e1ca9a44613ull},
      {"6000 colours, step 3", 108, 56, 1, false,
       [](int x, int y, std::mt19937&) {
         // Cycles through all 5832 = 18 * 18 * 18 combinations of channel values 0 to 17.
         const int i = (y * 108 + x) % 5832;
         return MakeColour(uint8_t(i % 18), uint8_t(i / 18 % 18), uint8_t(i / 324));
       },
       0xa3a5b0ce27794ddaull, 0x53359144812a815dull},
      {"14000 colours, step 4", 144, 97, 1, false,
       [](int x, int y, std::mt19937&) {
         // Same scheme with 24 levels per channel, 13824 combinations.
         const int i = (y * 144 + x) % 13824;
         return MakeColour(uint8_t(i % 24), uint8_t(i / 24 % 24), uint8_t(i / 576));
       },
       0xc34a262d8376d603ull, 0x0de64b9b400eab85ull},
      {"a strip of cells with a moving disc", 20 * 24, 21, 20, false,
       [](int x, int y, std::mt19937&) { return Disc(x, y, 24); },
       0x72ed90c01d55107eull, 0xc3ac0dda03182074ull},
      {"a strip with columns past its last cell", 7 * 24 + 5, 21, 7, false,
       [](int x, int y, std::mt19937&) { return Disc(x, y, 24); },
       0x3f7fe9845503ef54ull, 0xd2d6e4a4668d5a87ull},
      {"a transparent strip with keys and white", 8 * 20, 18, 8, true,
       [](int x, int y, std::mt19937& rng) -> Colour {
         const int c = x / 20, cx = x % 20;
         const Colour key = MakeColour(uint8_t(c * 30), 255, uint8_t(255 - c * 30));
         // Every cell gets its own key colour in its top-left pixel and on every fourth diagonal.
         // Real white on the cx == y diagonal must stay apart from that key.
         if ((cx == 0 && y == 0) || (cx + y + c) % 4 == 0) return key;
         if (cx == y) return platform::kWhite;
         return MakeColour(uint8_t(rng() % 6 * 40), uint8_t(y * 10), uint8_t(cx * 12));
       },
       0x5f1ee16ee976e80dull, 0x3d52278f63fb0f36ull},
      {"random pixels of 200 colours, many dictionary clears", 300, 200, 1, false,
       [](int, int, std::mt19937& rng) {
         // One draw picks one of 200 indices, and the channels are derived from it, so there are
         // at most 200 distinct colours.
         const uint32_t i = rng() % 200;
         return MakeColour(uint8_t(i), uint8_t(i * 7), uint8_t(i * 13));
       },
       0x87466fea268c49dfull, 0x2b8067fb88e13908ull},
      {"long runs of one colour", 400, 100, 1, false,
       [](int x, int y, std::mt19937& rng) {
         // About one pixel in 997 breaks the run with a colour taken from its position.
         return rng() % 997 == 0 ? MakeColour(uint8_t(x), 0, uint8_t(y)) : Colour(0x336699);
       },
       0x43cc4ae0dfba3431ull, 0x9ff41d02f659d934ull},
      {"the smallest picture", 3, 1, 1, false,
       [](int x, int, std::mt19937&) { return x == 1 ? platform::kBlack : Colour(0x0000FF); },
       0x4f69601e91fbed09ull, 0x1875cde6245c72e7ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses seed 11, so each picture depends only on its own painter.
    Bitmap24 p = Paint(c.width, c.height, c.paint, 11);
    std::string data, error;
    // Each case uses delay 70 and its own cell count and transparency.
    ASSERT_TRUE(EncodeGif(p, c.cells, 70, c.transparent, data, error)) << error;
    EXPECT_EQ(Hex(Fingerprint(data)), Hex(c.file)) << data.size() << " bytes";
    EXPECT_EQ(Hex(Fingerprint(p)), Hex(c.pixels));
  }
}

TEST(GifWriterBytes, TheCoderCodesEveryRunOfIndicesAsBefore) {
  struct Case {
    size_t length;
    int colours;
    size_t run;  // indices repeated in runs of this length
    uint64_t coded;
  } cases[] = {
      {3, 2, 1, 0x2f0596e112be1c82ull},       {4, 256, 1, 0xcc79164203cd2f95ull},
      {255, 16, 1, 0xd934d23bae320660ull},    {4096, 256, 1, 0x1dffb8ae4224d4caull},
      {5000, 2, 1, 0xd5d0b4bb0482a796ull},    {70000, 256, 1, 0x7336cf68354065c8ull},
      {70000, 16, 7, 0x8dad1d3efb4a2cf4ull},  {200000, 3, 300, 0x76e840446dd4909bull},
      {100000, 256, 2, 0x9d21bc9a1409c35dull},
  };
  // One generator serves every case in order. Adding or reordering cases changes the indices of
  // the cases after them, and with them their pinned values.
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    std::string indices(c.length, '\0');
    // Each run takes one draw, and the last run may be shorter. For length 200000 and run 300
    // there are 667 runs, the last one 200 long.
    for (size_t i = 0; i < c.length; i += c.run) {
      // With 256 colours the value covers the whole byte range of the char.
      const char v = static_cast<char>(rng() % uint32_t(c.colours));
      for (size_t j = i; j < std::min(c.length, i + c.run); ++j) indices[j] = v;
    }
    std::string coded, error;
    ASSERT_TRUE(LzwEncode(indices, coded, error));
    EXPECT_EQ(Hex(Fingerprint(coded)), Hex(c.coded)) << c.length << " " << c.colours << " " << c.run;
  }
}
