// The run-time translation table and the three helpers every interface text passes through.
//
//   Translate("&File")        // "&Fichier" with the pair File -> Fichier in the active language
//   TranslateTitle("save as") // translated, then every word's first letter upper-cased
//   RecordHelpText(text)      // records a help text for translators, returns it unchanged
//
// tmultilingual holds one language: originals (English) with their translations, loaded from
// language.ll2 in the data folder when the shared table is first used. Translation works line
// by line; trailing blanks, commas and full stops stay outside the lookup, the accelerator mark
// "&" moves to the matching letter of the translation, and a custom translation (tsuptrans)
// wins over the table. Every text met is recorded in both tables so translators see what the
// program uses. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/dynamicstring.h"
#include "foundation/dynamictypes.h"
#include "foundation/fixed4.h"
#include "foundation/rootobject.h"

// Modes of tmultilingual::Translate, passed on to the custom translation as the category of
// newly seen originals.
inline constexpr int kTranslateInterface = 2;
inline constexpr int kTranslateHelp = 3;

class tsuptrans;

class tmultilingual : public trootobject {
 public:
  // Statistics block, in this order: entries, standard-message entries, used entries, 0,
  // unused entries, translated, translated standard-message, translated used, 0, translated
  // unused.
  using Statistics = std::array<int32_t, 10>;
  // Lookup counters: found, not found, all lookups.
  using Counters = std::array<Fixed4, 3>;

  // The most entries the table takes from texts met while running; beyond it texts are still
  // translated but no longer recorded, so a long run that shows changing texts stays bounded.
  static constexpr int32_t kRecordLimit = 10000;

  ~tmultilingual() override;
  void Create() override;
  void CreateSingleton(trootobject** slot) override;

  void Reset();
  // The entry's index in index when the text is known with a non-empty translation, else -1.
  // Marks a known entry used and counts the lookup.
  bool Lookup(std::string_view text, int& index);
  // A new entry takes the translation; a known one keeps its own. False for an empty text.
  bool AddText(std::string_view text, std::string_view translation);
  // Always stores the translation. False for an empty text.
  bool SetText(std::string_view text, std::string_view translation);
  void ClearCache();
  // True when at least one line was found in the custom translation or the table.
  bool Translate(const std::string& text, std::string& result, int mode);
  // Finds the first character equal to mark's first character in either ASCII case; mark
  // becomes the character after it (empty at the end). Mode 1 replaces the found character by
  // insert, mode 0 puts insert before it, other modes change only mark.
  static void Accelerator(std::string& line, std::string& mark, int mode, std::string_view insert);

  void StatisticsTick();
  void RecountStatistics();
  // Empty separator: a tab; empty line end: CR LF.
  std::string StatisticsReport(std::string_view separator, std::string_view lineEnd) const;

  // The language files (LLF2.0).
  bool SaveToText(std::string& text, std::string& error) const;
  bool LoadFromText(std::string_view text, std::string& error);
  bool LoadFromFile(const std::string& path, std::string& error);
  bool LoadActiveLanguage(std::string& error);
  static std::string ActiveLanguageFileName();

  // The table.
  int32_t Count() const { return originals_.Count(); }
  std::string Original(int index) const;
  std::string TranslationOf(int index) const;
  bool Used(int index) const;
  bool StandardMessage(int index) const;
  bool Dirty() const { return dirty_ != 0; }
  const Statistics& Stats() const { return stats_; }
  const Counters& LookupCounters() const { return counters_; }

  // Header texts of the language.
  std::string Name = "English";
  std::string Picture;
  std::string Notes;
  std::string Spare1;
  std::string Spare2;
  std::string KeyA;
  std::string KeyB;

 private:
  int FindOrAdd(std::string_view text, bool& added);
  // A text met while translating, recorded untranslated when new (as AddText does, up to the
  // record limit); its index, or -1. LookupAt then looks it up as Lookup does, without a
  // second search.
  int Record(const tnamekey& text);
  bool LookupAt(int found, int& index);
  // Appends the translation of one line (no line breaks in it) to out.
  void TranslateLine(std::string_view line, tsuptrans* custom, int mode, bool& success,
                     std::string& out);
  void InitEntry(int index);

  Statistics stats_{};
  Counters counters_{};
  tdynamicnamelist originals_;
  tdynamicstring translations_;
  tdynamicboolean standard_;
  tdynamicboolean used_;
  std::string cacheIn_;
  std::string cacheOut_;
  std::string work_;  // the room the next answer is built in
  bool cacheValid_ = false;
  bool cacheSuccess_ = false;
  int32_t timer_ = 0;
  uint8_t dirty_ = 0;
  std::string masterKey1_;
  std::string masterKey2_;
};

inline ServiceSlot<tmultilingual> MultilingualSlot;
inline tmultilingual* GetMultilingual() { return GetSingleton(MultilingualSlot); }

std::string Translate(const std::string& text);
std::string TranslateTitle(const std::string& text);
std::string RecordHelpText(const std::string& text);

// A label the program joins from words in English order ("boot" + "time") reads as a list of
// words in a language that orders or bends them otherwise. Such a label is looked up first as
// its whole English phrase: the custom translation's or the language's text of the phrase
// when either has one, else joined, the label as built from its words, so that a language
// file made before the phrase shows what it showed.
//   TranslatePhrase("scheme name", Translate("Scheme") + " " + Translate("Name"))
std::string TranslatePhrase(const std::string& phrase, const std::string& joined);
// The same with the phrase's text title-cased as TranslateTitle does; joined stays as given.
std::string TranslateTitlePhrase(const std::string& phrase, const std::string& joined);

// Points the program's translate hooks (start-up texts, shared labels) at the helpers above.
void InstallTranslationHooks();

// The statistics report of the information page, shared by the language table and the custom
// translation: the language, the lookup counters, then the coverage lines GUI, realtime help,
// error, unused and total. An empty separator is a tab, an empty line end CR LF.
std::string FormatStatisticsReport(std::string_view separator, std::string_view lineEnd,
                                   std::string_view language,
                                   const std::array<Fixed4, 3>& counters,
                                   const std::array<std::string, 5>& coverage);
// The statistics tick of both tables: the recount runs only when something changed since the
// last tick, and the change flag is cleared first, so a failed recount waits for the next
// change.
void TickStatistics(uint8_t& dirty, const std::function<void()>& recount);
// Adds one lookup to the counters (found, not found, all) as Fixed4 sums do; the sum is
// worked out here, and only a sum past the 64-bit range goes to Fixed4's own rounding.
inline void CountLookup(std::array<Fixed4, 3>& counters, bool found) {
  auto addOne = [](Fixed4& counter) {
    int64_t raw = 0;
    if (__builtin_add_overflow(counter.Raw(), Fixed4::kScale, &raw)) counter = counter + Fixed4::Count(1);
    else counter = Fixed4::FromRaw(raw);
  };
  addOne(counters[2]);
  addOne(counters[found ? 0 : 1]);
}

// "translated/entries" with grouped digits.
std::string CoverageRatio(int32_t translated, int32_t entries);
