// tccs: the image-services object, one per process (GetCcs). It holds the picture format
// registry and the drawing helpers the toolkit, the splash window and the codecs share. Its
// routines are grouped by theme, each theme's bodies in their own file: animation records
// (animationinfo.cpp), colours and bitmaps (ccs_colours.cpp, ccs_bitmaps.cpp), drawing
// (ccs_drawing.cpp), window shapes and the screen (ccs_shapes.cpp).
//
// Bitmaps are platform::Bitmap24, always 24 bits per pixel (blue, green, red per pixel); a
// routine given a null bitmap fails. Colours are 0x00BBGGRR, kNoColour meaning none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <optional>
#include <span>

#include "foundation/rootobject.h"
#include "imaging/animationinfo.h"
#include "imaging/bitmapenhanced.h"
#include "imaging/pixel.h"
#include "platform/bitmap24.h"
#include "platform/canvas.h"
#include "platform/region.h"

// Up to 256 colours, as pixel bytes and as colour values.
struct TPalette {
  TPixel Triples[256]{};
  platform::Colour Colours[256]{};
  int Count = 0;
};

// A region variable: empty when it holds no region.
using TRegionVar = std::optional<platform::Region>;

class tccs : public trootobject {
 public:
  void Create() override;
  ~tccs() override;

  // ---- Animation information --------------------------------------------------------------
  static void ResetAnimationInfo(tanimationinformation& info);
  // Resets the record, then reads an "ANM:" header at the start of the data; true when the
  // start and a terminator ("#" or NUL) were found.
  static bool ReadAnmHeader(std::string_view data, tanimationinformation& info);
  // Appends "ANM:c<cells>,d<delay>,t<0|1>,f<0|1>,m<0|1>#" to the growing buffer and cuts it to
  // its used length.
  static bool WriteAnmHeader(int32_t& used, std::string& buffer, const tanimationinformation& info);

  // ---- Bitmaps ------------------------------------------------------------------------------
  // Width and height each at least 1; nothing when the size is outside the pixel budget.
  static std::unique_ptr<TBitmap> NewBitmap(int width, int height);
  static std::unique_ptr<tbitmapenhanced> NewEnhancedBitmap(int width, int height);
  // Width and height each at least 1, keeping the overlapping pixels; false for no bitmap or
  // a size outside the budget.
  static bool SetBitmapSize(platform::Bitmap24* bitmap, int width, int height);
  // Our bitmaps are always 24 bits: false only for no bitmap.
  static bool Force24Bit(platform::Bitmap24* bitmap);
  static bool IsUsable24(platform::Bitmap24* bitmap);

  // ---- Colours and palettes (ccs_colours.cpp) ---------------------------------------------
  static TPixel ColourToPixel(platform::Colour colour);
  // Low and third bytes exchanged, the top byte cleared.
  static uint32_t SwapRedBlue(uint32_t value);
  static bool PixelsEqual(const TPixel& a, const TPixel& b) { return a == b; }
  // Index of the first equal entry, or -1.
  static int PaletteFind(const TPalette& palette, const TPixel& pixel);
  // The entry's index, appending a new colour while there is room; -1 when full.
  static int PaletteAdd(TPalette& palette, const TPixel& pixel);
  // Adds the picture's colours, rows from the top, until its end, a full palette or Count
  // reaching min(limit, 256); false only for an unusable bitmap.
  static bool CollectPalette(platform::Bitmap24* bitmap, TPalette& palette, int limit);
  // A negative threshold means 30.
  static bool ChannelDiffers(uint8_t a, uint8_t b, int threshold);
  static bool ColoursDiffer(platform::Colour a, platform::Colour b, int threshold);
  // The colour when it differs from the background, else a contrasting one.
  static platform::Colour ContrastingColour(platform::Colour colour, platform::Colour background, int threshold);
  // Distinct colours, stopping at limit (limit - 1 taken at most 65535); 0 for no bitmap.
  static int CountColours(platform::Bitmap24* bitmap, int limit);
  // 1, 4, 8 or 24 for the colour count; a count of 0 or less is counted (up to 257).
  static int BitsPerPixel(platform::Bitmap24* bitmap, int knownCount);
  // kNoColour outside the bitmap.
  static platform::Colour GetPixelColour(platform::Bitmap24* bitmap, int x, int y);
  static platform::Colour GetPixelColourIf(platform::Bitmap24* bitmap, int x, int y, bool flag);
  static platform::Rect InflateRectBy(const platform::Rect& r, int n);
  // Boxes on the canvas; a round box has a corner ellipse 10 wide and 13 high.
  static void DrawBox(platform::Canvas* canvas, const platform::Rect& r, bool round, platform::Colour fill,
                      platform::Colour frame);
  static void DrawNestedFrames(platform::Canvas* canvas, const platform::Rect& r, int n, bool round,
                               platform::Colour fill, platform::Colour frame);
  // The text inverts the pixels beneath it (drawn in the canvas's font).
  static void DrawInvertedText(platform::Canvas* canvas, int x, int y, int width, int height, std::string_view text);

