#include "translation/multilingual.h"

#include <algorithm>
#include <array>
#include <exception>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "foundation/labels.h"
#include "foundation/mt.h"
#include "foundation/hooks.h"
#include "foundation/scramble.h"
#include "foundation/strbuf.h"
#include "foundation/bintext.h"
#include "platform/nothrow.h"
#include "platform/strings.h"
#include "platform/text.h"
#include "translation/languagekeys.h"
#include "translation/suptrans.h"

namespace {

constexpr char kSignature[] = "LLF2.0";

// A key read from or written to a language file is never empty: an empty key would leave
// every text it scrambles unchanged in the key-stream cipher, and the file unreadable.
std::string_view KeyOr(const std::string& key, std::string_view fallback) {
  return key.empty() ? fallback : std::string_view(key);
}

std::string Cipher(std::string_view data, std::string_view key, int mode) {
  std::string out;
  if (data.empty()) return out;
  KeyStreamCipher(data, key, mode, out);
  return out;
}

bool IsSuffixChar(char c) { return c == ' ' || c == ',' || c == '.'; }

// Where a translation marks its own hot letter: its first "&" that is neither doubled ("&&" is a
// plain ampersand) nor followed by a blank or the end (an ampersand between words is a literal
// one); npos when it marks none.
size_t OwnMark(std::string_view text) {
  for (size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 2)) {
    if (amp + 1 >= text.size()) return std::string_view::npos;
    const char next = text[amp + 1];
    if (next != '&' && next != ' ' && next != '\t') return amp;
  }
  return std::string_view::npos;
}

// The first character of text equal to letter in either ASCII case; npos when there is none.
size_t LetterAt(std::string_view text, char letter) {
  const char upper = platform::AsciiUpper(letter);
  const char lower = platform::AsciiLower(letter);
  for (size_t p = 0; p < text.size(); ++p) {
    if (text[p] == upper || text[p] == lower) return p;
  }
  return std::string_view::npos;
}

// The first CR, LF or NUL of text, or its length: where its first line ends. Sixteen bytes at a
// time where the text is as long, the last sixteen overlapping those before, so that nothing
// past the text is read.
size_t LineBreakAt(std::string_view text) {
  const size_t n = text.size();
  const char* p = text.data();
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
    auto breaks = [&](size_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                       _mm_cmpeq_epi8(v, nul));
      return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    for (size_t at = 0;; at += 16) {
      if (at + 16 > n) at = n - 16;
      if (const unsigned bits = breaks(at)) return at + static_cast<size_t>(__builtin_ctz(bits));
      if (at + 16 == n) return n;
    }
  }
#endif
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == '\r' || p[i] == '\n' || p[i] == '\0') return i;
  }
  return n;
}

}  // namespace

tmultilingual::~tmultilingual() {
  if (timer_ != 0) {
    if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
  }
}

void tmultilingual::Create() {
  trootobject::Create();
  masterKey1_ = std::string(languagekeys::kMasterKey1);
  masterKey2_ = std::string(languagekeys::kMasterKey2);
  Reset();
  if (tmt* mt = GetMt()) {
    timer_ = mt->AddTimer(true, Fixed4::Ms(2000), [this](void*) { StatisticsTick(); });
  }
}

void tmultilingual::CreateSingleton(trootobject** slot) {
  trootobject::CreateSingleton(slot);
  std::string error;
  LoadActiveLanguage(error);
}

void tmultilingual::Reset() {
  Name = "English";
  Picture.clear();
  Notes.clear();
  KeyA = std::string(languagekeys::kDefaultKeyA);
  KeyB = std::string(languagekeys::kDefaultKeyB);
  originals_.Clear();
  translations_.Clear();
  used_.Clear();
  ClearCache();
  dirty_ = 1;
}

std::string tmultilingual::Original(int index) const { return originals_.GetItem(index); }
std::string tmultilingual::TranslationOf(int index) const { return translations_.GetItem(index); }
bool tmultilingual::Used(int index) const { return used_.GetItem(index); }
bool tmultilingual::StandardMessage(int index) const { return standard_.GetItem(index); }

int tmultilingual::FindOrAdd(std::string_view text, bool& added) {
  return originals_.AddName(text, false, added);
}

