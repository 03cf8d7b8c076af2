// The custom translation: every interface text the program has shown, sorted by where it was
// met, each with an optional new text that wins over the active language. It is written out as
// a work text ("[ORG]>" original, "[NEW]>" new text, in sections by category), edited by the
// user and read back. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dynamicstring.h"
#include "foundation/dynamictypes.h"
#include "foundation/fixed4.h"
#include "foundation/rootobject.h"

// Categories: where an original was met.
inline constexpr uint8_t kCategoryUnused = 0;  // read from a work text, not yet met
inline constexpr uint8_t kCategoryError = 1;   // standard result and status messages
inline constexpr uint8_t kCategoryInterface = 2;
inline constexpr uint8_t kCategoryHelp = 3;

class tsuptrans : public trootobject {
 public:
  // entries, error, interface, help, unused; then the same five with a non-empty new text.
  using Statistics = std::array<int32_t, 10>;
  using Counters = std::array<Fixed4, 3>;  // found, not found, all lookups

  // At this many entries with a new text the table is full and records no new originals.
  static constexpr int32_t kTranslatedLimit = 2500;
  // The most originals kept at all, so that changing texts met over a long run stay bounded.
  static constexpr int32_t kRecordLimit = 10000;

  ~tsuptrans() override;
  void Create() override;
  void CreateSingleton(trootobject** slot) override;

  void AddOriginal(std::string_view text, std::string_view newText, uint8_t category);
  void SetNewText(std::string_view text, std::string_view newText);
  // The original's index when it has a non-empty new text, else -1; counts the lookup.
  bool Find(std::string_view text, int& index);
  // AddOriginal (no new text) followed by Find, with one search for both.
  bool Meet(const tnamekey& text, uint8_t category, int& index);
  std::string NewText(int index) const;
  std::string Original(int index) const;
  uint8_t Category(int index) const;
  int32_t Count() const { return originals_.Count(); }
  void SyncLengths();
  void Clear();
  // addMode true: unknown originals are added (category 0); false: only new texts are set.
  void ParseText(std::string_view text, bool addMode);
  void LoadText(std::string_view text) { ParseText(text, false); }
  std::string SaveText() const;

  void StatisticsTick();
  void RecountStatistics();
  std::string StatisticsReport(std::string_view separator, std::string_view lineEnd) const;

  bool Full() const { return full_ != 0; }
  bool Dirty() const { return dirty_ != 0; }
  const Statistics& Stats() const { return stats_; }
  const Counters& LookupCounters() const { return counters_; }
  int32_t ParsedCount() const { return parsed_; }

  std::string LanguageName;
  std::string Acknowledgement;
  std::string Picture;

 private:
  // AddOriginal's work once the text's index (or -1) is known; the index after it, or -1
  // when the text could not be recorded.
  int Record(std::string_view text, std::string_view newText, uint8_t category, int index);
  // Find's answer and counting for the index found.
  bool Counted(int found, int& index);

  tdynamicnamelist originals_;
  tdynamicstring newTexts_;
  tdynamicbyte categories_;
  Statistics stats_{};
  Counters counters_{};
  uint8_t full_ = 0;
  uint8_t dirty_ = 0;
  int32_t parsed_ = 0;
  int32_t limit_ = kTranslatedLimit;
  int32_t timer_ = 0;
};

inline ServiceSlot<tsuptrans> SuptransSlot;
inline tsuptrans* GetSuptrans() { return GetSingleton(SuptransSlot); }

// One work text as read: its header values and its originals in text order, each with the text
// of the "[NEW]>" line that directly followed it (empty when another "[ORG]>" line came first).
// An original left without either at the end of the text is dropped; so is one interrupted by
// a section or header line.
struct tworktext {
  struct Entry {
    std::string Original;
    std::string NewText;
  };
  std::vector<Entry> Entries;
  std::string Language;
  std::string Acknowledgement;
  std::string Picture;
};

using PictureTextCheck = bool (*)(const std::string& text);

// Reads the lines of a work text. A "[TEP]>" picture is taken only when check accepts it; a
// null check takes every picture as written.
tworktext ReadWorkText(std::string_view text, PictureTextCheck check);

// Whether a picture text may stand in a work text's "[TEP]>" line is
// TranslationHooks::IsPictureText (translation/hooks.h).
