// Name lookup in the name lists and the dictionary, checked against plain scans: long random
// sequences of every operation that changes a list, with lookups after each step (and from
// inside the item events, half-way through a change).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/dynamicstring.h"
#include "foundation/dynamicvars.h"
#include "foundation/general.h"
#include "platform/text.h"

namespace {

// The lookup as a scan over the list's own cells: the lowest index from start on, below both
// the hash count and the capacity, whose hash is the name's and whose name equals it.
int LinearFind(const tdynamicname& list, int start, std::string_view name) {
  if (start < 0 || start >= list.Count()) return -1;
  const Fixed4 h = tgeneral::StringHashNoCase(name);
  const tdynamiccurrency& hashes = list.Hashes();
  const int n = std::min(hashes.Count(), list.Size());
  for (int i = start; i < n; ++i) {
    if (hashes[i] == h && platform::AsciiCompareText(list[i], name) == 0) return i;
  }
  return -1;
}

// Names that meet in every way a lookup can confuse them: case variants, the empty name,
// a name whose hash is 0 like the empty one, two pairs with equal hashes ("QA" and "AB":
// 81 + 65 x 16 = 65 + 66 x 16) and two that differ only after the hashed 256 characters.
std::vector<std::string> NamePool() {
  const std::string prefix(256, 'p');
  return {"", "a", "A", "b", "QA", "qa", "AB", "ab", "Alpha", "ALPHA", "beta",
          std::string(1, '\0'), prefix + "x", prefix + "X", prefix + "y", "Text.1", "Text.2"};
}

class NameListWalk {
 public:
  explicit NameListWalk(unsigned seed) : random_(seed), pool_(NamePool()) {}
  ~NameListWalk() {
    list_.OnInit = nullptr;
    list_.OnDone = nullptr;
    list_.OnSwap = nullptr;
  }

  void Run(int steps) {
    for (int step = 0; step < steps; ++step) {
      Step();
      ExpectLookupsAgree("after step");
      if (HasFailure()) {
        ADD_FAILURE() << "step " << step << " (" << last_ << ")";
        return;
      }
    }
  }

 private:
  static bool HasFailure() { return ::testing::Test::HasFailure(); }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  const std::string& AnyName() { return pool_[static_cast<std::size_t>(Pick(0, static_cast<int>(pool_.size()) - 1))]; }
  int AnyIndex() { return Pick(-1, list_.Size() + 3); }

  void ExpectLookupsAgree(const char* when) {
    const int starts[] = {-1, 0, 1, list_.Count() / 2, list_.Count() - 1, list_.Count(), Pick(0, list_.Count() + 1)};
    for (const std::string& name : pool_) {
      for (int start : starts) {
        ASSERT_EQ(list_.Find(start, name), LinearFind(list_, start, name))
            << when << ": Find(" << start << ", \"" << name.substr(0, 20) << "\") count " << list_.Count()
            << " size " << list_.Size();
      }
    }
  }

  void ExpectAddAgrees(const std::string& name, int mode) {
    const bool unique = mode != 1;
    int expected = -1;
    bool expectAdded = false;
    if (!name.empty()) {
      expected = LinearFind(list_, 0, name);
      if (expected >= 0) {
        if (unique) expected = -1;
      } else {
        expected = LinearFind(list_, 0, "");
        if (expected < 0) expected = list_.Count();
        expectAdded = true;
      }
    }
    const int addedBefore = list_.AddedCount();
    bool added = false;
    int got = -1;
    if (mode == 0) got = list_.AddName(name, unique, added);
    else if (mode == 1) got = list_.AddEx(name, false);
    else got = list_.Add(name);
    if (mode != 0) added = list_.AddedCount() != addedBefore;
    ASSERT_EQ(got, expected) << "adding \"" << name.substr(0, 20) << "\"";
    ASSERT_EQ(added, expectAdded);
    ASSERT_EQ(list_.AddedCount(), addedBefore + (expectAdded ? 1 : 0));
    if (expectAdded) {
      ASSERT_EQ(list_.GetItem(got), name);
      ASSERT_EQ(list_.Hashes().GetItem(got), tgeneral::StringHashNoCase(name));
    }
  }

