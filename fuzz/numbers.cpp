// The small text readers that take values from settings files, scheme text and addresses:
// numbers, decimals, floats, IPv4 addresses, colours, line lists, and text in UTF-8.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/rootobject.h"
#include "platform/strings.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StrToIntLoose(text);
  StrToFixed(text);
  DecimalToFixed(text);
  StrToFloatSafe(text);
  uint32_t address = 0;
  ParseIp(text, address);
  StrToIp(text);
  tgeneral::ParseHexColour(text);
  UnpackLineBreaks(text);
  StringListFromText(text);
  // Every byte of the code page has its UTF-8 form and comes back from it.
  if (platform::Utf8ToCp1252(platform::Cp1252ToUtf8(text)) != text) std::abort();
  platform::Utf8ToCp1252(text);
  return 0;
}
