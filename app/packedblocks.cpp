// Handing the carried content to the packed blocks.
#include "app/packedblocks.h"

void InstallPackedBlocks() {
  for (int n = 1; n <= kPackedBlockCount; ++n) {
    if (PackedBlock(n).Decoded()) continue;
    PackedBlock(n) = tpackedblock(kPackedBlockTexts[n - 1]);
  }
}
