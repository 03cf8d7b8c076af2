// A language file (LLF2.0) into the translation table. A table that reads must write a file
// that reads back to the same entries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/program.h"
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
  if (again->Count() != table->Count() || again->Name != table->Name ||
      again->Notes != table->Notes || again->Picture != table->Picture)
    std::abort();
  for (int i = 0; i < table->Count(); ++i) {
    if (again->Original(i) != table->Original(i) ||
        again->TranslationOf(i) != table->TranslationOf(i))
      std::abort();
  }
  return 0;
}
