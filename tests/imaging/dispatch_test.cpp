// The load and save dispatchers: round trips for every format written here, the wrapped
// animations, the packed layers and the limits on outside data.
#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

using namespace std::string_literals;

#include "foundation/misc.h"
#include "foundation/zof.h"
#include "imaging/dispatch.h"
#include "imaging/formats.h"
#include "imaging/netpbm.h"
#include "support/testenv.h"

namespace {

using platform::Bitmap24;
using platform::Colour;
using platform::MakeColour;

Bitmap24 Colourful(int w, int h) {
  Bitmap24 p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixel(x, y, MakeColour(uint8_t(x * 30), uint8_t(y * 50), uint8_t((x + y) * 20)));
  return p;
}

Bitmap24 Grey(int w, int h) {
  Bitmap24 p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = uint8_t((x * 37 + y * 11) % 256);
      p.SetPixel(x, y, MakeColour(v, v, v));
    }
  return p;
}

Colour Grey8(uint8_t v) { return MakeColour(v, v, v); }

Bitmap24 BlackAndWhite(int w, int h) {
  Bitmap24 p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x * 3 + y) % 5 < 2) p.SetPixel(x, y, platform::kBlack);
  return p;
}

std::string Save(const Bitmap24& image, const std::string& code, tanimationinformation info = {}) {
  tbitmapenhanced picture;
  picture.Image() = image;
  picture.Info = info;
  picture.Info.Format = code;
  std::string data, error;
  EXPECT_TRUE(imaging::SaveToData(&picture, data, error)) << code << ": " << error;
  EXPECT_EQ(error, "");
  return data;
}

// What a load gives: the pixels and the animation information.
struct Loaded {
  Bitmap24 image;
  tanimationinformation Info;
  const Bitmap24& Image() const { return image; }
  int Width() const { return image.Width(); }
  int Height() const { return image.Height(); }
};

Loaded Load(std::string data) {
  tbitmapenhanced picture;
  std::string error = "stale";
  EXPECT_TRUE(imaging::LoadFromData(&picture, data, error)) << error;
  EXPECT_EQ(error, "");
  return {picture.Image(), picture.Info};
}

TEST(Dispatcher, RoundTripsOfEveryWrittenFormat) {
  struct Case {
    std::string code;
    Bitmap24 image;
    std::string format, subFormat;  // what the load reports
    int binary;
  };
  const Case cases[] = {
      {"BMP", Colourful(7, 5), "BMP", "", 1},   {"ZIP", Colourful(7, 5), "BMP", "", 1},
      {"WMF", Colourful(7, 5), "WMF", "", 1},   {"EMF", Colourful(9, 4), "EMF", "", 1},
      {"PPM", Colourful(7, 5), "PPM", "", 0},   {"PGM", Grey(30, 3), "PGM", "", 0},
      {"PBM", BlackAndWhite(41, 3), "PBM", "", 0}, {"XBM", BlackAndWhite(13, 4), "XBM", "", 0},
      {"TEP", Colourful(7, 5), "TEP", "", 0},   {"ANM", Colourful(8, 5), "ANM", "BMP", 0},
      {"ATEP", Colourful(8, 5), "ANM", "TEP", 0}, {"SAN", Colourful(8, 5), "SAN", "ZIP", 1},
      {"pbm", BlackAndWhite(3, 3), "PBM", "", 0},
  };
  for (const Case& c : cases) {
    const Loaded back = Load(Save(c.image, c.code));
    EXPECT_TRUE(back.Image().SamePixels(c.image)) << c.code;
    EXPECT_EQ(back.Info.Format, c.format) << c.code;
    EXPECT_EQ(back.Info.SubFormat, c.subFormat) << c.code;
    EXPECT_EQ(back.Info.Binary, c.binary) << c.code;
  }
}

TEST(Dispatcher, AnimationInformationTravelsInWrappedFormats) {
  tanimationinformation info;
  info.CellCount = 4;
  info.Delay = 30;  // SAN stores 50..1000
  info.Transparent = 1;
  info.Mirror = 1;
  const Bitmap24 strip = Colourful(20, 3);
  const Loaded anm = Load(Save(strip, "ANM", info));
  EXPECT_EQ(anm.Info.CellCount, 4);
  EXPECT_EQ(anm.Info.CellWidth, 5);
  EXPECT_EQ(anm.Info.CellHeight, 3);
  EXPECT_EQ(anm.Info.Delay, 30);
  EXPECT_TRUE(anm.Info.Transparent);
  EXPECT_TRUE(anm.Info.Mirror);  // carried, not applied
  EXPECT_TRUE(anm.Image().SamePixels(strip));
  const Loaded san = Load(Save(strip, "SAN", info));
  EXPECT_EQ(san.Info.CellCount, 4);
  EXPECT_EQ(san.Info.Delay, 50);
  EXPECT_TRUE(san.Info.Mirror);
  EXPECT_TRUE(san.Image().SamePixels(strip));
}

