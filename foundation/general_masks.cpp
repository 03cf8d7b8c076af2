// The general helpers' mask lists: ";"-separated masks with "*" as the only wildcard, in the
// forgiving form for file lists and the backtracking form for access checks.
#include "foundation/general.h"

#include <algorithm>

#include "platform/text.h"
#include "platform/wildcard.h"

namespace {

template <typename Segment>
bool MatchListWith(std::string_view text, std::string_view list, char separator, Segment&& segment) {
  if (text.empty() || list.empty()) return false;
  if (separator == '*') separator = ';';
  size_t i = 0;
  while (i <= list.size()) {
    size_t e = list.find(separator, i);
    if (e == std::string_view::npos) e = list.size();
    std::string_view seg = list.substr(i, e - i);
    if (!seg.empty() && segment(text, seg)) return true;
    i = e + 1;
  }
  return false;
}

constexpr size_t kMaxChunk = 2000;

}  // namespace

// ---- Mask lists -----------------------------------------------------------------------------------

bool tgeneral::MatchMaskSegment(std::string_view text, std::string_view segment) {
  size_t pos = 0, i = 0;
  while (i < segment.size()) {
    bool floating = false;
    while (i < segment.size() && segment[i] == '*') {
      floating = true;
      ++i;
    }
    if (i >= segment.size()) return true;  // ends with "*": everything matched so far is enough
    size_t e = segment.find('*', i);
    if (e == std::string_view::npos) e = segment.size();
    // Very long literal runs go in pieces, each directly after the previous one.
    for (size_t piece = i; piece < e; piece += kMaxChunk) {
      std::string_view chunk = segment.substr(piece, std::min(kMaxChunk, e - piece));
      if (pos >= text.size()) return false;
      size_t at;
      if (floating && piece == i) {
        at = platform::AsciiFind(text, chunk, pos);
        if (at == std::string_view::npos) return false;
      } else {
        if (platform::AsciiFind(text.substr(0, pos + chunk.size()), chunk, pos) != pos) return false;
        at = pos;
      }
      pos = at + chunk.size();
    }
    i = e;
  }
  return pos == text.size();
}

bool tgeneral::MatchesMaskListCore(std::string_view text, std::string_view maskList, char separator) {
  return MatchListWith(text, maskList, separator, MatchMaskSegment);
}

bool tgeneral::MatchesMaskList(std::string_view text, std::string_view maskList) {
  return MatchesMaskListCore(text, maskList, ';');
}

bool tgeneral::MatchAccessMaskSegment(std::string_view text, std::string_view segment) {
  // Only "*" is special here; "?" stands for itself.
  return platform::WildcardMatch(
      text, segment, [](char c) { return c == '*'; }, [](char) { return false; },
      [](char sc, char tc) { return platform::AsciiUpper(sc) == platform::AsciiUpper(tc); });
}

bool tgeneral::MatchesAccessMaskListCore(std::string_view text, std::string_view maskList, char separator) {
  return MatchListWith(text, maskList, separator, MatchAccessMaskSegment);
}

bool tgeneral::MatchesAccessMaskList(std::string_view text, std::string_view maskList) {
  return MatchesAccessMaskListCore(text, maskList, ';');
}
