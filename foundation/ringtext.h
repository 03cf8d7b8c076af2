// trolltext: the last N lines of a log kept in a ring of N string slots. The newest line sits
// at LastSlot(); older ones are in the slots before it, wrapping from 0 to Capacity() - 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class trolltext {
 public:
  trolltext() = default;
  virtual ~trolltext() = default;

  int32_t Capacity() const { return static_cast<int32_t>(slots_.size()); }
  // A different size clears the ring; the same size keeps its lines.
  void SetCapacity(int32_t n);
  void Clear();
  // The first line after creation or Clear lands in slot 1; slot 0 is reached when the ring
  // wraps.
  void Add(std::string_view text);

  int32_t LastSlot() const { return last_; }
  // The text of one slot; empty outside 0..Capacity() - 1.
  const std::string& Slot(int32_t index) const;

 private:
  int32_t last_ = 0;
  std::vector<std::string> slots_;
};
