// The growable array base: resizing with item events, growth in steps, rotation, insertion
// and deletion, the index list and the byte image.
#include "foundation/dynamiclist.h"

#include <new>

#include "foundation/dynamictypes.h"
#include "platform/nothrow.h"

tdynamiclist::tdynamiclist() { tdynamiclist::Reset(); }

tdynamiclist::~tdynamiclist() { tdynamiclist::Clear(); }

void tdynamiclist::Reset() { SetSizes(0, 0, false, 1); }

void tdynamiclist::ResetTo(int elementSize, bool byteAccess) {
  fixedElementSize_ = false;
  SetSizes(0, 0, false, elementSize);
  fixedElementSize_ = true;
  byteAccess_ = byteAccess;
}

const unsigned char* tdynamiclist::Data() const { return size_ > 0 ? StoreBytes() : nullptr; }

void tdynamiclist::FireItemEvent(const ItemEvent& event, int index) {
  if (!event) return;
  // An item handler's failure must not break the resize that fired it.
  platform::NoThrow([&] { event(*this, index); });
}

void tdynamiclist::InitItem(int index) { FireItemEvent(OnInit, index); }

void tdynamiclist::DoneItem(int index) { FireItemEvent(OnDone, index); }

bool tdynamiclist::InitRange(int from, int to) {
  if (from < 0 || to < from) return false;
  for (int i = from; i <= to; ++i) InitItem(i);
  return true;
}

bool tdynamiclist::DoneRange(int from, int to) {
  if (from < 0 || to < from) return false;
  for (int i = from; i <= to; ++i) DoneItem(i);
  return true;
}

