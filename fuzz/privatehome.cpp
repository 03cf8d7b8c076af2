// Linked into every fuzz target: the private home (fuzzinput::PrivateHome) is in place before
// the first input, so a target that never asks for it still writes nothing outside it.
#include <cstdint>

#include "fuzzinput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzinput::PrivateHome();
  return 0;
}
