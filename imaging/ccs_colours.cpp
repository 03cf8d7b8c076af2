// Colour conversions, palettes, colour comparison and counting, and the small canvas boxes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/colourmath.h"
#include "imaging/byteimage.h"
#include "imaging/ccs.h"
#include "imaging/guard.h"
#include "platform/nothrow.h"

using platform::Colour;

TPixel tccs::ColourToPixel(Colour colour) {
  // TPixel's fields run blue, green, red, matching the byte order of a scan line, hence the
  // reversed arguments.
  return TPixel{platform::BlueOf(colour), platform::GreenOf(colour), platform::RedOf(colour)};
}

uint32_t tccs::SwapRedBlue(uint32_t value) {
  // Swaps the low and high bytes and keeps the middle one, so 0x112233 becomes 0x332211; any top
  // byte is dropped.
  return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

int tccs::PaletteFind(const TPalette& palette, const TPixel& pixel) {
  // A Count outside 0..256 is clamped, so a bad count never reads past the 256 triples. The result
  // is the first matching index, or -1.
  const int count = std::clamp(palette.Count, 0, 256);
  for (int i = 0; i < count; ++i)
    if (palette.Triples[i] == pixel) return i;
  return -1;
}

int tccs::PaletteAdd(TPalette& palette, const TPixel& pixel) {
  // A colour already present returns its existing index, so entries stay distinct.
  const int found = PaletteFind(palette, pixel);
  if (found >= 0) return found;
  // A full palette of 256 or a negative count gives -1. Triples and Colours are written at the
  // same index so the two arrays stay parallel.
  if (palette.Count < 0 || palette.Count > 255) return -1;
  palette.Triples[palette.Count] = pixel;
  palette.Colours[palette.Count] = platform::MakeColour(pixel.red, pixel.green, pixel.blue);
  return palette.Count++;
}

bool tccs::CollectPalette(platform::Bitmap24* bitmap, TPalette& palette, int limit) {
  // Adds to whatever the palette already holds, scanning rows top to bottom. It stops early, still
  // returning true, once the palette reaches the limit (at most 256) or cannot take another
  // colour; it returns false only for an unusable bitmap.
  if (!IsUsable24(bitmap)) return false;
  const int stop = std::min(limit, 256);
  TByteImage image;
  image.Attach(bitmap);
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) {
      if (palette.Count >= stop) return true;
      if (PaletteAdd(palette, image.GetPixel(x, y)) < 0) return true;
    }
  return true;
}

bool tccs::ChannelDiffers(uint8_t a, uint8_t b, int threshold) {
  // A negative threshold selects 30. The test is inclusive, so 100 and 130 differ at threshold 30
  // but not at 31.
  if (threshold < 0) threshold = 30;
  return std::abs(int(a) - int(b)) >= threshold;
}

bool tccs::ColoursDiffer(Colour a, Colour b, int threshold) {
  // Two colours differ when any one channel does.
  return ChannelDiffers(platform::RedOf(a), platform::RedOf(b), threshold) ||
         ChannelDiffers(platform::GreenOf(a), platform::GreenOf(b), threshold) ||
         ChannelDiffers(platform::BlueOf(a), platform::BlueOf(b), threshold);
}

Colour tccs::ContrastingColour(Colour colour, Colour background, int threshold) {
  // The colour is kept when it already stands apart from the background; otherwise ContrastColor
  // supplies a replacement.
  if (ColoursDiffer(colour, background, threshold)) return colour;
  return ContrastColor(colour, 1);
}

