// The general helpers' text routines: cleaning and small texts, lines, words and title
// case, and string hashes.
#include "foundation/general.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/hashweights.h"
#include "foundation/strbuf.h"
#include "platform/text.h"

namespace {

// The word replacement compares letters as the interface's case changes fold them: the
// Windows-1252 letters, one mapping for the whole program.
inline unsigned char Fold1252(unsigned char c) {
  // Both sides fold to upper case through the same Windows-1252 mapping.
  return static_cast<unsigned char>(platform::Cp1252Upper(static_cast<char>(c)));
}

bool EqualsNoCase1252(std::string_view a, std::string_view b) {
  // Different lengths never match; equal ones compare byte by byte after folding.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold1252(static_cast<unsigned char>(a[i])) != Fold1252(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// In TitleCase these characters are copied as they are, and a word starts after each of them.
bool IsTitleSeparator(char c) {
  switch (c) {
    case '\t': case '\n': case '\r': case ' ': case '"': case '\'':
    case '-': case '/': case '\\': case '_': case '~':
      return true;
    default:
      return false;
  }
}

#if defined(__SSE2__)
// k^4 for the character at index i (position k = i + 1) in three 15-bit limbs, so that
// _mm_madd_epi16 multiplies eight characters by their weights at once. A 32-bit lane then adds
// at most 64 products below 255 x 2^15 over the 256 hashed characters, so it never overflows.
struct FourthPowerLimbs {
  // Weight w = limb[0] + limb[1]·2^15 + limb[2]·2^30, each limb below 2^15 so it fits int16_t.
  // Example: k = 256 gives w = 2^32, limbs 0, 0, 4.
  int16_t limb[3][256];
};

constexpr FourthPowerLimbs MakeFourthPowerLimbs() {
  FourthPowerLimbs t{};
  for (int i = 0; i < 256; ++i) {
    const int64_t k = i + 1;
    const int64_t w = k * k * k * k;
    t.limb[0][i] = static_cast<int16_t>(w & 0x7FFF);
    t.limb[1][i] = static_cast<int16_t>((w >> 15) & 0x7FFF);
    t.limb[2][i] = static_cast<int16_t>(w >> 30);
  }
  return t;
}

// constexpr, so the table exists at compile time with no start-up order.
constexpr FourthPowerLimbs kFourthPowerLimbs = MakeFourthPowerLimbs();

// Lanes from 16 - d on are set when loaded at kTailMask + d.
constexpr unsigned char kTailMask[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         255, 255, 255, 255, 255, 255, 255, 255,
                                         255, 255, 255, 255, 255, 255, 255, 255};

// The four 32-bit lanes (none negative) summed pairwise into two 64-bit ones.
__m128i Widened(__m128i v) {
  const __m128i zero = _mm_setzero_si128();
  // Each 32-bit lane is zero-extended to 64 bits and the high pair is added to the low pair: lanes
  // a, b, c, d give a+c and b+d.
  return _mm_add_epi64(_mm_unpacklo_epi32(v, zero), _mm_unpackhi_epi32(v, zero));
}

// The plain weighted sum of a text of 16 to 256 characters, sixteen at a time; the last block
// is the text's last 16 characters with those already summed masked out, so nothing is read
// past the text.
template <bool NoCase>
int64_t WeightedSum(const unsigned char* p, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  __m128i acc[3] = {zero, zero, zero};
  // bytes holds the 16 characters starting at index at, so the weights are read from limb[l] + at.
  auto add = [&](__m128i bytes, size_t at) {
    if constexpr (NoCase) {
      // Only bytes 'a' to 'z' lose 32. Bytes from 128 on compare as negative here, so they are
      // never changed.
      const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('a' - 1)),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8('z' + 1)));
      bytes = _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8(32)));
    }
    // Zero-extends to 16 bits, so each value is 0 to 255 before madd pairs the products into
    // 32-bit lanes.
    const __m128i lo = _mm_unpacklo_epi8(bytes, zero);
    const __m128i hi = _mm_unpackhi_epi8(bytes, zero);
    for (int l = 0; l < 3; ++l) {
      const int16_t* w = kFourthPowerLimbs.limb[l] + at;
      acc[l] = _mm_add_epi32(acc[l], _mm_madd_epi16(lo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w))));
      acc[l] = _mm_add_epi32(acc[l], _mm_madd_epi16(hi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8))));
    }
  };
  size_t at = 0;
  for (; at + 16 <= n; at += 16) add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), at);
  if (at < n) {
    // Needs n ≥ 16, which the caller checks: back = n - 16 would wrap below it.
    const size_t back = n - 16;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + back));
    // Example n = 20: at = 16, back = 4, and 12 bytes are already summed. The mask loads at
    // kTailMask + 4, whose lanes 12 to 15 are 255, so only bytes 16 to 19 count.
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTailMask + (16 - (at - back))));
    add(_mm_and_si128(bytes, keep), back);
  }
  // The limb sums recombine with the same shifts of 15 and 30 used to split the weights.
  __m128i sum = _mm_add_epi64(_mm_add_epi64(Widened(acc[0]), _mm_slli_epi64(Widened(acc[1]), 15)),
                              _mm_slli_epi64(Widened(acc[2]), 30));
  // Adds the upper 64-bit lane into the lower one, which is then read out.
  sum = _mm_add_epi64(sum, _mm_unpackhi_epi64(sum, sum));
  return _mm_cvtsi128_si64(sum);
}
#endif

