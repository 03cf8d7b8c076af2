// The packed blocks and their decoding in place.
#include "foundation/packeddata.h"

#include <array>

#include "foundation/program.h"

namespace {

// The blocks' base64 texts. Content for them is generated into this table when it exists;
// until then every block is empty.
std::array<tpackedblock, kPackedBlockCount> blocks;
tpackedblock none;

}  // namespace

void tpackedblock::Decode() {
  if (decoded_) return;
  decoded_ = true;
  if (data_.empty()) return;
  if (ProgramHooks.Base64Decode) data_ = ProgramHooks.Base64Decode(data_);
}

tpackedblock& PackedBlock(int number) {
  if (number < 1 || number > kPackedBlockCount) {
    none = tpackedblock();
    return none;
  }
  return blocks[number - 1];
}

void DecodePackedBlocks() {
  for (int number = 1; number <= kPackedBlockCount; ++number) PackedBlock(number).Decode();
}
