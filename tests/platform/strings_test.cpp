/*
 * Tests for the string list: splitting text into items, joining items with CR LF, index-checked
 * editing, and search and sort that ignore ASCII case only. They also cover sorted insertion under
 * each duplicate rule, name=value lines, change events held back through nested updates,
 * assignment between lists and a round trip through a file.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/testenv.h"

using namespace platform;

namespace {
// Copies the items through the list's iterators so that whole lists can be compared with
// EXPECT_EQ.
std::vector<std::string> Items(const TStringList& l) { return {l.begin(), l.end()}; }
using V = std::vector<std::string>;
}  // namespace

TEST(StringList, TextSplitsExactly) {
  // Each CR LF, lone LF or lone CR ends an item, and a final break adds no empty item, so "\n\n"
  // gives two empty items and "a\r" gives just "a".
  struct Case {
    std::string text;
    V items;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
      {"\r\n", {""}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n\n", {"", ""}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},  // a NUL ends the text
      {"a\r", {"a"}},
  };
  for (const auto& c : cases) {
    TStringList l;
    l.SetText(c.text);
    EXPECT_EQ(Items(l), c.items) << testing::PrintToString(c.text);
  }
}

TEST(StringList, TextJoinsWithCrLf) {
  TStringList l;
  EXPECT_EQ(l.Text(), "");
  l.Add("a");
  l.Add("");
  l.Add("b");
  // Every item, the empty one too, is followed by CR LF, so an empty list gives "" and three items
  // give three breaks.
  EXPECT_EQ(l.Text(), "a\r\n\r\nb\r\n");
}

TEST(StringList, EditingAndBounds) {
  TStringList l;
  EXPECT_EQ(l.Add("b"), 0);
  l.Insert(0, "a");
  // Insert accepts an index equal to Count and appends there; reading, deleting or inserting
  // outside that range throws.
  l.Insert(2, "c");
  l.Put(1, "B");
  EXPECT_EQ(Items(l), (V{"a", "B", "c"}));
  l.Exchange(0, 2);
  l.Delete(1);
  EXPECT_EQ(Items(l), (V{"c", "a"}));
  EXPECT_THROW(l[2], EStringListError);
  EXPECT_THROW(l.Delete(-1), EStringListError);
  EXPECT_THROW(l.Insert(3, "x"), EStringListError);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, IndexOfIgnoresAsciiCaseUnlessAsked) {
  TStringList l;
  l.SetText("Alpha\nbeta\n\xE9t\xE9");
  EXPECT_EQ(l.IndexOf("BETA"), 1);
  EXPECT_EQ(l.IndexOf("\xC9T\xC9"), -1);  // only ASCII letters fold
  EXPECT_EQ(l.IndexOf("gamma"), -1);
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("BETA"), -1);
  EXPECT_EQ(l.IndexOf("beta"), 1);
}

TEST(StringList, SortIsStableAndCaseInsensitive) {
  TStringList l;
  l.SetText("b\nB2\na\nA\n_x\nZ");
  l.Sort();
  // Items are compared after ASCII uppercasing, so "_" sorts after "Z", and equal keys such as "a"
  // and "A" keep the order they came in.
  EXPECT_EQ(Items(l), (V{"a", "A", "b", "B2", "Z", "_x"}));
}

TEST(StringList, SortedListInsertsInPlaceAndHandlesDuplicates) {
  TStringList l;
  l.SetSorted(true);
  l.Add("m");
  l.Add("a");
  EXPECT_EQ(l.Add("Z"), 2);
  // "M" equals "m" when case is ignored, so under the default rule Add returns the index of "m"
  // and adds nothing.
  EXPECT_EQ(l.Add("M"), 1);  // Ignore: the existing index, nothing added
  EXPECT_EQ(l.Count(), 3);
  int index = -1;
  EXPECT_TRUE(l.Find("z", index));
  EXPECT_EQ(index, 2);
  // A failed Find still sets the index to the place the string would go: "n" falls after "m", at
  // 2.
  EXPECT_FALSE(l.Find("n", index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(l.IndexOf("A"), 0);
  EXPECT_THROW(l.Insert(0, "x"), EStringListError);
  l.SetDuplicates(Duplicates::Accept);
  // With duplicates accepted, the new "M" goes after the equal "m", at index 2.
  EXPECT_EQ(l.Add("M"), 2);
  EXPECT_EQ(Items(l), (V{"a", "m", "M", "Z"}));
  l.SetDuplicates(Duplicates::Error);
  EXPECT_THROW(l.Add("a"), EStringListError);
}

TEST(StringList, NamesAndValues) {
  TStringList l;
  l.SetText("Host=example\nport=80\nflag\nempty=\nk=a=b");
  EXPECT_EQ(l.Value("HOST"), "example");
  EXPECT_EQ(l.Value("k"), "a=b");
  EXPECT_EQ(l.Value("flag"), "");  // no "=", so no name
  EXPECT_EQ(l.Name(1), "port");
  EXPECT_EQ(l.Name(2), "flag");
  EXPECT_EQ(l.ValueFromIndex(3), "");
  EXPECT_EQ(l.IndexOfName("Empty"), 3);
  // SetValue finds the name ignoring case and rewrites the whole line with the name as given; an
  // unknown name appends a line, and an empty value removes the line.
  l.SetValue("PORT", "8080");
  EXPECT_EQ(l[1], "PORT=8080");
  l.SetValue("new", "1");
  EXPECT_EQ(l[l.Count() - 1], "new=1");
  l.SetValue("host", "");
  EXPECT_EQ(l.IndexOfName("host"), -1);
}

TEST(StringList, ChangeEventsAreHeldBackDuringUpdates) {
  TStringList l;
  int changes = 0;
  l.OnChange = [&] { ++changes; };
  l.Add("a");
  l.Delete(0);
  EXPECT_EQ(changes, 2);
  // Nested BeginUpdate calls hold back events until the outermost EndUpdate, which fires a single
  // event for everything held.
  l.BeginUpdate();
  l.Add("a");
  l.BeginUpdate();
  l.Add("b");
  l.EndUpdate();
  EXPECT_EQ(changes, 2);
  l.EndUpdate();
  EXPECT_EQ(changes, 3);
  l.SetText("x\ny\nz");
  EXPECT_EQ(changes, 4);  // one event for the whole text
}

TEST(StringList, ARaisingAddDoesNotLeaveTheListUpdating) {
  TStringList l;
  l.SetSorted(true);
  l.SetDuplicates(Duplicates::Error);
  int changes = 0;
  l.OnChange = [&] { ++changes; };
  // The third line repeats the first, so SetText throws partway through; exactly one event fires,
  // and events are not left held back.
  EXPECT_THROW(l.SetText("a\nb\na"), EStringListError);
  EXPECT_EQ(changes, 1);
  l.Add("c");
  EXPECT_EQ(changes, 2);  // events flow again
}

TEST(StringList, AssignTakesItemsButKeepsOwnRules) {
  TStringList source;
  source.SetText("b\na\nB");
  TStringList sorted;
  sorted.SetSorted(true);
  sorted.Add("old");
  sorted.Assign(source);
  // Assign drops the old item and adds the source's items under the target's own sorted rule,
  // which ignores duplicates, so "B" is lost; assigning a list to itself keeps its items.
  EXPECT_EQ(Items(sorted), (V{"a", "b"}));  // duplicates ignored by the sorted target
  sorted.Assign(sorted);
  EXPECT_EQ(sorted.Count(), 2);
}

TEST(StringList, FileRoundTrip) {
  testenv::TempDir dir;
  TStringList l;
  l.SetText("one\ntwo");
  ASSERT_TRUE(l.SaveToFile(dir / "list.txt"));
  std::string raw;
  ReadWholeFile(dir / "list.txt", raw);
  EXPECT_EQ(raw, "one\r\ntwo\r\n");
  TStringList back;
  ASSERT_TRUE(back.LoadFromFile(dir / "LIST.TXT"));
  EXPECT_EQ(Items(back), (V{"one", "two"}));
  // A failed load returns false and leaves the items that were loaded before.
  EXPECT_FALSE(back.LoadFromFile(dir / "missing"));
  EXPECT_EQ(back.Count(), 2);
}
