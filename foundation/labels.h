// The shared label texts: words the information pages, the server pages and the translation
// statistics put in front of their values, translated once at start-up. Two tables: the
// fourteen column captions of the server's tables, and the shared label table, whose entries
// each say how they are translated and whether the result is folded to lower or upper case.
//
// Read a label by its source word: SharedLabel("hits"), ServerColumnCaption("url/min").
// Both give the source word itself before the tables are filled.
#pragma once

#include <array>
#include <string>
#include <string_view>

enum class LabelTranslation { Title, Text, None };  // TranslateTitle, Translate, unchanged
enum class LabelCase { Keep, Lower, Upper };        // ASCII letters only

struct tlabelsource {
  const char* Source;
  LabelTranslation Translation;
  LabelCase Case;
};

inline constexpr int kServerColumnCount = 14;
inline constexpr int kSharedLabelCount = 107;

extern const std::array<const char*, kServerColumnCount> ServerColumnSources;
extern const std::array<tlabelsource, kSharedLabelCount> SharedLabelSources;

// The filled tables, in source order.
extern std::array<std::string, kServerColumnCount> ServerColumnCaptions;
extern std::array<std::string, kSharedLabelCount> SharedLabels;
// Two lines naming the in-house components, each "name TAB description TAB version", the
// description translated.
extern std::string CreditsText;

// Translate the tables (start-up) and release them again (end of the process).
void FillServerColumnCaptions();
void FillSharedLabels();
void ReleaseLabels();

// The translated text of the first entry with this source word; the word itself when there
// is no such entry or the tables are not filled.
std::string SharedLabel(std::string_view source);
std::string ServerColumnCaption(std::string_view source);
