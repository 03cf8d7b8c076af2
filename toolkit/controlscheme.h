// The appearance values of the applied scheme that controls read for sizing and state.
#pragma once

#include <cstdint>

// The larger pixel height of the two interface fonts.
int32_t ControlLineFontHeight();
// Tab stop positions and other designed sizes are multiplied by it.
double ControlFontScale();
// Rounded corners (setting 90) and the compact option (setting 114).
bool ControlRoundedOption();
bool ControlCompactOption();
// The width of a scrolling page's scroll bar (setting 6).
int32_t ControlPageScrollBarSize();
