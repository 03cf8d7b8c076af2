#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "imaging/giflzw.h"
#include "imaging/gifreader.h"
#include "imaging/gifwriter.h"

using platform::Bitmap24;
using platform::Colour;
using platform::MakeColour;

namespace {

std::string Hex(std::string_view bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    if (!s.empty()) s += ' ';
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

std::string Word(int v) { return Bytes({v & 0xFF, (v >> 8) & 0xFF}); }

// Hand-made GIF files: the screen, then blocks appended one by one.
class GifBuilder {
 public:
  GifBuilder(int w, int h, std::vector<Colour> palette = {0x000000, 0x0000FF, 0x00FF00, 0xFFFFFF})
      : palette_(std::move(palette)) {
    data_ = "GIF89a" + Word(w) + Word(h);
    int bits = 0;
    while ((2 << bits) < int(palette_.size())) ++bits;
    data_ += Bytes({0x80 | bits, 0, 0});
    Table(bits);
  }
  GifBuilder& Control(int disposal, int delay, int transparent = -1) {
    data_ += Bytes({0x21, 0xF9, 4, (disposal << 2) | (transparent >= 0 ? 1 : 0)}) + Word(delay) +
             Bytes({transparent >= 0 ? transparent : 0, 0});
    return *this;
  }
  // An image of the given indices, coded by our coder unless codes are given.
  GifBuilder& Image(int left, int top, int w, int h, const std::string& indices,
                    bool interlaced = false) {
    data_ += Bytes({0x2C}) + Word(left) + Word(top) + Word(w) + Word(h) +
             Bytes({interlaced ? 0x40 : 0});
    std::string coded, error;
    EXPECT_TRUE(LzwEncode(indices, coded, error));
    data_ += coded;
    return *this;
  }
  GifBuilder& Raw(const std::string& bytes) {
    data_ += bytes;
    return *this;
  }
  std::string Done() const { return data_ + ";"; }
  std::string Open() const { return data_; }

 private:
  void Table(int bits) {
    for (int i = 0; i < (2 << bits); ++i) {
      Colour c = i < int(palette_.size()) ? palette_[i] : 0;
      data_ += Bytes({platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)});
    }
  }
  std::vector<Colour> palette_;
  std::string data_;
};

struct Decoded {
  bool ok = false;
  std::string error;
  Bitmap24 picture;
  GifStripInfo info;
};

Decoded Read(const std::string& data) {
  Decoded d;
  d.ok = DecodeGif(data, d.picture, d.info, d.error);
  return d;
}

constexpr Colour kRed = 0x0000FF, kGreen = 0x00FF00, kFe = 0xFEFEFE;

}  // namespace

TEST(GifWriter, WritesTheFixedLayoutByteForByte) {
  Bitmap24 p(4, 1, platform::kBlack);
  p.SetPixel(3, 0, platform::kWhite);
  std::string data, error;
  ASSERT_TRUE(EncodeGif(p, 1, 100, false, data, error)) << error;
  std::string expected = "GIF89a" + Bytes({4, 0, 1, 0, 0xB7, 0, 0}) +
                         Bytes({0xFF, 0xFF, 0xFF, 0, 0, 0}) + std::string(254 * 3, '\0') +
                         Bytes({0x21, 0xF9, 4, 8, 10, 0, 0, 0}) +
                         Bytes({0x2C, 0, 0, 0, 0, 4, 0, 1, 0, 0}) +
                         // clear, 1, (1,1), 0, end at 9 bits in one sub-block
                         Bytes({8, 6, 0x00, 0x03, 0x08, 0x04, 0x10, 0x10, 0}) + ";";
  EXPECT_EQ(Hex(data), Hex(expected));
}

