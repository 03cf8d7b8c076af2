// The URL parser: an address, a base and the flags and ports, taken from the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/parseurl.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Input in(data, size);
  const uint8_t flags = in.Byte();
  const uint16_t portOverride = in.Word();
  const uint16_t defaultPort = in.Word();
  const std::string_view address = in.Piece();
  const std::string_view base = in.Rest();

  tparseurl url;
  ParseUrlCore(address, base, portOverride, defaultPort, flags, url);
  ParseUrl(address, {}, flags, url);

  // A normalised path never climbs, so normalising it again changes nothing.
  const std::string path = NormalizeUrlPath(address);
  if (NormalizeUrlPath(path) != path) std::abort();

  int start = flags % 8, length = portOverride % 64;
  if (NextWord(address, start, length)) {
    if (start < 1 || length < 0 || size_t(start - 1) + size_t(length) > address.size()) std::abort();
  }
  return 0;
}
