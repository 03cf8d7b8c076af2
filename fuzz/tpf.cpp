// One-object property streams, read to the end: every step must move forward.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/misc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int32_t position = 1;
  bool isNumber = false;
  int32_t number = 0;
  std::string text, name;
  for (;;) {
    const int32_t before = position;
    if (!tmisc::TpfReadNext(position, bytes, isNumber, number, text, name)) break;
    if (position <= before || static_cast<size_t>(position) > size + 1) std::abort();
  }
  return 0;
}
