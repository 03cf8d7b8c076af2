// Other programs read our Netpbm and XBM files: the netpbm tools and ImageMagick turn them into
// 24-bit BMP files, and those hold the pixels we wrote; and we read the run-length BMP files
// ImageMagick writes as it reads them. Skipped where the tools are missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "imaging/netpbm.h"
#include "imaging/xbm.h"
#include "platform/rlebmp_fixtures.h"
#include "support/testenv.h"

namespace {

using platform::Bitmap24;

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the shell command (paths of our own temporary folder only) and reads the BMP it made.
Bitmap24 Converted(const std::string& command, const std::string& bmpPath) {
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  Bitmap24 out;
  EXPECT_TRUE(platform::DecodeBmp(ReadFile(bmpPath), out)) << command;
  return out;
}

Bitmap24 Picture(int w, int h, const std::function<platform::Colour(int, int)>& colour) {
  Bitmap24 p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixel(x, y, colour(x, y));
  return p;
}

struct Written {
  std::string name;
  std::string data;
  Bitmap24 expected;  // what the file means
};

std::vector<Written> OurFiles() {
  const Bitmap24 colour = Picture(13, 7, [](int x, int y) {
    return platform::MakeColour(uint8_t(x * 19), uint8_t(y * 37), uint8_t((x * y * 11) % 256));
  });
  const Bitmap24 grey = Picture(29, 5, [](int x, int y) {
    const uint8_t v = uint8_t((x * 9 + y * 50) % 256);
    return platform::MakeColour(v, v, v);
  });
  const Bitmap24 bits = Picture(19, 6, [](int x, int y) {
    return (x + 2 * y) % 3 == 0 ? platform::kBlack : platform::kWhite;
  });
  std::vector<Written> files;
  std::string data, error;
  EXPECT_TRUE(netpbm::WritePpmText(colour, data, error));
  files.push_back({"text.ppm", data, colour});
  EXPECT_TRUE(netpbm::WritePgmText(grey, data, error));
  files.push_back({"text.pgm", data, grey});
  EXPECT_TRUE(netpbm::WritePbmText(bits, data, error));
  files.push_back({"text.pbm", data, bits});
  for (int format = 1; format <= 6; ++format) {
    const Bitmap24& source = format % 3 == 1 ? bits : format % 3 == 2 ? grey : colour;
    EXPECT_TRUE(netpbm::Encode(source, format, data, error));
    files.push_back({"class" + std::to_string(format) + (format % 3 == 1 ? ".pbm" : format % 3 == 2 ? ".pgm" : ".ppm"),
                     data, source});
  }
  EXPECT_TRUE(xbm::Encode(bits, data));
  files.push_back({"picture.xbm", data, bits});
  return files;
}

TEST(Peers, NetpbmToolsReadOurFiles) {
  if (!Have("ppmtobmp") || !Have("xbmtopbm")) GTEST_SKIP() << "the netpbm tools are not installed";
  testenv::TempDir dir;
  for (const Written& file : OurFiles()) {
    const std::string in = dir / file.name, out = dir / (file.name + ".bmp");
    std::ofstream(in, std::ios::binary) << file.data;
    const std::string feed = file.name.ends_with(".xbm") ? "xbmtopbm '" + in + "' | ppmtobmp -bpp=24" : "ppmtobmp -bpp=24 '" + in + "'";
    const Bitmap24 read = Converted(feed + " > '" + out + "' 2>/dev/null", out);
    EXPECT_TRUE(read.SamePixels(file.expected)) << file.name;
  }
}

TEST(Peers, ImageMagickReadsOurFiles) {
  if (!Have("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  testenv::TempDir dir;
  for (const Written& file : OurFiles()) {
    const std::string in = dir / file.name, out = dir / (file.name + ".bmp");
    std::ofstream(in, std::ios::binary) << file.data;
    const Bitmap24 read = Converted("convert '" + in + "' -type TrueColor 'BMP3:" + out + "' 2>/dev/null", out);
    EXPECT_TRUE(read.SamePixels(file.expected)) << file.name;
  }
}

// Sixteen-bit files as ImageMagick writes them (maximum 65535, binary and text, or 1023 at ten
// bits, binary only as it writes them; colour and grey) read as ImageMagick itself turns them into a 24-bit picture. The tall
// gradient gives samples that are no multiples of 257, so taking the high byte, or one byte a
// sample, shows.
TEST(Peers, WeReadImageMagicksSixteenBitFiles) {
  if (!Have("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  testenv::TempDir dir;
  struct Form {
    const char* name;
    const char* options;
    const char* maximum;  // the header's line, to be sure the file is a wide one
  };
  const Form forms[] = {{"wide.ppm", "-depth 16", "\n65535\n"},
                        {"wide.pgm", "-depth 16 -colorspace Gray", "\n65535\n"},
                        {"widetext.ppm", "-depth 16 -compress none", "\n65535\n"},
                        {"widetext.pgm", "-depth 16 -colorspace Gray -compress none", "\n65535\n"},
                        {"ten.ppm", "-depth 10", "\n1023\n"},
                        {"ten.pgm", "-depth 10 -colorspace Gray", "\n1023\n"}};
  for (const Form& form : forms) {
    const std::string file = dir / form.name, bmp = dir / (std::string(form.name) + ".bmp");
    ASSERT_EQ(std::system(("convert -size 5x300 gradient:'#0a1b2c-#f5e4d3' " + std::string(form.options) + " '" +
                           file + "' 2>/dev/null").c_str()),
              0)
        << form.name;
    const std::string data = ReadFile(file);
    ASSERT_NE(data.find(form.maximum), std::string::npos) << form.name << " is not a wide file";
    Bitmap24 ours;
    std::string error;
    int format = 0;
    ASSERT_TRUE(netpbm::Decode(data, ours, format, error)) << form.name << ": " << error;
    const Bitmap24 theirs = Converted("convert '" + file + "' -type TrueColor 'BMP3:" + bmp + "' 2>/dev/null", bmp);
    EXPECT_TRUE(ours.SamePixels(theirs)) << form.name;
  }
}

// ImageMagick writes a palette BMP of more than 16 colours with run-length codes, in the old
// and the newest header: each reads as the picture it was written from, and as ImageMagick
// itself turns it into a 24-bit picture. The pictures have runs of every length, rows longer
// than the longest run and a single column, so encoded and absolute runs, the runs it codes
// the rows' padding with and the ends of line all occur.
TEST(Peers, WeReadImageMagicksRunLengthBmps) {
  if (!Have("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  testenv::TempDir dir;
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  auto runs = [&](int w, int h, int colours, int longest) {
    int left = 0;
    platform::Colour c = 0;
    return Picture(w, h, [&](int, int) {
      if (left-- <= 0) {
        const uint32_t i = next() % uint32_t(colours);
        c = platform::MakeColour(uint8_t(i * 6), uint8_t(255 - i * 5), uint8_t(i * 97));
        left = int(next() % uint32_t(longest));
      }
      return c;
    });
  };
  const struct {
    const char* name;
    Bitmap24 picture;
    // ImageMagick's own reader keeps its rows as wide as the picture, not as wide as their
    // padding, and stops where a run passes the end of its last row: the padding of a column
    // does that a few rows from the top, and those rows read there as the first palette
    // colour.
    bool theirsWhole;
  } pictures[] = {{"short-runs", runs(37, 23, 60, 4), true},
                  {"long-runs", runs(300, 30, 60, 400), true},
                  {"column", runs(1, 80, 60, 3), false},
                  {"mixed", runs(61, 17, 200, 12), true}};
  for (const auto& p : pictures) {
    for (const char* form : {"BMP3", "BMP"}) {
      const std::string name = std::string(p.name) + "-" + form, png = dir / (name + ".png"),
                        coded = dir / (name + ".bmp"), plain = dir / (name + "-24.bmp");
      ASSERT_TRUE(platform::WritePng(p.picture, png));
      ASSERT_EQ(std::system(("convert '" + png + "' -type palette '" + form + ":" + coded + "' 2>/dev/null").c_str()), 0);
      const std::string data = ReadFile(coded);
      ASSERT_GT(data.size(), 34u);
      ASSERT_EQ(data[30], '\1') << name << " is not run-length coded";
      Bitmap24 ours;
      std::string error;
      ASSERT_TRUE(platform::DecodeBmp(data, ours, &error)) << name << ": " << error;
      EXPECT_TRUE(ours.SamePixels(p.picture)) << name;
      const Bitmap24 theirs = Converted("convert '" + coded + "' -type TrueColor 'BMP3:" + plain + "' 2>/dev/null", plain);
      EXPECT_EQ(ours.SamePixels(theirs), p.theirsWhole) << name;
    }
  }
  // The hand-made files, of both depths, with deltas and early ends.
  for (const rlebmp::Fixture& f : rlebmp::Fixtures()) {
    const std::string coded = dir / (std::string(f.name) + ".bmp"), plain = dir / (std::string(f.name) + "-24.bmp");
    std::ofstream(coded, std::ios::binary) << f.Data();
    const Bitmap24 theirs = Converted("convert '" + coded + "' -type TrueColor 'BMP3:" + plain + "' 2>/dev/null", plain);
    EXPECT_TRUE(theirs.SamePixels(f.Pixels())) << f.name;
    Bitmap24 ours;
    std::string error;
    ASSERT_TRUE(platform::DecodeBmp(f.Data(), ours, &error)) << f.name << ": " << error;
    EXPECT_TRUE(ours.SamePixels(theirs)) << f.name;
  }
}

}  // namespace