TEST(GifWriter, AnimationsLoopAndCarryTheirDelayAndKey) {
  // Two cells, transparent, 5 ms: a loop block, flags 9, the delay raised to 2 hundredths.
  Bitmap24 p(6, 2, kRed);
  for (int x = 3; x < 6; ++x) p.SetPixel(x, 0, kGreen);
  p.SetPixel(1, 1, platform::kWhite);
  p.SetPixel(4, 1, kRed);
  std::string data, error;
  ASSERT_TRUE(EncodeGif(p, 2, 5, true, data, error)) << error;
  EXPECT_EQ(data.substr(13 + 768, 19), std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19));
  std::string control = Bytes({0x21, 0xF9, 4, 9, 2, 0, 0, 0});
  size_t first = data.find(control), second = data.find(control, first + 1);
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_EQ(data.substr(data.size() - 2), Bytes({0, 0x3B}));
  // Each cell's own key became white (index 0), real white FE.
  EXPECT_EQ(p.Pixel(0, 0), platform::kWhite);
  EXPECT_EQ(p.Pixel(1, 1), kFe);
  EXPECT_EQ(p.Pixel(3, 0), platform::kWhite);
  EXPECT_EQ(p.Pixel(4, 1), kRed);

  Decoded back = Read(data);
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.info.cellCount, 2);
  EXPECT_EQ(back.info.delayMs, 20);
  EXPECT_TRUE(back.info.transparent);
  EXPECT_TRUE(back.picture.SamePixels(p));
}

TEST(GifWriter, OneCellHasNoLoopBlockAndTinyCellsCannotBeCoded) {
  Bitmap24 p(3, 1, kRed);
  std::string data, error;
  ASSERT_TRUE(EncodeGif(p, 1, 0, false, data, error));
  EXPECT_EQ(data.find("NETSCAPE"), std::string::npos);
  EXPECT_EQ(static_cast<unsigned char>(data[13 + 768 + 4]), 2);  // delay 0 written as 2
  Bitmap24 small(2, 1, kRed);
  EXPECT_FALSE(EncodeGif(small, 1, 0, false, data, error));
  EXPECT_EQ(error, "Unexpected error");
  EXPECT_TRUE(data.empty());
}

TEST(GifWriter, TooManyColoursAreCoarsenedUntilEveryPixelHasAnExactEntry) {
  Bitmap24 p(30, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) p.SetPixel(x, y, MakeColour(uint8_t(x * 8), uint8_t(y * 25), 7));
  GifPalette palette;
  std::string error;
  ASSERT_TRUE(BuildGifPalette(p, palette, error));
  EXPECT_LE(palette.count, 255);
  EXPECT_EQ(palette.entries[0], platform::kWhite);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) {
      Colour c = p.Pixel(x, y);
      int i = GifPaletteIndex(palette, c);
      ASSERT_GT(i, 0);
      EXPECT_EQ(palette.entries[i], c);
      EXPECT_EQ(platform::BlueOf(c) % 2, 0);  // at least step 2
    }
  std::string data;
  ASSERT_TRUE(EncodeGif(p, 1, 0, false, data, error));
  Decoded back = Read(data);
  ASSERT_TRUE(back.ok);
  EXPECT_TRUE(back.picture.SamePixels(p));
}

