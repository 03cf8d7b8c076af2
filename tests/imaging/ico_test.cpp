#include <gtest/gtest.h>

#include <string>

#include "imaging/bitmapenhanced.h"
#include "imaging/colouricon.h"
#include "imaging/icocodec.h"
#include "imaging/icofile.h"
#include "peers.h"
#include "support/allocations.h"
#include "support/testenv.h"

using platform::Bitmap24;
using platform::Colour;

namespace {

constexpr Colour kRed = 0x0000FF, kBlue = 0xFF0000, kFe = 0xFEFEFE;

uint32_t U32(const std::string& d, size_t at) {
  return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 |
         uint32_t(uint8_t(d[at + 2])) << 16 | uint32_t(uint8_t(d[at + 3])) << 24;
}
int U16(const std::string& d, size_t at) { return uint8_t(d[at]) | uint8_t(d[at + 1]) << 8; }

std::string Ico(const Bitmap24& p, bool transparent) {
  tbitmapenhanced picture;
  picture.Image() = p;
  picture.Info.Transparent = transparent;
  std::string data, error;
  EXPECT_TRUE(WriteIco(&picture, data, error)) << error;
  return data;
}

// A PNG image in a one-image icon (type 1) or cursor (type 2) directory, whose entry gives
// the size (a byte a side, 0 for 256).
std::string IconOfPng(const std::string& png, uint16_t type = 1, uint8_t width = 0, uint8_t height = 0) {
  std::string d("\0\0", 2);
  d += char(type), d += '\0', d += '\x01', d += '\0';
  d += char(width), d += char(height);
  d += std::string("\0\0\x01\0\x20\0", 6);
  for (uint32_t v : {uint32_t(png.size()), 22u})
    for (int i = 0; i < 4; ++i) d += char(v >> (8 * i));
  return d + png;
}

}  // namespace

TEST(ColorIcon, SizesRoundUpToTheIconSizes) {
  std::pair<int, int> cases[] = {{0, 16}, {16, 16}, {17, 32}, {40, 48}, {64, 64},
                                 {65, 72}, {73, 96}, {100, 96}, {128, 96}};
  for (auto [n, size] : cases) {
    TColorIcon icon;
    icon.SetIconSize(n);
    EXPECT_EQ(icon.IconSize(), size) << n;
  }
  // A new size keeps the top-left part of the picture.
  TColorIcon icon;
  Bitmap24 p(32, 32, kRed);
  icon.SetPicture(&p);
  icon.SetIconSize(48);
  EXPECT_EQ(icon.Picture().Pixel(31, 31), kRed);
  EXPECT_EQ(icon.Picture().Pixel(40, 40), platform::kWhite);
}

TEST(ColorIcon, WritesTheFewestBitsWithItsPaletteAndMask) {
  // Two colours, transparent: 1 bit, palette black (the key) then the other colour.
  Bitmap24 two(32, 32, kBlue);
  for (int y = 0; y < 32; ++y) two.SetPixel(y, y, kRed);
  two.SetPixel(0, 0, kBlue);
  std::string d = Ico(two, true);
  EXPECT_EQ(U16(d, 0), 0);
  EXPECT_EQ(U16(d, 2), 1);
  EXPECT_EQ(U16(d, 4), 1);
  EXPECT_EQ(uint8_t(d[6]), 32);
  EXPECT_EQ(uint8_t(d[8]), 2);
  EXPECT_EQ(U32(d, 14), 40u + 8 + 128 + 128);
  EXPECT_EQ(U32(d, 18), 22u);
  EXPECT_EQ(U32(d, 30), 64u);
  EXPECT_EQ(U16(d, 36), 1);
  EXPECT_EQ(d.substr(62, 8), std::string("\0\0\0\0\0\0\xFF\0", 8));
  EXPECT_EQ(d.size(), 62u + 8 + 128 + 128);
  // Bottom row first: its last pixel is red (index 1), the rest the key (index 0, masked).
  EXPECT_EQ(d.substr(70, 4), std::string("\0\0\0\x01", 4));
  EXPECT_EQ(d.substr(70 + 128, 4), std::string("\xFF\xFF\xFF\xFE", 4));

  // 300 colours: 24 bits, three bytes a pixel (3072 colour bytes) and 128 mask bytes.
  Bitmap24 many(32, 32);
  for (int i = 0; i < 32 * 32; ++i) many.SetPixel(i % 32, i / 32, Colour(i % 300) * 3);
  d = Ico(many, false);
  EXPECT_EQ(U16(d, 36), 24);
  EXPECT_EQ(U32(d, 14), 40u + 3072 + 128);
  EXPECT_EQ(d.size(), 62u + 3072 + 128);
  EXPECT_EQ(uint8_t(d[8]), 0);
  // 16 colours: 4 bits, a 64-byte palette.
  Bitmap24 sixteen(16, 16);
  for (int i = 0; i < 256; ++i) sixteen.SetPixel(i % 16, i / 16, Colour(i % 16) * 0x10);
  d = Ico(sixteen, false);
  EXPECT_EQ(U16(d, 36), 4);
  EXPECT_EQ(uint8_t(d[8]), 16);
  EXPECT_EQ(U32(d, 14), 40u + 64 + 8 * 16 + 4 * 16);
}

