// The content the program carries in its packed blocks: the help and licence texts, the
// support package (schemes, shades and cursors) and the removal helper. The texts are made
// from content/ at build time by vorantis-makeblocks.
#pragma once

#include "foundation/packeddata.h"

// The blocks' base64 texts, block 1 first; an empty text leaves its block empty.
extern const char* const kPackedBlockTexts[kPackedBlockCount];

// Puts the carried texts into the packed blocks, for the global start-up to decode. A block
// already decoded is left alone.
void InstallPackedBlocks();
