// Base64 text into bytes. What decodes must encode and decode again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static auto* io = new tio();
  io->OutputLimit = int64_t{64} << 20;
  std::string decoded, error;
  const bool ok = io->Base64DecodeCore(text, decoded, error);
  std::string lenient;
  io->Base64Decode(text, lenient);
  if (!ok) return 0;
  std::string encoded, again;
  if (!io->Base64EncodeCore(decoded, encoded, error, 76)) return 0;
  if (!io->Base64DecodeCore(encoded, again, error) || again != decoded) std::abort();
  return 0;
}