// The writer coarsens the picture as the palette search does while it indexes the cells,
// also the columns past the last whole cell, and every cell decodes to the coarsened pixels:
// few colours (no coarsening), a few hundred (a fine step), noise over gradients (a coarse
// step), with black and white pixels among them.
TEST(GifWriter, CellsDecodeToThePictureTheCoarseningLeaves) {
  struct Case {
    const char* name;
    int width, cells;
    Colour (*pixel)(int x, int y, std::mt19937& rng);
  } cases[] = {
      {"few colours", 31, 3, [](int x, int y, std::mt19937&) { return MakeColour(uint8_t(x % 5 * 40), 9, uint8_t(y * 20)); }},
      {"a fine step", 42, 4, [](int x, int y, std::mt19937&) { return MakeColour(uint8_t(x), uint8_t(y), 7); }},
      {"a coarse step", 47, 5, [](int x, int y, std::mt19937& rng) {
         const int noise = int(rng() % 32);
         return MakeColour(uint8_t(x * 5 + noise), uint8_t(y * 25 + noise), uint8_t(noise * 7));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(9);
    Bitmap24 p(c.width, 10);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < c.width; ++x) p.SetPixel(x, y, c.pixel(x, y, rng));
    p.SetPixel(1, 1, platform::kWhite);
    p.SetPixel(2, 1, platform::kBlack);
    p.SetPixel(c.width - 1, 9, platform::kWhite);
    Bitmap24 coarsened = p;
    GifPalette palette;
    std::string data, error;
    ASSERT_TRUE(BuildGifPalette(coarsened, palette, error));
    ASSERT_TRUE(EncodeGif(p, c.cells, 100, false, data, error)) << error;
    EXPECT_TRUE(p.SamePixels(coarsened));
    Decoded back = Read(data);
    ASSERT_TRUE(back.ok) << back.error;
    const int used = c.width / c.cells * c.cells;
    ASSERT_EQ(back.picture.Width(), used);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < used; ++x) ASSERT_EQ(back.picture.Pixel(x, y), coarsened.Pixel(x, y)) << x << "," << y;
  }
}

TEST(GifHashTable, FindsWhatWasAddedAlongTheProbeSequence) {
  thashtable t;
  for (uint32_t key : {0u, 1u, 258u << 8, (4094u << 8) | 255}) EXPECT_EQ(t.Find(key), -1);
  ASSERT_TRUE(t.Add(0x12345, 300));
  EXPECT_EQ(t.Find(0x12345), 300);
  // Two keys of one first slot: key ^ key >> 4 equal modulo 8009.
  uint32_t a = 5, b;
  for (b = a + 1; ((b ^ (b >> 4)) % 8009) != ((a ^ (a >> 4)) % 8009); ++b) {
  }
  ASSERT_TRUE(t.Add(a, 1000));
  ASSERT_TRUE(t.Add(b, 1001));
  EXPECT_EQ(t.Find(a), 1000);
  EXPECT_EQ(t.Find(b), 1001);
  t.Clear();
  EXPECT_EQ(t.Find(a), -1);
  // A whole run's worth of keys all land.
  for (uint32_t k = 0; k < 3837; ++k) ASSERT_TRUE(t.Add(k * 977 % (1u << 20), 258 + k % 3837));

  // The coder's own walk goes the same way as Find and Add, whoever stored the key (a
  // prefix of 4095 is never stored: the dictionary is cleared when that code is reached).
  thashtable u;
  int code = 258;
  for (uint32_t prefix = 0; prefix < 4095; prefix += 5)
    for (uint32_t next : {0u, 15u, 16u, 255u}) {
      const uint32_t key = prefix << 8 | next;
      if (prefix % 2) {
        ASSERT_EQ(u.FindOrAdd(prefix, next, code), -1) << prefix << " " << next;
        ASSERT_EQ(u.Find(key), code);
      } else {
        ASSERT_TRUE(u.Add(key, code));
      }
      ASSERT_EQ(u.FindOrAdd(prefix, next, 4000), code) << prefix << " " << next;
      code = code == 4095 ? 258 : code + 1;
    }
}

TEST(GifLzw, DecodesWhatItCodesAcrossDictionaryResets) {
  std::mt19937 rng(7);
  for (size_t n : {3u, 4u, 300u, 5000u, 200000u}) {
    for (int colours : {2, 16, 256}) {
      std::string indices(n, '\0');
      for (char& c : indices) c = static_cast<char>(rng() % colours);
      if (n > 1000) std::fill(indices.begin(), indices.begin() + n / 3, '\x05');
      std::string coded, error;
      ASSERT_TRUE(LzwEncode(indices, coded, error));
      std::string joined;
      for (size_t at = 1; coded[at] != 0; at += 1 + static_cast<unsigned char>(coded[at]))
        joined.append(coded, at + 1, static_cast<unsigned char>(coded[at]));
      std::vector<uint8_t> out;
      ASSERT_EQ(LzwDecode(8, joined, n, out), n);
      EXPECT_EQ(std::string(out.begin(), out.begin() + n), indices) << n << " " << colours;
    }
  }
}

