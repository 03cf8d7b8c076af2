// Sound data as a user's own file brings it: every decoder must refuse it with "Task failed"
// or give frames in the output format, never more than it was asked for, ending in time.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto decoder = platform::OpenSoundData(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!decoder) {
    if (error != "Task failed") std::abort();
    return 0;
  }
  constexpr long kChunk = 1024;
  std::vector<int16_t> pcm(kChunk * platform::kSoundChannels);
  // Two seconds are enough to walk any decoder's state; longer sounds are cut.
  for (long total = 0; total < 2 * platform::kSoundRate;) {
    const long got = decoder->Read(pcm.data(), kChunk);
    if (got < -1 || got > kChunk) std::abort();
    if (got <= 0) break;
    total += got;
  }
  return 0;
}
