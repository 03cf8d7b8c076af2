// Other programs read our Netpbm and XBM files: the netpbm tools and ImageMagick turn them into
// 24-bit BMP files, and those hold the pixels we wrote. Skipped where the tools are missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "imaging/netpbm.h"
#include "imaging/xbm.h"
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

}  // namespace