bool tdynamiclist::SetSizes(int count, int size, bool events, int elementSize) {
  try {
    const int e = fixedElementSize_ ? elementSize_ : std::max(elementSize, 1);
    const int limit = INT_MAX / e - 1;
    const int newSize = std::clamp(size, 0, limit);
    const int oldSize = size_;
    if (newSize > oldSize) {
      StoreResize(newSize, e);
      // The new size is in force before the new elements are announced, so a handler that
      // touches its element does not grow the array a second time.
      size_ = newSize;
      elementSize_ = e;
      maxCount_ = limit;
      BufferMoved();
      if (events) InitRange(oldSize, newSize - 1);
    } else if (newSize < oldSize) {
      if (events) DoneRange(newSize, oldSize - 1);
      StoreResize(newSize, e);
      size_ = newSize;
      elementSize_ = e;
      BufferMoved();
    } else if (e != elementSize_) {
      StoreResize(newSize, e);
      elementSize_ = e;
      BufferMoved();
    }
    maxCount_ = limit;
    size_ = newSize;
    count_ = std::clamp(count, 0, newSize);
    elementSize_ = e;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void tdynamiclist::Clear() { SetSize(0); }

bool tdynamiclist::Need(int index) {
  if (index < size_) return true;
  const long long steps = static_cast<long long>(index) / growStep_ + 1;
  const long long wanted = std::min<long long>(steps * growStep_, INT_MAX);
  if (!SetSizes(count_, static_cast<int>(wanted), true, elementSize_)) return false;
  // The capacity is capped by the element size; an index beyond the cap is not reached.
  return index < size_;
}

bool tdynamiclist::Swap(int a, int b) {
  if (a < 0 || b < 0 || a >= size_ || b >= size_) return false;
  // A swap handler is the owner's code: its failure is this swap's failure.
  return platform::NoThrow([&] {
    if (OnSwap) OnSwap(*this, a, b);
    else StoreExchange(a, b);
  });
}

void tdynamiclist::MoveItems(int index, int shift) {
  if (shift == 0) return;
  try {
    const bool rotation = !OnSwap && index >= 0 && index < size_ &&
                          (shift > 0 || static_cast<long long>(index) + shift >= 0);
    if (rotation) {
      StoreRotate(index, shift);
      return;
    }
    // With a swap handler every exchange is the handler's, in the order the swaps come.
    if (shift > 0) {
      for (long long i = size_ - 1LL; i >= static_cast<long long>(index) + shift; --i) {
        Swap(static_cast<int>(i), static_cast<int>(i - shift));
      }
    } else {
      for (long long i = index; i < size_; ++i) {
        const long long j = i + shift;
        if (i >= 0 && j >= 0) Swap(static_cast<int>(i), static_cast<int>(j));
      }
    }
  } catch (const std::bad_alloc&) {
  }
}

bool tdynamiclist::Insert(int index, int n) {
  n = std::max(n, 0);
  if (n == 0 || index < 0 || index >= size_) return false;
  if (static_cast<long long>(size_) + n > maxCount_) return false;
  // Inserting at or past the used part makes the inserted elements used as well, the way a
  // typed setter does; the used elements below stay as they were.
  const int newCount = index <= count_ ? count_ + n : index + n;
  // Growth goes through SetSizes so that descendants keeping parallel arrays grow them too.
  if (!SetSizes(newCount, size_ + n, false, elementSize_)) return false;
  MoveItems(index, n);
  return InitRange(index, index + n - 1);
}

bool tdynamiclist::Delete(int index, int n) {
  if (index < 0 || index >= size_) return false;
  n = std::clamp(n, 0, size_ - index);
  if (n == 0) return false;
  if (!DoneRange(index, index + n - 1)) return false;
  MoveItems(index + n, -n);
  // Only removed elements that lay in the used part shorten it.
  const int removedUsed = std::max(0, std::min(index + n, count_) - index);
  return SetSizes(count_ - removedUsed, size_ - n, false, elementSize_);
}

bool tdynamiclist::ForRange(int from, int to, const RangeProc& proc) {
  if (from < 0 || to < 0 || to < from) return false;
  if (!proc) return true;
  return platform::NoThrow([&] {
    for (int i = from; i <= to; ++i) proc(*this, i);
  });
}

void tdynamiclist::SortIndex(bool ascending) {
  try {
    if (!index_) index_ = std::make_unique<tdynamicinteger>();
    if (!index_->Resize(count_, count_)) return;
    int* cells = index_->Items();
    for (int i = 0; i < count_; ++i) cells[i] = i;
    if (count_ >= 1) Sort(ascending);
  } catch (const std::bad_alloc&) {
  }
}

void tdynamiclist::Sort(bool) {}

std::string tdynamiclist::GetBytes() const {
  const unsigned char* bytes = StoreBytes();
  if (!byteAccess_ || !bytes || count_ == 0) return {};
  try {
    return std::string(reinterpret_cast<const char*>(bytes),
                       static_cast<std::size_t>(count_) * static_cast<std::size_t>(elementSize_));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

int tdynamiclist::SetBytes(std::string_view bytes) {
  if (!byteAccess_ || bytes.empty()) return 0;
  try {
    const std::size_t length = std::min<std::size_t>(bytes.size(), INT_MAX);
    const int n = static_cast<int>(length / static_cast<std::size_t>(elementSize_));
    if (!SetSizes(n, n, true, 1)) return 0;
    auto* target = const_cast<unsigned char*>(StoreBytes());
    const std::size_t copy = static_cast<std::size_t>(size_) * static_cast<std::size_t>(elementSize_);
    if (target && copy > 0) std::memcpy(target, bytes.data(), std::min(copy, length));
    return static_cast<int>(length);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void tdynamiclist::StoreResize(int size, int elementSize) {
  const std::size_t oldBytes = static_cast<std::size_t>(size_) * static_cast<std::size_t>(elementSize_);
  const std::size_t newBytes = static_cast<std::size_t>(size) * static_cast<std::size_t>(elementSize);
  if (newBytes == oldBytes) return;
  std::unique_ptr<unsigned char[]> fresh;
  if (newBytes > 0) {
    fresh = std::make_unique<unsigned char[]>(newBytes);  // zero-filled
    if (bytes_) std::memcpy(fresh.get(), bytes_.get(), std::min(oldBytes, newBytes));
  }
  bytes_ = std::move(fresh);
}

void tdynamiclist::StoreExchange(int a, int b) {
  if (a == b) return;
  unsigned char* p = bytes_.get() + static_cast<std::size_t>(a) * elementSize_;
  unsigned char* q = bytes_.get() + static_cast<std::size_t>(b) * elementSize_;
  std::swap_ranges(p, p + elementSize_, q);
}

void tdynamiclist::StoreRotate(int index, int shift) {
  if (shift > 0) {
    for (long long i = size_ - 1LL; i >= static_cast<long long>(index) + shift; --i) {
      StoreExchange(static_cast<int>(i), static_cast<int>(i - shift));
    }
  } else {
    for (int i = index; i < size_; ++i) StoreExchange(i, i + shift);
  }
}