void tmultilingual::InitEntry(int index) {
  used_.SetItem(index, false);
  int32_t code = -1;
  tgeneral* general = GetGeneral();
  standard_.SetItem(index, general && general->MessageCodeOf(originals_.GetItem(index), code));
}

bool tmultilingual::AddText(std::string_view text, std::string_view translation) {
  if (text.empty()) return false;
  if (originals_.Find(0, text) >= 0) return true;
  if (originals_.Count() >= kRecordLimit) return true;
  bool added = false;
  const int index = FindOrAdd(text, added);
  if (index < 0) return false;
  if (added) {
    translations_.SetItem(index, std::string(translation));
    InitEntry(index);
    dirty_ = 1;
  }
  return true;
}

bool tmultilingual::SetText(std::string_view text, std::string_view translation) {
  if (text.empty()) return false;
  try {
    bool added = false;
    const int index = FindOrAdd(text, added);
    if (index < 0) return false;
    translations_.SetItem(index, std::string(translation));
    if (added) InitEntry(index);
    dirty_ = 1;
    return true;
  } catch (...) {
    return false;
  }
}

bool tmultilingual::Lookup(std::string_view text, int& index) {
  return LookupAt(originals_.Find(0, text), index);
}

bool tmultilingual::LookupAt(int found, int& index) {
  index = -1;
  if (found >= 0) {
    if (!translations_[found].empty()) index = found;
    if (!used_.GetItem(found)) {
      used_.SetItem(found, true);
      dirty_ = 1;
    }
  }
  CountLookup(counters_, index >= 0);
  return index >= 0;
}

int tmultilingual::Record(const tnamekey& text) {
  int found = originals_.Find(0, text);
  if (found < 0 && !text.Name.empty() && originals_.Count() < kRecordLimit) {
    bool added = false;
    found = FindOrAdd(text.Name, added);
    if (added) {
      translations_.SetItem(found, std::string());
      InitEntry(found);
      dirty_ = 1;
    }
  }
  return found;
}

void tmultilingual::ClearCache() {
  cacheIn_.clear();
  cacheOut_.clear();
  cacheValid_ = false;
  cacheSuccess_ = false;
}

void tmultilingual::Accelerator(std::string& line, std::string& mark, int mode,
                                std::string_view insert) {
  if (line.empty() || mark.empty()) return;
  const size_t p = LetterAt(line, mark[0]);
  if (p == std::string_view::npos) return;
  mark = p + 1 < line.size() ? line.substr(p + 1, 1) : std::string();
  if (mode == 1) line.replace(p, 1, insert);
  else if (mode == 0) line.insert(p, insert);
}

void tmultilingual::TranslateLine(std::string_view line, tsuptrans* custom, int mode,
                                  bool& success, std::string& out) {
  std::string_view suffix;
  size_t keep = line.size();
  while (keep > 0 && IsSuffixChar(line[keep - 1])) --keep;
  if (keep > 0 && keep < line.size()) {
    suffix = line.substr(keep);
    line = line.substr(0, keep);
  }
  // The first "&" marks the hot letter after it and stays out of the lookup; "&&" stands for
  // one literal ampersand. The key without it is put together on the stack when it is as
  // short as labels are.
  std::array<char, 128> shortKey;
  std::string longKey;
  std::string_view key = line;
  const size_t mark = line.find('&');
  const bool hadMark = mark != std::string_view::npos;
  if (hadMark) {
    const size_t size = line.size() - 1;
    if (size > shortKey.size()) longKey.resize(size);
    char* at = size > shortKey.size() ? longKey.data() : shortKey.data();
    line.copy(at, mark);
    line.copy(at + mark, size - mark, mark + 1);
    key = std::string_view(at, size);
  }
  // Both tables record every text met; the language is asked only when the custom
  // translation has nothing.
  const tnamekey lookup(key);
  int index = -1;
  const bool customFound = custom && custom->Meet(lookup, static_cast<uint8_t>(mode), index);
  const int found = Record(lookup);
  std::string customText;
  std::string_view translated = key;
  if (customFound) {
    customText = custom->NewText(index);
    translated = customText;
    success = true;
  } else if (LookupAt(found, index)) {
    translated = translations_[index];
    success = true;
  }
  // A translation that marks its own hot letter keeps it where the English text has one: the
  // English letter is often not in the translation ("&Languages", "Sprog"), or stands in a
  // word of its own. Where the English text has none, the mark goes, as the same pair also
  // serves plain texts ("yes" of a table beside the "&Yes" of a button).
  const size_t own = OwnMark(translated);
  if (!hadMark) {
    if (own == std::string_view::npos) {
      out.append(translated);
    } else {
      out.append(translated.substr(0, own)).append(translated.substr(own + 1));
    }
  } else {
    // The translation goes out as it is and takes the mark where it stands there.
    const bool hasHot = mark + 1 < line.size();
    size_t at = std::string_view::npos;
    if (hasHot && line[mark + 1] == '&') {
      // Give the ampersand its partner back.
      at = translated.find('&');
    } else if (hasHot && own == std::string_view::npos) {
      at = LetterAt(translated, line[mark + 1]);
    }
    const size_t from = out.size();
    out.append(translated);
    if (at != std::string_view::npos) out.insert(from + at, 1, '&');
  }
  if (!suffix.empty()) out.append(suffix);
}

