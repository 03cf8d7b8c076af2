// A language of the catalogue (language.llf), from its component stream. One that reads must
// write a stream that reads back to the same language.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "translation/language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The item table is large: two languages serve every run.
  static auto* language = new TLanguage();
  static auto* again = new TLanguage();
  if (!language->LoadFromData(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  if (!again->LoadFromData(language->SaveToData())) std::abort();
  if (again->Name != language->Name || again->Notes != language->Notes ||
      again->Picture != language->Picture || again->ItemCount() != language->ItemCount())
    std::abort();
  for (int32_t i = 0; i < language->ItemCount(); ++i) {
    if (again->Item(i).Original != language->Item(i).Original ||
        again->Item(i).Translation != language->Item(i).Translation)
      std::abort();
  }
  return 0;
}
