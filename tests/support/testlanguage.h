// The language a test speaks: the active translation table, made of the pairs of original and
// translated text the test gives in place of whatever it held.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "translation/multilingual.h"

namespace testlanguage {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The active table holds the pairs (original, translation) and nothing else; no pairs speak
// the built-in English. False when there is no active table.
inline bool Speak(const Pairs& pairs, const Pairs& more = {}) {
  tmultilingual* table = GetMultilingual();
  if (!table) return false;
  table->Reset();
  for (const Pairs* list : {&pairs, &more})
    for (const auto& [original, translation] : *list) table->SetText(original, translation);
  return true;
}

}  // namespace testlanguage
