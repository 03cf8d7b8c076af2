// The size modes and the placement kinds every control carries. They are bytes in the
// control's fields, so a value outside the named ones can occur; the size operations answer
// the stored size for such a value.
#pragma once

#include <cstdint>

enum class ControlAlignment : uint8_t {
  None = 0,   // not placed: the control keeps whatever bounds it is given
  Left = 1,   // the flow from the left, wrapping into lines
  Right = 2,  // the flow from the right
  Row = 3,    // full-width rows from the top
};

enum class WidthMode : uint8_t {
  Auto = 0,
  Fixed = 1,
  Line = 2,
  Wide = 3,
  FillParent = 4,
};

enum class HeightMode : uint8_t {
  Auto = 0,
  Fixed = 1,
  Font = 2,
  Line = 3,
  Rows = 4,
  Tall = 5,
  FillParent = 6,
  FitChildren = 7,
};
