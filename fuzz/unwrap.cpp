// Packed data peeled layer by layer ("C!" zlib layers, bitmap-packed data, containers, lists,
// letter-hex blocks), and each single layer step on its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/io.h"
#include "foundation/namevalue.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Input in(data, size);
  const uint8_t choice = in.Byte();
  std::string bytes(in.Rest());

  tio io;
  // Far below the program's own cap, so that a bomb shows as a refused input, not as the
  // fuzzer's memory limit.
  io.OutputLimit = int64_t{64} << 20;
  tnamevalue store;
  std::string error;
  switch (choice % 6) {
    case 0: io.Unwrap(bytes, &store, error, (choice >> 3) % 6); break;
    case 1: io.UnpackCompressed(bytes, error); break;
    case 2: io.UnpackBitmapLayer(bytes, error); break;
    case 3: io.LetterHexDecode(bytes, error); break;
    case 4: io.ParseBlocks(&store, bytes, error); break;
    case 5: io.Decompress(bytes, error); break;
  }
  for (int32_t i = 0; i < store.Count(); ++i) store.ValueAt(i);
  return 0;
}
