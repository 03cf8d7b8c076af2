// Work texts: the plain reader, and the custom translation reading one in both modes and
// writing its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/programstate.h"
#include "translation/suptrans.h"

namespace {
bool AnyPicture(const std::string&) { return true; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadWorkText(text, nullptr);
  ReadWorkText(text, AnyPicture);

  AppState = AppCloseRequested;  // no scheduler heartbeat
  // Made once (it starts with every standard message); each parse clears it first.
  static tsuptrans* custom = CreatePlain<tsuptrans>().release();
  custom->ParseText(text, true);
  custom->LoadText(text);
  const std::string saved = custom->SaveText();
  // Everything the table wrote reads back as a work text with the same originals (a clear
  // leaves the slots of unused originals blank, and blank ones are never written).
  size_t originals = 0;
  for (int i = 0; i < custom->Count(); ++i) originals += !custom->Original(i).empty();
  const tworktext reread = ReadWorkText(saved, AnyPicture);
  if (reread.Entries.size() != originals) std::abort();
  return 0;
}