  // Item events that look names up while the list is half-way through a change.
  void ToggleEvents() {
    switch (Pick(0, 3)) {
      case 0:
        list_.OnInit = nullptr;
        list_.OnDone = nullptr;
        list_.OnSwap = nullptr;
        break;
      case 1:
        list_.OnInit = [this](tdynamiclist&, int) {
          if (Pick(0, 15) == 0) ExpectLookupsAgree("in OnInit");
        };
        break;
      case 2:
        list_.OnDone = [this](tdynamiclist&, int) {
          if (Pick(0, 15) == 0) ExpectLookupsAgree("in OnDone");
        };
        break;
      default:
        // A swap handler that exchanges the names itself (the hashes move separately).
        list_.OnSwap = [this](tdynamiclist&, int a, int b) {
          std::swap(list_[a], list_[b]);
          if (Pick(0, 31) == 0) ExpectLookupsAgree("in OnSwap");
        };
        break;
    }
  }

  void Step() {
    const int op = Pick(0, 21);
    last_ = "op " + std::to_string(op);
    switch (op) {
      case 0: case 1: case 2: list_.SetItem(AnyIndex(), AnyName()); break;
      case 3: case 4: ExpectAddAgrees(AnyName(), 0); break;
      case 5: ExpectAddAgrees(AnyName(), 1); break;
      case 6: ExpectAddAgrees(AnyName(), 2); break;
      case 7: list_.Insert(AnyIndex(), Pick(0, 3)); break;
      case 8: list_.Delete(AnyIndex(), Pick(0, 4)); break;
      case 9: list_.SetCount(Pick(-1, list_.Size() + 2)); break;
      case 10: list_.SetSize(std::max(0, list_.Size() + Pick(-5, 5))); break;
      case 11: list_.Resize(Pick(0, list_.Count() + 3), std::max(0, list_.Size() + Pick(-3, 3))); break;
      case 12: if (Pick(0, 20) == 0) list_.Clear(); break;
      case 13: list_.Swap(AnyIndex(), AnyIndex()); break;
      case 14:
        // Writing a cell directly leaves its hash as it was.
        if (list_.Size() > 0) list_[Pick(0, list_.Size() - 1)] = AnyName();
        break;
      case 15: list_.UpdateHash(AnyIndex()); break;
      case 16: list_.SortIndex(Pick(0, 1) == 1); break;
      case 17: list_.Need(Pick(-1, list_.Size() + 5)); break;
      case 18: list_.MoveItems(AnyIndex(), Pick(-3, 3)); break;
      case 19: list_.SetGrowStep(Pick(1, 8)); break;
      case 20: ToggleEvents(); break;
      default:
        // Many appends in a row, so that chains and the table itself grow.
        for (int k = Pick(1, 40); k > 0; --k) list_.SetItem(list_.Count(), AnyName());
        break;
    }
  }

  std::mt19937 random_;
  std::vector<std::string> pool_;
  tdynamicnamelist list_;
  std::string last_;
};

TEST(NameLookup, AgreesWithAScanThroughEveryKindOfChange) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    NameListWalk(seed).Run(1500);
    if (HasFailure()) return;
  }
}

