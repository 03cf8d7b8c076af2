// Recognising picture data by its first bytes, and the extension lists of the dialogs.
#include <gtest/gtest.h>

#include <string>

#include "imaging/formats.h"

namespace {

using namespace std::string_literals;

// One detection case: the input bytes, the format code expected, and the binary flag expected.
struct DetectCase {
  std::string data;
  std::string code;  // "" for no match
  int binary;
};

TEST(DetectFormat, SignaturesAndNearMisses) {
  // Text variants such as P1, P2, P3, "#define" and the TEP and ANM forms report binary 0, and
  // every other result, including no match, reports 1. TEP needs a digit from 1 to 3 after the T
  // and a "#" within the last ten bytes. JFIF must start at exactly offset 6.
  const DetectCase cases[] = {
      {"BM\x36\x00", "BMP", 1},
      {"bm", "BMP", 1},  // letters are compared upper-cased
      {"B", "", 1},      // shorter than the signature
      {"\xD7\xCD\xC6\x9A rest", "WMF", 1},
      {"\xD7\xCD\xC6", "", 1},
      {"\x01\x00\x00\x00\x58"s, "EMF", 1},
      {"\x01\x00\x00\x01"s, "", 1},
      {"\x00\x00\x01\x00\x01\x00\x10"s, "ICO", 1},
      {"\x00\x00\x01\x00\x02\x00"s, "ICO", 1},  // an icon file with two images
      {"\x00\x00\x02\x00\x01\x00"s, "ICO", 1},  // a cursor
      {"P3\n1 1\n255\n0 0 0", "PPM", 0},
      {"p6\n", "PPM", 1},
      {"P2 ", "PGM", 0},
      {"P5", "PGM", 1},
      {"P1", "PBM", 0},
      {"P4", "PBM", 1},
      {"P7", "", 1},
      {"#define w 1", "XBM", 0},
      {"#DEFINE", "XBM", 0},
      {"#DEFIN", "", 1},
      {"T3xyz#", "TEP", 0},
      {"t1abc...........#", "TEP", 0},        // "#" is the last of the last ten
      {"T1abc#..........", "", 1},            // "#" just before the last ten
      {"T7abc#", "", 1},
      {"T0abc#", "", 1},
      {"T1#", "TEP", 0},
      {"T1", "", 1},
      {"anm:c2#BM", "ANM", 0},
      {"TPF0\x04TSAN\x02pW", "SAN", 1},
      {"TPF0\x04TSAX", "", 1},
      {"tpf0\x04tsan", "SAN", 1},
      {"OMIV1.0", "OMI", 1},
      {"\xFF\xD8\xFF\xE0\x00\x10JFIF\x00"s, "JPG", 1},
      {"......JFIF", "JPG", 1},
      {".....JFIF", "", 1},
      {"JPGTJ", "JPGT", 1},
      {"\xFF\xD8\xFF", "JPG", 1},
      {"\xFF\xD8\xFE", "", 1},
      {"\x78\xDA", "ZIP", 1},  // raw bytes: the upper-cased copy would read 58 DA
      {"\x78\x01", "ZIP", 1},
      {"\x78\x5E", "ZIP", 1},
      {"\x78\x9C", "ZIP", 1},
      {"\x58\xDA", "", 1},
      {"\x78\x9D", "", 1},
      {"C!1\x78", "IOC", 1},
      {"c!0abc", "IOR", 1},
      {"C!2", "", 1},
      {"GIF89a", "GIF", 1},
      {"gif", "GIF", 1},
      {"GI", "", 1},
      {"", "", 1},
      {"Hello", "", 1},
  };
  for (const DetectCase& c : cases) {
    // Both outputs are preset to junk, which proves DetectFormat overwrites them even when nothing
    // matches: code becomes empty and binary becomes 1.
    std::string code = "stale";
    uint8_t binary = 7;
    const bool found = imaging::DetectFormat(c.data, code, binary);
    EXPECT_EQ(found, !c.code.empty()) << c.data;
    EXPECT_EQ(code, c.code) << c.data;
    EXPECT_EQ(binary, c.binary) << c.data;
    // IsPictureData must agree with whether DetectFormat found a code.
    EXPECT_EQ(imaging::IsPictureData(c.data), !c.code.empty()) << c.data;
  }
}

TEST(DetectFormat, EarlierTestsWin) {
  // The first test that matches wins: "BM" before everything, the JFIF marker before XBM.
  std::string code;
  uint8_t binary;
  // The data begins with "BM", so BMP wins even though the JFIF marker follows.
  ASSERT_TRUE(imaging::DetectFormat("BMJFIF\x00JFIF", code, binary));
  EXPECT_EQ(code, "BMP");
  ASSERT_TRUE(imaging::DetectFormat("#definJFIF", code, binary));
  EXPECT_EQ(code, "JPG");
  // "T1#" after the ANM prefix would pass the TEP test, but ANM is checked first.
  ASSERT_TRUE(imaging::DetectFormat("ANM:T1#", code, binary));
  EXPECT_EQ(code, "ANM");
}

TEST(PictureExtensions, Lists) {
  struct Case {
    const char* name;
    bool loadable, saveable, animated, wrapped;
  };
  // Names may be a whole file name or a bare extension, and case does not matter. HTML loads but
  // cannot be saved. ZIP, IOC and IOR are detected by content yet appear in no dialog list. "bmpx"
  // shows the whole extension must match. Every wrapped format is also animated.
  const Case cases[] = {
      {"picture.bmp", true, true, false, false}, {"GIF", true, true, true, false},
      {"x.anm", true, true, true, true},         {"san", true, true, true, true},
      {"a.b.EAN", true, true, true, true},       {"atep", true, true, true, true},
      {"page.html", true, false, false, false},  {"htm", true, false, false, false},
      {"x.zip", false, false, false, false},     {"ioc", false, false, false, false},
      {"ior", false, false, false, false},       {"jif", true, true, false, false},
      {"x.jpgt", true, true, false, false},      {"x.tep", true, true, false, false},
      {"x.xbm", true, true, false, false},       {"x.pbm", true, true, false, false},
      {"x.pgm", true, true, false, false},       {"x.ppm", true, true, false, false},
      {"x.wmf", true, true, false, false},       {"x.emf", true, true, false, false},
      {"x.ico", true, true, false, false},       {"x.omi", true, true, false, false},
      {"x.jpg", true, true, false, false},       {"", false, false, false, false},
      {"x.png", false, false, false, false},     {"bmpx", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(imaging::IsLoadableExtension(c.name), c.loadable) << c.name;
    EXPECT_EQ(imaging::IsSaveableExtension(c.name), c.saveable) << c.name;
    EXPECT_EQ(imaging::IsAnimatedFormat(c.name), c.animated) << c.name;
    EXPECT_EQ(imaging::IsWrappedAnimationFormat(c.name), c.wrapped) << c.name;
  }
}

TEST(PictureFormats, RegisteringACodecAndANewCode) {
  // A codec can only be attached to a code already registered, so an unknown code fails.
  EXPECT_FALSE(imaging::RegisterPictureCodec("NOPE", {}, {}));
  imaging::PictureFormat extra;
  extra.code = "QQX";
  imaging::PictureSignature s;
  // Rank orders the signature tests; 5 puts this one before BMP's "BM" test.
  s.rank = 5;  // ahead of BMP
  s.bytes = "BMQQ";
  extra.signatures.push_back(s);
  extra.extensions.push_back({"QQX", imaging::kLoadable});
  imaging::RegisterPictureFormat(extra);
  std::string code;
  uint8_t binary;
  // The lower-case input matches because signatures are compared upper-cased.
  ASSERT_TRUE(imaging::DetectFormat("bmqq", code, binary));
  EXPECT_EQ(code, "QQX");
  // Three bytes are too short for the four-byte signature, so the test falls through to BMP.
  ASSERT_TRUE(imaging::DetectFormat("BMQ", code, binary));
  EXPECT_EQ(code, "BMP");
  EXPECT_TRUE(imaging::IsLoadableExtension("a.qqx"));
  // The extension was registered with kLoadable only, so it is loadable but not saveable.
  EXPECT_FALSE(imaging::IsSaveableExtension("a.qqx"));
  EXPECT_TRUE(imaging::RegisterPictureCodec("QQX", {}, {}));
  ASSERT_NE(imaging::FindPictureFormat("QQX"), nullptr);
  // The codec was registered with an empty reader, so read stays unset even though registration
  // succeeded.
  EXPECT_FALSE(imaging::FindPictureFormat("QQX")->read);
}

}  // namespace
