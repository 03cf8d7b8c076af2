// Length-prefixed chunks read one after the other, and chunks of zlib data unpacked.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/io.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Input in(data, size);
  const uint8_t choice = in.Byte();
  const std::string_view bytes = in.Rest();

  // The low two bits of the first byte choose a start position from 1 to 4.
  int32_t position = static_cast<int32_t>(choice % 4) + 1;
  std::string value;
  for (;;) {
    const int32_t before = position;
    if (!tio::ReadChunk(position, bytes, value)) break;
    // Each successful read must move the position forward, or the loop would never end.
    if (position <= before) std::abort();
  }

  std::string packed(bytes), error;
  // Bit 0x80 of the first byte is passed as the same flag to every call. Data that unpacks must
  // pack and unpack back to the same bytes.
  if (UncompressChunk(packed, error, choice & 0x80)) {
    std::string repacked = packed;
    if (!CompressChunk(repacked, error, choice & 0x80)) std::abort();
    if (!UncompressChunk(repacked, error, choice & 0x80) || repacked != packed) std::abort();
  }
  return 0;
}
