// The typed arrays over tdynamiclist (bytes, booleans, words, integers, 3-byte colours,
// Fixed4 values, notify events, object references) and the bit array.
//
//   tdynamicinteger a;
//   a.SetItem(450, 7);          // grows to whole grow steps: Size 600, Count 451
//   a.GetItem(451);             // 0: outside the used part
//   a.Find(0, 7);               // 450
//   a.SortIndex(true);          // a.Index() lists element numbers in ascending order
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/dynamiclist.h"
#include "foundation/fixed4.h"
#include "foundation/rootobject.h"
#include "platform/nothrow.h"

// A notify event: called with its sender. An empty one counts as unassigned.
using TNotifyEvent = std::function<void(void* sender)>;

// One colour of 3 bytes in the order a 24-bit pixel row stores it.
struct trgb3 {
  std::uint8_t b = 0, g = 0, r = 0;
  friend bool operator==(const trgb3&, const trgb3&) = default;
};

namespace dynamictypes_detail {

// The first i with start <= i < count whose cell equals value; -1 otherwise.
template <class T>
int FindCell(const T* cells, int count, int start, const T& value) {
  if (start < 0 || start >= count) return -1;
  for (int i = start; i < count; ++i) {
    if (cells[i] == value) return i;
  }
  return -1;
}

// Sorts the index list of `array` by comparing cells; entries that do not name an element
// (the array changed after SortIndex) leave the list as it is.
template <class Array, class Compare>
void SortArrayIndex(Array& array, bool ascending, const Compare& compare) {
  auto* index = array.Index();
  if (!index || index->Count() < 2) return;
  auto* entries = index->Items();
  const int n = index->Count();
  for (int i = 0; i < n; ++i) {
    if (entries[i] < 0 || entries[i] >= array.Size()) return;
  }
  SortIndexList(entries, 0, n - 1, ascending, compare);
}

template <class T>
int CompareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace dynamictypes_detail

class tdynamicbyte : public tdynamicarray<std::uint8_t> {
 public:
  int Find(int start, std::uint8_t value) const;
  void Sort(bool ascending) override;
};

class tdynamicboolean : public tdynamicarray<bool> {};

class tdynamicword : public tdynamicarray<std::uint16_t> {
 public:
  void Sort(bool ascending) override;
};

class tdynamicinteger : public tdynamicarray<std::int32_t> {
 public:
  int Find(int start, std::int32_t value) const;
  void Sort(bool ascending) override;
};

// The caller sizes this array first (Resize); the accessors never grow it. Outside
// 0..Count-1 GetItem gives black and SetItem does nothing.
class tdynamicrgb : public tdynamicarray<trgb3> {
 public:
  tdynamicrgb() { tdynamicrgb::Reset(); }
  trgb3 GetItem(int index) const;
  void SetItem(int index, trgb3 value);

 protected:
  void Reset() override { ResetTo(static_cast<int>(sizeof(trgb3)), false); }
};

// Fixed4 values and 64-bit hashes; Find compares the raw values exactly.
class tdynamiccurrency : public tdynamicarray<Fixed4> {
 public:
  int Find(int start, Fixed4 value) const;
  void Sort(bool ascending) override;
};

class tdynamicnotifyevent : public tdynamicarray<TNotifyEvent> {};

// Object references. The array never frees what it refers to, except through FreeItem and
// FreeAll. tdynamicobject holds trootobject references; tdynamicobjectof<T> holds T ones.
template <class T>
class tdynamicobjectof : public tdynamicarray<T*> {
 public:
  tdynamicobjectof() { tdynamicobjectof::Reset(); }

  // The first index from start on that refers to exactly this object; -1 when none.
  int Find(int start, const T* object) const {
    if (start < 0 || start >= this->Count()) return -1;
    for (int i = start; i < this->Count(); ++i) {
      if ((*this)[i] == object) return i;
    }
    return -1;
  }
  // Clears the cell first, then frees the object; a failing free hook is swallowed.
  void FreeItem(int index) {
    if (index < 0 || index >= this->Count()) return;
    T*& cell = (*this)[index];
    T* object = cell;
    if (!object) return;
    cell = nullptr;
    platform::NoThrow([&] { FreeObj(object); });
  }
  void FreeAll() {
    for (int i = 0; i < this->Count(); ++i) FreeItem(i);
  }

 protected:
  void Reset() override { this->ResetTo(static_cast<int>(sizeof(T*)), false); }
};

using tdynamicobject = tdynamicobjectof<trootobject>;

// Booleans packed eight to a byte: bit i is bit (i mod 8), counted from the least significant,
// of storage byte i div 8. A transparency mask is written by SetCount, SetBit and GetAsString
// and read back by SetAsString and GetBit.
class tdynamicbit {
 public:
  tdynamicbit();

  int Count() const { return count_; }
  void SetCount(int n);
  bool GetBit(int index) const;
  // Setting a bit past the count raises the count, and the stored bytes cover it.
  void SetBit(int index, bool value);
  std::string GetAsString() const { return storage_.GetBytes(); }
  void SetAsString(std::string_view bytes);
  const tdynamicbyte& Storage() const { return storage_; }

 private:
  int count_ = 0;
  tdynamicbyte storage_;
};
