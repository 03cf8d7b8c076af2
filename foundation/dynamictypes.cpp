// The typed arrays' searches and sorts, the colour array's unchecked-size accessors and the
// bit array.
#include "foundation/dynamictypes.h"

using dynamictypes_detail::CompareValues;
using dynamictypes_detail::FindCell;
using dynamictypes_detail::SortArrayIndex;

int tdynamicbyte::Find(int start, std::uint8_t value) const {
  return FindCell(Items(), Count(), start, value);
}

void tdynamicbyte::Sort(bool ascending) {
  const std::uint8_t* v = Items();
  // Bytes widened to int differ by at most 255 either way, so the subtraction cannot overflow and
  // its sign gives the order.
  SortArrayIndex(*this, ascending, [v](int a, int b) { return int{v[a]} - int{v[b]}; });
}

void tdynamicword::Sort(bool ascending) {
  const std::uint16_t* v = Items();
  SortArrayIndex(*this, ascending, [v](int a, int b) { return int{v[a]} - int{v[b]}; });
}

int tdynamicinteger::Find(int start, std::int32_t value) const {
  return FindCell(Items(), Count(), start, value);
}

void tdynamicinteger::Sort(bool ascending) {
  const std::int32_t* v = Items();
  // A difference of two int32 values can overflow (for example INT_MIN minus 1), so CompareValues
  // gives -1, 0 or 1 instead.
  SortArrayIndex(*this, ascending, [v](int a, int b) { return CompareValues(v[a], v[b]); });
}

trgb3 tdynamicrgb::GetItem(int index) const {
  // Outside 0..Count-1 the result is a default trgb3, all three bytes zero.
  if (index < 0 || index >= Count()) return {};
  return (*this)[index];
}

void tdynamicrgb::SetItem(int index, trgb3 value) {
  if (index < 0 || index >= Count()) return;
  (*this)[index] = value;
}

int tdynamiccurrency::Find(int start, Fixed4 value) const {
  return FindCell(Items(), Count(), start, value);
}

void tdynamiccurrency::Sort(bool ascending) {
  const Fixed4* v = Items();
  SortArrayIndex(*this, ascending,
                 [v](int a, int b) { return CompareValues(v[a].Raw(), v[b].Raw()); });
}

tdynamicbit::tdynamicbit() {
  storage_.SetGrowStep(100);
  // The sender is the byte storage itself, so each newly made byte starts at zero and bits past
  // the old count read as clear.
  storage_.OnInit = [](tdynamiclist& sender, int index) {
    static_cast<tdynamicbyte&>(sender)[index] = 0;
  };
}

void tdynamicbit::SetCount(int n) {
  count_ = std::max(n, 0);
  // Rounds up to whole bytes, in long long so a count near INT_MAX cannot overflow: 9 bits take 2
  // bytes, 8 bits take 1.
  const int bytes = static_cast<int>((static_cast<long long>(count_) + 7) / 8);
  storage_.Resize(bytes, bytes);
}

bool tdynamicbit::GetBit(int index) const {
  if (index < 0 || index >= count_) return false;
  const int byte = index / 8;
  // A count that runs past the stored bytes reads as false there.
  if (byte >= storage_.Size()) return false;
  return (storage_[byte] >> (index % 8)) & 1;
}

void tdynamicbit::SetBit(int index, bool value) {
  if (index < 0) return;
  const int byte = index / 8;
  if (index >= count_) {
    // When Need does not give room for the byte, neither the bit nor the count changes.
    if (!storage_.Need(byte)) return;
    // With a count of 3, SetBit(17) raises the count to 18 and the storage count to 3 bytes (byte
    // 2 holds bit 17).
    count_ = index + 1;
    if (byte >= storage_.Count()) storage_.SetCount(byte + 1);
  }
  if (byte >= storage_.Size()) return;
  // Index 10 is byte 1 with mask 0x04 (bit 2).
  const auto mask = static_cast<std::uint8_t>(1u << (index % 8));
  if (value) storage_[byte] |= mask;
  else storage_[byte] &= static_cast<std::uint8_t>(~mask);
}

void tdynamicbit::SetAsString(std::string_view bytes) {
  storage_.SetBytes(bytes);
  // The count becomes every bit of the bytes given (3 bytes give 24), held to INT_MAX.
  count_ = static_cast<int>(std::min<long long>(static_cast<long long>(storage_.Size()) * 8, INT_MAX));
}
