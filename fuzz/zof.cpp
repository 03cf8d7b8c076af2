// Whole-string zlib data of the picture codecs. What inflates must deflate and inflate back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/zof.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tzof zof(size_t{64} << 20);
  std::string bytes(reinterpret_cast<const char*>(data), size), error;
  if (!zof.Convert(bytes, error, false)) return 0;
  std::string packed = bytes;
  if (!zof.Convert(packed, error, true) || !zof.Convert(packed, error, false) || packed != bytes)
    std::abort();
  return 0;
}