TEST(GifLzw, BadCodesEndTheFrameWithinItsSize) {
  std::vector<uint8_t> out;
  // A code the dictionary does not hold yet right after the clear.
  EXPECT_EQ(LzwDecode(2, Bytes({0x3C}), 100, out), 0u);  // clear (4), then code 7
  // A full dictionary without a clear keeps decoding at 12 bits, never past the frame.
  std::string codes;
  uint64_t acc = 0;
  int bits = 0, width = 9, next = 258;
  auto put = [&](int code) {
    acc |= uint64_t(code) << bits;
    bits += width;
    while (bits >= 8) {
      codes.push_back(static_cast<char>(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  };
  put(256);
  put(1);
  for (int i = 0; i < 6000; ++i) {
    put(1);
    if (next < 4096) ++next;
    if (next >= (1 << width) && width < 12) ++width;
  }
  size_t n = LzwDecode(8, codes, 1u << 20, out);
  EXPECT_EQ(n, 6001u);
  EXPECT_EQ(LzwDecode(8, codes, 50, out), 50u);
  EXPECT_EQ(LzwDecode(9, codes, 50, out), 0u);  // code sizes past 8 are not GIF
}

TEST(GifReader, DelaysAreTheMeanInMilliseconds) {
  struct Case {
    std::vector<int> delays;
    int expected;
  } cases[] = {{{10, 10, 40}, 200}, {{}, 100}, {{1}, 20}, {{0, 0}, 100}};
  for (const Case& c : cases) {
    GifBuilder b(2, 2);
    size_t frames = std::max<size_t>(c.delays.size(), 1);
    for (size_t i = 0; i < frames; ++i) {
      if (i < c.delays.size()) b.Control(1, c.delays[i]);
      b.Image(0, 0, 2, 2, Bytes({1, 1, 2, 2}));
    }
    Decoded d = Read(b.Done());
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.info.delayMs, c.expected);
    EXPECT_EQ(d.info.cellCount, int(frames));
    EXPECT_EQ(d.picture.Width(), 2 * int(frames));
    EXPECT_EQ(d.picture.Height(), 2);
  }
}

TEST(GifReader, TransparencyFollowsTheFirstFrameAndKeepsWhiteDistinct) {
  // Index 3 is white. Transparent index 0 (black) in use: white stays apart as FE.
  Decoded t = Read(GifBuilder(3, 1).Control(1, 0, 0).Image(0, 0, 3, 1, Bytes({0, 3, 1})).Done());
  ASSERT_TRUE(t.ok);
  EXPECT_TRUE(t.info.transparent);
  EXPECT_EQ(t.picture.Pixel(0, 0), platform::kWhite);
  EXPECT_EQ(t.picture.Pixel(1, 0), kFe);
  EXPECT_EQ(t.picture.Pixel(2, 0), kRed);
  // The transparent index never occurs: not transparent, white stays white.
  Decoded n = Read(GifBuilder(3, 1).Control(1, 0, 2).Image(0, 0, 3, 1, Bytes({0, 3, 1})).Done());
  ASSERT_TRUE(n.ok);
  EXPECT_FALSE(n.info.transparent);
  EXPECT_EQ(n.picture.Pixel(0, 0), platform::kBlack);
  EXPECT_EQ(n.picture.Pixel(1, 0), platform::kWhite);
}

TEST(GifReader, DisposalComposesTheCells) {
  // Frame 1: all red (index 1), disposal 2. Frame 2: green 2 x 2 at (10, 10): only frame 1's
  // rectangle (the whole screen) is cleared to the background (index 0, black).
  std::string red(20 * 20, '\x01');
  Decoded d = Read(GifBuilder(20, 20)
                       .Control(2, 0)
                       .Image(0, 0, 20, 20, red)
                       .Control(1, 0)
                       .Image(10, 10, 2, 2, std::string(4, '\x02'))
                       .Control(0, 0)
                       .Image(0, 0, 1, 3, std::string(3, '\x03'))
                       .Done());
  ASSERT_TRUE(d.ok) << d.error;
  ASSERT_EQ(d.info.cellCount, 3);
  EXPECT_EQ(d.picture.Pixel(20 + 0, 0), platform::kBlack);
  EXPECT_EQ(d.picture.Pixel(20 + 10, 10), kGreen);
  EXPECT_EQ(d.picture.Pixel(20 + 12, 12), platform::kBlack);
  // Disposal 1 keeps frame 2 under frame 3.
  EXPECT_EQ(d.picture.Pixel(40 + 11, 11), kGreen);
  EXPECT_EQ(d.picture.Pixel(40 + 0, 2), platform::kWhite);
  EXPECT_EQ(d.picture.Pixel(40 + 5, 5), platform::kBlack);
}

TEST(GifReader, InterlacedRowsLandInPlace) {
  std::string rows;  // stored in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9
  int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  for (int r : order) rows += std::string(3, static_cast<char>(r % 3));
  Decoded d = Read(GifBuilder(3, 10).Image(0, 0, 3, 10, rows, true).Done());
  ASSERT_TRUE(d.ok);
  for (int y = 0; y < 10; ++y) {
    int i = y % 3;
    Colour want = i == 0 ? platform::kBlack : i == 1 ? kRed : kGreen;
    EXPECT_EQ(d.picture.Pixel(1, y), want) << y;
  }
}

TEST(GifReader, TheStripStopsAtItsCellLimit) {
  GifBuilder b(100, 1);
  for (int i = 0; i < 300; ++i) b.Image(0, 0, 100, 1, std::string(100, '\x01'));
  Decoded d = Read(b.Done());
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.info.cellCount, 210);
  EXPECT_EQ(d.picture.Width(), 21000);

  // A million one-pixel frames: reading stops at 21000, the strip never grows past it.
  std::string frame = Bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0});
  std::string many = GifBuilder(1, 1).Open();
  many.reserve(many.size() + frame.size() * 1000000);
  for (int i = 0; i < 1000000; ++i) many += frame;
  Decoded m = Read(many);
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.info.cellCount, 21000);
  EXPECT_EQ(m.picture.Width(), 21000);
}