TEST(Dispatcher, SanStreams) {
  // Written from a record that never had a cell width, the strip still reads as its cells.
  tanimationinformation info;
  info.CellCount = 4;
  info.CellWidth = 0;
  EXPECT_EQ(Load(Save(Colourful(20, 2), "SAN", info)).Info.CellCount, 4);
  // Without pW the strip is one cell; without pI nothing was read.
  std::string strip;
  std::string error;
  ASSERT_TRUE(imaging::EncodeZip(Colourful(6, 2), strip, error));
  int32_t used = 0;
  std::string san;
  tmisc::TpfWriteHeader(used, san, true, "TSAN");
  tmisc::TpfWriteString(used, san, strip, "pI");
  tmisc::TpfWriteEnd(used, san);
  const Loaded one = Load(san);
  EXPECT_EQ(one.Info.CellCount, 1);
  EXPECT_EQ(one.Info.CellWidth, 6);
  used = 0;
  std::string empty;
  tmisc::TpfWriteHeader(used, empty, true, "TSAN");
  tmisc::TpfWriteInt(used, empty, 3, "pW");
  tmisc::TpfWriteEnd(used, empty);
  tbitmapenhanced picture(4, 4);
  EXPECT_FALSE(imaging::LoadFromData(&picture, empty, error));
  EXPECT_EQ(error, "Data corrupt");
  EXPECT_EQ(picture.Width(), 1);
}

TEST(Dispatcher, CutToTheFirstCellAndFlips) {
  tanimationinformation info;
  info.CellCount = 4;
  const Bitmap24 strip = Colourful(20, 3);
  const Loaded first = Load(Save(strip, "BMP", info));
  ASSERT_EQ(first.Width(), 5);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(first.Image().Pixel(x, 2), strip.Pixel(x, 2));

  // Flips are applied cell by cell before a format that cannot carry them.
  info.CellCount = 2;
  info.FlipVertical = 1;
  info.Mirror = 1;
  const Bitmap24 two = Colourful(6, 3);
  tbitmapenhanced picture;
  picture.Image() = two;
  picture.Info = info;
  picture.Info.Transparent = 1;
  ASSERT_TRUE(imaging::ApplyFlips(picture, true, true));
  EXPECT_EQ(picture.Image().Pixel(0, 0), two.Pixel(0, 0));  // the key pixel stays
  EXPECT_EQ(picture.Image().Pixel(1, 0), two.Pixel(1, 2));
  EXPECT_EQ(picture.Image().Pixel(0, 2), two.Pixel(2, 0));
  EXPECT_EQ(picture.Image().Pixel(3, 1), two.Pixel(5, 1));
  info.CellCount = 1;
  info.Mirror = 0;
  const Loaded flipped = Load(Save(two, "PPM", info));
  EXPECT_EQ(flipped.Image().Pixel(4, 0), two.Pixel(4, 2));
  EXPECT_FALSE(flipped.Info.FlipVertical);
}

