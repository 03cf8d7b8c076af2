// Small text and path routines of the codec.
#include "foundation/iotext.h"

#include <atomic>

#include "platform/clock.h"

namespace iotext {

namespace {

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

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

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpperChar(c);
  return s;
}

std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = LowerChar(c);
  return s;
}

std::string TitleCase(std::string_view text) {
  std::string s = Lower(text);
  size_t i = 0;
  while (i < s.size()) {
    if (IsTitleSeparator(s[i])) {
      ++i;
      continue;
    }
    size_t first = i;
    if (s[first] == '&' && first + 1 < s.size() && !IsTitleSeparator(s[first + 1])) ++first;
    s[first] = UpperChar(s[first]);
    while (i < s.size() && !IsTitleSeparator(s[i])) ++i;
  }
  return s;
}

std::string FileNamePart(std::string_view path) {
  size_t at = path.find_last_of("\\/:");
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string ExtensionUpper(std::string_view name) {
  std::string part = FileNamePart(name);
  size_t dot = part.rfind('.');
  return dot == std::string::npos ? std::string() : Upper(std::string_view(part).substr(dot + 1));
}

std::string DisplayName(std::string_view name) {
  std::string part = FileNamePart(name);
  size_t dot = part.rfind('.');
  if (dot != std::string::npos) part.resize(dot);
  return TitleCase(part);
}

bool ThrottleDue() {
  static std::atomic<uint64_t> stamp{0};
  static std::atomic<bool> started{false};
  uint64_t now = platform::MonotonicMs();
  uint64_t last = stamp.load();
  if (started.load() && now - last < 100) return false;
  started = true;
  stamp = now;
  return true;
}

}  // namespace iotext