// The strip takes the cells its frames need and no more, so an animation whose few frames fit
// the pixel budget reads even where room for further cells would not have fitted. A frame
// descriptor cut short behind good frames still fails the file.
TEST(GifReader, TheStripIsSizedForTheFramesItHolds) {
  struct Budget {
    Budget() { Bitmap24::SetPixelBudget(25000); }
    ~Budget() { Bitmap24::SetPixelBudget(Bitmap24::kMaxPixels); }
  } budget;
  GifBuilder b(100, 100);
  b.Control(1, 10).Image(0, 0, 100, 100, std::string(10000, '\x01'));
  b.Control(1, 10).Image(10, 10, 2, 2, std::string(4, '\x02'));
  Decoded d = Read(b.Done());
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.info.cellCount, 2);
  EXPECT_EQ(d.picture.Width(), 200);
  EXPECT_EQ(d.picture.Pixel(110, 10), kGreen);
  EXPECT_EQ(d.picture.Pixel(10, 10), kRed);
  Decoded cut = Read(b.Open() + Bytes({0x2C, 0, 0, 0}));
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(cut.error, "GIF image cut short");
  b.Control(1, 10).Image(0, 0, 2, 2, std::string(4, '\x02'));
  EXPECT_EQ(Read(b.Done()).error, "GIF size out of range");  // three cells are past the budget
}