namespace {

// The set of colours seen so far: the count is all that is asked, so an open-addressing set
// gives the same answer as searching a list of the colours found.
class ColourSet {
 public:
  explicit ColourSet(int capacity) {
    // The table size is a power of two, at least 64 and at least twice the capacity: capacity 257
    // gives 1024 slots. CountColours inserts at most capacity colours, so at least half the slots
    // stay empty and the probe loop in Insert always ends.
    size_t size = 64;
    while (size < size_t(capacity) * 2) size <<= 1;
    slots_.assign(size, kEmpty);
    mask_ = size - 1;
  }
  // True when the colour was new.
  bool Insert(uint32_t c) {
    // Linear probing from a hashed start; the mask keeps every index in range.
    size_t i = (c * 0x9E3779B1u) >> 7 & mask_;
    while (slots_[i] != kEmpty) {
      if (slots_[i] == c) return false;
      i = (i + 1) & mask_;
    }
    slots_[i] = c;
    return true;
  }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // no 24-bit colour
  std::vector<uint32_t> slots_;
  size_t mask_ = 0;
};

// Packs one scan-line pixel with the blue byte lowest and the red byte highest.
inline uint32_t PixelAt(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

}  // namespace

int tccs::CountColours(platform::Bitmap24* bitmap, int limit) {
  try {
    if (!IsUsable24(bitmap)) return 0;
    // With the limit of 257 that BitsPerPixel passes, most is 256, and the count returns 257 as
    // soon as a 257th colour appears. A limit of 1 or less returns 1 at the first pixel.
    const int most = std::min(limit - 1, 65535);  // more than this many: stop
    ColourSet seen(std::clamp(most + 1, 1, 65536));
    int count = 0;
    for (int y = 0; y < bitmap->Height(); ++y) {
      const uint8_t* row = bitmap->ScanLine(y);
      // A run of one colour along a row is inserted only once. The sentinel can never equal a real
      // pixel, so each row's first pixel is always tried.
      uint32_t previous = 0xFFFFFFFFu;  // no 24-bit colour
      for (int x = 0; x < bitmap->Width(); ++x, row += 3) {
        const uint32_t c = PixelAt(row);
        if (c == previous) continue;
        previous = c;
        if (seen.Insert(c) && ++count > most) return count;
      }
    }
    return count;
  } catch (const std::bad_alloc&) {
    // A failed allocation reports no colours.
    return 0;
  }
}

int tccs::BitsPerPixel(platform::Bitmap24* bitmap, int knownCount) {
  // A positive knownCount skips the scan. Two colours or fewer need 1 bit (an unusable bitmap
  // counts as 0), up to 16 need 4, up to 256 need 8, and 257, the cap CountColours returns, means
  // 24.
  const int count = knownCount > 0 ? knownCount : CountColours(bitmap, 257);
  if (count < 3) return 1;
  if (count <= 16) return 4;
  if (count <= 256) return 8;
  return 24;
}

Colour tccs::GetPixelColour(platform::Bitmap24* bitmap, int x, int y) {
  return Force24Bit(bitmap) ? bitmap->Pixel(x, y) : platform::kNoColour;
}

Colour tccs::GetPixelColourIf(platform::Bitmap24* bitmap, int x, int y, bool flag) {
  // With flag false the bitmap is not read at all.
  return flag ? GetPixelColour(bitmap, x, y) : platform::kNoColour;
}

platform::Rect tccs::InflateRectBy(const platform::Rect& r, int n) {
  // A negative n shrinks the rectangle on every side.
  return {r.left - n, r.top - n, r.right + n, r.bottom + n};
}

void tccs::DrawBox(platform::Canvas* canvas, const platform::Rect& r, bool round, Colour fill, Colour frame) {
  const bool hasFill = fill != platform::kNoColour, hasFrame = frame != platform::kNoColour;
  // Nothing is drawn when both colours are kNoColour.
  if (!canvas || (!hasFill && !hasFrame)) return;
  platform::NoThrow([&] {
    if (!round) {
      // Square boxes use the brush for both parts: FillRect paints the fill and FrameRect the
      // border.
      canvas->brush.style = platform::BrushStyle::Solid;
      if (hasFill) {
        canvas->brush.colour = fill;
        canvas->FillRect(r);
      }
      if (hasFrame) {
        canvas->brush.colour = frame;
        canvas->FrameRect(r);
      }
      return;
    }
    // Rounded boxes use the pen for the frame and the brush for the fill, clearing the style of
    // whichever is absent.
    canvas->pen.colour = frame;
    canvas->brush.colour = fill;
    if (!hasFrame) canvas->pen.style = platform::PenStyle::Clear;
    if (!hasFill) canvas->brush.style = platform::BrushStyle::Clear;
    // Without a pen the system leaves out the last column and row; one more makes up for it.
    const platform::Rect shape = hasFrame ? r : platform::Rect{r.left, r.top, r.right + 1, r.bottom + 1};
    // The corner ellipse is 10 by 13, the same as the window regions in ccs_shapes.cpp.
    canvas->RoundRect(shape, 10, 13);
    // Styles go back to Solid, not to whatever they were before the call.
    canvas->pen.style = platform::PenStyle::Solid;
    canvas->brush.style = platform::BrushStyle::Solid;
  });
}

void tccs::DrawNestedFrames(platform::Canvas* canvas, const platform::Rect& r, int n, bool round, Colour fill,
                            Colour frame) {
  // Each box lies one pixel inside the previous one: with n = 3 the rectangle is drawn shrunk by
  // 0, 1 and 2.
  for (int i = 0; i < n; ++i) DrawBox(canvas, InflateRectBy(r, -i), round, fill, frame);
}

void tccs::DrawInvertedText(platform::Canvas* canvas, int x, int y, int width, int height, std::string_view text) {
  if (!canvas || width <= 0 || height <= 0) return;
  platform::NoThrow([&] {
    // The mask starts black, and the text is written on it in white.
    platform::Bitmap24 mask(width, height, platform::kBlack);
    if (mask.Empty()) return;
    platform::Canvas maskCanvas(mask);
    maskCanvas.font = canvas->font;
    maskCanvas.font.colour = platform::kWhite;
    maskCanvas.brush.style = platform::BrushStyle::Clear;
    maskCanvas.TextOut(0, 0, text);
    // The canvas keeps its copy mode for whatever it draws next.
    const platform::CopyMode saved = canvas->copyMode;
    // Under SrcInvert the mask's black pixels leave the canvas as it was and its white pixels
    // invert it, so the text shows inverted against whatever lies beneath.
    canvas->copyMode = platform::CopyMode::SrcInvert;
    canvas->Draw(x, y, mask);
    canvas->copyMode = saved;
  });
}
