/*
 * Tests the JPEG codec and the formats built on it: a quality search that steps down toward a byte
 * target, libjpeg encoding and decoding with named errors, the JPGT container that keeps key
 * colours exact beside a lossy JPEG, and the OMI container that picks BMP or JPEG for its body.
 * StandIn replaces the real encoder with one that returns strings of chosen lengths and records
 * each quality asked, so the order of a search can be checked without libjpeg. Tests that need
 * ImageMagick skip when it is absent.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/io.h"
#include "foundation/zof.h"
#include "imaging/dispatch.h"
#include "imaging/jpegcodec.h"
#include "imaging/jpegsearch.h"
#include "imaging/jpgt.h"
#include "imaging/omi.h"
#include "peers.h"
#include "support/testenv.h"

using platform::Bitmap24;
using platform::Colour;

namespace {

// Stands in for the JPEG coder: the sizes per quality are the test's; the searches look at
// nothing but lengths.
struct StandIn {
  explicit StandIn(std::map<int, size_t> s) : sizes(std::move(s)) {}
  std::map<int, size_t> sizes;
  // Every quality the search requested, in order, for comparing against the expected steps.
  std::vector<int> asked;
  // The default of -1 matches no quality, so the encoder fails only when a test sets a real one.
  int failAt = -1;
  JpegEncoder Encoder() {
    return [this](const Bitmap24&, int q, std::string& out, std::string& error) {
      asked.push_back(q);
      if (q == failAt) {
        error = "Out of memory";
        return false;
      }
      // A quality with no listed size gives a 1-byte body, below any target; only the length
      // matters, so the bytes are all 'j'.
      out.assign(sizes.count(q) ? sizes[q] : 1, 'j');
      return true;
    };
  }
};

int ColourDistance(Colour a, Colour b) {
  return std::abs(platform::RedOf(a) - platform::RedOf(b)) +
         std::abs(platform::GreenOf(a) - platform::GreenOf(b)) +
         std::abs(platform::BlueOf(a) - platform::BlueOf(b));
}

// Red rises with x and green with y, while blue stays 128; for example, at w = 64 and x = 32, red
// is 32 * 255 / 64 = 127. Smooth ramps like these keep JPEG's error small.
Bitmap24 Pattern(int w, int h) {
  Bitmap24 p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.SetPixel(x, y, platform::MakeColour(uint8_t(x * 255 / w), uint8_t(y * 255 / h), 128));
  return p;
}

}  // namespace

TEST(JpegSearch, StepsDownUntilTheFileIsNearTheTarget) {
  // 100 x 100: the target is 2000 bytes, 2500 the most that is accepted.
  EXPECT_EQ(JpegSizeTarget(100, 100), 2000);
  // The target is 0.2 bytes a pixel: 3 * 3 * 0.2 = 1.8, which rounds to 2, just as 100 * 100 gives
  // 2000.
  EXPECT_EQ(JpegSizeTarget(3, 3), 2);  // 1.8 rounds to 2
  struct Case {
    std::map<int, size_t> sizes;
    std::vector<int> asked;
    int chosen;
  } cases[] = {
      {{{50, 2400}}, {50}, 50},
      {{{50, 2500}}, {50}, 50},
      {{{50, 2600}, {40, 2501}, {30, 1000}}, {50, 40, 30}, 30},
      {{{50, 9000}, {40, 9000}, {30, 9000}, {20, 9000}, {10, 9000}}, {50, 40, 30, 20, 10}, 10},
  };
  // In the cases, 2500 is accepted, so the ceiling is inclusive, while 2600 and 2501 are both
  // refused. When nothing reaches the target, the search stops at 10 and keeps that 9000-byte
  // result.
  Bitmap24 p(100, 100);
  for (const Case& c : cases) {
    StandIn coder(c.sizes);
    std::string data, error;
    int quality = 0;
    ASSERT_TRUE(WriteJpegSearch(p, data, error, coder.Encoder(), &quality));
    EXPECT_EQ(coder.asked, c.asked);
    EXPECT_EQ(quality, c.chosen);
    EXPECT_EQ(data.size(), c.sizes.at(c.chosen));
  }
  // Quality 50 is too large, so the search asks for 40, which fails: the encoder's text is passed
  // on and no partial result is left in data.
  StandIn failing{{{50, 9000}}};
  failing.failAt = 40;
  std::string data, error;
  EXPECT_FALSE(WriteJpegSearch(p, data, error, failing.Encoder()));
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(error, "Out of memory");
}

TEST(Jpeg, RealEncodeAndDecodeThroughLibjpeg) {
  Bitmap24 p = Pattern(64, 40);
  std::string data, error;
  ASSERT_TRUE(EncodeJpegBytes(p, kJpegDefaultQuality, data, error)) << error;
  EXPECT_EQ(data.substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_NE(data.find("\xFF\xC0"), std::string::npos);  // baseline frame
  Bitmap24 back;
  ASSERT_TRUE(DecodeJpegBytes(data, back, error)) << error;
  ASSERT_EQ(back.Width(), 64);
  ASSERT_EQ(back.Height(), 40);
  int worst = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) worst = std::max(worst, ColourDistance(p.Pixel(x, y), back.Pixel(x, y)));
  // The bound covers the sum of the three channel differences, not each channel alone.
  EXPECT_LT(worst, 40);

  std::string searched;
  int quality = 0;
  ASSERT_TRUE(WriteJpegSearch(p, searched, error, RealJpegEncoder(), &quality));
  // The real search may end up to 500 bytes above the 64 x 40 target.
  EXPECT_LE(int64_t(searched.size()), JpegSizeTarget(64, 40) + 500);
}

// A damaged JPEG says what libjpeg found, in our words: data that is no JPEG, data that ends
// before the picture begins (at any length up to the scan's header), a marker libjpeg does not
// know or cannot take. Data that ends inside the scan reads, the rest grey. All of these said
// "Data corrupt".
TEST(Jpeg, DamagedFilesNameWhatLibjpegFound) {
  std::string good, error;
  ASSERT_TRUE(EncodeJpegBytes(Pattern(64, 40), kJpegDefaultQuality, good, error)) << error;
  ASSERT_EQ(good.substr(0, 4), "\xFF\xD8\xFF\xE0");  // JFIF
  const size_t dqt = good.find("\xFF\xDB"), sof = good.find("\xFF\xC0"), sos = good.find("\xFF\xDA");
  ASSERT_TRUE(dqt != std::string::npos && sof != std::string::npos && sos != std::string::npos);
  // The start of the coded data: the SOS length is big-endian and counts its own two bytes but not
  // the marker, so the data begins at sos + 2 + length.
  const size_t scan = sos + 2 + (size_t(uint8_t(good[sos + 2])) << 8 | uint8_t(good[sos + 3]));
  auto patched = [&](size_t at, char value) {
    std::string d = good;
    d[at] = value;
    return d;
  };
  const struct {
    const char* what;
    std::string data;
    const char* error;
  } cases[] = {
      {"empty", "", "Not a JPEG file"},
      {"another format", "BM" + good.substr(2), "Not a JPEG file"},
      {"cut inside the start marker", "\xFF", "JPEG header cut short"},
      {"a segment past the end", "\xFF\xD8\xFF\xE0garbage", "JPEG header cut short"},
      {"an unknown marker", patched(3, '\x02'), "Unreadable JPEG marker"},
      {"a process not read", patched(sof + 1, '\xC5'), "Unreadable JPEG marker"},
      {"a frame header of the wrong length", patched(sof + 3, char(good[sof + 3] + 1)), "Unreadable JPEG marker"},
      {"a table index past the tables", patched(dqt + 4, '\x05'), "Unreadable JPEG marker"},
      {"two start markers", "\xFF\xD8" + good, "Unreadable JPEG marker"},
  };
  for (const auto& c : cases) {
    // A 2 x 2 output that still has width 2 afterwards shows that a failed decode leaves the
    // output untouched.
    Bitmap24 untouched(2, 2);
    EXPECT_FALSE(DecodeJpegBytes(c.data, untouched, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(untouched.Width(), 2) << c.what;
  }
  // Every cut up to the scan's header, its marker, length and first component included.
  for (size_t cut = 2; cut <= sos + 5; ++cut) {
    Bitmap24 untouched;
    EXPECT_FALSE(DecodeJpegBytes(good.substr(0, cut), untouched, error)) << cut;
    EXPECT_EQ(error, "JPEG header cut short") << cut << " of " << scan;
  }
  Bitmap24 partly;
  // A cut 40 bytes into the scan still decodes at full size.
  ASSERT_TRUE(DecodeJpegBytes(good.substr(0, scan + 40), partly, error)) << error;
  EXPECT_EQ(partly.Width(), 64);
  // Through the dispatcher the reason stands as the decoder gave it.
  tbitmapenhanced loaded;
  // Cut just before the SOS marker and loaded through the dispatcher, which must not replace the
  // decoder's text with a generic one.
  std::string data = good.substr(0, sos);
  EXPECT_FALSE(imaging::LoadFromData(&loaded, data, error));
  EXPECT_EQ(error, "JPEG header cut short");
}

// A JPEG whose frame claims a picture past the pixel budget is too large, whichever limit it
// passes (the decoder's own of 65500 a side, a side past ours, or the pixels in all): it is
// no lack of memory.
TEST(Jpeg, AFramePastThePixelBudgetIsTooLarge) {
  std::string data, error;
  ASSERT_TRUE(EncodeJpegBytes(Pattern(16, 8), kJpegDefaultQuality, data, error)) << error;
  const size_t sof = data.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (const auto& [w, h] : {std::pair{37, 65535}, {37, 40000}, {9000, 9000}}) {
    std::string big = data;
    // SOF layout: the marker and length take four bytes and the precision one, then height at
    // +5/+6 and width at +7/+8, both big-endian. 9000 x 9000 is 81 million pixels, a budget case
    // in which neither side alone is too large.
    big[sof + 5] = char(h >> 8), big[sof + 6] = char(h & 255);
    big[sof + 7] = char(w >> 8), big[sof + 8] = char(w & 255);
    Bitmap24 untouched(2, 2);
    EXPECT_FALSE(DecodeJpegBytes(big, untouched, error)) << w << "x" << h;
    EXPECT_EQ(error, "JPEG size out of range") << w << "x" << h;
    EXPECT_EQ(untouched.Width(), 2);
    tbitmapenhanced loaded;
    EXPECT_FALSE(imaging::LoadFromData(&loaded, big, error));
    EXPECT_EQ(error, "JPEG size out of range") << w << "x" << h;
  }
}

TEST(Jpeg, CmykFilesReadAsRgb) {
  if (!peers::HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  testenv::TempDir dir;
  std::string path = dir / "cmyk.jpg";
  ASSERT_TRUE(peers::Run("convert -size 16x8 xc:'rgb(200,40,40)' -colorspace CMYK -quality 95 '" + path + "'"));
  std::string data = peers::ReadFile(path);
  Bitmap24 p;
  std::string error;
  ASSERT_TRUE(DecodeJpegBytes(data, p, error)) << error;
  // The tolerance of 24 is the sum over all three channels, leaving room for the CMYK round trip.
  EXPECT_LT(ColourDistance(p.Pixel(4, 4), platform::MakeColour(200, 40, 40)), 24)
      << std::hex << p.Pixel(4, 4);
}

TEST(Jpgt, KeyColoursSurviveTheLossyCoding) {
  constexpr Colour kRed = 0x0000FF;
  Bitmap24 p = Pattern(40, 20);
  // Checkerboard of 4 x 4 red squares over the ramp.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x / 4 + y / 4) % 2) p.SetPixel(x, y, kRed);
  // Red at the top-left pixel makes red the key colour.
  p.SetPixel(0, 0, kRed);
  // (30, 10) lies in a red square (7 + 2 is odd), so it is overwritten with real white inside a
  // keyed area.
  p.SetPixel(30, 10, platform::kWhite);
  std::string data, error;
  ASSERT_TRUE(EncodeJpgt(p, 1, data, error)) << error;
  ASSERT_EQ(data.substr(0, 4), "JPGT");
  Bitmap24 back;
  int cells = 0;
  ASSERT_TRUE(DecodeJpgt(data, back, cells, error)) << error;
  EXPECT_EQ(cells, 1);
  // Every red pixel comes back exactly, and no other pixel turns red.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      if (p.Pixel(x, y) == kRed) ASSERT_EQ(back.Pixel(x, y), kRed) << x << "," << y;
      else ASSERT_NE(back.Pixel(x, y), kRed);
  // The JPEG held white where red was, and real white as FE.
  int32_t at = 5;
  std::string jpeg;
  ASSERT_TRUE(tio::ReadChunk(at, data, jpeg));
  Bitmap24 inner;
  ASSERT_TRUE(DecodeJpegBytes(jpeg, inner, error));
  // (6, 2) is red in the picture (1 + 0 is odd); inside the JPEG it was coded as white, give or
  // take the lossy error.
  EXPECT_LT(ColourDistance(inner.Pixel(6, 2), platform::kWhite), 90);
  // Real white does not come back as pure white, so it cannot be confused with a keyed pixel.
  EXPECT_NE(back.Pixel(30, 10), platform::kWhite);
}

TEST(Jpgt, AWhiteKeyMarksWhiteAndCellsComeFromTheKeyList) {
  Bitmap24 p(30, 10, 0x808080);
  for (int x = 0; x < 30; x += 2) p.SetPixel(x, 5, platform::kWhite);
  p.SetPixel(0, 0, platform::kWhite);
  std::string data, error;
  ASSERT_TRUE(EncodeJpgt(p, 3, data, error));
  // Three keys: white for cell 0, grey for the others.
  int32_t at = 5;
  std::string jpeg, keys, mask;
  ASSERT_TRUE(tio::ReadChunk(at, data, jpeg));
  ASSERT_TRUE(tio::ReadChunk(at, data, keys));
  ASSERT_TRUE(tio::ReadChunk(at, data, mask));
  // Four bytes per key: white first, then grey twice.
  EXPECT_EQ(keys, std::string("\xFF\xFF\xFF\0\x80\x80\x80\0\x80\x80\x80\0", 12));
  tzof unzip;
  ASSERT_TRUE(unzip.Convert(mask, error, false));
  // One bit per pixel, row by row, low bit first: (300 + 7) / 8 = 38 bytes. In the lambda below,
  // pixel (2, 5) is index 152, which is byte 19, bit 0.
  ASSERT_EQ(mask.size(), (30u * 10 + 7) / 8);
  auto bit = [&](int x, int y) { return (mask[(y * 30 + x) / 8] >> ((y * 30 + x) % 8)) & 1; };
  EXPECT_EQ(bit(0, 0), 1);
  EXPECT_EQ(bit(2, 5), 1);   // white in the white-keyed cell
  EXPECT_EQ(bit(1, 5), 0);
  EXPECT_EQ(bit(12, 5), 0);  // white in a grey-keyed cell is not the key
  EXPECT_EQ(bit(11, 5), 1);  // grey is
  Bitmap24 back;
  int cells = 0;
  ASSERT_TRUE(DecodeJpgt(data, back, cells, error));
  EXPECT_EQ(cells, 3);
  EXPECT_EQ(back.Pixel(0, 0), platform::kWhite);
  EXPECT_EQ(back.Pixel(11, 5), 0x808080u);
}

TEST(Jpgt, BadContainersFailWithTheirText) {
  Bitmap24 p = Pattern(8, 8);
  std::string good, error;
  ASSERT_TRUE(EncodeJpgt(p, 1, good, error));
  // A megabyte of zeros packs very small but unpacks far past what an 8 x 8 mask needs, and this
  // must be reported as lack of memory.
  std::string bomb(1 << 20, '\0');
  tzof zip;
  ASSERT_TRUE(zip.Convert(bomb, error, true));
  // The JPEG chunk's length is read from bytes 4 and 5, taking the upper two bytes as zero, and
  // its body starts at byte 8.
  std::string jpeg = good.substr(8, size_t(static_cast<unsigned char>(good[4])) |
                                        size_t(static_cast<unsigned char>(good[5])) << 8);
  auto container = [&](const std::string& mask) {
    std::string d = "JPGT";
    tio::AppendChunk(d, jpeg);
    tio::AppendChunk(d, std::string(4, '\0'));
    tio::AppendChunk(d, mask);
    return d;
  };
  std::string shortMask = "x";
  ASSERT_TRUE(zip.Convert(shortMask, error, true));
  struct Case {
    const char* what;
    std::string data;
    const char* error;
  } cases[] = {
      {"signature", "JPGX" + good.substr(4), "Unknown format"},
      {"jpeg past the end", good.substr(0, 4) + "\xFF\xFF\0\0" + good.substr(8), "Data corrupt"},
      {"negative length", good.substr(0, 4) + "\0\0\0\x80" + good.substr(8), "Data corrupt"},
      {"cut", good.substr(0, good.size() - 3), "Data corrupt"},
      {"mask too short", container(shortMask), "Data corrupt"},
      {"mask bomb", container(bomb), "Out of memory"},
  };
  for (const Case& c : cases) {
    Bitmap24 out(1, 1);
    int cells = 0;
    EXPECT_FALSE(DecodeJpgt(c.data, out, cells, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(Omi, TheSmallerEncodingWinsAndTheSearchStopsEarly) {
  Bitmap24 flat(200, 200, 0x3366CC);
  std::string encoding, body, error;
  // Only quality 20 is sized: the flat picture's packed BMP beats 5000 bytes, so a single try is
  // enough.
  StandIn big{{{20, 5000}}};
  ASSERT_TRUE(ChooseOmiEncoding(flat, encoding, body, error, big.Encoder()));
  EXPECT_EQ(encoding, "BMP");  // the packed flat BMP is far below 5000 bytes
  EXPECT_EQ(big.asked, (std::vector<int>{20}));

  // A noisy picture packs badly: JPEG wins, and a jump of 12,001 bytes stops at 30.
  Bitmap24 noisy(200, 200);
  uint32_t seed = 1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) noisy.SetPixel(x, y, (seed = seed * 1103515245 + 12345) >> 8);
  // The rise from 1000 to 13001 bytes ends the search at 30, and the JPEG body kept is the
  // 13001-byte one.
  StandIn jump{{{20, 1000}, {30, 13001}, {40, 2000}}};
  ASSERT_TRUE(ChooseOmiEncoding(noisy, encoding, body, error, jump.Encoder()));
  EXPECT_EQ(jump.asked, (std::vector<int>{20, 30}));
  EXPECT_EQ(encoding, "JPG");
  EXPECT_EQ(body.size(), 13001u);
  // Even steps of 100 bytes never stop the search, so every quality from 20 to 90 is tried.
  StandIn climb{{{20, 100}, {30, 200}, {40, 300}, {50, 400}, {60, 500}, {70, 600}, {80, 700}, {90, 800}}};
  ASSERT_TRUE(ChooseOmiEncoding(noisy, encoding, body, error, climb.Encoder()));
  EXPECT_EQ(climb.asked, (std::vector<int>{20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(Omi, RoundTripsItsTextsAndRefusesOtherVersions) {
  OmiTexts texts{"one", "", "three"};
  for (Bitmap24 p : {Bitmap24(50, 30, 0x445566), Pattern(120, 90)}) {
    std::string data, error, encoding;
    ASSERT_TRUE(EncodeOmi(p, texts, data, error)) << error;
    EXPECT_EQ(data.substr(0, 8), std::string("OMIV1.0\0", 8));
    Bitmap24 back;
    OmiTexts read;
    ASSERT_TRUE(DecodeOmi(data, back, read, encoding, error)) << error;
    EXPECT_EQ(read.text1, "one");
    EXPECT_EQ(read.text3, "three");
    EXPECT_EQ(back.Width(), p.Width());
    // A BMP body is lossless and must match exactly; a JPEG body only needs to come close at a
    // sample pixel.
    if (encoding == "BMP") EXPECT_TRUE(back.SamePixels(p));
    else EXPECT_LT(ColourDistance(back.Pixel(60, 45), p.Pixel(60, 45)), 30);

    Bitmap24 out;
    std::string other = data;
    // Byte 6 is the '0' of "1.0"; changing it to '1' makes another version, which is refused as
    // unknown. Dropping the last byte instead gives a corrupt-data error.
    other[6] = '1';
    EXPECT_FALSE(DecodeOmi(other, out, read, encoding, error));
    EXPECT_EQ(error, "Unknown format");
    EXPECT_FALSE(DecodeOmi(data.substr(0, data.size() - 1), out, read, encoding, error));
    EXPECT_EQ(error, "Data corrupt");
  }
}