TEST(WriteIco, FitsAndCentresThePictureOnItsKeyColour) {
  struct Case {
    int w, h, size;
    platform::Point inside, outside;
  } cases[] = {
      {200, 100, 96, {48, 30}, {48, 20}},  // scaled to 96 x 48, 24 rows down
      {100, 50, 96, {0, 30}, {0, 22}},     // own size from column -2, row 23
      {10, 10, 16, {5, 5}, {2, 2}},        // own size at 3,3
      // The rectangle's inclusive right edge is taken as exclusive: 9 columns, not 10.
      {10, 10, 16, {11, 5}, {12, 5}},
  };
  for (const Case& c : cases) {
    Bitmap24 p(c.w, c.h, kRed);
    p.SetPixel(0, 0, kBlue);  // the key colour
    std::string data = Ico(p, false);
    IconImage icon;
    ASSERT_TRUE(DecodeIcoFile(data, icon));
    ASSERT_EQ(icon.pixels.Width(), c.size) << c.w;
    EXPECT_EQ(icon.pixels.Pixel(c.inside.x, c.inside.y), kRed) << c.w;
    EXPECT_EQ(icon.pixels.Pixel(c.outside.x, c.outside.y), kBlue) << c.w;
  }
}

TEST(ReadIco, TransparencyComesBackAsWhiteWithRealWhiteKeptApart) {
  Bitmap24 p(16, 16, kRed);
  p.SetPixel(0, 0, kBlue);
  p.SetPixel(5, 5, kBlue);
  p.SetPixel(6, 6, platform::kWhite);
  for (bool transparent : {true, false}) {
    tbitmapenhanced back;
    std::string error;
    ASSERT_TRUE(ReadIco(&back, Ico(p, transparent), error)) << error;
    EXPECT_EQ(back.Info.Transparent, transparent ? 1 : 0);
    EXPECT_EQ(back.Image().Pixel(0, 0), transparent ? platform::kWhite : kBlue);
    EXPECT_EQ(back.Image().Pixel(5, 5), transparent ? platform::kWhite : kBlue);
    EXPECT_EQ(back.Image().Pixel(6, 6), kFe);
    EXPECT_EQ(back.Image().Pixel(7, 7), kRed);
  }
}

