// In-memory images: the "VB01" string, assigning, the filter modes and the transfers.
#include <gtest/gtest.h>

#include <string>

#include "imaging/bitmap.h"
#include "imaging/virtualimage.h"

namespace {

using platform::Colour;
using platform::MakeColour;

// Packs v into four bytes, lowest first, so Le(2) is 02 00 00 00; the expected strings use it for
// the width and height fields that follow the "VB01" tag.
std::string Le(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

TEST(VirtualBitmap, SizeAndString) {
  tvirtualbitmap image;
  // A zero height empties the image even with a width of 5, and the saved width is 0 as well, not
  // 5.
  EXPECT_TRUE(image.SetSize(5, 0));
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.SaveToString(), "VB01" + Le(0) + Le(0));
  EXPECT_FALSE(image.SetSize(40000, 40000));  // the string would pass 2^31
  ASSERT_TRUE(image.SetSize(2, 2));
  // The layout is a 12-byte head (tag, width, height) and then 3 bytes per pixel: 2 x 2 pixels
  // give 12 pixel bytes.
  EXPECT_EQ(image.SaveToString(), "VB01" + Le(2) + Le(2) + std::string(12, '\0'));
  image.SetPixel(1, 0, MakeColour(1, 2, 3));
  // Pixel (1,0) starts at 12 + 1 x 3 = 15, and its bytes are stored blue, green, red.
  EXPECT_EQ(image.SaveToString().substr(15, 3), "\x03\x02\x01");
  EXPECT_EQ(image.GetPixel(1, 0), MakeColour(1, 2, 3));
  // A column past the right edge reads back as white, not as an error.
  EXPECT_EQ(image.GetPixel(2, 0), platform::kWhite);
  int64_t offset = 0;
  EXPECT_TRUE(image.PixelOffset(1, 1, offset));
  // 12 head bytes, plus 6 for row 1, plus 3 for column 1, plus one: one more than the zero-based
  // index that substr uses above.
  EXPECT_EQ(offset, 12 + 9 + 1);
  EXPECT_FALSE(image.PixelOffset(-1, 0, offset));
  // A wider size keeps the bytes where they were.
  ASSERT_TRUE(image.SetSize(3, 2));
  // 3 x 2 pixels at 3 bytes each are 18 pixel bytes behind the 12-byte head.
  EXPECT_EQ(image.SaveToString().size(), 12u + 18u);
  EXPECT_EQ(image.SaveToString().substr(15, 3), "\x03\x02\x01");

  // A 1 x 2 image whose rows hold the bytes "abc" and "def".
  const std::string saved = "VB01" + Le(1) + Le(2) + "abcdef";
  tvirtualbitmap loaded;
  loaded.LoadFromString(saved);
  EXPECT_EQ(loaded.Width(), 1);
  // Row 1 holds 'd', 'e', 'f' in blue, green, red order, so red reads back as 'f'.
  EXPECT_EQ(loaded.GetPixel(0, 1), MakeColour('f', 'e', 'd'));
  EXPECT_EQ(loaded.SaveToString(), saved);
  // The bad strings are one byte short, one byte long, a wrong tag, a zero width with height 2,
  // the tag alone, and a width of 2^30.
  for (const std::string& bad : {saved.substr(0, saved.size() - 1), saved + "x", "VB02" + saved.substr(4),
                                 "VB01" + Le(0) + Le(2), std::string("VB01"), "VB01" + Le(0x40000000) + Le(4)}) {
    tvirtualbitmap b;
    // Loading a good string first shows that a failed load empties the image rather than keeping
    // what it held.
    b.LoadFromString(saved);
    b.LoadFromString(bad);
    EXPECT_TRUE(b.Empty());
    // 12 bytes are the tag and two zero sizes.
    EXPECT_EQ(b.SaveToString().size(), 12u);
  }
}

TEST(VirtualBitmap, AssignFromPicturesAndText) {
  TBitmap bitmap(3, 2);
  bitmap.Image().SetPixel(2, 1, MakeColour(9, 8, 7));
  tvirtualbitmap image;
  std::string error;
  // A TBitmap is accepted as the first source; the second source is null here.
  ASSERT_TRUE(image.Assign(&bitmap, nullptr, error));
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.GetPixel(2, 1), MakeColour(9, 8, 7));
  tvirtualbitmap copy;
  ASSERT_TRUE(copy.Assign(image));
  EXPECT_EQ(copy.SaveToString(), image.SaveToString());
  ASSERT_TRUE(image.LoadFromText("T1100100~)#"));
  EXPECT_EQ(image.Width(), 1);
  EXPECT_EQ(image.GetPixel(0, 0), MakeColour(255, 0, 0));
  // Assigning from nulls succeeds and leaves the image empty.
  ASSERT_TRUE(image.Assign(nullptr, nullptr, error));
  EXPECT_TRUE(image.Empty());
}

TEST(PixelFilters, GreyAndLighten) {
  struct Case {
    TPixel in;
    uint8_t grey;
  };
  // 255 x 0.9 = 229.5 rounds to the even 230.
  for (const Case c : {Case{{255, 255, 255}, 225}, {{0, 0, 0}, 20}, {{0, 5, 0}, 20}, {{100, 200, 50}, 101}}) {
    TPixel p = c.in;
    EXPECT_TRUE(GreyOutPixel(p));
    EXPECT_EQ(p, (TPixel{c.grey, c.grey, c.grey}));
  }
  TPixel p{10, 230, 250};
  EXPECT_TRUE(LightenPixel(p));
  // Each channel rises by 40 and stops at 255: 10 becomes 50, while 230 and 250 both become 255.
  EXPECT_EQ(p, (TPixel{50, 255, 255}));
}

