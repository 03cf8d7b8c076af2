// The built-in settings that code reads by their index, named. A setting is addressed by its
// integer index everywhere (controls are bound to one, schemes store them by number), so the
// names convert to that index as they stand:
//
//   s->GetInteger(kSettingFontSize);                              // setting 16
//   s->GetInteger(kSettingTitleColours + kColourHover);           // setting 211
//
// Settings no code reads by a fixed index (the table of built-in settings defines more) have
// no name here.
#pragma once

#include <cstdint>

enum SettingId : int32_t {
  kSettingStandardColours = 0,  // the standard colour set: this id plus a kColour... slot
  kSettingPageScrollBarSize = 6,
  kSettingBorders = 7,  // borders on controls
  kSettingControlScrollBarSize = 15,  // lists, drop-down lists and text boxes
  kSettingFontSize = 16,  // both interface fonts
  kSettingSchemeVersion = 89,
  kSettingRounded = 90,
  kSettingAutoStart = 95,  // an autostart entry keeps the program starting with the session
  kSettingTrayIcon = 96,
  kSettingOnTop = 97,
  kSettingStartMinimised = 98,
  kSettingSplash = 99,
  kSettingAlertOptionB = 107,
  kSettingAlertOptionA = 108,
  kSettingEnhanced = 109,  // shaded title display
  kSettingCloneName = 112,  // a clone's name shown in the title
  kSettingSoftCloseDialogs = 113,
  kSettingCompact = 114,  // compact main tabs
  kSettingFlickerFree = 115,
  kSettingAnimateIcon = 116,
  kSettingSafeArea = 117,
  kSettingFastResizeMove = 118,
  kSettingBalancedResize = 119,
  kSettingRealtimeHelp = 120,
  kSettingStandardFont = 130,
  kSettingCustomTranslation = 138,
  kSettingTitleColours = 200,  // the title colour set: this id plus a kColour... slot
  kSettingTitleFont = 330,
  kSettingCursorFiles = 400,  // one cursor file per cursor kind, 400 to 404
};

// Where each colour of a colour set stands after the set's first id.
inline constexpr int32_t kColourBackground = 0;
inline constexpr int32_t kColourBorder = 1;
inline constexpr int32_t kColourHighlight = 2;
inline constexpr int32_t kColourFont = 3;
inline constexpr int32_t kColourFontHighlight = 4;
inline constexpr int32_t kColourHover = 11;
inline constexpr int32_t kColourDisabled = 12;
inline constexpr int32_t kColourDisabledBorder = 13;
inline constexpr int32_t kColourDisabledFont = 14;
