// The position weights of the string hashes: k^4 for character position k, as 32-bit integers
// for positions 0 to 32 and as Fixed4 numbers for positions 0 to 256. The global start-up
// fills them first of all (InitHashWeights); they are also valid before it, so that a name
// hashed in a static set-up or a test gets the same hash. tgeneral's string hashes read the
// Fixed4 table.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/fixed4.h"

extern std::array<int32_t, 33> HashWeightsInt;
extern std::array<Fixed4, 257> HashWeightsFixed;

void InitHashWeights();
