// The key rules shared by the backends.
#include "platform/keyinput.h"

#include "platform/keys.h"
#include "platform/text.h"

namespace platform {

std::optional<char> TypedCharacter(const KeyStroke& s) {
  if (s.alt) return std::nullopt;
  if (s.ctrl) {
    if (s.key >= 'A' && s.key <= 'Z') return char(s.key - 'A' + 1);
    return std::nullopt;
  }
  switch (KeyOf(s.key)) {
    case Key::Backspace:
    case Key::Tab:
    case Key::Enter:
    case Key::Escape:
      return char(s.key);
    default:
      break;
  }
  if (s.text.empty()) return std::nullopt;
  const std::string c = Utf8ToCp1252(s.text);
  // One character the code page holds; "?" stands for one it cannot hold unless typed as such.
  if (c.size() != 1 || (c[0] == '?' && s.text != "?")) return std::nullopt;
  const unsigned char b = uint8_t(c[0]);
  if (b < 32 || b == 127) return std::nullopt;
  return c[0];
}

void DeliverKeyDown(WindowHandler& handler, const KeyStroke& stroke) {
  handler.OnKeyDown(stroke.key, stroke.Shift());
  if (std::optional<char> c = TypedCharacter(stroke)) handler.OnKeyPress(*c);
}

void DeliverKeyUp(WindowHandler& handler, const KeyStroke& stroke) {
  handler.OnKeyUp(stroke.key, stroke.Shift());
}

}  // namespace platform