  // ---- Drawing (ccs_drawing.cpp) ---------------------------------------------------------
  // Routines with an error text set "Unexpected error" on entry and "Out of memory" once the
  // bitmap could not be prepared. Rectangles of ClipRect, Mirror and Flip are inclusive.
  // percent (clamped to 0..100) of the way from colour to target; system colours resolved.
  static platform::Colour BlendColour(platform::Colour colour, platform::Colour target, int percent);
  // A gradient from the colour lightened towards white to it darkened towards black.
  static bool DrawGradient(platform::Bitmap24* target, platform::Colour colour, int lightenPercent, int darkenPercent,
                           bool swap, std::string& error);
  static bool DrawGradient(platform::Canvas* target, platform::Colour colour, int lightenPercent, int darkenPercent,
                           bool swap, std::string& error);
  // Row by row from the top colour (none: white) to the bottom colour (none: grey).
  static bool GradientFill(platform::Bitmap24* target, platform::Colour top, platform::Colour bottom, std::string& error);
  static bool GradientFill(platform::Canvas* target, platform::Colour top, platform::Colour bottom, std::string& error);
  // Copies of the text blended from the back colour (first) to the front colour (last, on
  // top), each moved by step; the canvas draws into its bitmap with its font.
  static bool DrawShadedText(platform::Canvas& canvas, std::string_view text, platform::Colour front,
                             platform::Colour back, int copies, int x, int y, int stepX, int stepY, std::string& error);
  static bool ShadedTextCore(platform::Canvas& canvas, std::string_view text, platform::Colour front,
                             platform::Colour back, int copies, int x, int y, int stepX, int stepY, int& width,
                             int& height, bool measureOnly, std::string& error);
  // The bitmap takes the graphic's size and picture, drawn on white (or the background).
  static bool DrawGraphic(TBitmap* bitmap, const TGraphic* graphic);
  static bool DrawGraphicOn(TBitmap* bitmap, const TGraphic* graphic, platform::Colour background);
  // Coarsens the channels until at most `wanted` colours remain; palette entry 0 is white and
  // n the last index used (at most palette.size() - 1).
  static bool Posterise(platform::Bitmap24* bitmap, int wanted, bool fast, std::span<TPixel> palette, int n,
                        int& used, std::string& error);
  // The first index below used holding the colour; 0 when none does.
  static uint8_t PaletteIndexOf(std::span<const TPixel> palette, int n, const TPixel& colour, int used);
  static platform::Rect ClipRect(platform::Bitmap24* bitmap, const platform::Rect& r);
  static bool Mirror(platform::Bitmap24* bitmap, const platform::Rect& r, std::string& error);
  static bool Flip(platform::Bitmap24* bitmap, const platform::Rect& r, std::string& error);
  // The source scaled (nearest) onto the target rectangle, which mirrors when given
  // right-to-left or bottom-to-top; only inside the clip rectangle; pixels equal to the key
  // (unless kNoColour) are left out. The target rectangle's right and bottom are one past.
  static bool StretchKeyed(const platform::Rect& targetRect, const platform::Rect& clipRect, platform::Bitmap24* target,
                           platform::Bitmap24* source, platform::Colour key);
  static bool StretchKeyedAll(const platform::Rect& targetRect, platform::Bitmap24* target, platform::Bitmap24* source,
                              platform::Colour key);
  static bool DrawBitmapAt(int x, int y, platform::Bitmap24* target, platform::Bitmap24* source, platform::Colour key);
  static bool CopyBitmap(platform::Bitmap24* target, platform::Bitmap24* source);
  // With a shade definition the shade renderer fills it from the colour, else the colour.
  static bool FillBitmap(platform::Bitmap24* bitmap, platform::Colour colour, std::string_view shade);

  // ---- Window shapes ------------------------------------------------------------------------
  // Set at creation: round-rectangle regions come out narrower or shorter than rectangle
  // regions on the same coordinates.
  bool WidenRoundRegions = false;
  bool HeightenRoundRegions = false;
  void MeasureRegionQuirk();
  // A rectangle, or a rounded rectangle covering the same pixels; nothing on failure.
  TRegionVar CreateWindowRegion(int left, int top, int right, int bottom, bool rounded) const;
  // Empties the variable; true when it held a region.
  static bool DeleteRegion(TRegionVar& region);
  // Gives a usable host window the shape of its client area, rounded or square.
  void ShapeWindow(void* window, bool rounded, bool redraw) const;

  // ---- The screen (through the display backend) --------------------------------------------
  // The source rectangle of the screen, stretched when the sizes differ, onto the target
  // rectangle of the bitmap, which is sized to the target. Negative positions count as 0, a
  // negative width or height as the screen's.
  static bool ScreenGrab(int targetX, int targetY, int targetWidth, int targetHeight, int sourceX, int sourceY,
                         int sourceWidth, int sourceHeight, platform::Bitmap24* bitmap);
  // White when the screen cannot be read.
  static platform::Colour ScreenColourAt(int x, int y);
  static platform::Colour ScreenColourAtCursor();
};

inline ServiceSlot<tccs> CcsSlot;
inline tccs* GetCcs() { return GetSingleton(CcsSlot); }
