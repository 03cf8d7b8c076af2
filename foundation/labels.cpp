// The shared label tables and their translation at start-up.
#include "foundation/labels.h"

#include "foundation/programstate.h"
#include "platform/text.h"

// Source words of the server table's columns, in column order. FillServerColumnCaptions
// title-translates each one into the same index of ServerColumnCaptions, and ServerColumnCaption
// finds that index again by the source word.
const std::array<const char*, kServerColumnCount> ServerColumnSources = {
    "date", "default", "type",     "sent",    "recv",   "idle",   "resource",
    "url",  "state",   "banned",   "allowed", "url/min", "url/hr", "url/day",
};

// Each entry's index is its slot in SharedLabels. Sources need not be unique: "h" stands at index
// 3 and again at 33. SharedLabel("h") always reaches index 3, so the later entry's text is filled
// but can only be read through SharedLabels by its index.
const std::array<tlabelsource, kSharedLabelCount> SharedLabelSources = {{
    {"x", LabelTranslation::Text, LabelCase::Lower},
    {"y", LabelTranslation::Text, LabelCase::Lower},
    {"w", LabelTranslation::Text, LabelCase::Lower},
    {"h", LabelTranslation::Text, LabelCase::Lower},
    {"bytes", LabelTranslation::Title, LabelCase::Keep},
    {"b", LabelTranslation::None, LabelCase::Keep},
    {"kb", LabelTranslation::Text, LabelCase::Upper},
    {"mb", LabelTranslation::Text, LabelCase::Upper},
    {"gb", LabelTranslation::Text, LabelCase::Upper},
    {"connections", LabelTranslation::Title, LabelCase::Keep},
    {"offline", LabelTranslation::Title, LabelCase::Keep},
    {"online", LabelTranslation::Title, LabelCase::Keep},
    {"hits", LabelTranslation::Title, LabelCase::Keep},
    {"errors", LabelTranslation::Title, LabelCase::Keep},
    {"bandwidth", LabelTranslation::Title, LabelCase::Keep},
    {"yes", LabelTranslation::Title, LabelCase::Keep},
    {"no", LabelTranslation::Title, LabelCase::Keep},
    {"program", LabelTranslation::Title, LabelCase::Keep},
    {"name", LabelTranslation::Title, LabelCase::Keep},
    {"version", LabelTranslation::Title, LabelCase::Keep},
    {"description", LabelTranslation::Title, LabelCase::Keep},
    {"category", LabelTranslation::Title, LabelCase::Keep},
    {"current language", LabelTranslation::Title, LabelCase::Keep},
    {"built-in help", LabelTranslation::Title, LabelCase::Keep},
    {"size", LabelTranslation::Title, LabelCase::Keep},
    {"security", LabelTranslation::Title, LabelCase::Keep},
    {"publisher", LabelTranslation::Title, LabelCase::Keep},
    {"cloned", LabelTranslation::Title, LabelCase::Keep},
    {"instance", LabelTranslation::Title, LabelCase::Keep},
    {"infrastructure", LabelTranslation::Title, LabelCase::Keep},
    {"encryption", LabelTranslation::Title, LabelCase::Keep},
    {"mth", LabelTranslation::Text, LabelCase::Lower},
    {"dy", LabelTranslation::Text, LabelCase::Lower},
    {"h", LabelTranslation::Text, LabelCase::Lower},
    {"m", LabelTranslation::Text, LabelCase::Lower},
    {"s", LabelTranslation::Text, LabelCase::Lower},
    {"ms", LabelTranslation::Text, LabelCase::Lower},
    {"portable", LabelTranslation::Title, LabelCase::Keep},
    {"system folder", LabelTranslation::Title, LabelCase::Keep},
    {"file remaps", LabelTranslation::Title, LabelCase::Keep},
    {"virtual", LabelTranslation::Title, LabelCase::Keep},
    {"images", LabelTranslation::Title, LabelCase::Keep},
    {"animations", LabelTranslation::Title, LabelCase::Keep},
    {"clicks", LabelTranslation::Title, LabelCase::Keep},
    {"key strokes", LabelTranslation::Title, LabelCase::Keep},
    {"dimensions", LabelTranslation::Title, LabelCase::Keep},
    {"No help present", LabelTranslation::Text, LabelCase::Keep},
    {"time", LabelTranslation::Title, LabelCase::Keep},
    {"boot", LabelTranslation::Title, LabelCase::Keep},
    {"up", LabelTranslation::Title, LabelCase::Keep},
    {"bit", LabelTranslation::Text, LabelCase::Lower},
    {"timer", LabelTranslation::Title, LabelCase::Keep},
    {"tick count", LabelTranslation::Title, LabelCase::Keep},
    {"load", LabelTranslation::Title, LabelCase::Keep},
    {"id", LabelTranslation::Text, LabelCase::Upper},
    {"network", LabelTranslation::Title, LabelCase::Keep},
    {"codes", LabelTranslation::Title, LabelCase::Keep},
    {"lookup", LabelTranslation::Title, LabelCase::Keep},
    {"mappings", LabelTranslation::Title, LabelCase::Keep},
    {"threads", LabelTranslation::Title, LabelCase::Keep},
    {"instructions executed", LabelTranslation::Title, LabelCase::Keep},
    {"in", LabelTranslation::Title, LabelCase::Keep},
    {"out", LabelTranslation::Title, LabelCase::Keep},
    {"requests", LabelTranslation::Title, LabelCase::Keep},
    {"code", LabelTranslation::Title, LabelCase::Keep},
    {"server", LabelTranslation::Title, LabelCase::Keep},
    {"UDP", LabelTranslation::Text, LabelCase::Upper},
    {"server thread", LabelTranslation::Title, LabelCase::Keep},
    {"client", LabelTranslation::Title, LabelCase::Keep},
    {"orientated", LabelTranslation::Title, LabelCase::Keep},
    {"controls", LabelTranslation::Title, LabelCase::Keep},
    {"system", LabelTranslation::Title, LabelCase::Keep},
    {"active", LabelTranslation::Title, LabelCase::Keep},
    {"created", LabelTranslation::Title, LabelCase::Keep},
    {"destroyed", LabelTranslation::Title, LabelCase::Keep},
    {"custom", LabelTranslation::Title, LabelCase::Keep},
    {"count", LabelTranslation::Title, LabelCase::Keep},
    {"successful", LabelTranslation::Title, LabelCase::Keep},
    {"not found", LabelTranslation::Title, LabelCase::Keep},
    {"miscellaneous", LabelTranslation::Title, LabelCase::Keep},
    {"address", LabelTranslation::Title, LabelCase::Keep},
    {"total", LabelTranslation::Title, LabelCase::Keep},
    {"information", LabelTranslation::Title, LabelCase::Keep},
    {"coverage", LabelTranslation::Title, LabelCase::Keep},
    {"language", LabelTranslation::Title, LabelCase::Keep},
    {"primary", LabelTranslation::Title, LabelCase::Keep},
    {"error", LabelTranslation::Title, LabelCase::Keep},
    {"GUI", LabelTranslation::Text, LabelCase::Keep},
    {"realtime help", LabelTranslation::Title, LabelCase::Keep},
    {"unused", LabelTranslation::Title, LabelCase::Keep},
    {"original instance", LabelTranslation::Title, LabelCase::Keep},
    {"IP", LabelTranslation::Text, LabelCase::Keep},
    {"client-ip", LabelTranslation::Title, LabelCase::Lower},
    {"proxy-ip", LabelTranslation::Text, LabelCase::Lower},
    {"transaction-time", LabelTranslation::Text, LabelCase::Lower},
    {"client-host", LabelTranslation::Text, LabelCase::Lower},
    {"rate", LabelTranslation::Title, LabelCase::Keep},
    {"queue", LabelTranslation::Title, LabelCase::Keep},
    {"statistics", LabelTranslation::Title, LabelCase::Keep},
    {"status", LabelTranslation::Title, LabelCase::Keep},
    {"alive", LabelTranslation::Title, LabelCase::Keep},
    {"user address", LabelTranslation::Title, LabelCase::Keep},
    {"home", LabelTranslation::Title, LabelCase::Keep},
    {"local", LabelTranslation::Title, LabelCase::Keep},
    {"bookmarks", LabelTranslation::Title, LabelCase::Keep},
    {"settings", LabelTranslation::Title, LabelCase::Keep},
    {"internet", LabelTranslation::Title, LabelCase::Keep},
}};

