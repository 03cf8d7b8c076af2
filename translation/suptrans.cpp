/*
 * Keeps the custom translation's originals, new texts and categories as three parallel lists kept
 * the same length by SyncLengths. Create seeds the originals with every standard message and
 * status text as error entries and starts a two-second timer for the statistics. Every add goes
 * through Record, which stops taking new originals once the table is full or at the record limit;
 * RecountStatistics sets that full flag. Find and Meet answer through Counted, so every lookup is
 * counted. ParseText reads a work text through ReadWorkText, and SaveText writes one back in the
 * same marker format.
 */
#include "translation/suptrans.h"

#include "foundation/general.h"
#include "foundation/mt.h"
#include "foundation/labels.h"
#include "foundation/strbuf.h"
#include "platform/strings.h"
#include "platform/text.h"
#include "translation/hooks.h"
#include "translation/multilingual.h"

namespace {

// The prefix is compared without ASCII case, so the "[Language]>" that SaveText writes matches the
// "[language]>" that ReadWorkText looks for.
bool StartsWithMarker(std::string_view line, std::string_view marker) {
  return line.size() >= marker.size() && platform::AsciiSameText(line.substr(0, marker.size()), marker);
}

// An 80-character rule of '#' with the title written over it from position 3, e.g. "###
// Information ####…".
std::string TitleLine(std::string_view title) {
  std::string line(80, '#');
  StrOverwrite(line, title, 3);
  return line;
}

}  // namespace

tsuptrans::~tsuptrans() {
  if (timer_ != 0) {
    if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
  }
}

void tsuptrans::Create() {
  trootobject::Create();
  limit_ = kTranslatedLimit;
  if (tgeneral* general = GetGeneral()) {
    std::string text;
    for (int32_t code = 0; code < general->MessageCount(); ++code) {
      if (general->MessageText(code, text)) AddOriginal(text, "", kCategoryError);
    }
    for (int32_t code = 0; code < general->StatusCodeRange(); ++code) {
      if (general->StatusText(code, text)) AddOriginal(text, "", kCategoryError);
    }
  }
  if (tmt* mt = GetMt()) {
    timer_ = mt->AddTimer(true, Fixed4::Ms(2000), [this](void*) { StatisticsTick(); });
  }
}

void tsuptrans::CreateSingleton(trootobject** slot) {
  // The family's other programs read the user's pasted work text from the settings here; this
  // program is the language program itself and never does.
  trootobject::CreateSingleton(slot);
}

void tsuptrans::AddOriginal(std::string_view text, std::string_view newText, uint8_t category) {
  if (!text.empty()) Record(text, newText, category, originals_.Find(0, text));
}

// A known index leaves added false, so its new text stays as it was. Its category changes only
// from unused to a met category, so an original read from a work text and later shown moves into
// the real section.
int tsuptrans::Record(std::string_view text, std::string_view newText, uint8_t category, int index) {
  bool added = false;
  if (index < 0) {
    if (full_ || originals_.Count() >= kRecordLimit) return -1;
    index = originals_.AddName(text, false, added);
    if (index < 0) return -1;
  }
  if (added) {
    // The parallel lists must reach the new index before its items are set.
    SyncLengths();
    newTexts_.SetItem(index, std::string(newText));
  }
  if (added || (category != kCategoryUnused && categories_.GetItem(index) == kCategoryUnused)) {
    categories_.SetItem(index, category);
    dirty_ = 1;
  }
  return index;
}

void tsuptrans::SetNewText(std::string_view text, std::string_view newText) {
  if (text.empty()) return;
  int index = originals_.Find(0, text);
  if (index < 0) {
    if (full_ || originals_.Count() >= kRecordLimit) return;
    bool added = false;
    index = originals_.AddName(text, false, added);
    if (index < 0) return;
    SyncLengths();
  }
  // Overwrites any earlier new text, even with an empty one.
  newTexts_.SetItem(index, std::string(newText));
  dirty_ = 1;
}

bool tsuptrans::Find(std::string_view text, int& index) {
  return Counted(originals_.Find(0, text), index);
}

bool tsuptrans::Meet(const tnamekey& text, uint8_t category, int& index) {
  // The search comes before the empty check, so an empty name is still counted as a lookup but
  // never recorded.
  int found = originals_.Find(0, text);
  if (!text.Name.empty()) found = Record(text.Name, "", category, found);
  return Counted(found, index);
}

bool tsuptrans::Counted(int found, int& index) {
  index = found;
  // A known original whose new text is empty counts as not found, so the caller falls back to the
  // language table.
  if (index >= 0 && newTexts_.GetItem(index).empty()) index = -1;
  CountLookup(counters_, index >= 0);
  return index >= 0;
}

std::string tsuptrans::NewText(int index) const { return newTexts_.GetItem(index); }
std::string tsuptrans::Original(int index) const { return originals_.GetItem(index); }
uint8_t tsuptrans::Category(int index) const { return categories_.GetItem(index); }

void tsuptrans::SyncLengths() {
  const int n = originals_.Count();
  // Only grows the lists; it never shortens them.
  if (newTexts_.Count() < n) newTexts_.SetCount(n);
  if (categories_.Count() < n) categories_.SetCount(n);
}

