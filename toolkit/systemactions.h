// The actions of the settings pages' system buttons and links: 1 Apply, 2 Defaults,
// 3 Default Appearance, 4 Exit. The button and link classes take their caption from
// SystemActionCaption and run RunSystemAction after their own click.
#pragma once

#include <cstdint>
#include <string>

enum SystemAction : uint8_t {
  SystemActionNone = 0,
  SystemActionApply = 1,
  SystemActionDefaults = 2,
  SystemActionDefaultAppearance = 3,
  SystemActionExit = 4,
};

// The factory's action for a kind with the "SB-" or "SL-" prefix.
uint8_t SystemActionOfKind(const std::string& kind);
// The title-cased caption; empty for any other action.
std::string SystemActionCaption(uint8_t action);
// The button's picture: a tick for Apply, a turning arrow for both defaults, a door for Exit;
// empty for any other action.
std::string SystemActionGlyph(uint8_t action);
// The recorded help line 2 of the button; empty for any other action.
std::string SystemActionHelp(uint8_t action);
// Performs the action; what it throws is swallowed.
void RunSystemAction(uint8_t action);
