// tvirtualgrid: a captioned group whose children sit to the right of its bold caption and
// whose height follows its children.
#pragma once

#include "platform/fonts.h"
#include "toolkit/page.h"

class tvirtualgrid : public tvirtualpage {
 public:
  tvirtualgrid();

  int32_t HeightAuto() override;
  void PaintContent(platform::Canvas& canvas) override;
  void Realign() override;

  void SetChildMargin(int32_t margin) { childMargin_ = margin; }
  int32_t ChildMargin() const { return childMargin_; }
  void SetCaptionColumn(bool on) { captionColumn_ = on; }
  bool CaptionColumn() const { return captionColumn_; }
  // The caption's font: the font of the control's colour set at the line height, bold.
  platform::Font CaptionFont();

 protected:
  bool MeasuresAfterPlacement() const override { return true; }
  // The left offset of the children: the caption's width plus 5, or 0.
  virtual int32_t CaptionColumnWidth();

 private:
  int32_t childMargin_ = 2;
  bool captionColumn_ = true;
};