// Summing the raw Fixed4 weights gives the same value as scaling the plain sum: the largest
// sum, 255 x (1^4 + ... + 256^4) x 10,000, stays well inside 64 bits.
template <bool NoCase>
Fixed4 HashOf(std::string_view text) {
  // Only the first 256 characters count, so texts that share them hash alike.
  const size_t n = std::min<size_t>(text.size(), 256);
#if defined(__SSE2__)
  // Interface texts are mostly longer than a few letters: the sum then goes sixteen
  // characters at a time, the same value the loop below gives.
  if (n >= 16) {
    // WeightedSum gives the plain sum; multiplying by kScale makes it the Fixed4 raw value.
    return Fixed4::FromRaw(WeightedSum<NoCase>(reinterpret_cast<const unsigned char*>(text.data()), n) *
                           Fixed4::kScale);
  }
#endif
  int64_t sum = 0;
  for (size_t k = 1; k <= n; ++k) {
    char c = text[k - 1];
    if constexpr (NoCase) c = platform::AsciiUpper(c);
    // Position k weighs k^4: "AB" gives 65·1 + 66·16 = 1121, held in Fixed4 raw form.
    sum += static_cast<unsigned char>(c) * HashWeightsFixed[k].Raw();
  }
  return Fixed4::FromRaw(sum);
}

}  // namespace

// ---- Text cleaning ------------------------------------------------------------------------------

std::string tgeneral::SafeFileName(std::string_view text) {
  // Each listed character, including '_' and '~', becomes '-'; the length is unchanged.
  std::string s(text);
  for (char& c : s)
    if (std::string_view("\"*/:<>?\\_|~").find(c) != std::string_view::npos) c = '-';
  return s;
}

std::string tgeneral::SafeFileOrPath(std::string_view text, bool isPath) {
  std::string s(text);
  // Without isPath, '/', '\\' and ':' are replaced too; in a path they survive.
  if (!isPath) {
    for (char& c : s)
      if (std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos) c = '-';
    return s;
  }
  // A leading double backslash is kept as it is; every later backslash becomes '/'. Example:
  // "\\\\srv\\a?b" gives "\\\\srv/a-b".
  const size_t from = s.starts_with("\\\\") ? 2 : 0;
  for (size_t i = from; i < s.size(); ++i) {
    char& c = s[i];
    if (std::string_view("\"*<>?|").find(c) != std::string_view::npos) c = '-';
    else if (c == '\\') c = '/';
  }
  return s;
}

std::string tgeneral::StripExtension(std::string_view text) {
  // Cuts at the last dot wherever it stands; without a dot the text is returned whole.
  size_t dot = text.rfind('.');
  return std::string(dot == std::string_view::npos ? text : text.substr(0, dot));
}

int32_t tgeneral::CountSlashes(std::string_view text) {
  // Counts both '/' and '\\'.
  return static_cast<int32_t>(std::count_if(text.begin(), text.end(), [](char c) { return c == '/' || c == '\\'; }));
}

std::string tgeneral::DefaultIfEmpty(std::string_view text, std::string_view fallback) {
  return std::string(text.empty() ? fallback : text);
}

void tgeneral::RemoveChars(std::string& text, std::string_view set) {
  std::erase_if(text, [&](char c) { return set.find(c) != std::string_view::npos; });
}

void tgeneral::RemoveChar(std::string& text, char c) { std::erase(text, c); }