// The strip is sized without being cleared, so the reader writes every byte itself: decoded
// over a picture of the strip's size whose every byte, padding too, is poison (sizing for
// overwrite keeps it), a file gives the bytes it gives into a fresh picture, the padding
// white as a cleared strip had it. The strips' widths leave 1 to 3 bytes of padding a row;
// the frames leave parts of their cells to the background or to the cell before.
TEST(GifReader, EveryByteOfTheStripIsWrittenByTheReader) {
  struct Case {
    const char* what;
    std::string data;
    int cells;
  } cases[] = {
      {"one frame", GifBuilder(3, 2).Image(0, 0, 3, 2, Bytes({1, 2, 3, 3, 2, 1})).Done(), 1},
      {"a frame offset inside the screen", GifBuilder(7, 5).Image(2, 1, 3, 2, std::string(6, '\x02')).Done(), 1},
      {"a frame whose data stops short", GifBuilder(5, 3).Image(0, 0, 5, 3, Bytes({1, 1, 1, 1})).Done(), 1},
      {"disposals over offset frames",
       GifBuilder(5, 3)
           .Control(2, 0)
           .Image(1, 1, 2, 2, std::string(4, '\x01'))
           .Control(1, 0)
           .Image(3, 0, 2, 3, std::string(6, '\x02'))
           .Image(0, 2, 1, 1, Bytes({3, 3, 3}))
           .Done(),
       3},
      {"a transparent animation",
       GifBuilder(3, 3).Control(1, 0, 0).Image(0, 0, 3, 3, Bytes({0, 1, 3, 0, 2, 0, 3, 1, 0})).Control(1, 0, 0).Image(1, 1, 1, 1, Bytes({0, 0, 0})).Done(),
       2},
      {"more frames than the cell cap",
       GifBuilder(7001, 1).Image(5, 0, 1, 1, Bytes({1, 1, 1})).Image(9, 0, 1, 1, Bytes({2, 2, 2})).Image(0, 0, 1, 1, Bytes({3, 3, 3})).Done(),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decoded fresh = Read(c.data);
    ASSERT_TRUE(fresh.ok) << fresh.error;
    ASSERT_EQ(fresh.info.cellCount, c.cells);
    const Bitmap24& strip = fresh.picture;
    const size_t used = size_t(strip.Width()) * 3;
    ASSERT_NE(strip.Stride(), used);
    Bitmap24 poisoned(strip.Width(), strip.Height(), 0x5A5A5A);
    for (int y = 0; y < strip.Height(); ++y)
      std::memset(poisoned.ScanLine(y) + used, 0x5A, strip.Stride() - used);
    GifStripInfo info;
    std::string error;
    ASSERT_TRUE(DecodeGif(c.data, poisoned, info, error)) << error;
    const auto bytes = strip.Bytes();
    ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), poisoned.Bytes().begin(), poisoned.Bytes().end()));
    for (int y = 0; y < strip.Height(); ++y)
      for (size_t at = used; at < strip.Stride(); ++at) ASSERT_EQ(strip.ScanLine(y)[at], 0xFF) << y;
  }
}

