// Our GIFs as giflib and ImageMagick read them, and ImageMagick's GIFs as we read them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "imaging/gifreader.h"
#include "imaging/gifwriter.h"
#include "peers.h"
#include "support/testenv.h"

#ifdef VORANTIS_HAVE_GIFLIB
#include <gif_lib.h>
#endif

using platform::Bitmap24;
using platform::Colour;

namespace {

// One test picture: its cells lie side by side across the width, and transparent asks the encoder
// for a key colour.
struct Sample {
  const char* name;
  Bitmap24 picture;
  int cells;
  bool transparent;
};

// A photo-like still of more than 255 colours, and a transparent strip of four cells with
// their own key colours.
std::vector<Sample> Samples() {
  std::vector<Sample> s;
  Bitmap24 photo(64, 48);
  // The fixed seed makes the noisy blue channel the same on every run, so failures can be
  // reproduced.
  std::mt19937 rng(3);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      photo.SetPixel(x, y, platform::MakeColour(uint8_t(x * 4), uint8_t(y * 5), uint8_t(rng() % 64)));
  // One white pixel puts real white into a picture that is not transparent.
  photo.SetPixel(5, 5, platform::kWhite);
  s.push_back({"photo", std::move(photo), 1, false});

  // Four 16 x 16 cells share the background 0x336699. Each cell paints its own key on every third
  // diagonal and always at 0,0, and paints white on the main diagonal where the key is not drawn.
  Bitmap24 strip(4 * 16, 16, 0x336699);
  Colour keys[4] = {0x0000FF, 0x00FF00, platform::kWhite, 0x123456};
  for (int c = 0; c < 4; ++c)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if ((x + y + c) % 3 == 0 || (x == 0 && y == 0)) strip.SetPixel(c * 16 + x, y, keys[c]);
        else if (x == y) strip.SetPixel(c * 16 + x, y, platform::kWhite);
  s.push_back({"strip", std::move(strip), 4, true});
  return s;
}

std::string Written(Sample& s) {
  std::string data, error;
  // The 100 passed here comes back from giflib as a DelayTime of 10 hundredths of a second.
  EXPECT_TRUE(EncodeGif(s.picture, s.cells, 100, s.transparent, data, error)) << error;
  return data;  // s.picture now holds what the file holds (keys white, colours coarsened)
}

}  // namespace

#ifdef VORANTIS_HAVE_GIFLIB
TEST(GifPeers, GiflibDecodesOurFilesToOurPixels) {
  testenv::TempDir dir;
  for (Sample& s : Samples()) {
    std::string path = dir / (std::string(s.name) + ".gif");
    peers::WriteFile(path, Written(s));
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    ASSERT_NE(gif, nullptr) << s.name;
    // DGifSlurp reads every image and its extension blocks into memory so they can be indexed
    // below.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << s.name << " " << GifErrorString(gif->Error);
    ASSERT_EQ(gif->ImageCount, s.cells) << s.name;
    int cw = s.picture.Width() / s.cells;
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& img = gif->SavedImages[i];
      ASSERT_EQ(img.ImageDesc.Width, cw);
      GraphicsControlBlock gcb;
      ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &gcb), GIF_OK);
      EXPECT_EQ(gcb.DelayTime, 10);
      EXPECT_EQ(gcb.DisposalMode, DISPOSE_BACKGROUND);
      // In a transparent file the key must be palette index 0, and disposal must clear each cell
      // to the background.
      EXPECT_EQ(gcb.TransparentColor, s.transparent ? 0 : NO_TRANSPARENT_COLOR);
      // A cell without a local colour table uses the global one.
      const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
      for (int y = 0; y < img.ImageDesc.Height; ++y)
        for (int x = 0; x < cw; ++x) {
          int index = img.RasterBits[y * cw + x];
          GifColorType c = map->Colors[index];
          // Transparent pixels are compared as white, because the encoder has already turned each
          // cell's key white in s.picture.
          Colour got = index == gcb.TransparentColor
                           ? platform::kWhite
                           : platform::MakeColour(c.Red, c.Green, c.Blue);
          ASSERT_EQ(got, s.picture.Pixel(i * cw + x, y)) << s.name << " cell " << i << " " << x << "," << y;
        }
    }
    DGifCloseFile(gif, &err);
  }
}
#else
TEST(GifPeers, GiflibDecodesOurFilesToOurPixels) { GTEST_SKIP() << "giflib (libgif-dev) is not installed"; }
#endif

