/*
 * Tests the string arrays. tdynamicstring keeps its strings through growth, insertion and
 * deletion. tdynamicname adds a search that ignores case, backed by a parallel array of hashes
 * that follows every insert, delete and resize. tdynamicnamelist builds on it to add only unique
 * names and to reuse emptied cells. The hash-weight tables are checked first, after
 * InitHashWeights has filled them.
 */
#include "foundation/dynamicstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/hashweights.h"

namespace {

TEST(HashWeights, HoldFourthPowers) {
  InitHashWeights();
  EXPECT_EQ(HashWeightsInt[0], 0);
  // Entry i holds i to the fourth power: 3^4 = 81 and 32^4 = 1048576; the fixed table holds the
  // same as counts, 256^4 = 4294967296.
  EXPECT_EQ(HashWeightsInt[3], 81);
  EXPECT_EQ(HashWeightsInt[32], 1048576);
  EXPECT_EQ(HashWeightsFixed[1], Fixed4::Count(1));
  EXPECT_EQ(HashWeightsFixed[256], Fixed4::Count(4294967296LL));
}

TEST(DynamicString, ElementsOwnTheirStringsThroughGrowthAndMoves) {
  tdynamicstring a;
  const std::string longText(100, 'x');  // beyond any small-string buffer
  for (int i = 0; i < 1000; ++i) a.SetItem(i, longText + std::to_string(i));
  a.InsertItem(0);
  // After the insertion at 0, element 500 holds the original 499; deleting it moves the rest down,
  // so Count stays 1000.
  a.DeleteItem(500);
  EXPECT_EQ(a.Count(), 1000);
  EXPECT_EQ(a.GetItem(0), "");
  EXPECT_EQ(a.GetItem(1), longText + "0");
  EXPECT_EQ(a.GetItem(500), longText + "500");  // 499 went away
  EXPECT_EQ(a.GetItem(999), longText + "999");
  EXPECT_EQ(a.GetItem(1000), "");
  EXPECT_EQ(a.GetItem(-1), "");
}

TEST(DynamicString, ElementsAreEmptyWhenTheyComeAndReleasedWhenTheyGo) {
  tdynamicstring a;
  a.SetItem(2, "c");
  std::vector<std::string> seen;
  a.OnDone = [&](tdynamiclist& s, int i) { seen.push_back(static_cast<tdynamicstring&>(s)[i]); };
  a.SetSize(2);
  // Growth by the 200-element step left a capacity of 200, so shrinking to 2 announces 198
  // elements.
  EXPECT_EQ(seen.size(), 198u);  // elements 2..199 of the capacity
  EXPECT_EQ(seen[0], "c");       // OnDone still sees the string
  a.OnDone = nullptr;
  a.SetSize(3);
  // Growing again gives an empty string where "c" was.
  EXPECT_EQ(a[2], "");
}

TEST(DynamicString, TextImage) {
  tdynamicstring a;
  EXPECT_EQ(a.GetText(), "");
  a.SetItem(0, "a");
  a.SetItem(1, "b");
  // Each element is followed by CR LF, the last one too.
  EXPECT_EQ(a.GetText(), "a\r\nb\r\n");
}

TEST(DynamicString, SortsWithoutRegardToAsciiCase) {
  tdynamicstring a;
  for (const char* s : {"b", "A", "c", "a", "_"}) a.SetItem(a.Count(), s);
  a.SortIndex(true);
  std::vector<std::string> order;
  for (int i = 0; i < a.Count(); ++i) order.push_back(a.GetItem(a.Index()->GetItem(i)));
  // "_" (0x5F) sorts after the folded letters A-Z (0x41-0x5A).
  ASSERT_EQ(order.size(), 5u);
  // A and a are equal once folded, so they may come in either order.
  EXPECT_TRUE((order[0] == "A" && order[1] == "a") || (order[0] == "a" && order[1] == "A"));
  EXPECT_EQ(order[2], "b");
  EXPECT_EQ(order[3], "c");
  EXPECT_EQ(order[4], "_");
}

TEST(DynamicName, FindsWithoutRegardToCase) {
  tdynamicname a;
  a.SetItem(0, "xyz");
  a.SetItem(1, "abc");
  a.SetItem(2, "ABC");
  struct Case {
    int start;
    const char* name;
    int found;
  } cases[] = {{0, "ABC", 1}, {2, "abc", 2}, {3, "abc", -1}, {5, "a", -1},
               {-1, "abc", -1}, {0, "ab", -1}, {0, "XYZ", 0}, {0, "", -1}};
  for (const Case& c : cases) EXPECT_EQ(a.Find(c.start, c.name), c.found) << c.name << c.start;
  a.SetItem(1, "");
  // Once an element is emptied, "" finds it, and its hash is a zero Fixed4.
  EXPECT_EQ(a.Find(0, ""), 1);
  EXPECT_EQ(a.Hashes().GetItem(1), Fixed4());
}

TEST(DynamicName, HashCoversTheFirst256CharactersAndTheComparisonTheRest) {
  const std::string stem(256, 'q');
  tdynamicname a;
  a.SetItem(0, stem + "one");
  a.SetItem(1, stem + "two");
  // Names sharing their first 256 characters get equal hashes; Find then tells them apart by
  // comparing the rest, still ignoring case.
  EXPECT_EQ(a.Hashes().GetItem(0), a.Hashes().GetItem(1));
  EXPECT_EQ(a.Find(0, stem + "TWO"), 1);
  EXPECT_EQ(a.Find(0, stem + "three"), -1);
}

TEST(DynamicName, HashesFollowTheNamesThroughInsertDeleteAndResize) {
  tdynamicname a;
  for (const char* s : {"a", "b", "c"}) a.SetItem(a.Count(), s);
  a.Insert(1, 2);
  EXPECT_EQ(a.Hashes().Size(), a.Size());
  // Inserting 2 cells at 1 moves b and c to 3 and 4, and the hashes move with them; the new empty
  // cells match "".
  EXPECT_EQ(a.Find(0, "b"), 3);
  EXPECT_EQ(a.Find(0, "c"), 4);
  EXPECT_EQ(a.Find(0, ""), 1);
  a.Delete(0, 2);
  EXPECT_EQ(a.Find(0, "a"), -1);
  EXPECT_EQ(a.Find(0, "c"), 2);
  // SetCount also trims the hashes, so c at 2 is out of reach.
  a.SetCount(2);
  EXPECT_EQ(a.Hashes().Count(), 2);
  EXPECT_EQ(a.Find(0, "c"), -1);
  a.Clear();
  EXPECT_EQ(a.Hashes().Size(), 0);
}

TEST(DynamicNameList, AddsUniqueNamesAndReusesEmptiedCells) {
  tdynamicnamelist list;
  EXPECT_EQ(list.Add("x"), 0);
  // Add refuses a name already present in any case and returns -1, while AddEx with false returns
  // the existing index; empty names are refused.
  EXPECT_EQ(list.Add("X"), -1);
  EXPECT_EQ(list.AddEx("X", false), 0);
  EXPECT_EQ(list.Add(""), -1);
  EXPECT_EQ(list.Add("b"), 1);
  EXPECT_EQ(list.Add("c"), 2);
  list.SetItem(1, "");
  // The emptied cell 1 is reused before anything is appended.
  EXPECT_EQ(list.Add("d"), 1);
  bool added = true;
  // added reports whether a new cell was taken: D matches d at 1, while e takes cell 3.
  EXPECT_EQ(list.AddName("D", false, added), 1);
  EXPECT_FALSE(added);
  EXPECT_EQ(list.AddName("e", true, added), 3);
  EXPECT_TRUE(added);
  // Five names went in, x, b, c, d and e, counting d although it reused a cell; Clear resets the
  // count.
  EXPECT_EQ(list.AddedCount(), 5);
  list.Clear();
  EXPECT_EQ(list.AddedCount(), 0);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