TEST(GifReader, BadInputFailsOrIsBoundedAsSpecified) {
  // The screen and its table (25 bytes), an image's descriptor (10), its code size, one
  // sub-block of codes and the empty one.
  const std::string one = GifBuilder(2, 2).Image(0, 0, 2, 2, Bytes({1, 2, 3, 1})).Open();
  ASSERT_EQ(one[25], 0x2C);
  struct Case {
    const char* what;
    std::string data;
    bool ok;
    const char* error;
  } cases[] = {
      // A file cut inside its signature and version is cut short; other short data is not a GIF.
      {"cut after the signature", "GIF", false, "GIF header cut short"},
      {"cut inside the version", "gif89", false, "GIF header cut short"},
      {"cut inside the signature", "GI", false, "GIF header cut short"},
      {"short", "PNG", false, "Unexpected error"},
      {"signature", "GIT89a" + std::string(20, '\0'), false, "Unknown format"},
      {"version", "GIF90a" + std::string(20, '\0'), false, "Data corrupt"},
      // Cut inside the screen descriptor or the global colour table, the header is cut short;
      // cut inside an image (its descriptor, its colour table, its data sub-blocks) or before
      // the first, the image is.
      {"screen cut", "GIF89a" + Bytes({1, 0, 1}), false, "GIF header cut short"},
      {"table cut", "GIF89a" + Bytes({1, 0, 1, 0, 0x87, 0, 0, 1, 2, 3}), false, "GIF header cut short"},
      {"cut after the header", GifBuilder(2, 2).Open(), false, "GIF image cut short"},
      {"cut inside a control block", GifBuilder(2, 2).Open() + Bytes({0x21, 0xF9, 4, 0}), false, "GIF image cut short"},
      {"descriptor cut", GifBuilder(2, 2).Open() + Bytes({0x2C, 0, 0, 0}), false, "GIF image cut short"},
      {"local table cut", GifBuilder(2, 2).Open() + Bytes({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x81, 1, 2}), false, "GIF image cut short"},
      {"cut before the code size", GifBuilder(2, 2).Open() + Bytes({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0}), false, "GIF image cut short"},
      {"cut inside the data", one.substr(0, 25 + 10 + 3), false, "GIF image cut short"},
      {"cut before the empty sub-block", one.substr(0, one.size() - 1), false, "GIF image cut short"},
      {"second image cut", one + Bytes({0x2C, 0, 0}), false, "GIF image cut short"},
      {"second image's data cut", one + one.substr(25, 13), false, "GIF image cut short"},
      // Data that ends after a whole image, between blocks or in a later extension, ends the
      // file there; one that has no image before its trailer holds no picture.
      {"no trailer", one, true, ""},
      {"cut in a later extension", one + Bytes({0x21, 0xFE, 9, 'a'}), true, ""},
      {"no frame", GifBuilder(2, 2).Done(), false, "Data corrupt"},
      // A screen past the pixel budget is too large, not a lack of memory.
      {"huge screen", "GIF89a" + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}) + ";", false, "GIF size out of range"},
      {"tall screen", "GIF89a" + Word(37) + Word(65535) + Bytes({0, 0, 0}) + ";", false, "GIF size out of range"},
  };
  for (const Case& c : cases) {
    Decoded d = Read(c.data);
    EXPECT_EQ(d.ok, c.ok) << c.what;
    EXPECT_EQ(d.error, c.error) << c.what;
  }

  // Image data that gives fewer pixels than the frame in whole sub-blocks keeps the prepared
  // pixels; a descriptor outside the screen is clamped into it.
  Decoded cut = Read(GifBuilder(4, 4).Control(0, 0).Image(0, 0, 4, 4, std::string(10, '\x01')).Done());
  ASSERT_TRUE(cut.ok) << cut.error;
  EXPECT_EQ(cut.picture.Pixel(0, 0), kRed);
  EXPECT_EQ(cut.picture.Pixel(3, 3), platform::kBlack);  // the background, index 0

  Decoded outside = Read(GifBuilder(4, 4).Image(60000, 60000, 60000, 60000, std::string(16, '\x01')).Done());
  ASSERT_TRUE(outside.ok);
  EXPECT_EQ(outside.picture.Width(), 4);
  EXPECT_EQ(outside.picture.Pixel(0, 0), platform::kBlack);

  // No colour table at all: every index reads black.
  std::string bare = "GIF87a" + Bytes({2, 0, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0});
  std::string coded, error;
  ASSERT_TRUE(LzwEncode(Bytes({9, 9, 9}), coded, error));
  Decoded none = Read(bare + coded + ";");
  ASSERT_TRUE(none.ok);
  EXPECT_EQ(none.picture.Pixel(1, 0), platform::kBlack);
}
