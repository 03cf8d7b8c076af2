// The string-hash weight tables.
#include "foundation/hashweights.h"

namespace {

constexpr std::array<int32_t, 33> MakeIntWeights() {
  std::array<int32_t, 33> w{};
  // 32^4 = 1,048,576, well inside int32_t.
  for (int32_t i = 0; i <= 32; ++i) w[static_cast<std::size_t>(i)] = i * i * i * i;
  return w;
}

constexpr std::array<Fixed4, 257> MakeFixedWeights() {
  std::array<Fixed4, 257> w{};
  // 256^4 = 4,294,967,296 needs the int64_t loop variable.
  for (int64_t i = 0; i <= 256; ++i) w[static_cast<std::size_t>(i)] = Fixed4::Count(i * i * i * i);
  return w;
}

}  // namespace

constinit std::array<int32_t, 33> HashWeightsInt = MakeIntWeights();
constinit std::array<Fixed4, 257> HashWeightsFixed = MakeFixedWeights();

void InitHashWeights() {
  // Writes the same values constinit already gave both tables.
  HashWeightsInt = MakeIntWeights();
  HashWeightsFixed = MakeFixedWeights();
}