TEST(NameLookup, LongListsKeepFirstMatchOrder) {
  tdynamicnamelist list;
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(list.Add("Entry." + std::to_string(i)), i);
  ASSERT_EQ(list.Add("ENTRY.17"), -1);
  EXPECT_EQ(list.AddEx("entry.2999", false), 2999);
  // Emptied cells are taken again lowest first, and every other name stays where it was.
  for (int i : {2500, 10, 1200}) list.SetItem(i, "");
  EXPECT_EQ(list.Add("new.a"), 10);
  EXPECT_EQ(list.Add("new.b"), 1200);
  list.DeleteItem(0);
  EXPECT_EQ(list.Find(0, "entry.1"), 0);
  EXPECT_EQ(list.Find(0, "new.b"), 1199);
  EXPECT_EQ(list.Find(1200, "new.b"), -1);
  EXPECT_EQ(list.Add("new.c"), 2499);
  list.InsertItem(0);
  EXPECT_EQ(list.Find(0, ""), 0);
  EXPECT_EQ(list.Find(0, "Entry.1"), 1);
  // Duplicates through SetItem: each is found from just past the one before.
  tdynamicname names;
  for (int i = 0; i < 500; ++i) names.SetItem(i, i % 3 == 0 ? "dup" : "x" + std::to_string(i));
  int seen = 0;
  for (int i = names.Find(0, "DUP"); i >= 0; i = names.Find(i + 1, "DUP")) {
    EXPECT_EQ(i, 3 * seen);
    ++seen;
  }
  EXPECT_EQ(seen, 167);
}

TEST(NameLookup, SeveralThreadsMayLookUpAChangedListAtOnce) {
  tdynamicnamelist list;
  constexpr int kNames = 4000;
  for (int i = 0; i < kNames; ++i) list.Add("name-" + std::to_string(i));
  list.DeleteItem(0);  // every later name moves down one place
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&list, &wrong, t] {
      for (int i = 1; i < kNames; ++i) {
        if (list.Find(0, "NAME-" + std::to_string((i + t * 997) % (kNames - 1) + 1)) !=
            (i + t * 997) % (kNames - 1)) {
          ++wrong[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// ---- The dictionary, against a model of its three parallel arrays -------------------------

struct VarsModel {
  std::vector<Fixed4> hashes;
  std::vector<std::string> names;
  std::vector<std::string> values;

  int FindOrAdd(std::string_view name, std::string_view value, bool add) {
    if (name.empty()) return -1;
    const std::string upper = platform::AsciiUpperCase(name);
    const Fixed4 h = tgeneral::StringHash(upper);
    int found = -1;
    for (std::size_t i = 0; i < hashes.size() && found < 0; ++i) {
      if (hashes[i] == h && platform::AsciiCompareText(names[i], upper) == 0) found = static_cast<int>(i);
    }
    if (!add) return found;
    if (found < 0) {
      const auto free = std::find(hashes.begin(), hashes.end(), Fixed4());
      found = static_cast<int>(free - hashes.begin());
    }
    const auto at = static_cast<std::size_t>(found);
    if (at >= hashes.size()) {
      hashes.resize(at + 1);
      names.resize(at + 1);
      values.resize(at + 1);
    }
    hashes[at] = h;
    names[at] = upper;
    values[at] = std::string(value);
    return found;
  }
};

TEST(NameLookup, DictionaryAgreesWithAScan) {
  const std::vector<std::string> pool = NamePool();
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    tdynamicvars vars;
    VarsModel model;
    for (int step = 0; step < 3000; ++step) {
      // Besides the shared names, a stream of fresh ones so the dictionary grows long.
      const std::string name = pick(0, 2) == 0 ? "key" + std::to_string(pick(0, 400))
                                               : pool[static_cast<std::size_t>(pick(0, static_cast<int>(pool.size()) - 1))];
      const std::string value = "v" + std::to_string(step);
      const int op = pick(0, 40);
      if (op == 0) {
        vars.Clear();
        model = VarsModel();
      } else if (op == 1) {
        vars.SetGrowStep(pick(1, 12));
      } else {
        const bool add = op % 2 == 0;
        ASSERT_EQ(vars.FindOrAdd(name, value, add), model.FindOrAdd(name, value, add))
            << "step " << step << " name \"" << name.substr(0, 20) << "\" add " << add;
      }
      ASSERT_EQ(vars.Count(), static_cast<int>(model.names.size()));
      for (std::size_t i = 0; i < model.values.size(); ++i) {
        ASSERT_EQ(vars.GetValueAt(static_cast<int>(i)), model.values[i]) << "step " << step;
      }
    }
  }
}

}  // namespace