bool tmultilingual::Translate(const std::string& text, std::string& result, int mode) {
  result.clear();
  // The cache answers only for exactly the same text: a text that differs in case alone may
  // have another translation, or none.
  if (cacheValid_ && text == cacheIn_) {
    result = cacheOut_;
    return cacheSuccess_;
  }
  bool success = false;
  // The custom translation is there after the first text; its getter runs only to make it.
  tsuptrans* custom = SuptransSlot.Get();
  if (!custom) custom = GetSuptrans();
  // Lines as a string list splits them: at CR LF, CR or LF, none after a last line break, and
  // nothing from a NUL on.
  const std::string_view all(text);
  // Built in the room of the answer cached before the last, which the end hands back; taken
  // out meanwhile, so that a translation met inside this one builds in a room of its own.
  std::string out = std::move(work_);
  out.clear();
  try {
    if (out.capacity() < all.size() + 16) out.reserve(all.size() + 16);
    size_t pos = 0;
    while (pos < all.size() && all[pos] != '\0') {
      const size_t end = pos + LineBreakAt(all.substr(pos));
      TranslateLine(all.substr(pos, end - pos), custom, mode, success, out);
      pos = end;
      if (pos < all.size() && all[pos] == '\r') ++pos;
      if (pos < all.size() && all[pos] == '\n') ++pos;
      if (pos < all.size() && all[pos] != '\0') out.append("\r\n");
      else break;
    }
  } catch (...) {
    // What was produced so far is the answer; it is not cached.
    result = std::move(out);
    return success;
  }
  result = out;
  cacheIn_ = text;
  cacheOut_.swap(out);
  work_ = std::move(out);
  cacheValid_ = true;
  cacheSuccess_ = success;
  return success;
}

void TickStatistics(uint8_t& dirty, const std::function<void()>& recount) {
  try {
    if (dirty) {
      dirty = 0;
      recount();
    }
  } catch (...) {
  }
}

void tmultilingual::StatisticsTick() {
  TickStatistics(dirty_, [this] { RecountStatistics(); });
}

void tmultilingual::RecountStatistics() {
  int32_t used = 0, standard = 0, unused = 0, tUsed = 0, tStandard = 0, tUnused = 0;
  for (int i = originals_.Count() - 1; i >= 0; --i) {
    if (originals_[i].empty()) continue;
    const bool translated = !translations_.GetItem(i).empty();
    if (standard_.GetItem(i)) {
      ++standard;
      tStandard += translated;
    } else if (used_.GetItem(i)) {
      ++used;
      tUsed += translated;
    } else {
      ++unused;
      tUnused += translated;
    }
  }
  const int32_t entries = used + standard + unused;
  int32_t translated = tUsed + tStandard + tUnused;
  if (translated < 0) translated = 0;
  if (translated > entries) translated = entries;
  stats_ = Statistics{entries, standard, used, 0, unused, translated, tStandard, tUsed, 0, tUnused};
}