// Cells past the picture's width all flip its last column: a claimed count of billions gives
// what the same parity of extra cells gives, at once.
TEST(Dispatcher, FlipsOfCellsPastTheWidthCountOnlyByTheirParity) {
  const Bitmap24 four = Colourful(4, 4);
  const auto flipped = [&](int cells, bool transparent) {
    tbitmapenhanced picture;
    picture.Image() = four;
    picture.Info.CellCount = cells;
    picture.Info.Transparent = transparent;
    EXPECT_TRUE(imaging::ApplyFlips(picture, true, true));
    return picture.Image();
  };
  for (const bool transparent : {false, true}) {
    // 4 cells of one column each, then 1 or 2 more.
    EXPECT_TRUE(flipped(INT32_MAX, transparent).SamePixels(flipped(5, transparent))) << transparent;
    EXPECT_TRUE(flipped(INT32_MAX - 1, transparent).SamePixels(flipped(6, transparent))) << transparent;
    EXPECT_TRUE(flipped(6, transparent).SamePixels(flipped(4, transparent))) << transparent;
  }
  // The last column's own cell flips it (its top pixel kept); one further cell turns it back,
  // all but its bottom pixel, which the kept top pixel replaced.
  const Bitmap24 own = flipped(4, true), odd = flipped(5, true);
  EXPECT_EQ(own.Pixel(3, 1), four.Pixel(3, 2));
  EXPECT_EQ(odd.Pixel(3, 1), four.Pixel(3, 1));
  EXPECT_EQ(odd.Pixel(3, 3), four.Pixel(3, 0));
  EXPECT_EQ(flipped(5, false).Pixel(3, 3), four.Pixel(3, 3));

  // The saved record that claims them: written at once.
  std::string data = "ANM:c100000000,d100,f1#" + Save(four, "BMP");
  tbitmapenhanced loaded;
  std::string error;
  ASSERT_TRUE(imaging::LoadFromData(&loaded, data, error)) << error;
  loaded.Info.Format = "GIF";
  std::string gif;
  EXPECT_TRUE(imaging::SaveToData(&loaded, gif, error)) << error;
}

TEST(Dispatcher, ReadsHandMadeFixtures) {
  struct Case {
    std::string data;
    int width, height;
    std::vector<Colour> firstRow;
  };
  const Colour k = platform::kBlack, w = platform::kWhite;
  const Case cases[] = {
      {"P3\n2 1\n255\n255 0 0 0 0 255", 2, 1, {MakeColour(255, 0, 0), MakeColour(0, 0, 255)}},
      {"P2\n# comment\n3 1\n15\n0 15 200", 3, 1, {0, MakeColour(15, 15, 15), MakeColour(15, 15, 15)}},
      {"P1\n4 1\n1 0 0 1", 4, 1, {k, w, w, k}},
      {"P3 2 1 255\n1 2 3", 1, 2, {w}},  // the magic line's numbers are not the header
      {"P6\n2 1\n255\n\n\r\x01\x02\x03\x04"s, 2, 1, {MakeColour(10, 13, 1), MakeColour(2, 3, 4)}},
      {"P5\n2 1\n255\n\x0a\x0d"s, 2, 1, {MakeColour(10, 10, 10), MakeColour(13, 13, 13)}},
      {"P4\n10 2\n\xC0\x40\x80\x80"s, 10, 2, {k, k, w, w, w, w, w, w, w, k}},
      // A maximum above 255: two bytes a sample, high byte first, scaled to the nearest of
      // 0..255 (a sample past the maximum counts as the maximum); a lone last byte is no sample.
      {"P5\n4 1\n65535\n\x00\xFF\xFF\x00\xFF\xFF\x10"s, 4, 1, {Grey8(1), Grey8(254), w, w}},
      {"P6\n2 1\n1000\n\x03\xE8\x00\x02\x01\xF4\x10\x00\x00\x00\x00\x01"s, 2, 1,
       {MakeColour(255, 1, 128), MakeColour(255, 0, 0)}},
      {"P2\n3 1\n1000\n2 500 1000", 3, 1, {Grey8(1), Grey8(128), w}},
      {"P3\n1 1\n65535\n255 65280 65535", 1, 1, {MakeColour(1, 254, 255)}},
      {"P6 2 1 255\n\x01\x02\x03\x04\x05\x06"s, 1, 1, {w}},  // a one-line header is binary data
      {"#define a_width 8\n#define a_height 1\nstatic char a_bits[] = {\n0x81 };", 8, 1, {k, w, w, w, w, w, w, k}},
      {"#define b_width 10\r\n#define b_height 1\r\nstatic unsigned char b[] = { 0x01, 0xfe, 0x03 }", 10, 1,
       {k, w, w, w, w, w, w, w, w, k}},
      {"#define c_width 3\n#define c_height 2\nstatic char c[] = {0x05,\n0x02", 3, 2, {k, w, k}},  // no "}"
      {"#define d_width 0\n#define d_height 1\nstatic", 1, 1, {w}},  // read as nothing: 1 x 1 white
      {"T1100'+\r\n'100~)#';", 1, 1, {MakeColour(255, 0, 0)}},      // quoted pieces of source
      {"T1{broken#", 1, 1, {w}},
  };
  for (const Case& c : cases) {
    const Loaded p = Load(c.data);
    ASSERT_EQ(p.Width(), c.width) << c.data;
    ASSERT_EQ(p.Height(), c.height) << c.data;
    for (size_t x = 0; x < c.firstRow.size(); ++x) EXPECT_EQ(p.Image().Pixel(int(x), 0), c.firstRow[x]) << c.data << " " << x;
  }
}

