// The growable array every table of the program is kept in: a capacity (Size) and a used
// part (Count), grown in whole steps, with events as elements come and go, an optional index
// list for sorting, and a byte image of the used part. tdynamicarray<T> stores typed
// elements for the descendants; elements are constructed, moved and destroyed as objects,
// never copied as raw bytes.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class tdynamicinteger;

class tdynamiclist {
 public:
  using ItemEvent = std::function<void(tdynamiclist& sender, int index)>;
  using SwapEvent = std::function<void(tdynamiclist& sender, int a, int b)>;
  using RangeProc = std::function<void(tdynamiclist& sender, int index)>;

  tdynamiclist();
  virtual ~tdynamiclist();
  tdynamiclist(const tdynamiclist&) = delete;
  tdynamiclist& operator=(const tdynamiclist&) = delete;

  int Count() const { return count_; }
  int Size() const { return size_; }
  int GrowStep() const { return growStep_; }
  int MaxCount() const { return maxCount_; }
  int ElementSize() const { return elementSize_; }
  bool FixedElementSize() const { return fixedElementSize_; }
  bool ByteAccess() const { return byteAccess_; }
  // The element block as bytes; nullptr when the elements are not plain bytes or there are none.
  const unsigned char* Data() const;
  // The index list filled by SortIndex; nullptr before the first SortIndex.
  tdynamicinteger* Index() const { return index_.get(); }

  ItemEvent OnInit;  // an element came into being
  ItemEvent OnDone;  // an element is about to go away
  SwapEvent OnSwap;  // when set, exchanges two elements in place of the array

  // The resize primitive: capacity `size`, used part `count` (clamped to the capacity),
  // element size (ignored when fixed), with or without item events.
  virtual bool SetSizes(int count, int size, bool events, int elementSize);
  bool Resize(int count, int size) { return SetSizes(count, size, true, elementSize_); }
  bool Resize(int count, int size, int elementSize) { return SetSizes(count, size, true, elementSize); }
  void SetCount(int n) { Resize(n, size_); }
  void SetSize(int n) { Resize(count_, n); }
  virtual void Clear();
  // Makes `index` a valid element position by growing the capacity to whole grow steps.
  virtual bool Need(int index);
  void SetGrowStep(int n) { growStep_ = std::max(n, 1); }

  bool Swap(int a, int b);
  virtual void MoveItems(int index, int shift);
  bool Insert(int index, int n);
  bool InsertItem(int index) { return Insert(index, 1); }
  bool Delete(int index, int n);
  bool DeleteItem(int index) { return Delete(index, 1); }
  bool ForRange(int from, int to, const RangeProc& proc);

  void SortIndex(bool ascending);
  virtual void Sort(bool ascending);

  std::string GetBytes() const;
  int SetBytes(std::string_view bytes);

 protected:
  virtual void InitItem(int index);
  virtual void DoneItem(int index);
  virtual void Reset();
  virtual void BufferMoved() {}

  // Storage primitives. The base keeps a plain byte block; tdynamicarray<T> keeps objects.
  // StoreResize grows or shrinks to `size` elements of `elementSize` bytes; new elements are
  // zero (value-initialised). It may throw; the store is then unchanged.
  virtual void StoreResize(int size, int elementSize);
  virtual void StoreExchange(int a, int b);
  // Moves elements as MoveItems does with pairwise swaps, in one pass; index and shift are
  // already checked to be a rotation within 0..Size-1.
  virtual void StoreRotate(int index, int shift);
  virtual const unsigned char* StoreBytes() const { return bytes_.get(); }

  void SetByteAccess(bool on) { byteAccess_ = on; }
  // Raises or lowers Count without events, within 0..Size.
  void SetCountRaw(int n) { count_ = std::clamp(n, 0, size_); }
  void SetFixedElementSize(bool on) { fixedElementSize_ = on; }
  // The element type's own set-up for a descendant's Reset: zero elements of its size, fixed.
  void ResetTo(int elementSize, bool byteAccess);