std::string FormatStatisticsReport(std::string_view separator, std::string_view lineEnd,
                                   std::string_view language,
                                   const std::array<Fixed4, 3>& counters,
                                   const std::array<std::string, 5>& coverage) {
  const std::string sep = separator.empty() ? std::string("\t") : std::string(separator);
  const std::string end = lineEnd.empty() ? std::string("\r\n") : std::string(lineEnd);
  auto f = [](Fixed4 v) { return tgeneral::Fixed4ToStrGrouped(v); };
  std::string r;
  r += "-- " + SharedLabel("information") + " --" + end;
  r += SharedLabel("language") + sep + std::string(language) + end;
  r += end;
  r += "-- " + SharedLabel("lookup") + " --" + end;
  r += SharedLabel("successful") + sep + f(counters[0]) + end;
  r += SharedLabel("not found") + sep + f(counters[1]) + end;
  r += SharedLabel("total") + sep + f(counters[2]) + end;
  r += end;
  r += "-- " + SharedLabel("coverage") + " --" + end;
  const char* const lines[] = {"GUI", "realtime help", "error", "unused", "total"};
  for (size_t i = 0; i < coverage.size(); ++i) r += SharedLabel(lines[i]) + sep + coverage[i] + end;
  return r;
}

std::string CoverageRatio(int32_t translated, int32_t entries) {
  return tgeneral::IntToStrGrouped(translated) + "/" + tgeneral::IntToStrGrouped(entries);
}

std::string tmultilingual::StatisticsReport(std::string_view separator,
                                            std::string_view lineEnd) const {
  return FormatStatisticsReport(
      separator, lineEnd, Name.empty() ? std::string_view("-") : std::string_view(Name), counters_,
      {CoverageRatio(stats_[7], stats_[2]), "-", CoverageRatio(stats_[6], stats_[1]),
       CoverageRatio(stats_[9], stats_[4]), CoverageRatio(stats_[5], stats_[0])});
}

// ---- LLF2.0 --------------------------------------------------------------------------------

bool tmultilingual::SaveToText(std::string& text, std::string& error) const {
  error = "Out of memory";
  try {
    text.assign(kSignature, sizeof(kSignature));  // the signature with its NUL
    const std::string_view keyA = KeyOr(KeyA, languagekeys::kDefaultKeyA);
    const std::string_view keyB = KeyOr(KeyB, languagekeys::kDefaultKeyB);
    int32_t count = 0;
    for (int i = 0; i < originals_.Count(); ++i) {
      if (!originals_[i].empty() && !translations_.GetItem(i).empty()) ++count;
    }
    const std::string header[] = {
        Cipher(keyA, masterKey1_, kCipherSubtract), Cipher(keyB, masterKey2_, kCipherSubtract),
        Cipher(IntToBin4(count), keyA, kCipherSubtract), Cipher(Name, keyA, kCipherSubtract),
        Cipher(Notes, keyA, kCipherSubtract),       Cipher(Picture, keyA, kCipherSubtract),
        Cipher(Spare1, keyA, kCipherSubtract),      Cipher(Spare2, keyA, kCipherSubtract)};
    for (const std::string& chunk : header) {
      if (!tio::AppendChunk(text, chunk)) return false;
    }
    for (int i = 0; i < originals_.Count(); ++i) {
      const std::string& original = originals_[i];
      const std::string translation = translations_.GetItem(i);
      if (original.empty() || translation.empty()) continue;
      if (!tio::AppendChunk(text, Cipher(original, keyA, kCipherAdd))) return false;
      if (!tio::AppendChunk(text, Cipher(translation, keyB, kCipherAdd))) return false;
    }
    error.clear();
    return true;
  } catch (...) {
    return false;
  }
}

