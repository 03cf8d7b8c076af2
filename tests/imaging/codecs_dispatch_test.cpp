// GIF, ICO, JPG, JIF, JPGT and OMI as the load and save dispatchers reach them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/zof.h"
#include "imaging/dispatch.h"

using platform::Bitmap24;
using platform::Colour;

namespace {

// Blue-green-red order, as ColourToPixel's test shows, so this is red.
constexpr Colour kRed = 0x0000FF;

// Builds a mid-grey strip with one red column per cell at x = c * cellWidth + c, so the mark moves
// one column each cell. For 4 cells of 8 the columns are 0, 9, 18 and 27. Info is set to match so
// the save dispatcher sees an animation with a delay of 120.
std::unique_ptr<tbitmapenhanced> Strip(int cells, int cellWidth, int height, const char* format) {
  auto owned = std::make_unique<tbitmapenhanced>();
  tbitmapenhanced& p = *owned;
  p.Image() = Bitmap24(cells * cellWidth, height, 0x808080);
  for (int c = 0; c < cells; ++c)
    for (int y = 0; y < height; ++y) p.Image().SetPixel(c * cellWidth + c, y, kRed);
  p.Info.Format = format;
  p.Info.CellCount = cells;
  p.Info.CellWidth = cellWidth;
  p.Info.CellHeight = height;
  p.Info.Delay = 120;
  return owned;
}

struct Loaded {
  bool ok = false;
  std::string error;
  // owned is declared before picture, so it is built first and the reference binds to a live
  // object.
  std::unique_ptr<tbitmapenhanced> owned = std::make_unique<tbitmapenhanced>();
  tbitmapenhanced& picture = *owned;
};

std::unique_ptr<Loaded> Load(std::string data) {
  auto l = std::make_unique<Loaded>();
  // A failed load is recorded, not asserted, so each caller decides whether to stop and can print
  // error.
  l->ok = imaging::LoadFromData(&l->picture, data, l->error);
  return l;
}

std::string Save(const std::unique_ptr<tbitmapenhanced>& owned) {
  tbitmapenhanced& p = *owned;
  std::string data, error;
  // EXPECT rather than ASSERT lets the caller go on with whatever data came back, and the message
  // names the failing format.
  EXPECT_TRUE(imaging::SaveToData(&p, data, error)) << p.Info.Format << ": " << error;
  return data;
}

}  // namespace

TEST(CodecDispatch, GifStripsKeepEveryCellAndComeBackAsGif) {
  auto p = Strip(4, 8, 6, "GIF");
  std::string data = Save(p);
  ASSERT_EQ(data.substr(0, 6), "GIF89a");
  auto l = Load(data);
  ASSERT_TRUE(l->ok) << l->error;
  EXPECT_EQ(l->picture.Info.Format, "GIF");
  EXPECT_EQ(l->picture.Info.CellCount, 4);
  EXPECT_EQ(l->picture.Info.CellWidth, 8);
  EXPECT_EQ(l->picture.Info.Delay, 120);
  // The last cell's red column (27 for 4 cells of 8) shows every cell was written, not only the
  // first.
  EXPECT_EQ(l->picture.Image().Pixel(3 * 8 + 3, 2), kRed);

  // Raw zlib data holding a GIF still loads as GIF.
  tzof zip;
  // Compresses data in place into a zlib stream, reusing l->error for any message.
  ASSERT_TRUE(zip.Convert(data, l->error, true));
  // The loader must peel the zlib layer before it recognises GIF again.
  auto packed = Load(data);
  ASSERT_TRUE(packed->ok) << packed->error;
  EXPECT_EQ(packed->picture.Info.Format, "GIF");
  EXPECT_EQ(packed->picture.Info.CellCount, 4);
}

TEST(CodecDispatch, IconsJpegsAndContainersRoundTrip) {
  struct Case {
    const char* save;
    const char* loads;
    bool exact;
  } cases[] = {{"ICO", "ICO", true}, {"JPG", "JPG", false}, {"JIF", "JPG", false},
               {"JPGT", "JPGT", false}, {"OMI", "OMI", false}};
  for (const Case& c : cases) {
    // A single 32 x 32 cell has its red column at x = 0 only, so the centre pixel is the grey
    // background.
    auto p = Strip(1, 32, 32, c.save);
    std::string data = Save(p);
    auto l = Load(data);
    ASSERT_TRUE(l->ok) << c.save << ": " << l->error;
    // JIF is written but reported as JPG on loading.
    EXPECT_EQ(l->picture.Info.Format, c.loads) << c.save;
    EXPECT_EQ(l->picture.Width(), 32) << c.save;
    Colour centre = l->picture.Image().Pixel(16, 16);
    // Only ICO is lossless here. The JPEG-based formats are checked on the green channel, within
    // 12 of 0x80.
    if (c.exact) EXPECT_EQ(centre, 0x808080u) << c.save;
    else EXPECT_LT(std::abs(int(platform::GreenOf(centre)) - 0x80), 12) << c.save;
  }
}