TEST(GifPeers, ImageMagickDecodesOurFilesToOurPixels) {
  if (!peers::HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  testenv::TempDir dir;
  for (Sample& s : Samples()) {
    std::string path = dir / (std::string(s.name) + ".gif");
    peers::WriteFile(path, Written(s));
    // Each ImageMagick frame must equal one cell of what the encoder left in s.picture.
    std::vector<peers::Frame> frames = peers::MagickFrames(path);
    ASSERT_EQ(int(frames.size()), s.cells) << s.name;
    int cw = s.picture.Width() / s.cells;
    for (int i = 0; i < s.cells; ++i)
      for (int y = 0; y < s.picture.Height(); ++y)
        for (int x = 0; x < cw; ++x)
          ASSERT_EQ(frames[i].At(x, y), s.picture.Pixel(i * cw + x, y)) << s.name << " cell " << i;
  }
}

TEST(GifPeers, WeReadImageMagicksFilesToItsPixels) {
  if (!peers::HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  testenv::TempDir dir;
  struct Made {
    const char* name;
    std::string command;
    int frames;
  } made[] = {
      {"gradient", "-size 40x30 gradient:red-blue", 1},
      {"interlaced", "-size 33x17 plasma:fractal -seed 4 -interlace GIF", 1},
      {"animation", "-delay 20 -size 24x12 xc:red xc:lime -size 10x5 xc:blue -loop 0", 3},
      {"transparent", "-size 16x16 xc:none -fill red -draw 'rectangle 4,4 11,11'", 1},
  };
  for (const Made& m : made) {
    std::string path = dir / (std::string(m.name) + ".gif");
    // The path is single-quoted so the shell passes it as one argument.
    ASSERT_TRUE(peers::Run("convert " + m.command + " '" + path + "'")) << m.name;
    std::vector<peers::Frame> frames = peers::MagickFrames(path);
    ASSERT_EQ(int(frames.size()), m.frames) << m.name;
    Bitmap24 picture;
    GifStripInfo info;
    std::string error;
    ASSERT_TRUE(DecodeGif(peers::ReadFile(path), picture, info, error)) << m.name << error;
    ASSERT_EQ(info.cellCount, m.frames);
    // The third animation frame is smaller, so the cells are compared within each frame's own
    // width and height.
    ASSERT_EQ(info.cellWidth, frames[0].width);
    for (int i = 0; i < m.frames; ++i)
      for (int y = 0; y < frames[i].height; ++y)
        for (int x = 0; x < frames[i].width; ++x) {
          Colour ours = picture.Pixel(i * info.cellWidth + x, y);
          Colour theirs = frames[i].At(x, y);
          // We keep real white apart from the key in a transparent animation.
          if (info.transparent && !frames[i].Transparent(x, y) && theirs == platform::kWhite)
            theirs = 0xFEFEFE;
          // The key pixel at 0,0 is skipped.
          if (info.transparent && x == 0 && y == 0) continue;  // the key pixel
          ASSERT_EQ(ours, theirs) << m.name << " frame " << i << " at " << x << "," << y;
        }
  }
}

// ImageMagick's GIF of one frame (a global colour table, a control block before the image)
// cut at every length: inside the signature, the screen descriptor or the colour table the
// header is cut short; after it, up to the image's last sub-block and its end, the image is;
// without only the trailer the file reads. The design's "Data corrupt" named none of them.
TEST(GifPeers, EveryCutOfImageMagicksGifIsNamed) {
  if (!peers::HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  testenv::TempDir dir;
  const std::string path = dir / "still.gif";
  ASSERT_TRUE(peers::Run("convert -size 20x10 gradient:red-blue -colors 64 '" + path + "'"));
  const std::string gif = peers::ReadFile(path);
  ASSERT_GT(gif.size(), 13u);
  // Byte 10 is the screen descriptor's packed field. Its top bit marks a global colour table, and
  // its low three bits give that table's size.
  const int packed = static_cast<unsigned char>(gif[10]);
  ASSERT_TRUE(packed & 0x80) << "no global colour table";
  // The header is the 13-byte signature and screen descriptor plus 3 bytes per table entry. For a
  // size field of 5 that is 2 << 5 = 64 entries, giving 13 + 192 = 205 bytes.
  const size_t header = 13 + size_t(3 * (2 << (packed & 7)));
  ASSERT_EQ(gif.back(), ';');
  for (size_t cut = 1; cut < gif.size(); ++cut) {
    Bitmap24 picture;
    GifStripInfo info;
    std::string error;
    const bool ok = DecodeGif(std::string_view(gif).substr(0, cut), picture, info, error);
    // Dropping only the final ';' trailer still decodes.
    if (cut == gif.size() - 1) {
      EXPECT_TRUE(ok) << error;
      continue;
    }
    EXPECT_FALSE(ok) << cut;
    EXPECT_EQ(error, cut < header ? "GIF header cut short" : "GIF image cut short") << cut << " of " << gif.size();
  }
}