// A damaged icon or cursor says what is wrong with it: its directory, or the bitmap of its
// image in the BMP reader's words, or its PNG image.
TEST(ReadIco, DamagedFilesNameTheirFault) {
  const std::string good = Ico(Bitmap24(16, 16, kRed), false);
  auto patched = [&](std::initializer_list<std::pair<size_t, char>> bytes, size_t size = std::string::npos) {
    std::string d = good.substr(0, size);
    for (const auto& [at, value] : bytes) d[at] = value;
    return d;
  };
  const std::string png = testenv::SeedFile("png", "rgb16-30");  // 2 x 2
  ASSERT_FALSE(png.empty());
  std::string tall = png;  // 2 x 257, one row more than an entry holds
  tall[20] = '\0', tall[21] = '\0', tall[22] = '\x01', tall[23] = '\x01';
  const struct {
    const char* what;
    std::string data;
    const char* error;
  } cases[] = {
      {"empty", "", "Unknown format"},
      {"no image", patched({{4, '\0'}}), "Unknown format"},
      {"directory cut", good.substr(0, 21), "Icon directory cut short"},
      {"cursor directory cut", patched({{2, '\x02'}}, 21), "Cursor directory cut short"},
      {"offset past the end", patched({{18, '\x7F'}}), "Icon image past the end of the file"},
      {"size past the end", patched({{14, '\xFF'}, {15, '\xFF'}}), "Icon image past the end of the file"},
      {"cursor image past the end", patched({{2, '\x02'}, {18, '\x7F'}}), "Cursor image past the end of the file"},
      {"image header cut", patched({{14, '\x10'}, {15, '\0'}}), "BMP header cut short"},
      {"header size", patched({{22, '\x0C'}}), "Unsupported BMP header"},
      {"width 65536", patched({{22 + 4, '\0'}, {22 + 6, '\x01'}}), "BMP size out of range"},
      {"depth", patched({{22 + 14, '\x07'}}), "Unsupported BMP bit depth"},
      {"compression", patched({{22 + 16, '\x01'}}), "Unsupported BMP compression"},
      {"palette cut", patched({{14, char(44)}}, 22 + 44), "BMP palette cut short"},
      {"mask cut", patched({{14, char(100 + 48)}}, 62 + 8 + 100), "Icon mask cut short"},
      {"cursor mask cut", patched({{2, '\x02'}, {14, char(100 + 48)}}, 62 + 8 + 100), "Cursor mask cut short"},
      {"colour rows cut", patched({{14, char(80)}}, 22 + 80), "BMP pixels cut short"},
      {"png damaged", IconOfPng(png.substr(0, png.size() - 20)), "Data corrupt"},
      // A PNG image larger than its entry, which holds at most 256 a side.
      {"png wider than its entry", IconOfPng(png, 1, 1, 2), "Icon image larger than its directory entry"},
      {"png taller than its entry", IconOfPng(png, 1, 2, 1), "Icon image larger than its directory entry"},
      {"png taller than 256", IconOfPng(tall), "Icon image larger than its directory entry"},
      {"cursor png larger than its entry", IconOfPng(png, 2, 1, 1), "Cursor image larger than its directory entry"},
      {"png past the budget", IconOfPng(testenv::SeedFile("png", "huge-header"), 2), "Cursor image larger than its directory entry"},
  };
  for (const auto& c : cases) {
    tbitmapenhanced out;
    std::string error;
    EXPECT_FALSE(ReadIco(&out, c.data, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

// An icon or a cursor of 62 bytes whose bitmap header claims 8192 x 8192 pixels of 32 bits
// holds none of them: it is refused for its missing pixels before anything is allocated for
// them (which took 266 MB, and under a tight memory limit said "Out of memory").
TEST(ReadIco, AnImageThatClaimsMoreThanItHoldsIsRefusedBeforeItsPixelsTakeMemory) {
  // A PNG image of 67 bytes claiming 8192 x 8192 pixels over a 10-byte IDAT, under an entry
  // of 256 x 256: it is larger than its entry and refused by name before it is read (it took
  // 448 MB before the PNG reader found its data short).
  for (const auto& [name, error] : {std::pair{"png-claims-8192x8192", "Icon image larger than its directory entry"},
                                    {"cur-png-claims-8192x8192", "Cursor image larger than its directory entry"}}) {
    const std::string data = testenv::SeedFile("ico", name);
    ASSERT_EQ(data.size(), 89u) << name;
    tbitmapenhanced out;
    std::string said;
    allocations::Watch watch;
    EXPECT_FALSE(ReadIco(&out, data, said)) << name;
    EXPECT_EQ(said, error) << name;
    if (allocations::Watch::Available()) {
      EXPECT_LT(watch.Largest(), size_t(1) << 20) << name;
    }
  }
  for (const uint16_t type : {uint16_t(1), uint16_t(2)}) {
    std::string d("\0\0", 2);
    d += char(type), d += '\0', d += '\x01', d += '\0';
    d += std::string("\0\0\0\0\x01\0\x20\0", 8);
    for (uint32_t v : {40u, 22u, 40u, 8192u, 2 * 8192u, 1u | 32u << 16, 0u, 0u, 0u, 0u, 0u, 0u})
      for (int i = 0; i < 4; ++i) d += char(v >> (8 * i));
    ASSERT_EQ(d.size(), 62u);
    tbitmapenhanced out;
    std::string error;
    allocations::Watch watch;
    EXPECT_FALSE(ReadIco(&out, d, error)) << type;
    EXPECT_EQ(error, "BMP pixels cut short") << type;
    if (!allocations::Watch::Available()) GTEST_SKIP() << "allocations are watched under AddressSanitizer only";
    EXPECT_LT(watch.Largest(), size_t(1) << 20) << type;
  }
}

// Sixteen-bit PNG images without a gAMA, cHRM or sRGB chunk, as ImageMagick writes them, in an
// icon and a cursor: their samples are sRGB. The 30 % grey (sample 19661 of 65535) reads 77, the
// nearest 8-bit value, as ImageMagick turns the file into a 24-bit picture (its raw 8-bit dump
// cuts the sample to 76); read in linear light it gave 147.
TEST(ReadIco, SixteenBitPngImagesReadAsImageMagickReadsThem) {
  constexpr Colour kGrey = 0x4D4D4D;
  for (const char* name : {"png16-grey", "png16-rgb", "png16-rgba", "cur-png16-rgba"}) {
    const std::string data = testenv::SeedFile("ico", name);
    ASSERT_FALSE(data.empty()) << name;
    tbitmapenhanced p;
    std::string error;
    ASSERT_TRUE(ReadIco(&p, data, error)) << name << ": " << error;
    ASSERT_EQ(p.Width(), 2) << name;
    EXPECT_EQ(p.Image().Pixel(1, 0), kGrey) << name;
    EXPECT_EQ(p.Image().Pixel(0, 1), kGrey) << name;
    const bool clear = std::string(name).find("rgba") != std::string::npos;
    EXPECT_EQ(p.Info.Transparent, clear ? 1 : 0) << name;
    EXPECT_EQ(p.Image().Pixel(1, 1), clear ? platform::kWhite : kGrey) << name;
  }
}

TEST(IcoPeers, ImageMagickReadsOurIconsWithTheirMasks) {
  if (!peers::HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  testenv::TempDir dir;
  Bitmap24 plain(32, 32, 0x00C000);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x - 16) * (x - 16) + (y - 16) * (y - 16) > 150) plain.SetPixel(x, y, kBlue);
      else if ((x + y) % 5 == 0) plain.SetPixel(x, y, Colour(x * 8 + y * 0x800));
  plain.SetPixel(0, 0, kBlue);
  Bitmap24 rich = plain;  // more than 256 colours: a 24-bit icon
  for (int y = 4; y < 28; ++y)
    for (int x = 4; x < 28; ++x) rich.SetPixel(x, y, Colour(x * 9 + y * 0x900 + (x * y % 7) * 0x100000));
  for (int kind = 0; kind < 4; ++kind) {
    bool transparent = kind % 2 == 0;
    const Bitmap24& p = kind < 2 ? plain : rich;
    std::string path = dir / (std::to_string(kind) + ".ico");
    peers::WriteFile(path, Ico(p, transparent));
    std::vector<peers::Frame> frames = peers::MagickFrames(path);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].width, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        bool key = transparent && p.Pixel(x, y) == kBlue;
        ASSERT_EQ(frames[0].Transparent(x, y), key) << x << "," << y;
        if (!key) {
          ASSERT_EQ(frames[0].At(x, y), p.Pixel(x, y)) << x << "," << y;
        }
      }
  }
}

TEST(IcoPeers, WeReadImageMagicksIcons) {
  if (!peers::HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  testenv::TempDir dir;
  struct Made {
    const char* name;
    std::string command;
  } made[] = {
      {"alpha", "-size 24x24 xc:none -fill red -draw 'circle 12,12 12,4' -fill '#ffffff' -draw 'point 12,12'"},
      {"opaque", "-size 16x16 plasma: -seed 2"},
      {"palette", "-size 32x32 xc:yellow -fill blue -draw 'rectangle 8,8 20,20' -colors 4 -type Palette"},
      {"png", "-size 256x256 gradient:red-blue -alpha set -channel A -fx 'i<128?1:0' +channel"},
  };
  for (const Made& m : made) {
    std::string path = dir / (std::string(m.name) + ".ico");
    ASSERT_TRUE(peers::Run("convert " + m.command + " '" + path + "'")) << m.name;
    std::vector<peers::Frame> frames = peers::MagickFrames(path);
    ASSERT_FALSE(frames.empty()) << m.name;
    tbitmapenhanced ours;
    std::string error;
    ASSERT_TRUE(ReadIco(&ours, peers::ReadFile(path), error)) << m.name << " " << error;
    ASSERT_EQ(ours.Width(), frames[0].width) << m.name;
    bool anyClear = false;
    for (int y = 0; y < frames[0].height; ++y)
      for (int x = 0; x < frames[0].width; ++x) {
        const unsigned char alpha = static_cast<unsigned char>(frames[0].rgba[(size_t(y) * frames[0].width + x) * 4 + 3]);
        Colour theirs = alpha < 255 ? platform::kWhite : frames[0].At(x, y);
        if (alpha == 255 && theirs == platform::kWhite) theirs = kFe;
        anyClear |= alpha < 255;
        if (x == 0 && y == 0 && ours.Info.Transparent) continue;
        ASSERT_EQ(ours.Image().Pixel(x, y), theirs) << m.name << " at " << x << "," << y;
      }
    EXPECT_EQ(ours.Info.Transparent != 0, anyClear) << m.name;
  }
}

// Sixteen-bit PNG images as ImageMagick writes them (colour and grey, a gradient whose samples
// are no multiples of 257), inside an icon: every pixel is what ImageMagick gives when it turns
// the icon into a 24-bit picture.
TEST(IcoPeers, WeReadSixteenBitPngIconsAsImageMagickDoes) {
  if (!peers::HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  testenv::TempDir dir;
  const struct {
    const char* options;
    const char* file;
  } forms[] = {{"", "PNG48"}, {"-colorspace Gray", "PNG"}};
  for (const auto& form : forms) {
    const std::string png = dir / "wide.png", ico = dir / "wide.ico", bmp = dir / "wide.bmp";
    ASSERT_TRUE(peers::Run("convert -size 5x256 gradient:'#0a1b2c-#f5e4d3' " + std::string(form.options) +
                           " -depth 16 -define png:exclude-chunks=all " + form.file + ":'" + png + "'"))
        << form.file;
    const std::string data = peers::ReadFile(png);
    ASSERT_EQ(data[24], '\x10') << form.file << " is not a 16-bit file";
    peers::WriteFile(ico, IconOfPng(data));
    ASSERT_TRUE(peers::Run("convert '" + ico + "' -type TrueColor 'BMP3:" + bmp + "'")) << form.file;
    Bitmap24 theirs;
    ASSERT_TRUE(platform::DecodeBmp(peers::ReadFile(bmp), theirs)) << form.file;
    tbitmapenhanced ours;
    std::string error;
    ASSERT_TRUE(ReadIco(&ours, peers::ReadFile(ico), error)) << form.file << ": " << error;
    EXPECT_TRUE(ours.Image().SamePixels(theirs)) << form.file;
  }
}
