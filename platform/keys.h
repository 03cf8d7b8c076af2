// The key codes the key events carry (WindowHandler::OnKeyDown and OnKeyUp): the other
// system's virtual-key numbers, which the controls and the stored shortcut texts rely on.
// Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9'). Events carry the
// code as a plain number; KeyOf names it.
//
//   switch (platform::KeyOf(key)) {
//     case platform::Key::Left: ...
#pragma once

#include <cstdint>

namespace platform {

enum class Key : uint16_t {
  Backspace = 8,
  Tab = 9,
  Enter = 13,
  Shift = 16,
  Ctrl = 17,
  Alt = 18,
  Pause = 19,
  CapsLock = 20,
  Escape = 27,
  Space = 32,
  PageUp = 33,
  PageDown = 34,
  End = 35,
  Home = 36,
  Left = 37,
  Up = 38,
  Right = 39,
  Down = 40,
  Print = 44,
  Insert = 45,
  Delete = 46,
  LeftSuper = 91,
  RightSuper = 92,
  Menu = 93,
  Numpad0 = 96,  // to Numpad9 = 105
  Multiply = 106,
  Add = 107,
  Subtract = 109,
  Decimal = 110,
  Divide = 111,
  F1 = 112,  // to F24 = 135
  F24 = 135,
  NumLock = 144,
  ScrollLock = 145,
  Semicolon = 186,
  Equals = 187,
  Comma = 188,
  Minus = 189,
  Period = 190,
  Slash = 191,
  Grave = 192,
  LeftBracket = 219,
  Backslash = 220,
  RightBracket = 221,
  Apostrophe = 222,
  OtherPrintable = 223,  // a printable key of a national layout that has no code of its own
  Less = 226,
};

constexpr Key KeyOf(uint16_t code) { return static_cast<Key>(code); }
constexpr uint16_t CodeOf(Key key) { return static_cast<uint16_t>(key); }

// The n-th function key (1 to 24) and the n-th key of the number pad (0 to 9).
constexpr Key FunctionKey(int n) { return static_cast<Key>(CodeOf(Key::F1) + n - 1); }
constexpr Key NumpadKey(int n) { return static_cast<Key>(CodeOf(Key::Numpad0) + n); }

constexpr bool IsArrowKey(Key key) { return key >= Key::Left && key <= Key::Down; }
constexpr bool IsFunctionRowKey(Key key) { return key >= Key::F1 && key <= Key::F24; }

}  // namespace platform
