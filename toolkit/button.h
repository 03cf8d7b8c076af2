// tvirtualbutton: a caption with an optional picture beside or above it, the base of the
// labels, titles, links, the tick box, the picture-only glyph and the cursor chooser.
//
//   auto* ok = NewControl<tvirtualbutton>(&form);
//   ok->SetGlyph(tepText);                      // empty frees the picture
//   ok->SetGlyphLayout(tvirtualbutton::Above);  // picture above the caption
//
// Layouts: Row (0) picture and caption centred together in a row; Left (1) picture at the
// left, caption after it; RowWide (2) painted like Row but as wide as the wider of caption
// and picture; Above (3) picture above the caption, both centred. The glyph gap widens the
// button; in the Left layout half of it is the picture's inset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/stripanimation.h"
#include "toolkit/control.h"

class tvirtualbutton : public tvirtualcontrol {
 public:
  enum Layout : uint8_t { Row = 0, Left = 1, RowWide = 2, Above = 3 };

  tvirtualbutton();
  ~tvirtualbutton() override;

  void SetGlyph(const std::string& pictureText);
  bool HasGlyph() const;
  // The picture when it exists and is not hidden by the compact option.
  bool ShowsGlyph() const;
  platform::Size GlyphSize() const;
  tvirtualbitmapanimated* Glyph() const { return glyph_.get(); }
  void SetDown(bool down);
  bool Down() const { return down_; }
  // The look of a tab button: caption after the picture, right flow when reversed.
  void SetTabStyle(bool reverse);

  uint8_t glyphLayout = Left;
  int32_t glyphGap = 0;
  bool glyphFrame = false;
  // A switch that stays down until pressed again shows its down state as a pressed button
  // does, on the highlight colour, also where it is flat.
  bool toggle = false;

  int32_t WidthAuto() override;
  int32_t HeightAuto() override;
  void PaintContent(platform::Canvas& canvas) override;

 protected:
  // The font map the caption is measured with: the control's colour set's.
  const tfontmap& FontMap() const;
  int32_t CaptionWidth() const;
  // Draws the current cell of the picture at (x, y) through the control's glyph filter,
  // black taking the colour (glyph mode 0).
  void DrawGlyph(platform::Canvas& canvas, int32_t x, int32_t y, platform::Colour colour);

 private:
  std::unique_ptr<tvirtualbitmapanimated> glyph_;
  bool down_ = false;
};
