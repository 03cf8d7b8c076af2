// tscrolllink: what a scrolling page asks of its scroll bar. The scroll bar control
// implements it beside tvirtualcontrol; its change event (OnChange) reports a new position.
#pragma once

#include <cstdint>

#include "platform/keys.h"

class tscrolllink {
 public:
  virtual ~tscrolllink() = default;
  virtual void SetVertical(bool vertical) = 0;
  virtual int32_t ScrollPosition() const = 0;
  // The range, and the position clamped into it, without firing the change event.
  virtual void SetScrollRange(int32_t minimum, int32_t maximum, int32_t position) = 0;
  virtual void SetScrollSteps(int32_t small, int32_t large, int32_t wheel) = 0;
  // Moves as the key moves the bar: Page Up and Down by the large step, Home and End to the
  // ends, the arrows by the small step; with the change event.
  virtual void ScrollByKey(platform::Key key) = 0;
};
