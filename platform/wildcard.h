// Wildcard matching with a remembered star: on a mismatch the last star takes one more
// character, so every placement is tried in linear passes without recursion. The caller says
// which pattern characters are the star and the one-character wildcard, and how a pattern
// character compares with a text character (case folding is the caller's).
#pragma once

#include <string_view>

namespace platform {

template <class IsStar, class IsAny, class Same>
bool WildcardMatch(std::string_view text, std::string_view pattern, IsStar isStar, IsAny isAny,
                   Same same) {
  size_t t = 0, p = 0, starPattern = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && isStar(pattern[p])) {
      starPattern = p++;
      starText = t;
    } else if (p < pattern.size() && (isAny(pattern[p]) || same(pattern[p], text[t]))) {
      ++t;
      ++p;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && isStar(pattern[p])) ++p;
  return p == pattern.size();
}

}  // namespace platform
