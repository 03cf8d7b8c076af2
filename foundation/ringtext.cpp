// The ring of log lines.
#include "foundation/ringtext.h"

#include <algorithm>

void trolltext::SetCapacity(int32_t n) {
  n = std::max<int32_t>(n, 0);
  // A negative n counts as 0; a new size empties the ring first.
  if (n == Capacity()) return;
  Clear();
  slots_.resize(static_cast<size_t>(n));
  slots_.shrink_to_fit();
}

void trolltext::Clear() {
  for (auto& s : slots_) s.clear();
  last_ = 0;
}

void trolltext::Add(std::string_view text) {
  if (slots_.empty()) return;
  // With capacity 3, lines after Clear land in slots 1, 2, 0, 1; with capacity 1, every line lands
  // in slot 0.
  int32_t slot = last_ + 1;
  if (slot >= Capacity()) slot = 0;
  slots_[static_cast<size_t>(slot)].assign(text);
  last_ = slot;
}

const std::string& trolltext::Slot(int32_t index) const {
  static const std::string empty;
  if (index < 0 || index >= Capacity()) return empty;
  return slots_[static_cast<size_t>(index)];
}
