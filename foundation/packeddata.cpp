// The packed blocks and their decoding in place.
#include "foundation/packeddata.h"

#include <array>


namespace {

// The blocks' base64 texts. Content for them is generated into this table when it exists;
// until then every block is empty.
std::array<tpackedblock, kPackedBlockCount> blocks;
tpackedblock none;

}  // namespace

void tpackedblock::Decode(const std::function<std::string(const std::string&)>& decode) {
  if (decoded_) return;
  decoded_ = true;
  if (!data_.empty()) data_ = decode(data_);
}

tpackedblock& PackedBlock(int number) {
  if (number < 1 || number > kPackedBlockCount) {
    none = tpackedblock();
    return none;
  }
  return blocks[number - 1];
}
