// The binary component stream, read property by property to its end or its first damage.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/components.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::TComponentReader reader(bytes);
  std::string className, componentName;
  if (!reader.ReadHeader(className, componentName)) return 0;
  platform::TComponentProperty property;
  while (reader.ReadProperty(property)) {
    if (reader.Position() > size) std::abort();
  }
  if (reader.Position() > size) std::abort();
  return 0;
}
