// Canvas: the software drawing surface over a Bitmap24 with the state and operations the
// toolkit's painters use: origin, clip region, pen, brush, font and copy mode; fills, frames,
// rounded rectangles, lines, pixels, plain, XOR and stretched copies, and text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bitmap24.h"
#include "platform/fonts.h"
#include "platform/geometry.h"
#include "platform/region.h"

namespace platform {

enum class PenStyle : uint8_t { Solid, Clear };
enum class BrushStyle : uint8_t { Solid, Clear };
enum class CopyMode : uint8_t { SrcCopy, SrcInvert };  // SrcInvert: target XOR source
enum class TextAlign : uint8_t { Left, Centre, Right };

struct Pen {
  Colour colour = kBlack;
  PenStyle style = PenStyle::Solid;  // width is always 1
};

struct Brush {
  Colour colour = kWhite;
  BrushStyle style = BrushStyle::Solid;
};

struct TextFormat {
  TextAlign align = TextAlign::Left;
  bool verticalCentre = false;  // else the text top is the rectangle's top
  bool prefix = true;           // "&x" underlines x, "&&" draws one "&"
};

// All coordinates given to drawing operations are logical: the origin is added to reach the
// bitmap. The clip is held in device (bitmap) coordinates and every operation draws only
// inside it and the bitmap. The canvas does not own the bitmap.
class Canvas {
 public:
  explicit Canvas(Bitmap24& target);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Bitmap24& Target() const { return *target_; }

  Pen pen;
  Brush brush;
  Font font;
  CopyMode copyMode = CopyMode::SrcCopy;

  void SetOrigin(Point origin) { origin_ = origin; }
  Point Origin() const { return origin_; }
  // The region is copied (device coordinates); without one the whole bitmap is drawable.
  void SetClip(const Region& deviceRegion) { clip_ = deviceRegion; }
  void RemoveClip() { clip_.reset(); }
  const std::optional<Region>& Clip() const { return clip_; }
  // The box of what can be drawn, in logical coordinates.
  Rect ClipRect() const;

  // The brush fills [left, right) x [top, bottom); a clear brush draws nothing.
  void FillRect(const Rect& r);
  // A one-pixel frame just inside the rectangle, in the brush colour.
  void FrameRect(const Rect& r);
  // Outline in the pen, inside in the brush, right and bottom exclusive; with a clear pen
  // only the inside, one column and one row smaller, as the system draws it.
  void RoundRect(const Rect& r, int ellipseWidth, int ellipseHeight);
  // Lines in the pen that leave out their end point.
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  void LineTo(int x, int y);
  Point PenPos() const { return penPos_; }

  void SetPixel(int x, int y, Colour c);
  // kNoColour outside the clip or the bitmap.
  Colour Pixel(int x, int y) const;

  // The whole source at (x, y), by the copy mode.
  void Draw(int x, int y, const Bitmap24& source);
  // The source rectangle stretched (nearest neighbour) onto the target rectangle, by the copy
  // mode; a target or source rectangle given right-to-left or bottom-to-top mirrors.
  void CopyRect(const Rect& target, const Bitmap24& source, const Rect& sourceRect);
  void StretchDraw(const Rect& target, const Bitmap24& source) {
    CopyRect(target, source, source.Bounds());
  }

  // The text cell's top-left at (x, y). A solid brush paints the cell (advances x cell
  // height) first; a clear brush leaves the background.
  void TextOut(int x, int y, std::string_view text);
  // TextOut clipped to the rectangle; a solid brush paints the whole rectangle.
  void TextRect(const Rect& r, int x, int y, std::string_view text);
  // One line aligned in the rectangle and clipped to it; returns the cell height.
  int DrawText(const Rect& r, std::string_view text, const TextFormat& format = {});
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);
  Size TextExtent(std::string_view text) { return {TextWidth(text), TextHeight(text)}; }
  // The face the current font resolves to.
  const FontFace& Face();

 private:
  template <class F>
  void ForEachClipped(const Rect& deviceRect, F&& f) const;
  void FillDevice(const Rect& deviceRect, Colour c);
  void BlitDevice(int dx, int dy, const Bitmap24& source, const Rect& sourceRect);
  void DrawGlyphs(int x, int y, std::string_view text, const Rect* clipTo, int underlineIndex);

  Bitmap24* target_;
  Point origin_;
  Point penPos_;
  std::optional<Region> clip_;
  std::shared_ptr<const FontFace> face_;
  Font faceFont_;
};

// Strips the "&" marks of a caption: "&&" gives "&", "&x" gives x and marks its position
// (the first such letter; -1 for none); a final lone "&" is dropped.
std::string StripPrefix(std::string_view text, int* underlineIndex = nullptr);

}  // namespace platform
