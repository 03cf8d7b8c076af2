// tvirtualscrollbar: the self-painted scroll bar, vertical or horizontal: an arrow at each
// end, a track between them and a thumb that shrinks as the range grows. Min <= Position <=
// Max always holds; a change made with notification repaints the bar and fires OnChange.
//
//   auto* bar = NewControl<tvirtualscrollbar>(&form);
//   bar->SetVertical(true);
//   bar->SetParams(0, 150, 100, true);   // position 100: clamped into the range
//
// Zones name where a press or key acts: 1 a small step back, 2 a page back, 3 to Min, 4 a
// small step forward, 5 a page forward, 6 to Max, 0 nothing (or the thumb).
#pragma once

#include <cstdint>

#include "imaging/virtualimage.h"
#include "toolkit/control.h"
#include "toolkit/scrolllink.h"

class tvirtualscrollbar : public tvirtualcontrol, public tscrolllink {
 public:
  enum Zone : uint8_t { NoZone = 0, SmallBack = 1, PageBack = 2, ToMin = 3, SmallForward = 4, PageForward = 5, ToMax = 6 };

  tvirtualscrollbar();

  // Whether anything changed: max is at least min, position clamped into min..max.
  bool SetParams(int32_t minimum, int32_t position, int32_t maximum, bool notify);
  void SetMin(int32_t value);
  void SetPosition(int32_t value);
  void SetMax(int32_t value);
  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  int32_t Position() const { return position_; }
  void SetLineSize(int32_t n);
  void SetSmallStep(int32_t n);
  void SetPageStep(int32_t n);
  int32_t SmallStep() const { return smallStep_; }
  int32_t PageStep() const { return pageStep_; }
  bool Vertical() const { return vertical_; }

  // ---- What a scrolling page asks of its bar ----------------------------------------------
  void SetVertical(bool vertical) override;
  int32_t ScrollPosition() const override { return position_; }
  void SetScrollRange(int32_t minimum, int32_t maximum, int32_t position) override;
  // The wheel steps by the wheel step the page gives, else by the small step.
  void SetScrollSteps(int32_t small, int32_t large, int32_t wheel) override;
  void ScrollByKey(platform::Key key) override;

  // ---- Geometry ----------------------------------------------------------------------------
  int32_t ArrowSize() const { return arrowSize_; }
  int32_t TrackLength() const { return track_; }
  int32_t ThumbLength() const { return thumb_; }
  // The thumb's start and end as offsets from the start of the track; 0, 0 without a thumb.
  void ThumbSpan(int32_t& start, int32_t& end) const;
  // The zone of a client coordinate along the bar, and of a key code.
  Zone ZoneAt(int32_t along) const;
  static Zone ZoneOfKey(uint8_t key);
  Zone PressedZone() const { return pressedZone_; }
  bool Dragging() const { return dragging_; }

  void StorageEvent(uint8_t code) override;
  void PaintContent(platform::Canvas& canvas) override;
  void HandleInput(tformlink* form) override;
  void MouseWheel() override;
  bool TakesPageKeys() const override { return true; }
  // A bar with nothing to scroll is no control to use: it takes no focus and shows no track.
  bool OffersInput() const override { return range_ > 0; }
  void HeldRepeat() override;
  bool CanRealign() const override;
  void Realign() override;

 private:
  void LoadPictures();
  void UpdateGeometry();
  void ActOn(Zone zone);
  int32_t Along(platform::Point p) const { return (vertical_ ? p.y : p.x) - arrowSize_; }

  tvirtualbitmap back_, forward_;
  int32_t lineSize_ = 1;
  int32_t dragOrigin_ = 0;
  int32_t track_ = 0;
  int32_t arrowSize_ = 0;
  int32_t thumb_ = 0;
  int32_t smallStep_ = 1;
  int32_t pageStep_ = 10;
  int32_t wheelStep_ = 0;
  int32_t range_ = 100;
  int32_t min_ = 0, max_ = 100, position_ = 0;
  bool dragging_ = false;
  bool vertical_ = false;
  bool pressDelivered_ = false;
  double unitsPerPixel_ = 0;
  Zone pressedZone_ = NoZone;
};
