// Numbers as little-endian byte texts.
#include "foundation/bintext.h"

#include "platform/byteorder.h"

// Only the first two bytes count, so longer texts are accepted; bytes FF FF read as 65535 in mode
// 0 and as -1 in mode 1.
int32_t Bin2ToWord(std::string_view text, int mode) {
  if (text.size() < 2 || (mode != 0 && mode != 1)) return 0;
  const uint16_t v = platform::LoadLe16(text.data());
  return mode == 1 ? static_cast<int32_t>(static_cast<int16_t>(v)) : static_cast<int32_t>(v);
}

std::string WordToBin2(uint16_t value) {
  std::string s;
  platform::AppendLe16(s, value);
  return s;
}

int32_t Bin4ToInt(std::string_view text) {
  if (text.size() < 4) return 0;
  // The four bytes are read unsigned and then reinterpreted, so FF FF FF FF gives -1.
  return static_cast<int32_t>(platform::LoadLe32(text.data()));
}

std::string IntToBin4(int32_t value) {
  std::string s;
  platform::AppendLe32(s, static_cast<uint32_t>(value));
  return s;
}
