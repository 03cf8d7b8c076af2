// An index beside an array of 64-bit hashes: for every hash value, the positions that hold
// it, in ascending order. "The first position from `start` on whose hash is h and whose name
// matches" then costs one probe and a short walk instead of a scan of the whole array.
//
// The hash array stays the only truth. The index follows single writes and growth of the
// searched range as they happen; anything that shifts or drops positions (insert, delete,
// shrinking) just marks it stale, and the next lookup rebuilds it from the hashes in one pass.
//
// Each hash value is a chain through `next_`, circular and ascending: its slot holds the
// hash with the chain's highest position (the tail) and its lowest (the head, next_[tail]), so
// appending at either end and taking the head away are constant time, and a lookup of a name
// whose hash no other name shares reads the slot and the name alone. The table is at most half
// full: 36 to 68 bytes per position.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/dynamictypes.h"
#include "foundation/fixed4.h"

class HashPositionIndex {
 public:
  explicit HashPositionIndex(const tdynamiccurrency& hashes) : hashes_(hashes) {}
  HashPositionIndex(const HashPositionIndex&) = delete;
  HashPositionIndex& operator=(const HashPositionIndex&) = delete;

  // The lowest position p with start <= p < range, hash h and match(p) true; -1 when none.
  // `range` is how many leading cells of the hash array the owner searches (at most its
  // Count). Lookups may run on several threads at once, as on the plain array.
  template <class Match>
  int Find(int range, int start, Fixed4 h, const Match& match) const {
    if (start < 0 || start >= range) return -1;
    Ensure(range);
    if (slots_.empty()) return -1;
    // The slot carries its chain's hash and both ends, so a lookup reads the hash array and
    // the links only to walk a chain of more than one position.
    const Slot& slot = slots_[Probe(h.Raw())];
    const int tail = slot.tail;
    if (tail < start) return -1;
    if (slot.head == tail) return match(tail) ? tail : -1;
    int p = slot.head;
    while (p < start) p = next_[static_cast<std::size_t>(p)];
    for (;;) {
      if (match(p)) return p;
      if (p == tail) return -1;
      p = next_[static_cast<std::size_t>(p)];
    }
  }

  // The hashes were moved or dropped in a way the index does not follow.
  void Invalidate() { ready_.store(kStale, std::memory_order_relaxed); }
  // Brackets one write of the hash at `pos`; `range` is the searched range after it.
  void BeforeWrite(int pos);
  void AfterWrite(int pos, int range);
  // The searched range is now `range`; cells below both it and the old range are unchanged.
  void RangeChanged(int range);

 private:
  static constexpr int kStale = -1;
  // Longest chain walk a write may take before it leaves the work to a rebuild.
  static constexpr int kWalkLimit = 32;

  // One chain: its hash, its highest position (the tail) and its lowest (the head); a free
  // slot has no tail.
  struct Slot {
    int64_t key = 0;
    int32_t tail = -1;
    int32_t head = -1;
  };

  int64_t Key(int pos) const { return hashes_.Items()[pos].Raw(); }
  std::size_t Home(int64_t key) const {
    return static_cast<std::size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  // The slot of the chain for `key`, or the free slot where it would go; the table is never
  // more than half full.
  std::size_t Probe(int64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = Home(key);
    while (slots_[s].tail >= 0 && slots_[s].key != key) s = (s + 1) & mask;
    return s;
  }
  void Ensure(int range) const {
    if (ready_.load(std::memory_order_acquire) != range) RebuildLocked(range);
  }
  void RebuildLocked(int range) const;
  void Rebuild(int range) const;
  void Append(int pos) const;
  bool Unlink(int pos);
  bool Link(int pos);
  void EraseSlot(std::size_t slot);

  const tdynamiccurrency& hashes_;
  // The range the index covers, or kStale. Readers take the index as it is only when this
  // equals their range; a rebuild publishes the covered range last.
  mutable std::atomic<int> ready_{0};
  mutable std::mutex rebuild_;
  mutable std::vector<Slot> slots_;
  mutable std::vector<int32_t> next_;  // per position: next position of its chain
  mutable int shift_ = 64;
  int unlinked_ = -1;  // position taken out by BeforeWrite, put back by AfterWrite
};