std::string tgeneral::RemoveCharCopy(std::string_view text, char c) {
  std::string s(text);
  RemoveChar(s, c);
  return s;
}

void tgeneral::CollapseRepeats(std::string& text, char c) {
  // Only runs of c shrink to one: "a,,,b" with ',' gives "a,b". Other repeats stay.
  auto end = std::unique(text.begin(), text.end(), [c](char a, char b) { return a == c && b == c; });
  text.erase(end, text.end());
}

void tgeneral::ReplaceChar(std::string& text, char c, char d) { std::replace(text.begin(), text.end(), c, d); }

std::string tgeneral::ReplaceCharCopy(std::string_view text, char c, char d) {
  std::string s(text);
  ReplaceChar(s, c, d);
  return s;
}

bool tgeneral::ReplaceAll(std::string& text, std::string_view find, std::string_view replacement) {
  // An empty find, or no match, returns false and leaves text untouched.
  if (find.empty() || text.size() < find.size()) return false;
  size_t at = text.find(find);
  if (at == std::string::npos) return false;
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  while (at != std::string::npos) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + find.size();
    // The search resumes after each replacement, so inserted text is never searched again:
    // replacing "a" by "aa" in "aa" gives "aaaa" and ends.
    at = text.find(find, from);
  }
  out.append(text, from, std::string::npos);
  text.swap(out);
  return true;
}

std::string tgeneral::ReplaceText(std::string_view text, std::string_view find, std::string_view replacement) {
  std::string s(text);
  // The changed flag is dropped; the copy comes back whether or not anything matched.
  ReplaceAll(s, find, replacement);
  return s;
}

bool tgeneral::ReplaceRangeCore(std::string_view insert, std::string& text, int32_t& change, int32_t count,
                                int32_t position) {
  // position is 1-based and must point inside text, so it cannot append at size + 1.
  if (position < 1 || static_cast<size_t>(position) > text.size()) return false;
  const size_t at = static_cast<size_t>(position - 1);
  // A count of zero or less only inserts; a count running past the end removes up to the end.
  // Example: "abcdef", position 3, count 2, insert "XYZ" gives "abXYZef" and change += 1.
  size_t removed = count > 0 ? std::min(static_cast<size_t>(count), text.size() - at) : 0;
  text.replace(at, removed, insert);
  change += static_cast<int32_t>(insert.size()) - static_cast<int32_t>(removed);
  return true;
}

bool tgeneral::ReplaceRange(std::string insert, std::string& text, int32_t& change, int32_t count, int32_t position) {
  return ReplaceRangeCore(insert, text, change, count, position);
}

std::string tgeneral::OverwriteAt(std::string_view text, std::string_view target, int32_t position) {
  std::string s(target);
  // A position outside 1 to size returns target unchanged.
  if (position < 1 || static_cast<size_t>(position) > s.size()) return s;
  const size_t at = static_cast<size_t>(position - 1);
  // target grows when text runs past its end: "abc", position 2, "XYZ" gives "aXYZ".
  if (at + text.size() > s.size()) s.resize(at + text.size());
  s.replace(at, text.size(), text);
  return s;
}

std::string tgeneral::RepeatChar(int32_t n, char c) { return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string(); }

std::string tgeneral::ZeroPadText(std::string_view text, int32_t width) {
  // Never more than 40 zeros; a width not above the length adds none.
  int64_t pad = std::clamp<int64_t>(int64_t{width} - static_cast<int64_t>(text.size()), 0, 40);
  return std::string(static_cast<size_t>(pad), '0') + std::string(text);
}

std::string tgeneral::ZeroPadInt(int64_t number, int32_t width) {
  std::string digits = std::to_string(number);
  // At most 10 zeros: 42 with width 5 gives "00042".
  int64_t pad = std::clamp<int64_t>(int64_t{width} - static_cast<int64_t>(digits.size()), 0, 10);
  return std::string(static_cast<size_t>(pad), '0') + digits;
}

bool tgeneral::HasVisibleText(std::string_view text) {
  // Spaces and byte 160 (the Windows-1252 no-break space) do not count; empty text is false.
  return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && static_cast<unsigned char>(c) != 160; });
}

int32_t tgeneral::LastCharPos(std::string_view text, char c) {
  size_t p = text.rfind(c);
  // The result is 1-based, and 0 when c is absent.
  return p == std::string_view::npos ? 0 : static_cast<int32_t>(p + 1);
}

