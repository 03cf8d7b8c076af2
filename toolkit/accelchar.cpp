// The accelerator rule of captions.
#include "toolkit/accelchar.h"

char KeyChar(std::string_view text) {
  if (text.empty()) return 0;
  char c = text.front();
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The caption painter shows "&&" as one "&", so a doubled ampersand names no letter.
char AccelChar(std::string_view caption) {
  for (size_t amp = caption.find('&'); amp != std::string_view::npos; amp = caption.find('&', amp + 2)) {
    if (amp + 1 >= caption.size()) return 0;
    if (caption[amp + 1] != '&') return KeyChar(caption.substr(amp + 1));
  }
  return 0;
}