  void FireItemEvent(const ItemEvent& event, int index);

  // Moves pairs of elements as MoveItems describes; typed stores call this with their cells.
  template <class T>
  static void RotateCells(T* cells, int size, int index, int shift);

 private:
  bool DoneRange(int from, int to);
  bool InitRange(int from, int to);

  bool byteAccess_ = false;
  std::unique_ptr<unsigned char[]> bytes_;
  int growStep_ = 200;
  int maxCount_ = INT_MAX;
  int elementSize_ = 1;
  int size_ = 0;
  int count_ = 0;
  bool fixedElementSize_ = false;
  std::unique_ptr<tdynamicinteger> index_;
};

// A shift up by k moves each chain of cells k apart up one step, the top cell of the chain
// going to its bottom; a shift down moves the bottom cell (index - k) of each chain to its top.
// That is exactly what the pairwise swaps of MoveItems do, done with one move per cell: when
// every chain has two cells or more, the block moves in one piece and the k cells that wrap
// around are put in place afterwards.
template <class T>
void tdynamiclist::RotateCells(T* cells, int size, int index, int shift) {
  if (shift > 0) {
    const int k = shift;
    if (size - index >= 2 * k) {
      std::unique_ptr<T[]> top(new T[static_cast<std::size_t>(k)]);
      std::move(cells + size - k, cells + size, top.get());
      std::move_backward(cells + index, cells + size - k, cells + size);
      for (int t = 0; t < k; ++t) cells[index + (size - k + t - index) % k] = std::move(top[t]);
      return;
    }
    for (int r = 0; r < k && index + r < size; ++r) {
      const int first = index + r;
      const int last = first + ((size - 1 - first) / k) * k;
      if (last == first) continue;
      T topCell = std::move(cells[last]);
      for (int p = last; p > first; p -= k) cells[p] = std::move(cells[p - k]);
      cells[first] = std::move(topCell);
    }
  } else if (shift < 0) {
    const int k = -shift;
    if (size - index >= k) {
      std::unique_ptr<T[]> bottom(new T[static_cast<std::size_t>(k)]);
      std::move(cells + index - k, cells + index, bottom.get());
      std::move(cells + index, cells + size, cells + index - k);
      for (int t = 0; t < k; ++t) cells[size - k + t] = std::move(bottom[(size - index + t) % k]);
      return;
    }
    for (int r = 0; r < k && index + r < size; ++r) {
      const int first = index - k + r;
      const int last = first + ((size - 1 - first) / k) * k;
      T bottomCell = std::move(cells[first]);
      for (int p = first; p < last; p += k) cells[p] = std::move(cells[p + k]);
      cells[last] = std::move(bottomCell);
    }
  }
}

namespace dynamiclist_detail {

// Contiguous storage of value-initialised elements with geometric capacity, so that the
// array's own growth in fixed steps does not copy the whole block on every step.
template <class T>
class ElementStore {
 public:
  ElementStore() = default;
  ~ElementStore() { Release(); }
  ElementStore(const ElementStore&) = delete;
  ElementStore& operator=(const ElementStore&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }

  void resize(std::size_t n) {
    if (n > capacity_) Reallocate(std::max(n, capacity_ * 2));
    else if (n < size_ && n <= capacity_ / 4) Reallocate(n);
    if (n > size_) {
      std::uninitialized_value_construct(data_ + size_, data_ + n);
    } else if (n < size_) {
      std::destroy(data_ + n, data_ + size_);
    }
    size_ = n;
  }