TEST(Dispatcher, PackedLayersAndWrappedBodies) {
  const Bitmap24 image = Colourful(4, 4);
  std::string bmp = platform::EncodeBmp(image);
  std::string zip = bmp, error;
  tzof zof;
  ASSERT_TRUE(zof.Convert(zip, error, true));
  for (const std::string& data : {zip, "C!0" + bmp, "C!1" + zip, "ANM:c2,d7#" + zip}) {
    const Loaded p = Load(data);
    EXPECT_TRUE(p.Image().SamePixels(image));
    EXPECT_EQ(p.Info.Format, data.rfind("ANM", 0) == 0 ? "ANM" : "BMP");
  }
  const Loaded anm = Load("ANM:c2,d7#T1100100~)#");
  EXPECT_EQ(anm.Info.SubFormat, "TEP");
  EXPECT_EQ(anm.Info.CellCount, 2);
  EXPECT_EQ(anm.Info.CellWidth, 1);
}

struct FailCase {
  std::string data;
  const char* error;
};

void ExpectFails(const FailCase& c) {
  tbitmapenhanced picture(5, 5);
  std::string data = c.data, error;
  EXPECT_FALSE(imaging::LoadFromData(&picture, data, error)) << c.data.substr(0, 20);
  EXPECT_EQ(error, c.error) << c.data.substr(0, 20);
  EXPECT_EQ(picture.Width(), 1);
  EXPECT_EQ(picture.Height(), 1);
}

std::string Deflated(std::string data) {
  std::string error;
  tzof zof;
  EXPECT_TRUE(zof.Convert(data, error, true));
  return data;
}

TEST(Dispatcher, FailuresLeaveOnePixel) {
  const FailCase cases[] = {
      {"", "Unknown format"},
      {"hello", "Unknown format"},
      {"BM\x10\x00", "BMP header cut short"},  // a damaged BMP fails with the reader's text
      {"ANM:c2,d7", "Data corrupt"},           // no terminator: no body
      {"\xD7\xCD\xC6\x9A\x00\x00", "Data corrupt"},
      {"\x78\x9C\x01\x02", "Out of memory"},   // not a zlib stream after all
      {"JPGT", "Unknown format"},              // no reader registered for it here
  };
  for (const FailCase& c : cases) {
    if (c.data == "JPGT" && imaging::FindPictureFormat("JPGT")->read) continue;
    ExpectFails(c);
  }
  tbitmapenhanced picture;
  std::string error;
  EXPECT_FALSE(imaging::LoadFromData(nullptr, picture.Info.Format, error));
  EXPECT_EQ(error, "Unexpected error");
}

// A damaged BMP says what is wrong with it; "Out of memory" is kept for memory that runs out.
TEST(Dispatcher, DamagedBmpNamesItsFault) {
  const std::string good = platform::EncodeBmp(Colourful(4, 3));
  std::string planes = good;
  planes[26] = 2;
  std::string depth = good;
  depth[28] = 7;
  const FailCase cases[] = {
      {good.substr(0, good.size() - 5), "BMP pixels cut short"},
      {planes, "BMP plane count is not 1"},
      {depth, "Unsupported BMP bit depth"},
      {good.substr(0, 30), "BMP header cut short"},
  };
  for (const FailCase& c : cases) ExpectFails(c);
  // The same through a packed layer, the way stored pictures come.
  ExpectFails({Deflated(planes), "BMP plane count is not 1"});
}

