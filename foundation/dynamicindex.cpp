// The hash position index: the one-pass rebuild and the in-place upkeep for single writes and
// a growing range.
#include "foundation/dynamicindex.h"

#include <algorithm>

void HashPositionIndex::RebuildLocked(int range) const {
  std::lock_guard<std::mutex> lock(rebuild_);
  if (ready_.load(std::memory_order_relaxed) == range) return;
  Rebuild(range);
  ready_.store(range, std::memory_order_release);
}

void HashPositionIndex::Rebuild(int range) const {
  std::size_t capacity = 16;
  int bits = 4;
  while (capacity < 2 * static_cast<std::size_t>(range)) {
    capacity *= 2;
    ++bits;
  }
  // A list that shrank a lot gives its memory back rather than keeping the old table.
  if (slots_.capacity() > 4 * capacity) std::vector<Slot>().swap(slots_);
  if (next_.capacity() > 4 * static_cast<std::size_t>(range) + 64) std::vector<int32_t>().swap(next_);
  slots_.assign(capacity, Slot{});
  next_.resize(static_cast<std::size_t>(range));
  shift_ = 64 - bits;
  for (int p = 0; p < range; ++p) Append(p);
}

// Adds a position above every indexed one: it becomes the tail of its chain.
void HashPositionIndex::Append(int pos) const {
  const int64_t key = Key(pos);
  Slot& slot = slots_[Probe(key)];
  if (slot.tail < 0) {
    next_[static_cast<std::size_t>(pos)] = pos;
    slot = Slot{key, pos, pos};
  } else {
    next_[static_cast<std::size_t>(pos)] = slot.head;
    next_[static_cast<std::size_t>(slot.tail)] = pos;
    slot.tail = pos;
  }
}

void HashPositionIndex::RangeChanged(int range) {
  const int covered = ready_.load(std::memory_order_relaxed);
  if (covered == kStale || range == covered) return;
  if (range == 0) {
    // Emptied: nothing to index, and the memory goes back at once.
    std::vector<Slot>().swap(slots_);
    std::vector<int32_t>().swap(next_);
    shift_ = 64;
    ready_.store(0, std::memory_order_relaxed);
    return;
  }
  // A shorter range drops positions from the chains' ends; a range past half the table
  // needs a larger one. Both are left to the next rebuild, which the growth amortises.
  if (range < covered || 2 * static_cast<std::size_t>(range) > slots_.size()) {
    Invalidate();
    return;
  }
  next_.resize(static_cast<std::size_t>(range));
  for (int p = covered; p < range; ++p) Append(p);
  ready_.store(range, std::memory_order_relaxed);
}

void HashPositionIndex::BeforeWrite(int pos) {
  unlinked_ = -1;
  const int covered = ready_.load(std::memory_order_relaxed);
  if (covered == kStale || pos < 0 || pos >= covered) return;
  if (Unlink(pos)) unlinked_ = pos;
  else Invalidate();
}

void HashPositionIndex::AfterWrite(int pos, int range) {
  const bool relink = unlinked_ == pos && pos >= 0;
  unlinked_ = -1;
  if (ready_.load(std::memory_order_relaxed) == kStale) return;
  if (relink && !Link(pos)) {
    Invalidate();
    return;
  }
  RangeChanged(range);
}

// Takes a position out of its chain while the hash array still holds its old hash.
bool HashPositionIndex::Unlink(int pos) {
  const std::size_t s = Probe(Key(pos));
  Slot& slot = slots_[s];
  if (slot.tail < 0) return false;
  auto next = [this](int p) -> int32_t& { return next_[static_cast<std::size_t>(p)]; };
  if (slot.head == slot.tail) {
    if (slot.tail != pos) return false;
    EraseSlot(s);
    return true;
  }
  int before = slot.tail;  // the head's predecessor is the tail
  for (int steps = 0; next(before) != pos; ++steps) {
    if (steps >= kWalkLimit) return false;
    before = next(before);
  }
  next(before) = next(pos);
  if (slot.head == pos) slot.head = next(pos);
  if (slot.tail == pos) slot.tail = before;
  return true;
}

// Puts a position back, at its place in the chain of its new hash.
bool HashPositionIndex::Link(int pos) {
  const int64_t key = Key(pos);
  Slot& slot = slots_[Probe(key)];
  auto next = [this](int p) -> int32_t& { return next_[static_cast<std::size_t>(p)]; };
  if (slot.tail < 0) {
    next(pos) = pos;
    slot = Slot{key, pos, pos};
    return true;
  }
  if (pos > slot.tail || pos < slot.head) {
    next(pos) = slot.head;
    next(slot.tail) = pos;
    if (pos > slot.tail) slot.tail = pos;
    else slot.head = pos;
    return true;
  }
  int before = slot.head;
  for (int steps = 0; next(before) < pos; ++steps) {
    if (steps >= kWalkLimit) return false;
    before = next(before);
  }
  next(pos) = next(before);
  next(before) = pos;
  return true;
}

// Frees a slot of the linear-probing table by moving later members of its cluster back, so
// that no probe sequence is cut short.
void HashPositionIndex::EraseSlot(std::size_t slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = slot;
  for (std::size_t j = (slot + 1) & mask; slots_[j].tail >= 0; j = (j + 1) & mask) {
    const std::size_t home = Home(slots_[j].key);
    // The entry at j may fill the hole only if its home does not lie between the two.
    if (((j - home) & mask) >= ((j - hole) & mask)) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = Slot{};
}
