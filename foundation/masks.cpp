// Mask compilation and the two token matchers.
#include "foundation/masks.h"

#include <algorithm>
#include <new>

#include "platform/wildcard.h"

namespace {

// Separator between the tokens of one compiled mask. Compile splits mask lists at ";", CR and LF
// before tokenising, so a mask line itself holds neither.
constexpr std::string_view kBreak = "\r\n";

// Upper-cases ASCII a to z only ('a' minus 32 is 'A'); other bytes pass unchanged. Tokenise folds
// the mask and the matchers fold each name character, so matching ignores ASCII case only.
inline char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline bool IsSep(char c) { return c == '\\' || c == '/'; }

int CountSeparators(std::string_view s) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), IsSep));
}

// Tokens are the lines of the token string; a line is "*", "?" or a literal run.
template <typename F>
void ForEachToken(std::string_view tokens, F&& f) {
  size_t i = 0;
  // Empty lines are skipped, and after the last line i steps past the end. So "*\r\nAB" yields "*"
  // then "AB", and a leading or doubled CR LF yields nothing extra.
  while (i < tokens.size()) {
    size_t e = tokens.find(kBreak, i);
    if (e == std::string_view::npos) e = tokens.size();
    if (e > i) f(tokens.substr(i, e - i));
    i = e + kBreak.size();
  }
}

// The views point into tokens, which must outlive the returned vector.
std::vector<std::string_view> SplitTokens(std::string_view tokens) {
  std::vector<std::string_view> out;
  ForEachToken(tokens, [&](std::string_view t) { out.push_back(t); });
  return out;
}

// Does the (already upper-case) literal sit in name at 0-based position at?
inline bool LiteralAt(std::string_view name, size_t at, std::string_view lit) {
  // Checked first, so the loop never reads past the end of name.
  if (at + lit.size() > name.size()) return false;
  for (size_t k = 0; k < lit.size(); ++k)
    if (Fold(name[at + k]) != lit[k]) return false;
  return true;
}

// Tokens is any indexable list of string-like tokens: the vector of views from SplitTokens, or the
// vector of strings kept in each Entry.
template <typename Tokens>
bool MatchSequence(std::string_view name, const Tokens& toks) {
  const size_t n = name.size();
  size_t p = 0;  // 0-based: the 1-based text position of the mask routines minus one
  bool star = false;
  for (size_t t = 0; t < toks.size(); ++t) {
    std::string_view tok = toks[t];
    const bool last = t + 1 == toks.size();
    if (tok == "*") {
      // A trailing "*" accepts whatever is left of the name.
      if (last) return true;
      star = true;
    } else if (tok == "?") {
      ++p;  // deliberately unchecked: a trailing "?" also accepts nothing or several characters
    } else {
      // A literal cannot start at or past the end; this also ends a match once several "?" have
      // pushed p beyond the name.
      if (p >= n) return false;
      size_t q = std::string_view::npos;
      if (!star) {
        if (LiteralAt(name, p, tok)) q = p;
      } else {
        // After "*" the first occurrence from p is taken and no later one is tried. For "*.txt"
        // against "A.TXT.TXT", ".TXT" is found at 1, p becomes 5, and the end check below fails.
        for (size_t s = p; s + tok.size() <= n; ++s)
          if (LiteralAt(name, s, tok)) { q = s; break; }
      }
      if (q == std::string_view::npos) return false;
      p = q + tok.size();
      star = false;
      // Only the final literal is anchored to the end of the name; earlier literals may leave text
      // behind for the next "*".
      if (last && p < n) return false;
    }
  }
  // Reached with no tokens or when the last token is "?". The rest of the name is not checked, so
  // "A?" matches "A", "AB" and "ABC".
  return true;
}

// Classic glob with star backtracking: remember the last "*" and, on a mismatch, let it
// swallow one more character. Tokens are walked character by character.
bool MatchBacktracking(std::string_view name, const std::vector<std::string_view>& toks) {
  // Flatten into a pattern where '\x01' is a star and '\x02' is one-character wildcard, so
  // literal "*" or "?" cannot occur by accident (tokens never hold them as literals).
  std::string pat;
  for (auto tok : toks) {
    if (tok == "*") pat += '\x01';
    else if (tok == "?") pat += '\x02';
    else pat.append(tok);
  }
  // The two predicates let WildcardMatch recognise the markers. The comparison folds only the name
  // character because pattern literals are already upper-case.
  return platform::WildcardMatch(
      name, pat, [](char c) { return c == '\x01'; }, [](char c) { return c == '\x02'; },
      [](char pc, char nc) { return pc == Fold(nc); });
}

}  // namespace

// For "a*b?": "A" is added, then "*" ends the line and takes a line of its own, then "B", then "?"
// on its own line. After the trailing CR LF is dropped the result is "A\r\n*\r\nB\r\n?".
std::string TMasks::Tokenise(std::string_view mask) {
  std::string out;
  out.reserve(mask.size() + 8);
  auto endLine = [&] {
    if (!out.empty() && !out.ends_with(kBreak)) out.append(kBreak);
  };
  for (char c : mask) {
    if (c == '*' || c == '?') {
      endLine();
      out += c;
      out.append(kBreak);
    } else {
      out += Fold(c);
    }
  }
  if (out.ends_with(kBreak)) out.resize(out.size() - kBreak.size());
  return out;
}