// Without c, substr(0, npos) gives the whole text.
std::string tgeneral::TextBefore(std::string_view text, char c) { return std::string(text.substr(0, text.find(c))); }

std::string tgeneral::TextBeforeCharOrAll(std::string_view text, char c) { return TextBefore(text, c); }

void tgeneral::SplitAt(std::string_view text, std::string& left, char c, std::string& right) {
  // A '\0' separator means '|'. Without the separator, left is the whole text and right is
  // cleared.
  if (c == '\0') c = '|';
  size_t p = text.find(c);
  if (p == std::string_view::npos) {
    left.assign(text);
    right.clear();
    return;
  }
  left.assign(text.substr(0, p));
  right.assign(text.substr(p + 1));
}

bool tgeneral::FindTextFrom(int32_t& position, std::string_view text, std::string_view needle) {
  if (needle.empty()) return false;
  // position is 1-based; a value below 1 searches from the start. It changes only on success.
  size_t from = position < 1 ? 0 : static_cast<size_t>(position - 1);
  if (from >= text.size()) return false;
  size_t at = platform::AsciiFind(text, needle, from);
  if (at == std::string_view::npos) return false;
  position = static_cast<int32_t>(at + 1);
  return true;
}

std::string tgeneral::TrimDashes(std::string_view word) {
  size_t b = word.find_first_not_of('-');
  // A word of dashes only gives an empty string.
  if (b == std::string_view::npos) return {};
  size_t e = word.find_last_not_of('-');
  return std::string(word.substr(b, e - b + 1));
}

// The letters of every carried language are Windows-1252 letters: with a-z alone, "über"
// and "à propos" kept their small first letter.
std::string tgeneral::CapitaliseWord(std::string_view word) {
  std::string s(word);
  // The whole word is lowered first: "mcDONALD" gives "Mcdonald".
  for (char& c : s) c = platform::Cp1252Lower(c);
  if (!s.empty()) {
    // After a leading '&' the next character is raised instead; a lone "&" stays.
    size_t at = (s[0] == '&' && s.size() > 1) ? 1 : 0;
    s[at] = platform::Cp1252Upper(s[at]);
  }
  return s;
}

int32_t tgeneral::DivIf(int32_t a, int32_t b, bool flag) {
  if (!flag) return a;
  if (b == 0) throw std::domain_error("Division by zero");
  if (a == INT32_MIN && b == -1) return a;  // the one quotient that does not fit wraps
  return a / b;
}

// ---- Lines ----------------------------------------------------------------------------------------

bool tgeneral::NextLineCore(int32_t& position, int32_t& start, int32_t& length, bool& endedInCrLf,
                            std::string_view text) {
  // position is 1-based. Empty text, or a position past the end, gives no line, so text ending in
  // '\n' has no empty last line.
  endedInCrLf = false;
  if (position < 1 || static_cast<size_t>(position) > text.size()) return false;
  const size_t from = static_cast<size_t>(position - 1);
  size_t lf = text.find('\n', from);
  size_t end = lf == std::string_view::npos ? text.size() : lf;
  size_t stop = end;
  // A '\r' is dropped only right before a '\n'; a last line without '\n' keeps a trailing '\r'.
  if (lf != std::string_view::npos && stop > from && text[stop - 1] == '\r') {
    --stop;
    endedInCrLf = true;
  }
  start = position;
  length = static_cast<int32_t>(stop - from);
  // Example "ab\r\ncd": from 1, start 1, length 2 with CrLf, and position 5; then start 5, length
  // 2, position 7; then false.
  position = static_cast<int32_t>(lf == std::string_view::npos ? text.size() + 1 : lf + 2);
  return true;
}

bool tgeneral::NextLineBounds(int32_t& position, int32_t& start, int32_t& length, std::string_view text) {
  bool crlf;
  return NextLineCore(position, start, length, crlf, text);
}

bool tgeneral::NextLine(int32_t& position, std::string_view text, std::string& line) {
  int32_t start = 0, length = 0;
  if (!NextLineBounds(position, start, length, text)) {
    line.clear();
    return false;
  }
  line.assign(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
  return true;
}

std::string tgeneral::FirstLine(std::string_view text) {
  int32_t pos = 1;
  std::string line;
  // Empty lines are skipped: this gives the first line with text, or an empty string.
  while (NextLine(pos, text, line))
    if (!line.empty()) return line;
  return {};
}

std::string tgeneral::NthLineOf(int32_t n, std::string_view text) {
  // n below 1 counts as 1; a line past the last gives an empty string.
  if (n < 1) n = 1;
  int32_t pos = 1;
  std::string line;
  for (int32_t i = 1; NextLine(pos, text, line); ++i)
    if (i == n) return line;
  return {};
}

// ---- Words ----------------------------------------------------------------------------------------

bool tgeneral::IsWordChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // '-' and '@' count, so "e-mail" and "a@b" stay one word; so do bytes from 192 on.
  return c == '-' || (c >= '0' && c <= '9') || c == '@' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         u >= 192;
}