TEST(Dispatcher, OutsideDataIsBounded) {
  const std::string bmp = platform::EncodeBmp(Colourful(2, 2));
  // Wrapped bodies nest only so deep; packed layers peel only so often.
  std::string anm = bmp;
  for (int i = 0; i < 50; ++i) anm = "ANM:c1#" + anm;
  ExpectFails({anm, "Data corrupt"});
  std::string zip = bmp;
  for (int i = 0; i < 12; ++i) zip = Deflated(zip);
  ExpectFails({zip, "Data corrupt"});
  std::string layered = bmp;
  for (int i = 0; i < 12; ++i) layered = "C!0" + layered;
  ExpectFails({layered, "Data corrupt"});
  // Within the limits they still read.
  std::string fewer = bmp;
  for (int i = 0; i < 3; ++i) fewer = "ANM:c1#" + Deflated(fewer);
  Load(fewer);

  // A zlib bomb: a little data that inflates past the picture data limit.
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 9), Z_OK);
  std::string bomb(1 << 20, '\0');
  const std::string zeros(1 << 20, '\0');
  size_t out = 0;
  for (size_t fed = 0; fed <= imaging::kMaxPictureData; fed += zeros.size()) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(zeros.size());
    const bool last = fed + zeros.size() > imaging::kMaxPictureData;
    do {
      z.next_out = reinterpret_cast<Bytef*>(bomb.data() + out);
      z.avail_out = static_cast<uInt>(bomb.size() - out);
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      out = bomb.size() - z.avail_out;
    } while (z.avail_in > 0 || (last && z.avail_out == 0));
  }
  deflateEnd(&z);
  bomb.resize(out);
  ASSERT_LT(bomb.size(), size_t(1) << 20);
  ExpectFails({bomb, "Out of memory"});

  // Headers that claim 100000 x 100000 pixels: BMP fails; the text codecs read nothing and
  // give their blank picture, as for any content they cannot read.
  std::string huge = bmp;
  for (int i : {18, 22}) {
    huge[i] = char(0xA0), huge[i + 1] = char(0x86), huge[i + 2] = char(0x01), huge[i + 3] = 0;
  }
  ExpectFails({huge, "BMP size out of range"});
  for (const std::string& text :
       {"P6\n100000 100000\n255\n"s, "P3\n65535 65535\n255\n"s, "#define w_width 100000\n#define w_height 100000\nstatic"s,
        "T6" + std::string("0Oo") + "0Oo~#"}) {
    const Loaded p = Load(text);
    EXPECT_EQ(p.Width(), 1) << text;
    EXPECT_EQ(p.Image().Pixel(0, 0), platform::kWhite);
  }
}

// A plain PBM's digits are a pixel each, with blanks between them or none: netpbm writes its
// rows as unbroken runs of digits, in lines of at most 70. The fixture is a picture netpbm made
// (its raw P4 form) and the plain form its pnmtoplainpnm wrote of it.
TEST(Dispatcher, PlainPbmDigitsArePixelsWithOrWithoutBlanks) {
  const Colour k = platform::kBlack, w = platform::kWhite;
  const struct {
    const char* text;
    std::vector<Colour> row;
  } cases[] = {
      {"P1\n3 1\n010\n", {w, k, w}},
      {"P1\n3 1\n0 1\t0", {w, k, w}},
      {"P1\n5 1\n10\n0 11 # 0000\n", {k, w, w, k, k}},
      {"P1\n3 1 100", {k, w, w}},
  };
  for (const auto& c : cases) {
    const Loaded p = Load(c.text);
    ASSERT_EQ(p.Width(), int(c.row.size())) << c.text;
    for (size_t x = 0; x < c.row.size(); ++x) EXPECT_EQ(p.Image().Pixel(int(x), 0), c.row[x]) << c.text << " " << x;
  }
  const std::string plain = testenv::SeedFile("netpbm", "p1-digit-rows");
  const std::string raw = testenv::SeedFile("netpbm", "p4-digit-rows");
  ASSERT_NE(plain.find("\n00000000000000\n"), std::string::npos) << "the fixture's rows run on over a line break";
  const Loaded theirs = Load(raw), ours = Load(plain);
  ASSERT_EQ(theirs.Width(), 84);
  ASSERT_EQ(theirs.Height(), 6);
  EXPECT_TRUE(ours.Image().SamePixels(theirs.Image()));
}

// An X10 bitmap's data are 16-bit words ("short"), as netpbm's pbmtoxbm -x10 wrote the
// fixture: read as bytes they gave a wrong picture without a word, so the load is refused with
// a text that says why. A name that holds "short" is only a name.
TEST(Dispatcher, AnX10BitmapIsRefused) {
  const std::string x10 = testenv::SeedFile("xbm", "x10");
  ASSERT_NE(x10.find("static short"), std::string::npos);
  ExpectFails({x10, "X10 bitmaps are not supported"});
  ExpectFails({"#define a_width 8\n#define a_height 1\nstatic unsigned short a_bits[] = {\n0x0081 };",
               "X10 bitmaps are not supported"});
  const Loaded named = Load("#define short_width 8\n#define short_height 1\nstatic char short_bits[] = {\n0x81 };");
  EXPECT_EQ(named.Image().Pixel(0, 0), platform::kBlack);
  EXPECT_EQ(named.Image().Pixel(1, 0), platform::kWhite);
}