// Filled in source order by the fill routines and emptied by ReleaseLabels. Outside that span they
// hold empty strings, so reading by source word through SharedLabel or ServerColumnCaption gives
// the word itself instead of an empty text.
std::array<std::string, kServerColumnCount> ServerColumnCaptions;
std::array<std::string, kSharedLabelCount> SharedLabels;
std::string CreditsText;

namespace {

// Set by the fill routines and cleared by ReleaseLabels. While a flag is false, its lookup returns
// the untranslated source word rather than the table's empty strings. The two flags are separate,
// so one table can be filled without the other.
bool columnsFilled = false;
bool labelsFilled = false;

// The components' names stand as they are; what they do is interface text.
struct tcredit {
  const char* Name;
  const char* Description;
  const char* Version;
};
// Only Description is translated when CreditsText is built; Name and Version go into it exactly as
// written here.
constexpr tcredit kCredits[] = {
    {"Kestrum foundation library", "Services, settings, data codec and run-time translation", "2.00"},
    {"Kestrum control toolkit", "Self-painted controls, pages, menus and dialogs", "2.00"},
};

// The labels are the language's words, folded with its letters.
std::string Fold(std::string text, LabelCase fold) {
  // Lower and Upper go through the Cp1252 case routines; Keep hands back the text exactly as it
  // was translated.
  if (fold == LabelCase::Lower) return platform::Cp1252LowerCase(text);
  if (fold == LabelCase::Upper) return platform::Cp1252UpperCase(text);
  return text;
}

// Title entries go through TranslateTitleText and Text entries through TranslateText, and each
// result is then given the entry's case fold. For example, "kb" (Text, Upper) becomes its
// translation in upper case. None skips both steps, so "b" is returned as written.
std::string Prepare(const tlabelsource& label) {
  switch (label.Translation) {
    case LabelTranslation::Title:
      return Fold(TranslateTitleText(label.Source), label.Case);
    case LabelTranslation::Text:
      return Fold(TranslateText(label.Source), label.Case);
    case LabelTranslation::None:
      // None leaves the switch and falls to the plain copy of the source below. Any value outside
      // the three cases ends there as well.
      break;
  }
  return label.Source;
}

// Linear search for the first entry whose text equals source, giving -1 when there is none; the
// accessor picks the text out of an entry. A captureless lambda converts to this function pointer
// once Sources has been deduced from the first argument.
template <class Sources>
int IndexOf(const Sources& sources, std::string_view source, const char* (*text)(const typename Sources::value_type&)) {
  for (size_t i = 0; i < sources.size(); ++i) {
    if (source == text(sources[i])) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void FillServerColumnCaptions() {
  // Column captions take title translation only and are never case-folded.
  for (int i = 0; i < kServerColumnCount; ++i) ServerColumnCaptions[i] = TranslateTitleText(ServerColumnSources[i]);
  columnsFilled = true;
}

void FillSharedLabels() {
  for (int i = 0; i < kSharedLabelCount; ++i) SharedLabels[i] = Prepare(SharedLabelSources[i]);
  // Cleared first so that a second fill rebuilds the text rather than appending to the first one.
  // The "\r\n" goes only between entries, so two credits give "name\tdesc\tver\r\nname\tdesc\tver"
  // with no break at the end.
  CreditsText.clear();
  for (const tcredit& credit : kCredits) {
    if (!CreditsText.empty()) CreditsText += "\r\n";
    CreditsText += std::string(credit.Name) + "\t" + TranslateText(credit.Description) + "\t" + credit.Version;
  }
  labelsFilled = true;
}

// Clears the texts and both flags, so later lookups fall back to their source words until a fill
// routine runs again.
void ReleaseLabels() {
  for (std::string& text : ServerColumnCaptions) text.clear();
  for (std::string& text : SharedLabels) text.clear();
  CreditsText.clear();
  columnsFilled = labelsFilled = false;
}

// Scans all 107 sources on each call, and the search runs even before the fill; the flag then
// decides. "hits" comes back as "hits" before FillSharedLabels and as its translated title after
// it. A word that is not in the table comes back unchanged either way.
std::string SharedLabel(std::string_view source) {
  int i = IndexOf(SharedLabelSources, source, [](const tlabelsource& label) { return label.Source; });
  if (i < 0 || !labelsFilled) return std::string(source);
  return SharedLabels[i];
}

std::string ServerColumnCaption(std::string_view source) {
  // Matching is whole and case-sensitive, so "URL/min" finds no entry and comes back as itself,
  // while "url/min" gives index 11.
  int i = IndexOf(ServerColumnSources, source, [](const char* const& text) { return text; });
  if (i < 0 || !columnsFilled) return std::string(source);
  return ServerColumnCaptions[i];
}
