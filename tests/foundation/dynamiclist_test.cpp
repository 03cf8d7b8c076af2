/*
 * Tests the growable arrays, which keep their capacity (Size) apart from their used part (Count)
 * and grow in whole multiples of a grow step. OnInit is called for each element that enters the
 * capacity and OnDone for each one that leaves it. Insert, Delete and MoveItems pass each exchange
 * through OnSwap when one is set. SortIndex writes the sorted order into a separate index list and
 * leaves the elements where they are. The typed variants for integers, bytes, fixed-point values,
 * words, colours, objects, callables and bits are checked for bounds, byte images and which
 * objects they delete.
 */
#include "foundation/dynamiclist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dynamictypes.h"

namespace {

// The used part of a byte array as text, 'A' for 1, 'B' for 2 ..., '0' for a zero byte.
std::string Letters(const tdynamicbyte& a) {
  std::string s;
  // Element values 1 to 26 map to letters; a 0 shows as '0', so new elements stand out.
  for (int i = 0; i < a.Count(); ++i) s += a.GetItem(i) ? char('A' - 1 + a.GetItem(i)) : '0';
  return s;
}

// A byte array holding the given letters with capacity `size` (at least their number).
void Fill(tdynamicbyte& a, const std::string& letters, int size) {
  // Count 0 with the given capacity; SetItem then raises Count as it writes.
  a.Resize(0, size);
  for (std::size_t i = 0; i < letters.size(); ++i) a.SetItem(int(i), letters[i] - 'A' + 1);
}

std::vector<int> IndexList(const tdynamiclist& a) {
  std::vector<int> v;
  // SortIndex leaves the sorted order in Index(), a list of element positions.
  for (int i = 0; i < a.Index()->Count(); ++i) v.push_back(a.Index()->GetItem(i));
  return v;
}

TEST(DynamicList, SetCountNeverGrowsTheCapacity) {
  tdynamicbyte a;
  // SetCount is held to Size: at size 0 it stays 0, and negatives clamp to 0.
  a.SetCount(10);
  EXPECT_EQ(a.Count(), 0);
  a.SetSize(16);
  a.SetCount(10);
  EXPECT_EQ(a.Count(), 10);
  a.SetCount(-3);
  EXPECT_EQ(a.Count(), 0);
}

TEST(DynamicList, NeedGrowsInWholeStepsAndAnnouncesEveryNewElement) {
  struct Case {
    int growStep, index, size;
  } cases[] = {{200, 0, 200}, {200, 199, 200}, {200, 200, 400}, {100, 250, 300}, {1, 4, 5}};
  for (const Case& c : cases) {
    tdynamicbyte a;
    a.SetGrowStep(c.growStep);
    int inits = 0, last = -1;
    bool inOrder = true;
    a.OnInit = [&](tdynamiclist&, int i) {
      inOrder = inOrder && i == last + 1;
      last = i;
      ++inits;
    };
    EXPECT_TRUE(a.Need(c.index));
    EXPECT_EQ(a.Size(), c.size) << c.index;
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(inits, c.size);
    EXPECT_TRUE(inOrder);
  }
  tdynamicbyte b;
  b.SetGrowStep(0);
  // A grow step of 0 is raised to 1.
  EXPECT_EQ(b.GrowStep(), 1);
}

TEST(DynamicList, TypedSetterGrowsAndRaisesCount) {
  tdynamicinteger a;
  // Index 450 with the 200-element step gives a capacity of 600; Count becomes index + 1 and the
  // gap reads as 0.
  a.SetItem(450, 9);
  EXPECT_EQ(a.Size(), 600);
  EXPECT_EQ(a.Count(), 451);
  EXPECT_EQ(a.GetItem(449), 0);
  EXPECT_EQ(a.GetItem(450), 9);
  // A negative index is ignored, and reads outside the used part give 0.
  a.SetItem(-1, 5);
  EXPECT_EQ(a.Count(), 451);
  EXPECT_EQ(a.GetItem(-1), 0);
  EXPECT_EQ(a.GetItem(451), 0);
}

TEST(DynamicList, ShrinkingAnnouncesDepartingElementsInOrder) {
  tdynamicbyte a;
  a.Resize(3, 5);
  std::vector<int> done;
  a.OnDone = [&](tdynamiclist&, int i) { done.push_back(i); };
  // Shrinking the capacity from 5 to 2 announces 2, 3 and 4 in ascending order and cuts Count to
  // the new size.
  a.SetSize(2);
  EXPECT_EQ(done, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(a.Count(), 2);
  // Clear announces what remains and leaves a capacity of 0.
  a.Clear();
  EXPECT_EQ(done, (std::vector<int>{2, 3, 4, 0, 1}));
  EXPECT_EQ(a.Size(), 0);
}

TEST(DynamicList, InsertTable) {
  // Letters are the used part, `size` the capacity before the insertion.
  struct Case {
    const char* letters;
    int size, index, n;
    bool ok;
    const char* after;
    int sizeAfter;
  } cases[] = {
      {"", 0, 0, 1, false, "", 0},            // an empty array refuses every insertion
      {"ABC", 3, 0, 1, true, "0ABC", 4},
      {"ABC", 3, 1, 2, true, "A00BC", 5},
      {"ABC", 3, 2, 0, false, "ABC", 3},
      {"ABC", 3, 3, 1, false, "ABC", 3},      // at Size: refused
      {"ABC", 3, -1, 1, false, "ABC", 3},
      {"ABC", 10, 1, 1, true, "A0BC", 11},    // capacity beyond the used part
      {"ABC", 10, 3, 1, true, "ABC0", 11},    // right after the used part
      {"ABC", 10, 5, 1, true, "ABC000", 11},  // past it: covers the new element, keeps A B C
  };
  for (const Case& c : cases) {
    tdynamicbyte a;
    Fill(a, c.letters, c.size);
    std::vector<int> inits;
    a.OnInit = [&](tdynamiclist&, int i) { inits.push_back(i); };
    // Insert needs 0 <= index < Size and n > 0, grows the capacity by n and shifts later elements
    // right; past the used part Count becomes index + n, as in "ABC000". OnInit reports exactly
    // index .. index + n - 1.
    EXPECT_EQ(a.Insert(c.index, c.n), c.ok) << c.letters << " " << c.index;
    EXPECT_EQ(Letters(a), c.after) << c.letters << " " << c.index;
    EXPECT_EQ(a.Size(), c.sizeAfter);
    if (c.ok) {
      std::vector<int> want;
      for (int i = c.index; i < c.index + c.n; ++i) want.push_back(i);
      EXPECT_EQ(inits, want);
    }
  }
}

TEST(DynamicList, DeleteTable) {
  struct Case {
    const char* letters;
    int size, index, n;
    bool ok;
    const char* after;
    int sizeAfter;
    std::vector<int> done;
  } cases[] = {
      {"ABC", 3, 1, 1, true, "AC", 2, {1}},
      {"ABC", 3, 1, 10, true, "A", 1, {1, 2}},
      {"ABC", 3, 0, 3, true, "", 0, {0, 1, 2}},
      {"ABC", 3, 3, 1, false, "ABC", 3, {}},
      {"ABC", 3, 1, 0, false, "ABC", 3, {}},
      {"ABC", 3, -1, 1, false, "ABC", 3, {}},
      // Capacity beyond the used part: only used elements that were removed shorten it.
      {"ABC", 200, 1, 10, true, "A", 190, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"ABC", 200, 5, 1, true, "ABC", 199, {5}},
      {"ABCD", 6, 1, 2, true, "AD", 4, {1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<int> done;  // outlives the array, whose destruction announces the rest
    tdynamicbyte a;
    Fill(a, c.letters, c.size);
    a.OnDone = [&](tdynamiclist&, int i) { done.push_back(i); };
    // Delete needs 0 <= index < Size and n > 0, and cuts n to what the capacity holds past index;
    // capacity shrinks by all removed elements, Count only by the used ones: ABC at 200, deleting
    // 10 from 1, keeps A with capacity 190.
    EXPECT_EQ(a.Delete(c.index, c.n), c.ok) << c.letters << " " << c.index << " " << c.n;
    EXPECT_EQ(Letters(a), c.after) << c.letters << " " << c.index << " " << c.n;
    EXPECT_EQ(a.Size(), c.sizeAfter);
    EXPECT_EQ(done, c.done);
    // Detached so the array's destruction at the end of the loop body does not add to done.
    a.OnDone = nullptr;
  }
}

TEST(DynamicList, SwapChecksBothIndexesAgainstSize) {
  tdynamicbyte a;
  Fill(a, "AB", 2);
  // Index 2 equals Size and is refused, as is any negative index.
  EXPECT_FALSE(a.Swap(0, 2));
  EXPECT_FALSE(a.Swap(-1, 0));
  EXPECT_EQ(Letters(a), "AB");
  EXPECT_TRUE(a.Swap(0, 1));
  EXPECT_EQ(Letters(a), "BA");
}

// The one-pass rotation must leave every element where the pairwise swaps put it.
TEST(DynamicList, MoveItemsMatchesPairwiseSwaps) {
  for (int size = 1; size <= 9; ++size) {
    for (int index = 0; index < size; ++index) {
      // Every size from 1 to 9, every start and every shift from -size to size, so shifts running
      // off either end are covered; slow's OnSwap forces the pairwise path.
      for (int shift = -size; shift <= size; ++shift) {
        tdynamicinteger fast, slow;
        for (int i = 0; i < size; ++i) {
          fast.SetItem(i, i + 1);
          slow.SetItem(i, i + 1);
        }
        slow.OnSwap = [](tdynamiclist& s, int a, int b) {
          auto& arr = static_cast<tdynamicinteger&>(s);
          // operator[] gives direct access to the element.
          std::swap(arr[a], arr[b]);
        };
        fast.MoveItems(index, shift);
        slow.MoveItems(index, shift);
        for (int i = 0; i < size; ++i) {
          ASSERT_EQ(fast.GetItem(i), slow.GetItem(i))
              << "size " << size << " index " << index << " shift " << shift;
        }
      }
    }
  }
}

TEST(DynamicList, SwapHandlerReplacesTheExchange) {
  tdynamicbyte a;
  Fill(a, "ABC", 3);
  std::vector<std::pair<int, int>> swaps;
  a.OnSwap = [&](tdynamiclist&, int x, int y) { swaps.push_back({x, y}); };
  EXPECT_TRUE(a.InsertItem(0));
  // InsertItem(0) on a full array grows it by one and walks the new element down from the end,
  // (3,2) then (2,1) then (1,0); with a handler set the exchange is left to it.
  EXPECT_EQ(swaps, (std::vector<std::pair<int, int>>{{3, 2}, {2, 1}, {1, 0}}));
  EXPECT_EQ(Letters(a), "ABC0");  // the handler did not move anything
}

TEST(DynamicList, ForRangeRefusesBadRangesAndStopsAtAFailure) {
  tdynamicbyte a;
  int calls = 0;
  auto count = [&](tdynamiclist&, int) { ++calls; };
  // A start after the end, or a negative start, is refused with no calls; the end is inclusive and
  // may lie beyond Size, so 0 to 4 makes 5 calls on an empty array.
  EXPECT_FALSE(a.ForRange(3, 2, count));
  EXPECT_FALSE(a.ForRange(-1, 2, count));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(a.ForRange(0, 4, count));
  EXPECT_EQ(calls, 5);
  // A null handler still succeeds.
  EXPECT_TRUE(a.ForRange(0, 4, nullptr));
  calls = 0;
  EXPECT_FALSE(a.ForRange(0, 4, [&](tdynamiclist&, int i) {
    ++calls;
    if (i == 1) throw 1;
  }));
  // The throw at i == 1 stops the loop after that call and makes ForRange return false.
  EXPECT_EQ(calls, 2);
}

TEST(DynamicList, ItemHandlerFailureDoesNotBreakTheResize) {
  tdynamicbyte a;
  a.OnInit = [](tdynamiclist&, int) { throw 1; };
  // A throwing OnInit does not stop Need, and the capacity still grows to the 200-element step.
  EXPECT_TRUE(a.Need(0));
  EXPECT_EQ(a.Size(), 200);
}

TEST(DynamicList, ByteImage) {
  tdynamiccurrency c;
  EXPECT_EQ(c.SetBytes(std::string(9, '\x01')), 9);
  EXPECT_EQ(c.Count(), 1);
  // Count is 1: eight bytes form the one element, each 0x01 byte giving 0x0101010101010101.
  EXPECT_EQ(c.GetItem(0).Raw(), 0x0101010101010101LL);
  EXPECT_EQ(c.SetBytes(""), 0);
  // An empty image returns 0 and leaves the element in place.
  EXPECT_EQ(c.Count(), 1);

  tdynamicword w;
  w.SetItem(0, 0x0201);
  w.SetItem(1, 0x0403);
  // Words are laid out low byte first.
  EXPECT_EQ(w.GetBytes(), "\x01\x02\x03\x04");

  tdynamicrgb rgb;  // no byte access
  rgb.Resize(2, 2);
  EXPECT_EQ(rgb.GetBytes(), "");
  EXPECT_EQ(rgb.SetBytes("abcdef"), 0);

  tdynamiclist raw;  // the base: one byte per element, not fixed
  EXPECT_EQ(raw.ElementSize(), 1);
  EXPECT_EQ(raw.GetBytes(), "");
}

TEST(DynamicList, SortTable) {
  struct Case {
    std::vector<int> values;
    bool ascending;
    std::vector<int> index;
  } cases[] = {
      {{3, 1, 2}, true, {1, 2, 0}},
      {{3, 1, 2}, false, {0, 2, 1}},
      {{-1, 1}, true, {0, 1}},
      {{1, -1}, true, {1, 0}},
      {{5}, true, {0}},
      {{1, 2, 3, 4, 5}, false, {4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    tdynamicinteger a;
    for (std::size_t i = 0; i < c.values.size(); ++i) a.SetItem(int(i), c.values[i]);
    a.SortIndex(c.ascending);
    EXPECT_EQ(IndexList(a), c.index);
    EXPECT_EQ(a.GetItem(0), c.values[0]);  // the elements themselves stay
  }
  tdynamicbyte b;
  b.SetItem(0, 255);
  b.SetItem(1, 1);
  b.SortIndex(true);
  EXPECT_EQ(IndexList(b), (std::vector<int>{1, 0}));  // bytes compare unsigned

  tdynamiccurrency big;
  big.SetItem(0, Fixed4::FromRaw(INT64_MAX));
  big.SetItem(1, Fixed4::FromRaw(INT64_MIN));
  big.SetItem(2, Fixed4::FromRaw(0));
  big.SortIndex(true);
  // The full 64-bit raw values are compared without overflow: minimum, then 0, then maximum.
  EXPECT_EQ(IndexList(big), (std::vector<int>{1, 2, 0}));

  tdynamicinteger empty;
  empty.SortIndex(true);
  // Even an empty array gets an index list, with no entries.
  ASSERT_NE(empty.Index(), nullptr);
  EXPECT_EQ(empty.Index()->Count(), 0);
}

TEST(DynamicList, SortHandlesLargeOrderedAndEqualInput) {
  tdynamicinteger a;
  const int n = 20000;
  // Every third value is 7 and the rest count down from n, mixing a descending run with many ties;
  // the check asks only for non-decreasing order, since tied values may come in any order.
  for (int i = 0; i < n; ++i) a.SetItem(i, i % 3 == 0 ? 7 : n - i);
  a.SortIndex(true);
  for (int i = 1; i < n; ++i) {
    ASSERT_LE(a.GetItem(a.Index()->GetItem(i - 1)), a.GetItem(a.Index()->GetItem(i)));
  }
}

TEST(DynamicTypes, FindTable) {
  tdynamicbyte a;
  for (int v : {7, 9, 7, 9}) a.SetItem(a.Count(), v);
  struct Case {
    int start, value, found;
  } cases[] = {{0, 9, 1}, {2, 9, 3}, {4, 9, -1}, {-1, 7, -1}, {0, 5, -1}, {1, 7, 2}};
  for (const Case& c : cases) EXPECT_EQ(a.Find(c.start, c.value), c.found) << c.start;
}

TEST(DynamicTypes, ColourArrayStaysWithinItsLength) {
  tdynamicrgb a;
  // SetItem does not grow a colour array, so with Count 0 the write is dropped; reads past Count
  // give a zero colour.
  a.SetItem(0, {1, 2, 3});
  EXPECT_EQ(a.Count(), 0);
  a.Resize(2, 2);
  a.SetItem(1, {1, 2, 3});
  EXPECT_EQ(a.GetItem(1), (trgb3{1, 2, 3}));
  EXPECT_EQ(a.GetItem(2), trgb3{});
  EXPECT_EQ(a.ElementSize(), 3);
}

struct Tracked : trootobject {
  explicit Tracked(int* deaths) : deaths(deaths) {}
  ~Tracked() override { ++*deaths; }
  int* deaths;
};

TEST(DynamicTypes, ObjectArrayFreesOnlyWhenAsked) {
  int deaths = 0;
  // keep lives on the stack and must never be deleted by the array.
  Tracked keep(&deaths);
  {
    tdynamicobject a;
    a.SetItem(0, new Tracked(&deaths));
    a.SetItem(2, new Tracked(&deaths));
    a.SetItem(3, &keep);
    EXPECT_EQ(a.Find(0, &keep), 3);
    // The unset element 1 reads as null.
    EXPECT_EQ(a.Find(0, nullptr), 1);
    // Clearing slot 3 keeps keep out of reach of FreeAll.
    a.SetItem(3, nullptr);
    // FreeItem deletes the object and nulls the slot.
    a.FreeItem(0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a.GetItem(0), nullptr);
    a.FreeItem(0);  // already empty
    a.FreeItem(7);  // outside
    // FreeAll deletes the object left at 2; destroying the array afterwards deletes nothing, as
    // deaths stays 2.
    a.FreeAll();
    EXPECT_EQ(deaths, 2);
  }
  EXPECT_EQ(deaths, 2);
}

TEST(DynamicTypes, NotifyEventsAreStoredAsCallables) {
  tdynamicnotifyevent a;
  int calls = 0;
  // Setting index 1 raises Count to 2, leaving element 0 an empty callable.
  a.SetItem(1, [&](void*) { ++calls; });
  ASSERT_EQ(a.Count(), 2);
  EXPECT_FALSE(a[0]);
  a[1](nullptr);
  // Inserting at 0 moves the stored callable to 2, where it still runs.
  a.InsertItem(0);
  a[2](nullptr);
  EXPECT_EQ(calls, 2);
}

TEST(DynamicBit, CountsBitsAndPacksThemLowBitFirst) {
  tdynamicbit b;
  b.SetCount(9);
  // 9 bits need 2 bytes of storage; bit 9 lies past Count and reads as false.
  EXPECT_EQ(b.Storage().Count(), 2);
  EXPECT_FALSE(b.GetBit(9));
  b.SetBit(3, true);
  b.SetBit(8, true);
  // Bit 3 is 0x08 in byte 0 and bit 8 is 0x01 in byte 1.
  EXPECT_EQ(b.GetAsString(), std::string("\x08\x01", 2));
  b.SetBit(3, false);
  EXPECT_FALSE(b.GetBit(3));
  EXPECT_TRUE(b.GetBit(8));
  b.SetBit(-1, true);
  EXPECT_FALSE(b.GetBit(-1));
  // A negative count clamps to 0 and empties the storage.
  b.SetCount(-5);
  EXPECT_EQ(b.Count(), 0);
  EXPECT_EQ(b.Storage().Count(), 0);
}

TEST(DynamicBit, SettingPastTheCountGrowsItAndTheImage) {
  tdynamicbit b;
  // Setting bit 20 raises Count to 21 and the image to 3 bytes, within a storage capacity of 100.
  b.SetBit(20, true);
  EXPECT_EQ(b.Count(), 21);
  EXPECT_EQ(b.Storage().Size(), 100);
  // Bit 20 is bit 4 of byte 2, 0x10.
  EXPECT_EQ(b.GetAsString(), std::string("\x00\x00\x10", 3));
  EXPECT_FALSE(b.GetBit(19));
  EXPECT_TRUE(b.GetBit(20));
}

TEST(DynamicBit, ImageRoundTrip) {
  tdynamicbit b;
  const std::string image("\x81\x00\xff", 3);
  // Each byte gives eight bits, low bit first: 0x81 sets bits 0 and 7, 0xff sets bits 16 to 23.
  b.SetAsString(image);
  EXPECT_EQ(b.Count(), 24);
  EXPECT_TRUE(b.GetBit(0));
  EXPECT_TRUE(b.GetBit(7));
  EXPECT_FALSE(b.GetBit(8));
  EXPECT_TRUE(b.GetBit(23));
  EXPECT_EQ(b.GetAsString(), image);
}

}  // namespace