void tsuptrans::Clear() {
  SyncLengths();
  for (int i = 0; i < originals_.Count(); ++i) {
    newTexts_.SetItem(i, std::string());
    // Originals known only from a work text are blanked rather than removed, so indices held
    // elsewhere stay valid; SaveText and RecountStatistics skip blank originals.
    if (categories_.GetItem(i) == kCategoryUnused) originals_.SetItem(i, std::string());
  }
  dirty_ = 1;
}

void tsuptrans::ParseText(std::string_view text, bool addMode) {
  ++parsed_;
  // The table's cached answer may hold a custom text that the new work text replaces.
  if (tmultilingual* table = MultilingualSlot.Get()) table->ClearCache();
  Clear();
  tworktext parsed;
  // A failed read is swallowed; the header values are still taken from whatever was parsed.
  try {
    parsed = ReadWorkText(text, [](const std::string& picture) { return TranslationHooksSlots().IsPictureText(picture); });
    for (const tworktext::Entry& entry : parsed.Entries) {
      if (addMode) AddOriginal(entry.Original, entry.NewText, kCategoryUnused);
      else SetNewText(entry.Original, entry.NewText);
    }
  } catch (...) {
  }
  LanguageName = parsed.Language;
  Acknowledgement = parsed.Acknowledgement;
  Picture = parsed.Picture;
  dirty_ = 1;
}

tworktext ReadWorkText(std::string_view text, PictureTextCheck check) {
  tworktext result;
  platform::TStringList lines;
  lines.SetText(text);
  std::string pending;
  bool hasPending = false;
  auto store = [&](std::string_view newText) {
    result.Entries.push_back({std::move(pending), std::string(newText)});
    pending.clear();
  };
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    if (StartsWithMarker(line, "[ORG]>")) {
      // An original followed directly by another original is kept with an empty new text.
      if (hasPending) store("");
      pending = line.substr(6);
      hasPending = true;
    } else if (StartsWithMarker(line, "[NEW]>")) {
      // A "[NEW]>" line with no pending original is ignored.
      if (hasPending) store(std::string_view(line).substr(6));
      pending.clear();
      hasPending = false;
    } else if (!line.empty() && line[0] == '[') {
      // Any other bracketed line drops a pending original. Each substr length equals its marker's
      // length, e.g. 18 for "[acknowledgement]>".
      pending.clear();
      hasPending = false;
      if (StartsWithMarker(line, "[language]>")) {
        result.Language = line.substr(11);
      } else if (StartsWithMarker(line, "[acknowledgement]>")) {
        result.Acknowledgement = line.substr(18);
      } else if (StartsWithMarker(line, "[tep]>")) {
        std::string candidate = line.substr(6);
        if (!check || check(candidate)) result.Picture = std::move(candidate);
      }
    }
  }
  return result;
}

std::string tsuptrans::SaveText() const {
  const std::string end = "\r\n";
  int32_t used = 0;
  std::string out;
  auto add = [&](std::string_view piece) { StrBufAdd(used, out, piece); };
  add(TitleLine(" Information "));
  add(end + end);
  add("[Language]>" + LanguageName + end);
  add("[Acknowledgement]>" + Acknowledgement + end);
  add("[TEP]>" + Picture + end);
  add(end);
  const std::pair<uint8_t, const char*> sections[] = {
      {kCategoryInterface, " GUI Translation "},
      {kCategoryHelp, " Realtime Help Translation "},
      {kCategoryError, " Error Translation "},
      {kCategoryUnused, " Currently Unused Translation "}};
  for (const auto& [category, title] : sections) {
    bool any = false;
    for (int i = 0; i < originals_.Count(); ++i) {
      // Blank originals and categories outside the four sections are not written.
      if (originals_[i].empty() || categories_.GetItem(i) != category) continue;
      if (!any) {
        add(TitleLine(title));
        add(end + end);
        any = true;
      }
      add("[ORG]>" + originals_[i] + end);
      add("[NEW]>" + newTexts_.GetItem(i) + end);
      add(end);
    }
  }
  add("");
  return out;
}

void tsuptrans::StatisticsTick() {
  TickStatistics(dirty_, [this] { RecountStatistics(); });
}

void tsuptrans::RecountStatistics() {
  Statistics s{};
  for (int i = originals_.Count() - 1; i >= 0; --i) {
    if (originals_[i].empty()) continue;
    const bool translated = !newTexts_.GetItem(i).empty();
    // Slots 1..4: error, interface, help, unused.
    const uint8_t category = categories_.GetItem(i);
    // Category 0 and any category above help go to slot 4; 1 to 3 keep their number. For example,
    // a translated help entry adds to s[0], s[3], s[5] and s[8].
    const int slot = category == kCategoryUnused ? 4 : (category <= kCategoryHelp ? category : 4);
    ++s[0];
    ++s[slot];
    if (translated) {
      ++s[5];
      ++s[5 + slot];
    }
  }
  stats_ = s;
  // At 2500 translated entries Record and SetNewText stop adding originals until a recount drops
  // below the limit.
  full_ = stats_[5] >= limit_ ? 1 : 0;
}

std::string tsuptrans::StatisticsReport(std::string_view separator, std::string_view lineEnd) const {
  auto ratio = [&](int slot) { return CoverageRatio(stats_[5 + slot], stats_[slot]); };
  return FormatStatisticsReport(
      separator, lineEnd,
      LanguageName.empty() ? std::string_view("English") : std::string_view(LanguageName),
      counters_, {ratio(2), ratio(3), ratio(1), ratio(4), ratio(0)});
}