// A Netpbm size is a number above 0 standing alone: a letter or a zero where one must stand is
// damage, not something to skip on to the next number.
TEST(Dispatcher, NetpbmSizesMustStandAloneAndAboveZero) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"P3\n25005 p  0 5254", "Data corrupt"},
      {"P3\n0 5254\n255\n", "Data corrupt"},
      {"P2\n3\n0\n", "Data corrupt"},
      {"P1\n4 x1\n", "Data corrupt"},
      {"P6\n2 -1\n255\n", "Data corrupt"},
      {"P3\n2\n", "Index out of range"},
  };
  for (const Case& c : cases) {
    Bitmap24 p(1, 1, 0x123456);
    std::string error;
    int format = 0;
    EXPECT_FALSE(netpbm::Decode(c.text, p, format, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(p.Width(), 1) << c.text;
  }
  // Blanks, tabs and comments around the sizes are no damage.
  Bitmap24 p;
  std::string error;
  int format = 0;
  ASSERT_TRUE(netpbm::Decode("P3\n\t2 # width\n 1 \n255\n1 2 3 4 5 6", p, format, error)) << error;
  EXPECT_EQ(p.Width(), 2);
  EXPECT_EQ(p.Height(), 1);
}

TEST(Dispatcher, SavingFailures) {
  std::string data, error;
  EXPECT_FALSE(imaging::SaveToData(nullptr, data, error));
  EXPECT_EQ(error, "Unexpected error");
  tbitmapenhanced empty;
  EXPECT_FALSE(imaging::SaveToData(&empty, data, error));
  tbitmapenhanced picture(2, 2);
  for (const char* code : {"IOC", "IOR", "NONE"}) {
    picture.Info.Format = code;
    EXPECT_FALSE(imaging::SaveToData(&picture, data, error)) << code;
    EXPECT_EQ(error, "Unknown format") << code;
  }
  // A plain bitmap is saved as BMP.
  TBitmap plain(3, 2);
  ASSERT_TRUE(imaging::SaveToData(&plain, data, error));
  EXPECT_EQ(data.substr(0, 2), "BM");
}

TEST(Dispatcher, FitSize) {
  struct Case {
    int boxW, boxH, w, h, fitW, fitH;
  };
  for (const Case c : {Case{100, 100, 400, 200, 100, 50}, {100, 100, 50, 20, 50, 20}, {100, 100, 0, -3, 1, 1},
                       {100, 10, 50, 40, 12, 10}, {64, 64, 100, 300, 21, 64}, {10, 10, 20, 5, 10, 2}}) {
    int w = c.w, h = c.h;
    imaging::FitSize(c.boxW, c.boxH, w, h);
    EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h;
  }
}

TEST(Dispatcher, LoadFromFileMapsWebPagesToTheirPicture) {
  testenv::TempDir dir;
  const Bitmap24 image = Colourful(3, 3);
  std::ofstream(dir / "page.JPG", std::ios::binary) << platform::EncodeBmp(image);
  tbitmapenhanced picture;
  std::string error;
  ASSERT_TRUE(imaging::LoadFromFile(&picture, dir / "page.html", error)) << error;
  EXPECT_TRUE(picture.Image().SamePixels(image));
  std::ofstream(dir / "page.GIF", std::ios::binary) << "P1\n1 1\n1";
  ASSERT_TRUE(imaging::LoadFromFile(&picture, dir / "page.htm", error)) << error;
  EXPECT_EQ(picture.Info.Format, "PBM");
  EXPECT_FALSE(imaging::LoadFromFile(&picture, dir / "missing.bmp", error));
  EXPECT_EQ(error, "File not found");
  EXPECT_EQ(picture.Width(), 1);
}

TEST(Metafiles, OnlyBitmapDrawingIsRead) {
  // A placeable WMF whose only record is not a bitmap.
  std::string wmf = Save(Colourful(3, 2), "WMF");
  std::string other = wmf.substr(0, 40);
  other += std::string("\x04\x00\x00\x00\x2D\x01\x00\x00", 8) + std::string("\x03\x00\x00\x00\x00\x00", 6);
  ExpectFails({other, "Data corrupt"});
  ExpectFails({wmf.substr(0, wmf.size() - 20), "Data corrupt"});
  std::string emf = Save(Colourful(3, 2), "EMF");
  emf[88] = 0x4C;  // the stretch record turned into another kind
  ExpectFails({emf, "Data corrupt"});
}

}  // namespace
