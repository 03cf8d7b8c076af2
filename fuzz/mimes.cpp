// The MIME table: loading any text over the built-in one, then looking types up.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/rootobject.h"
#include "fuzzinput.h"
#include "netserver/mimes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Input in(data, size);
  const uint8_t options = in.Byte();
  const std::string_view extension = in.Piece();
  const std::string_view defaultType = in.Piece();
  const std::string_view table = in.Rest();

  static std::unique_ptr<tmimes> mimes = CreatePlain<tmimes>();
  if (options & 1) mimes->Reset();
  if (options & 2) mimes->Clear();
  mimes->Load(table);
  std::string type;
  mimes->MimeTypeOf(extension, defaultType, type);
  if (type.empty()) std::abort();  // there is always an answer
  return 0;
}