bool tmultilingual::LoadFromText(std::string_view text, std::string& error) {
  error = "Unexpected error";
  try {
    const size_t window = std::min<size_t>(text.size(), 20);
    const size_t nul = text.substr(0, window).find('\0');
    std::string_view signature;
    int32_t position = 1;
    if (nul != std::string_view::npos) {
      signature = text.substr(0, nul);
      position = static_cast<int32_t>(nul) + 2;  // 1-based, past the NUL
    }
    error = "Unknown format";
    if (signature != kSignature) return false;
    // Whatever was read, the table changed: statistics recount, and no cached answer of the
    // previous content survives.
    struct AtEnd {
      tmultilingual& table;
      ~AtEnd() {
        table.dirty_ = 1;
        table.ClearCache();
      }
    } atEnd{*this};

    std::string chunk;
    if (!tio::ReadChunk(position, text, chunk)) return false;
    KeyA = Cipher(chunk, masterKey1_, kCipherAdd);
    if (KeyA.empty()) KeyA = std::string(languagekeys::kDefaultKeyA);
    if (!tio::ReadChunk(position, text, chunk)) return false;
    KeyB = Cipher(chunk, masterKey2_, kCipherAdd);
    if (KeyB.empty()) KeyB = std::string(languagekeys::kDefaultKeyB);
    if (!tio::ReadChunk(position, text, chunk)) return false;
    const int32_t count = Bin4ToInt(Cipher(chunk, KeyA, kCipherAdd));
    // A language without translations is a valid file; only a negative count is damage.
    // The count is never used to reserve room: the pairs are read while data remains.
    if (count < 0) return false;
    std::string* fields[] = {&Name, &Notes, &Picture, &Spare1, &Spare2};
    for (std::string* field : fields) {
      if (!tio::ReadChunk(position, text, chunk)) return false;
      *field = Cipher(chunk, KeyA, kCipherAdd);
    }
    std::string original, translation;
    for (int32_t i = 0; i < count; ++i) {
      if (!tio::ReadChunk(position, text, chunk)) return false;
      original = Cipher(chunk, KeyA, kCipherSubtract);
      if (!tio::ReadChunk(position, text, chunk)) return false;
      translation = Cipher(chunk, KeyB, kCipherSubtract);
      if (!SetText(original, translation)) {
        error = "Capacity reached";
        return false;
      }
    }
    error.clear();
    return true;
  } catch (...) {
    return false;
  }
}

bool tmultilingual::LoadFromFile(const std::string& path, std::string& error) {
  error = "Unexpected error";
  try {
    std::string data;
    tio* io = GetIo();
    if (!io || !io->LoadFromFileRetry(path, data, 20, error)) return false;
    Reset();
    return LoadFromText(data, error);
  } catch (...) {
    return false;
  }
}

std::string tmultilingual::ActiveLanguageFileName() {
  return GetDataFolder("System\\Critical\\Language") + "language.ll2";
}

bool tmultilingual::LoadActiveLanguage(std::string& error) {
  error = "Unexpected error";
  return platform::NoThrow([&] { return LoadFromFile(ActiveLanguageFileName(), error); }, false);
}

// ---- Helpers -------------------------------------------------------------------------------

std::string Translate(const std::string& text) {
  std::string result = text;
  platform::NoThrow([&] {
    tmultilingual* table = GetMultilingual();
    if (!table) return;
    std::string out;
    table->Translate(text, out, kTranslateInterface);
    result = std::move(out);
  });
  return result;
}

std::string TranslateTitle(const std::string& text) {
  return tgeneral::TitleCase(Translate(text));
}

std::string RecordHelpText(const std::string& text) {
  platform::NoThrow([&] {
    if (tmultilingual* table = GetMultilingual()) {
      std::string out;
      table->Translate(text, out, kTranslateHelp);
    }
  });
  return text;
}

namespace {

// The phrase's text, when the custom translation or the language has one.
bool KnownPhrase(const std::string& phrase, std::string& text) {
  return platform::NoThrow(
      [&] {
        tmultilingual* table = GetMultilingual();
        return table && table->Translate(phrase, text, kTranslateInterface);
      },
      false);
}

}  // namespace

std::string TranslatePhrase(const std::string& phrase, const std::string& joined) {
  std::string text;
  return KnownPhrase(phrase, text) ? text : joined;
}

std::string TranslateTitlePhrase(const std::string& phrase, const std::string& joined) {
  std::string text;
  return KnownPhrase(phrase, text) ? tgeneral::TitleCase(text) : joined;
}

void InstallTranslationHooks() {
  FoundationHooksSlots().Translate.Set([](const std::string& text) { return Translate(text); });
  FoundationHooksSlots().TranslateTitle.Set([](const std::string& text) { return TranslateTitle(text); });
  FoundationHooksSlots().TranslatePhrase.Set([](const std::string& phrase, const std::string& joined, bool title) {
    return title ? TranslateTitlePhrase(phrase, joined) : TranslatePhrase(phrase, joined);
  });
}
