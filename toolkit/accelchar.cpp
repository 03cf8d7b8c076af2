// The accelerator rule of captions.
#include "toolkit/accelchar.h"

char KeyChar(std::string_view text) {
  if (text.empty()) return 0;
  char c = text.front();
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char AccelChar(std::string_view caption) {
  size_t amp = caption.find('&');
  if (amp == std::string_view::npos) return 0;
  size_t letter = caption.find_first_not_of('&', amp + 1);
  if (letter == std::string_view::npos) return 0;
  return KeyChar(caption.substr(letter));
}