 private:
  void Reallocate(std::size_t capacity) {
    if (capacity == 0) {
      Release();
      return;
    }
    std::allocator<T> alloc;
    T* fresh = alloc.allocate(capacity);
    std::size_t keep = std::min(size_, capacity);
    if constexpr (std::is_nothrow_move_constructible_v<T>) {
      std::uninitialized_move(data_, data_ + keep, fresh);
    } else {
      try {
        std::uninitialized_copy(data_, data_ + keep, fresh);
      } catch (...) {
        alloc.deallocate(fresh, capacity);
        throw;
      }
    }
    std::destroy(data_, data_ + size_);
    if (data_) alloc.deallocate(data_, capacity_);
    data_ = fresh;
    size_ = keep;
    capacity_ = capacity;
  }
  void Release() {
    std::destroy(data_, data_ + size_);
    if (data_) std::allocator<T>().deallocate(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace dynamiclist_detail

// The typed array: elements of T with checked access. GetItem outside 0..Count-1 gives the
// zero value; SetItem grows the array as far as needed and raises Count.
template <class T>
class tdynamicarray : public tdynamiclist {
 public:
  using value_type = T;
  using Result = std::conditional_t<std::is_trivially_copyable_v<T>, T, const T&>;

  tdynamicarray() { tdynamicarray::Reset(); }
  ~tdynamicarray() override { tdynamicarray::Clear(); }

  // The typed view of the elements 0..Size-1 (nullptr when there are none). It moves when
  // the array grows.
  T* Items() { return store_.data(); }
  const T* Items() const { return store_.data(); }
  T& operator[](int i) { return store_.data()[i]; }
  const T& operator[](int i) const { return store_.data()[i]; }

  Result GetItem(int index) const {
    if (index < 0 || index >= Count()) return Zero();
    return store_.data()[index];
  }
  void SetItem(int index, T value) {
    if (!Reach(index)) return;
    store_.data()[index] = std::move(value);
  }

 protected:
  void Reset() override { ResetTo(static_cast<int>(sizeof(T)), std::is_trivially_copyable_v<T>); }
  void StoreResize(int size, int) override { store_.resize(static_cast<std::size_t>(size)); }
  void StoreExchange(int a, int b) override {
    using std::swap;
    swap(store_.data()[a], store_.data()[b]);
  }
  void StoreRotate(int index, int shift) override { RotateCells(store_.data(), Size(), index, shift); }
  const unsigned char* StoreBytes() const override {
    if constexpr (std::is_trivially_copyable_v<T>) {
      return reinterpret_cast<const unsigned char*>(store_.data());
    } else {
      return nullptr;
    }
  }

  // Makes `index` a used element: grows through Need and raises Count to index + 1.
  bool Reach(int index) {
    if (index < 0) return false;
    if (index >= Size() && !Need(index)) return false;
    if (index >= Count()) SetCountRaw(index + 1);
    return index < Count();
  }

  static const T& Zero() {
    static const T zero{};
    return zero;
  }

 private:
  dynamiclist_detail::ElementStore<T> store_;
};

// The Hoare quicksort that orders an index list by element value: a middle pivot, both scans
// moving past the pivot value, the left part sorted first and the right part after it. The
// comparison gives <0, 0 or >0 for two element numbers; descending order reverses it.
template <class Compare>
void SortIndexList(int* index, int lo, int hi, bool ascending, const Compare& compare) {
  auto cmp = [&](int a, int b) { return ascending ? compare(a, b) : compare(b, a); };
  while (lo < hi) {
    int i = lo, j = hi;
    const int pivot = index[static_cast<unsigned>(lo + hi) >> 1];
    do {
      while (cmp(index[i], pivot) < 0) ++i;
      while (cmp(index[j], pivot) > 0) --j;
      if (i <= j) {
        std::swap(index[i], index[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The two parts are sorted independently, so sorting the smaller one by recursion and
    // the larger in this loop gives the same order and bounds the stack depth.
    if (j - lo < hi - i) {
      if (lo < j) SortIndexList(index, lo, j, ascending, compare);
      lo = i;
    } else {
      if (i < hi) SortIndexList(index, i, hi, ascending, compare);
      hi = j;
    }
  }
}
