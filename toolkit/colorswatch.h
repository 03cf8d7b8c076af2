// tvirtualcolor, the colour swatch: the caption and the red, green and blue values on the
// colour itself. A click opens the colour window; dragging out of the swatch with the left
// button held picks the screen colour under the pointer instead (and the release opens
// nothing). The colour window is the program's colour dialog, which keeps the 16 custom
// colours in their file. The colour is bound to an integer setting.
#pragma once

#include <string>

#include "toolkit/button.h"

class tvirtualcolor : public tvirtualbutton {
 public:
  tvirtualcolor();
  ~tvirtualcolor() override;
  bool Create(tformlink* form) override;

  platform::Colour Color() const { return colour_; }
  void SetColor(platform::Colour colour);
  bool Picking() const { return picking_; }
  // "010r, 020g, 255b"
  std::string ValueText() const;
  bool CaptionInverted = false;
  ControlEvent OnBeforeColorChange;

  int32_t WidthAuto() override;
  int32_t HeightAuto() override;
  void Click() override;
  void StorageEvent(uint8_t code) override;
  void PaintBackground(platform::Canvas& canvas) override;
  void PaintContent(platform::Canvas& canvas) override;
  void HandleInput(tformlink* form) override;

 private:
  platform::Colour colour_ = 0xFFFFFF;
  platform::Colour colourAtPress_ = 0xFFFFFF;
  bool picking_ = false;
};