TEST(CodecDispatch, JpgtIsCutToItsFirstCellAndComesBackTransparent) {
  auto p = Strip(3, 10, 10, "JPGT");
  p->Info.Transparent = 1;
  // The three cells of 10 come back as one 10-wide picture.
  auto l = Load(Save(p));
  ASSERT_TRUE(l->ok) << l->error;
  EXPECT_EQ(l->picture.Width(), 10);  // not an animated format
  EXPECT_EQ(l->picture.Info.CellCount, 1);
  EXPECT_EQ(l->picture.Info.Transparent, 1);
  EXPECT_EQ(l->picture.Image().Pixel(0, 5), kRed);  // the key colour, exactly
}

TEST(CodecDispatch, BrokenOmiLoadsAsTheClassesEmptyPicture) {
  // The explicit length of 14 keeps the embedded zero bytes, which would end a plain C string
  // after "OMIV1.0".
  auto l = Load(std::string("OMIV1.0\0\x05\0\0\0ab", 14));
  ASSERT_TRUE(l->ok) << l->error;
  EXPECT_EQ(l->picture.Width(), 300);
  EXPECT_EQ(l->picture.Image().Pixel(150, 150), platform::kWhite);
  auto bad = Load("\xFF\xD8\xFF\xE0 not a jpeg");
  EXPECT_FALSE(bad->ok);
  EXPECT_EQ(bad->error, "JPEG header cut short");  // the decoder's text, not a lack of memory
}

TEST(CodecDispatch, EanStoresTheStrictlyShorterOfItsJpgtAndZipBodies) {
  // A flat strip packs far smaller than any JPEG; a smooth gradient the other way round.
  auto flat = Strip(2, 16, 16, "EAN");
  auto gradient = Strip(2, 64, 64, "EAN");
  // Channels stay below 256 (x * 2 at most 254, y * 4 at most 252), so the gradient never wraps
  // and stays smooth.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x)
      gradient->Image().SetPixel(x, y, platform::MakeColour(uint8_t(x * 2), uint8_t(y * 4), uint8_t(x + y)));
  struct Case {
    const std::unique_ptr<tbitmapenhanced>& picture;
    const char* body;
    const char* loadsAs;
  } cases[] = {{flat, "ZIP", "BMP"}, {gradient, "JPGT", "JPGT"}};
  for (const Case& c : cases) {
    tbitmapenhanced& p = *c.picture;
    std::string jpgt, zip, error;
    // EncodeByFormat chooses its encoder from Info.Format. The format is switched before each call
    // and set back to EAN before saving.
    p.Info.Format = "JPGT";
    ASSERT_TRUE(imaging::EncodeByFormat(&p, false, jpgt, error)) << error;
    p.Info.Format = "ZIP";
    ASSERT_TRUE(imaging::EncodeByFormat(&p, false, zip, error)) << error;
    p.Info.Format = "EAN";
    // The comparison is strict, so equal sizes pick the zip body.
    const std::string& shorter = jpgt.size() < zip.size() ? jpgt : zip;
    // Guards the fixtures: the flat strip must pack smaller as zip and the gradient as JPGT, or
    // the case tests nothing.
    ASSERT_EQ(&shorter == &zip, std::string(c.body) == "ZIP") << c.body << ": the fixture no longer fits";

    const std::string data = Save(c.picture);
    // c2 and d120 repeat the CellCount and Delay that Strip set, and the chosen body follows the
    // '#' unchanged.
    EXPECT_EQ(data, "ANM:c2,d120,t0,f0,m0#" + shorter) << c.body;
    auto l = Load(data);
    ASSERT_TRUE(l->ok) << c.body << ": " << l->error;
    EXPECT_EQ(l->picture.Info.Format, "ANM");
    // The zip body reads back as BMP, the JPGT body as JPGT.
    EXPECT_EQ(l->picture.Info.SubFormat, c.loadsAs);
    EXPECT_EQ(l->picture.Info.CellCount, 2);
    EXPECT_EQ(l->picture.Info.Delay, 120);
    EXPECT_EQ(l->picture.Width(), p.Width());
  }
}
