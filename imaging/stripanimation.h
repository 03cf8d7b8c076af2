// tvirtualbitmapanimated: an animation stored as one picture, a strip of equal cells side by
// side. A scheduler timer steps through the cells at the record's delay and repaints the
// owning control; drawing copies the current cell through the image's filtered transfer, the
// cell's top-left pixel naming the transparent colour.
//
//   tvirtualbitmapanimated glyph(control);       // control: the toolkit's, opaque here
//   glyph.LoadFromText(anmText, error);          // "ANM:c4,d100,t1,f0,m0#" + picture, ...
//   glyph.Draw(&canvas, {x, y, width, height}, kNoColour, background, nullptr, false);
//
// The timer runs only while animating, with a non-empty strip, at least one cell and a
// positive delay. A control that is not showing is not repainted (nor are the change events
// fired), but its cells keep stepping.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "imaging/animationinfo.h"
#include "imaging/virtualimage.h"
#include "platform/canvas.h"

class TGraphic;

// Animations with more than one cell alive in the process.
extern Fixed4 RunningAnimationCount;

class tvirtualbitmapanimated : public trootobject {
 public:
  using ChangeEvent = std::function<void(tvirtualbitmapanimated& sender)>;

  explicit tvirtualbitmapanimated(void* owner = nullptr);
  ~tvirtualbitmapanimated() override;
  tvirtualbitmapanimated(const tvirtualbitmapanimated&) = delete;
  tvirtualbitmapanimated& operator=(const tvirtualbitmapanimated&) = delete;

  // Any picture text the format table reads; an empty text empties the animation.
  bool LoadFromText(const std::string& text, std::string& error);
  void AssignText(const std::string& text);
  // The record comes from a tbitmapenhanced; any other picture is one still cell.
  bool AssignPicture(const TGraphic* picture, std::string& error);
  bool AssignAnimation(const tvirtualbitmapanimated& other, std::string& error);
  bool SetStrip(const TGraphic* picture, const std::string* text, std::string& error, bool mirror,
                bool flip, bool transparent, int32_t delay, int32_t cellCount);
  // Normalises the record to the strip; true when anything shown changed.
  bool SetInfo(const tanimationinformation& record, bool repaint);
  const tanimationinformation& Info() const { return info_; }

  void SetAnimate(bool on);
  bool Animate() const { return animate_; }
  void SetShowFirstCellWhenStopped(bool on) { showFirstCell_ = on; }
  bool IsEmpty() const { return info_.CellCount < 1 || strip_.Empty(); }
  const tvirtualbitmap& Strip() const { return strip_; }
  TimerHandle Timer() const { return timer_; }
  // The transparency a loaded picture starts from.
  uint8_t Extra = 0;

  // Draws the current cell at the rectangle's left and top, at most right x bottom pixels of
  // it. In a transparent animation key pixels become `replacement` and black ones
  // `secondReplacement` (when it is a colour).
  void Draw(platform::Canvas* canvas, const platform::Rect& rect, platform::Colour secondReplacement,
            platform::Colour replacement, tpixelfilter callback, bool rowByRow);
  // Copies the current cell into the bitmap at the rectangle's left and top; in a transparent
  // animation key pixels are left out, so the bitmap shows through. A painter that keys the
  // pictures itself passes keyCorner false: every pixel of the cell is then copied as it is
  // (black recoloured, the filter applied), whether the animation is transparent or not.
  void DrawIntoBitmap(platform::Bitmap24* bitmap, const platform::Rect& rect,
                      platform::Colour secondReplacement, platform::Colour replacement,
                      tpixelfilter callback, bool keyCorner = true);

  void Repaint();
  void TimerTick();

  ChangeEvent OnBeforeChange, OnChange, OnAfterChange;

 private:
  bool CanRepaint() const;
  void FireChange();
  void UpdateTimer();
  int32_t ShownCell() const;
  void SetCounted(bool counted);

  tanimationinformation info_;
  tvirtualbitmap strip_;
  TimerHandle timer_ = 0;
  bool showFirstCell_ = true;
  bool animate_ = true;
  bool repainting_ = false;
  bool counted_ = false;
  void* owner_;
};