// A 3 x 2 image: black, white, red / blue, key grey, green.
void Sample(tvirtualbitmap& image) {
  image.SetSize(3, 2);
  const Colour colours[6] = {0, platform::kWhite, MakeColour(255, 0, 0), MakeColour(0, 0, 255),
                             MakeColour(128, 128, 128), MakeColour(0, 255, 0)};
  // Colour i goes to column i % 3 and row i / 3; the colour 0 is black.
  for (int i = 0; i < 6; ++i) image.SetPixel(i % 3, i / 3, colours[i]);
}

TEST(VirtualImageTransfer, FilterModes) {
  const Colour key = MakeColour(128, 128, 128);
  const Colour none = platform::kNoColour;
  // Mode 3: the key becomes white and real white FE,FE,FE.
  tvirtualbitmap image;
  Sample(image);
  image.SetFilter(nullptr, 3, none, none, none, key);
  ASSERT_TRUE(image.BeginTransfer());
  // A second BeginTransfer without an EndTransfer in between fails.
  EXPECT_FALSE(image.BeginTransfer());
  ASSERT_TRUE(image.TransferRowsAllColumns(0, 1, false, false));
  const platform::Bitmap24& out = *image.TransferBitmap();
  EXPECT_EQ(out.Pixel(1, 0), Colour(0xFEFEFE));
  EXPECT_EQ(out.Pixel(1, 1), platform::kWhite);
  // Mode 1 with key black: the black pixel is not written and the destination keeps its own.
  image.SetFilter(nullptr, 1, none, none, none, platform::kBlack);
  image.EndTransfer();
  ASSERT_TRUE(image.BeginTransfer());
  // Row 1 is drawn first, so the skipped black pixel of row 0 leaves blue showing at (0,0).
  ASSERT_TRUE(image.TransferRow(1, 0, false, 3));  // blue, grey, green
  ASSERT_TRUE(image.TransferRow(0, 0, false, 3));
  EXPECT_EQ(image.TransferBitmap()->Pixel(0, 0), MakeColour(0, 0, 255));
  // Red from row 0 does overwrite the green of row 1.
  EXPECT_EQ(image.TransferBitmap()->Pixel(2, 0), MakeColour(255, 0, 0));
  image.EndTransfer();
  // Mode 2 replaces the key; the second pair comes first; the callback sees the others.
  image.SetFilter(GreyOutPixel, 2, MakeColour(1, 1, 1), MakeColour(0, 0, 255), MakeColour(9, 9, 9), key);
  ASSERT_TRUE(image.BeginTransfer());
  ASSERT_TRUE(image.TransferRow(1, 0, false, 3));
  // Blue in column 0 becomes 1,1,1, the grey key becomes 9,9,9, and green, which matches neither,
  // goes through GreyOutPixel.
  EXPECT_EQ(image.TransferBitmap()->Pixel(0, 0), MakeColour(1, 1, 1));
  EXPECT_EQ(image.TransferBitmap()->Pixel(1, 0), MakeColour(9, 9, 9));
  EXPECT_EQ(image.TransferBitmap()->Pixel(2, 0), MakeColour(76, 76, 76));  // grey of green
  EXPECT_TRUE(image.EndTransfer());
  // EndTransfer fails when no transfer is open.
  EXPECT_FALSE(image.EndTransfer());
}

TEST(VirtualImageTransfer, MirrorFlipAndClamping) {
  tvirtualbitmap image;
  Sample(image);
  ASSERT_TRUE(image.BeginTransfer());
  // Mirrored and flipped at once, and the column bounds 99 and -5 lie outside the image, yet all 3
  // x 2 pixels come out.
  ASSERT_TRUE(image.TransferAllRows(true, true, 99, -5));
  const platform::Bitmap24& out = *image.TransferBitmap();
  ASSERT_EQ(out.Width(), 3);
  ASSERT_EQ(out.Height(), 2);
  // The source's bottom-right green lands top-left, and its top-left black lands bottom-right.
  EXPECT_EQ(out.Pixel(0, 0), MakeColour(0, 255, 0));  // bottom row, mirrored
  EXPECT_EQ(out.Pixel(2, 1), platform::kBlack);
  // Columns 1 to 10 are cut back to 1 to 2, so the output is 2 wide, and mirroring puts the red of
  // column 2 first.
  ASSERT_TRUE(image.TransferRow(0, 1, true, 10));  // columns 1..2, mirrored
  ASSERT_EQ(image.TransferBitmap()->Width(), 2);
  EXPECT_EQ(image.TransferBitmap()->Pixel(0, 0), MakeColour(255, 0, 0));
  // Row 7 does not exist, so the transfer fails.
  EXPECT_FALSE(image.TransferRow(7, 0, false, 1));
  image.EndTransfer();
  tvirtualbitmap empty;
  ASSERT_TRUE(empty.BeginTransfer());
  // An empty image can begin a transfer but has no rows to send.
  EXPECT_FALSE(empty.TransferAllRows(false, false, 0, 0));
}

TEST(VirtualImage, LiveCount) {
  const Fixed4 before = VirtualImageCount;
  {
    tvirtualbitmap a, b;
    // Each live image adds Fixed4::Count(1) to the shared count, and leaving the block takes both
    // away again.
    EXPECT_EQ(VirtualImageCount, before + Fixed4::Count(2));
  }
  EXPECT_EQ(VirtualImageCount, before);
}

}  // namespace