// Exact comparison, so "*.*" counts as match-all even for names with no dot, while "*.**" does
// not.
bool TMasks::IsMatchAll(std::string_view mask) { return mask == "*" || mask == "*.*"; }

bool TMasks::MatchTokens(std::string_view name, std::string_view tokens) {
  // An empty token string matches every name.
  if (tokens.empty()) return true;
  return MatchSequence(name, SplitTokens(tokens));
}

bool TMasks::MatchTokensBacktracking(std::string_view name, std::string_view tokens) {
  return MatchBacktracking(name, SplitTokens(tokens));
}

// The cut applies to the whole list, not to each mask. "*.txt;d:\b\*.gif" keeps only "*.gif",
// while "c:\a\*.txt;*.gif" keeps "*.txt;*.gif".
std::string TMasks::Normalise(std::string_view list) const {
  if (pathMode_) return std::string(list);
  size_t cut = list.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? list : list.substr(cut + 1));
}

void TMasks::SetMasks(std::string_view list) {
  std::string norm = Normalise(list);
  // An unchanged normalised list skips the compile, so OnChange does not fire.
  if (norm == primary_) return;
  primary_ = std::move(norm);
  Compile();
}

void TMasks::SetDefaultMasks(std::string_view list) {
  std::string norm = Normalise(list);
  if (norm == fallback_) return;
  fallback_ = std::move(norm);
  Compile();
}

void TMasks::Compile() {
  entries_.clear();
  matchAll_ = false;
  // A non-empty primary list replaces the fallback entirely. When the always list is empty, the
  // leading ";" makes an empty line, which is skipped.
  std::string text = always_ + ";" + (primary_.empty() ? fallback_ : primary_);
  size_t i = 0;
  // At most kMaxEntries masks are compiled and the rest are ignored. The <= lets the final piece,
  // which ends at the text's end, be read: e becomes the size and i then moves past it.
  while (i <= text.size() && static_cast<int>(entries_.size()) < kMaxEntries) {
    size_t e = text.find_first_of(";\r\n", i);
    if (e == std::string::npos) e = text.size();
    std::string_view line(text.data() + i, e - i);
    i = e + 1;
    if (line.empty()) continue;
    // A match-all mask anywhere, as in "*.gif;*", drops every entry and stops reading, so any name
    // matches.
    if (IsMatchAll(line)) {
      matchAll_ = true;
      entries_.clear();
      break;
    }
    Entry entry;
    // Prefix and suffix become part of the tokens, but the separator count and the end test below
    // look at the mask line alone.
    entry.tokens = Tokenise(prefix_ + std::string(line) + suffix_);
    ForEachToken(entry.tokens, [&](std::string_view t) { entry.list.emplace_back(t); });
    // Clamped so the count fits int16_t.
    entry.separators = static_cast<int16_t>(std::min(CountSeparators(line), 32767));
    // line is non-empty here, so back() is defined.
    entry.endsWithSeparator = IsSep(line.back());
    entries_.push_back(std::move(entry));
  }
  if (OnChange) OnChange();
}

bool TMasks::Matches(std::string_view name) const {
  if (matchAll_) return true;
  for (size_t k = 0; k < entries_.size(); ++k) {
    const Entry& entry = entries_[k];
    // The first entry whose tokens match decides. In path mode, an entry ending in a separator
    // then answers by separator count alone, and later entries are not tried even when the counts
    // differ.
    if (!MatchSequence(name, entry.list)) continue;
    if (pathMode_ && entry.endsWithSeparator) return CountSeparators(name) == entry.separators;
    return true;
  }
  return false;
}

// Path mode is set before SetMasks because Normalise reads it, and prefix and suffix only take
// effect at a later compile. Clearing the fallback means a list that normalises to nothing, such
// as "c:\data\" outside path mode, leaves no entries and matches nothing instead of falling back
// to "*".
void tdualmask::LoadSide(std::unique_ptr<TMasks>& side, std::string_view list) {
  if (list.empty()) {
    side.reset();
    return;
  }
  if (!side) side = std::make_unique<TMasks>();
  side->SetDefaultMasks("");
  side->SetPrefix(prefix_);
  side->SetSuffix(suffix_);
  side->SetPathMode(pathMode_);
  side->SetMasks(list);
}

void tdualmask::SetMasks(std::string_view include, std::string_view exclude) {
  LoadSide(include_, include);
  LoadSide(exclude_, exclude);
}

bool tdualmask::Matches(std::string_view name) const {
  // A missing include side lets every name through this check; a missing exclude side rejects
  // nothing.
  if (include_ && !include_->Matches(name)) return false;
  if (exclude_) return !exclude_->Matches(name);
  return true;
}

std::unique_ptr<tdualmask> CreateDualMask(std::string_view include, std::string_view exclude) {
  std::unique_ptr<tdualmask> mask;
  try {
    // Only a failure to allocate the pair itself gives nullptr.
    mask = std::make_unique<tdualmask>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  try {
    mask->SetMasks(include, exclude);
  } catch (const std::bad_alloc&) {
    // The pair is still usable; it simply has the sides that loaded.
  }
  return mask;
}
