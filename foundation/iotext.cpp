// Small text and path routines of the codec.
#include "foundation/iotext.h"

#include "foundation/utils.h"

namespace iotext {

namespace {

// Characters that end a word for TitleCase: blanks, line breaks, both quotes, dash, both slashes,
// underscore and tilde. A dot or an '&' stays inside its word.
bool IsTitleSeparator(char c) {
  switch (c) {
    case '\t': case '\n': case '\r': case ' ': case '"': case '\'':
    case '-': case '/': case '\\': case '_': case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string TitleCase(std::string_view text) {
  std::string s = LowerCaseAscii(text);
  size_t i = 0;
  while (i < s.size()) {
    if (IsTitleSeparator(s[i])) {
      ++i;
      continue;
    }
    size_t first = i;
    // A leading '&' followed by a word character moves the capital one place along, so "&save
    // file" becomes "&Save File".
    if (s[first] == '&' && first + 1 < s.size() && !IsTitleSeparator(s[first + 1])) ++first;
    if (s[first] >= 'a' && s[first] <= 'z') s[first] = static_cast<char>(s[first] - 32);
    while (i < s.size() && !IsTitleSeparator(s[i])) ++i;
  }
  return s;
}

std::string DisplayName(std::string_view name) {
  std::string part = ExtractFileNamePart(name);
  size_t dot = part.rfind('.');
  // Only the last dot cuts, and a dot is no separator, so "my_photo.old.png" gives "My_Photo.old".
  if (dot != std::string::npos) part.resize(dot);
  return TitleCase(part);
}

}  // namespace iotext
