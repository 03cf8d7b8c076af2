// A language file (LLF2.0) into the translation table. A table that reads must write a file
// that reads back to the same translated entries (untranslated ones are never written).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/programstate.h"
#include "translation/multilingual.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No scheduler heartbeat: the statistics timer never runs inside a fuzz run.
  AppState = AppCloseRequested;
  auto table = CreatePlain<tmultilingual>();
  std::string error;
  if (!table->LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size), error))
    return 0;
  std::string saved;
  if (!table->SaveToText(saved, error)) return 0;
  auto again = CreatePlain<tmultilingual>();
  if (!again->LoadFromText(saved, error)) std::abort();
  if (again->Name != table->Name || again->Notes != table->Notes || again->Picture != table->Picture)
    std::abort();
  int next = 0;
  for (int i = 0; i < table->Count(); ++i) {
    if (table->Original(i).empty() || table->TranslationOf(i).empty()) continue;
    if (next >= again->Count() || again->Original(next) != table->Original(i) ||
        again->TranslationOf(next) != table->TranslationOf(i))
      std::abort();
    ++next;
  }
  if (next != again->Count()) std::abort();
  return 0;
}
