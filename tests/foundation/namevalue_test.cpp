// Name/value records, containers and the name/value store.
#include <gtest/gtest.h>

#include "codec_fixtures.h"
#include "foundation/io.h"
#include "foundation/namevalue.h"

using namespace codecfix;

namespace {

std::string Write(const std::string& header,
                  const std::vector<std::pair<std::string, std::string>>& records) {
  std::string out, error;
  tnv writer;
  writer.Data = &out;
  EXPECT_TRUE(writer.BeginWrite(header, error));
  for (const auto& [n, v] : records) EXPECT_TRUE(writer.AddRecord(n, v, error));
  // An empty name finishes the writing, and the count check that follows shows this closing record
  // is not counted, so Count equals the number of real records.
  EXPECT_TRUE(writer.AddRecord("", "", error));
  EXPECT_EQ(writer.Count, static_cast<int32_t>(records.size()));
  return out;
}

// The writer's output must match the Container fixture byte for byte. The third value holds a NUL
// and a 0xFF byte, so value lengths are stored explicitly and do not rely on terminators.
TEST(Records, WriterMatchesTheByteLayoutAndReadsBack) {
  const std::vector<std::pair<std::string, std::string>> records = {
      {"alpha", "1"}, {"b", ""}, {"c", std::string("\0\xff", 2)}};
  const std::string out = Write("STORAGE", records);
  EXPECT_EQ(out, Container("STORAGE", records));

  tnv reader;
  std::string data = out, error, name, value;
  reader.Data = &data;
  ASSERT_TRUE(reader.BeginRead("STORAGE", error));
  for (const auto& [n, v] : records) {
    ASSERT_TRUE(reader.HasMore());
    ASSERT_TRUE(reader.ReadRecord(name, value, error));
    EXPECT_EQ(name, n);
    EXPECT_EQ(value, v);
  }
  EXPECT_FALSE(reader.HasMore());
  EXPECT_EQ(reader.Count, 3);
}

// A 70,000-byte name comes out as 65,535 bytes, the largest value of the two-byte name length that
// the fixture layout uses.
TEST(Records, LongNamesAreCutAndEmptyNamesFinish) {
  const std::string longName(70000, 'n');
  const std::string out = Write("!", {{longName, "v"}});
  EXPECT_EQ(out, Container("!", {{std::string(65535, 'n'), "v"}}));

  tnv writer;
  std::string error;
  // This writer has no Data target, so BeginWrite fails with "Index out of range".
  EXPECT_FALSE(writer.BeginWrite("X", error));
  EXPECT_EQ(error, "Index out of range");
}

TEST(Records, BrokenRecordsAreDataCorrupt) {
  struct Case {
    std::string name, data;
  };
  // Each blob starts with a valid header, then breaks the layout of a two-byte name length, a
  // four-byte value length, then the bytes. Trailing bytes too short to be a record, lengths that
  // run past the end, and value lengths with the top bit set or close to 2^31 must all fail with
  // "Data corrupt".
  const Case cases[] = {
      {"one byte after the last record", "LST!" + Record("a", "b") + "x"},
      {"five bytes after the last record", "LST!" + Record("a", "b") + "xxxxx"},
      {"value runs past the end", "LST!" + Record("a", "bcd").substr(0, 9)},
      {"value length top bit", "LST!\x01\x00" + Le32(0x80000000u) + "a"},
      {"value length near 2^31", "LST!\x01\x00" + Le32(0x7FFFFFF0u) + "abc"},
      {"name length past the end", std::string("LST!\xff\xff", 6) + Le32(0) + "abc"},
  };
  for (const auto& c : cases) {
    tnamevalue store;
    tio io;
    std::string error;
    EXPECT_FALSE(io.ParseContainer(&store, "LST!", error, c.data)) << c.name;
    EXPECT_EQ(error, "Data corrupt") << c.name;
  }
}

TEST(Containers, ParseIntoTheStore) {
  tio io;
  std::string error;
  {
    tnamevalue store;
    EXPECT_TRUE(io.ParseContainer(&store, "EAT!", error, "EAT!"));
    EXPECT_EQ(store.Count(), 0);
  }
  {
    tnamevalue store;
    // The two names differ only in case, so they share one upper-cased entry, and the later value
    // "2" replaces the earlier one. The record with the empty name is skipped.
    const std::string data =
        Container("EAT!", {{"c:\\pics\\Logo.gif", "1"}, {"", "skipped"}, {"C:\\PICS\\LOGO.GIF", "2"}});
    ASSERT_TRUE(io.ParseEat(&store, error, data));
    EXPECT_EQ(store.Names(), "C:\\PICS\\LOGO.GIF\r\n");
    EXPECT_EQ(store.ValueByName("c:\\pics\\logo.gif"), "2");
  }
  {
    tnamevalue store;
    // A header other than the expected one gives "Unknown format", and a null store gives "Index
    // out of range".
    EXPECT_FALSE(io.ParseContainer(&store, "LST!", error, Container("EAT!", {{"a", "b"}})));
    EXPECT_EQ(error, "Unknown format");
    EXPECT_FALSE(io.ParseContainer(nullptr, "EAT!", error, "EAT!"));
    EXPECT_EQ(error, "Index out of range");
  }
  {
    tnamevalue store;
    // With room for only two entries, the third record fails the parse, and the two entries
    // already stored are kept.
    store.SetCapacityForTesting(2);
    EXPECT_FALSE(io.ParseEat(&store, error, Container("EAT!", {{"a", ""}, {"b", ""}, {"c", ""}})));
    EXPECT_EQ(error, "Capacity reached");
    EXPECT_EQ(store.Count(), 2);  // what was stored before the failure stays
  }
}

TEST(Store, NamesAreUpperCasedAndFoundInAnyCase) {
  tnamevalue store;
  const int32_t at = store.AddName("logo.gif");
  EXPECT_EQ(store.IndexOf("LOGO.GIF"), at);
  EXPECT_EQ(store.NameAt(at), "LOGO.GIF");
  EXPECT_EQ(store.AddName("Logo.Gif"), at);
  EXPECT_EQ(store.IndexOf(""), -1);
  EXPECT_EQ(store.IndexOf("other"), -1);
  EXPECT_EQ(store.ValueAt(5), nullptr);
  *store.ValueAt(at) = "data";
  EXPECT_EQ(store.ValueByName("logo.GIF"), "data");
  EXPECT_EQ(store.ValueByName("absent"), "");

  // Mode 9 reads back as 4, while 5 is kept as given.
  store.SetMode(9);
  EXPECT_EQ(store.Mode(), 4);
  store.SetMode(5);
  EXPECT_EQ(store.Mode(), 5);
}

TEST(Store, NamesTextAndMasks) {
  tnamevalue store;
  store.AddName("c:\\files\\read me.TXT");
  store.AddName("b.gif");
  // With the flag set, each name loses its path and extension and is capitalized word by word. So
  // "c:\files\read me.TXT" gives "Read Me" and "b.gif" gives "B", each followed by the separator.
  EXPECT_EQ(store.NamesText(";", true), "Read Me;B;");
  EXPECT_EQ(store.FindByMask("*.gif", ""), 1);
  // The second mask excludes names. "*" matches both entries, "*.txt" rules out index 0, and so
  // index 1 is returned.
  EXPECT_EQ(store.FindByMask("*", "*.txt"), 1);
  EXPECT_EQ(store.FindByMask("*.png", ""), -1);
}

TEST(Store, LoadFromDataPeelsToTheContainer) {
  tnamevalue store;
  std::string error;
  // The "C!1" prefix is followed by zlib data. LoadFromData unpacks it down to the LST! container
  // inside before parsing, while plain text with no known header gives "Unknown format".
  const std::string packed = "C!1" + Zlib(Container("LST!", {{"k", "v"}}));
  ASSERT_TRUE(store.LoadFromData(-1, packed, error));
  EXPECT_EQ(store.ValueByName("K"), "v");
  tnamevalue other;
  EXPECT_FALSE(other.LoadFromData(4, "nothing packed", error));
  EXPECT_EQ(error, "Unknown format");
}

}  // namespace
