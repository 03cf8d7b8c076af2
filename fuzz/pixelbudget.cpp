// Linked into every fuzz target: a pixel budget of the targets' own. Headers that claim a
// large picture are legal up to the program's budget, and filling one costs a run seconds;
// the readers' bounds are the same at any budget, so the runs keep to small pictures.
#include "platform/bitmap24.h"

namespace {

constexpr int64_t kFuzzPixelBudget = int64_t(1) << 18;  // 512 x 512

[[maybe_unused]] const bool budgetSet = [] {
  platform::Bitmap24::SetPixelBudget(kFuzzPixelBudget);
  return true;
}();

}  // namespace
