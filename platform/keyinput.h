// Turns one key stroke into the events the program expects, the same for every backend: the
// key down (again on each repeat), then the typed character where there is one, and the key
// up on release.
//
// The typed character follows the other system's rules, which the controls rely on:
//   Ctrl+letter gives 1..26; Backspace, Tab, Enter and Esc give 8, 9, 13 and 27;
//   Alt+anything and Ctrl+anything else give no character;
//   arrows, Delete and the function keys give none either;
//   AltGr is neither Ctrl nor Alt, so the characters it types on European layouts arrive.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"

namespace platform {

struct KeyStroke {
  uint16_t key = 0;   // Windows key code
  std::string text;   // what the layout types, UTF-8; empty for none
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGr = false;  // the third level shift; never counted as Ctrl or Alt

  uint8_t Shift() const { return uint8_t((shift ? kShift : 0) | (ctrl ? kCtrl : 0) | (alt ? kAlt : 0)); }
};

// The character the stroke types, or nullopt.
std::optional<char> TypedCharacter(const KeyStroke& stroke);

void DeliverKeyDown(WindowHandler& handler, const KeyStroke& stroke);
void DeliverKeyUp(WindowHandler& handler, const KeyStroke& stroke);

}  // namespace platform