void tgeneral::KeywordList(std::string_view text, int32_t n, std::string& list) {
  list.clear();
  int32_t used = 0, words = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsWordChar(text[i])) {
      ++i;
      continue;
    }
    size_t b = i;
    while (i < text.size() && IsWordChar(text[i])) ++i;
    // Runs of dashes only are dropped without counting towards n.
    std::string word = TrimDashes(text.substr(b, i - b));
    if (word.empty()) continue;
    StrBufAdd(used, list, word);
    StrBufAdd(used, list, ",");
    // Each word is followed by ','; n above 0 stops after n words.
    if (n > 0 && ++words >= n) break;
  }
  StrBufAdd(used, list, "");
}

std::string tgeneral::TitleCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (IsTitleSeparator(text[i])) {
      out += text[i++];
      continue;
    }
    size_t b = i;
    while (i < text.size() && !IsTitleSeparator(text[i])) ++i;
    // One letter after an apostrophe within a word is the end of that word ("Schema's",
    // "Don't"), not a word of its own; more letters after one are ("O'Neil").
    const bool tail = i - b == 1 && b >= 2 && text[b - 1] == '\'' && !IsTitleSeparator(text[b - 2]);
    // Each word is lowered, then its first letter raised: "HELLO-WORLD" gives "Hello-World".
    out += tail ? std::string(1, platform::Cp1252Lower(text[b])) : CapitaliseWord(text.substr(b, i - b));
  }
  return out;
}

bool tgeneral::ReplaceWords(std::string& text, std::string_view word, bool skipTags, bool wholeWords,
                            std::string_view after, std::string_view before, std::string_view replacement) {
  // Matching folds case through Fold1252; when nothing changes, text is left as it was.
  if (text.empty() || word.empty()) return false;
  const bool wrap = !before.empty() || !after.empty();
  // The folded first letter filters positions before the full comparison.
  const unsigned char first = Fold1252(static_cast<unsigned char>(word[0]));
  std::string out;
  out.reserve(text.size());
  bool changed = false, inTag = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (skipTags) {
      if (inTag) {
        if (c == '>') inTag = false;
        out += c;
        ++i;
        continue;
      }
      // With skipTags, everything from '<' to the next '>' is copied unchanged.
      if (c == '<') {
        inTag = true;
        out += c;
        ++i;
        continue;
      }
    }
    if (Fold1252(static_cast<unsigned char>(c)) == first && i + word.size() <= text.size() &&
        EqualsNoCase1252(std::string_view(text).substr(i, word.size()), word)) {
      std::string_view occurrence = std::string_view(text).substr(i, word.size());
      if (!wrap) {
        // Without before or after, each match is swapped for replacement and scanning resumes
        // after it, so matches never overlap.
        out.append(replacement);
        i += word.size();
        changed = true;
        continue;
      }
      // The character in front is the text as already changed, the one behind as it stands.
      bool counts = true;
      if (wholeWords) {
        if (!out.empty() && IsWordChar(out.back())) counts = false;
        if (i + word.size() < text.size() && IsWordChar(text[i + word.size()])) counts = false;
      }
      if (counts) {
        // The match itself is kept: word "cat", before "<b>", after "</b>" and an empty
        // replacement turn "Cat" into "<b>Cat</b>".
        out.append(before);
        out.append(occurrence);
        out.append(replacement);
        out.append(after);
        i += word.size();
        changed = true;
        continue;
      }
    }
    out += c;
    ++i;
  }
  if (changed) text.swap(out);
  return changed;
}

// ---- Hashes ---------------------------------------------------------------------------------------

Fixed4 tgeneral::StringHash(std::string_view text) { return HashOf<false>(text); }
// The same weights, but 'a' to 'z' are raised first, so "abc" and "ABC" hash alike.
Fixed4 tgeneral::StringHashNoCase(std::string_view text) { return HashOf<true>(text); }
