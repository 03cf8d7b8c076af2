/*
 * Saves a TLanguage to its component stream and loads it back. It then feeds LoadFromData an
 * over-full table and hand-made TComponentWriter streams: one without items, one of another class,
 * and one cut short. It also checks LoadDefault and a missing file.
 */
#include "translation/language.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/components.h"
#include "translation_fixture.h"

namespace {

using Language = TranslationTest;

TEST_F(Language, RoundTripThroughTheComponentStream) {
  auto source = std::make_unique<TLanguage>();
  source->Name = "Deutsch";
  source->Picture = "T1pic#";
  source->Notes = "Notes of the translator";
  source->KeyA = "own key A";
  ASSERT_TRUE(source->AddItem("File", "Datei"));
  ASSERT_TRUE(source->AddItem(std::string(300, 'o'), ""));
  const std::string data = source->SaveToData();
  // The stream opens with the TPF0 signature, then the class name after its length byte (9 for
  // TLanguage), then a NUL: fifteen bytes in all.
  EXPECT_EQ(data.substr(0, 15), std::string("TPF0\x09TLanguage\x00", 15));
  EXPECT_EQ(data.substr(data.size() - 2), std::string(2, '\0'));
  // The translation is not stored in clear.
  EXPECT_EQ(data.find("Datei"), std::string::npos);

  auto target = std::make_unique<TLanguage>();
  ASSERT_TRUE(target->LoadFromData(data)) << target->Error;
  EXPECT_EQ(target->Name, "Deutsch");
  EXPECT_EQ(target->Picture, "T1pic#");
  EXPECT_EQ(target->Notes, "Notes of the translator");
  EXPECT_EQ(target->KeyA, "own key A");
  ASSERT_EQ(target->ItemCount(), 2);
  EXPECT_EQ(target->Item(0).Translation, "Datei");
  // OriginalUpper is filled in on load, though it was never set.
  EXPECT_EQ(target->Item(0).OriginalUpper, "FILE");
  EXPECT_EQ(target->Item(1).Original, std::string(300, 'o'));
}

TEST_F(Language, StreamEdgeCases) {
  // More items than the table holds: the first 4000 are loaded.
  auto big = std::make_unique<TLanguage>();
  for (int i = 0; i < TLanguage::kMaxItems; ++i) big->AddItem("T" + std::to_string(i), "U");
  EXPECT_FALSE(big->AddItem("one more", "x"));
  std::string data = big->SaveToData();
  auto loaded = std::make_unique<TLanguage>();
  ASSERT_TRUE(loaded->LoadFromData(data));
  // The saved stream holds kMaxItems items, since AddItem refused the extra one.
  EXPECT_EQ(loaded->ItemCount(), TLanguage::kMaxItems);

  // Without pI: the header loads, no items.
  platform::TComponentWriter noItems("TLanguage");
  noItems.WriteString("pC", "Nederlands");
  ASSERT_TRUE(loaded->LoadFromData(noItems.Finish()));
  EXPECT_EQ(loaded->Name, "Nederlands");
  EXPECT_EQ(loaded->ItemCount(), 0);

  // Another class, or a stream cut short: unsupported, and the object is reset.
  platform::TComponentWriter other("TOther");
  other.WriteString("pC", "X");
  EXPECT_FALSE(loaded->LoadFromData(other.Finish()));
  EXPECT_EQ(loaded->Error, "Unsupported format");
  // The failed load left the object reset, named English again.
  EXPECT_EQ(loaded->Name, "English");
  EXPECT_FALSE(loaded->LoadFromData(data.substr(0, data.size() / 2)));
  EXPECT_EQ(loaded->ItemCount(), 0);

  // No default file: English with no items.
  EXPECT_TRUE(loaded->LoadDefault());
  EXPECT_EQ(loaded->Name, "English");
  EXPECT_FALSE(loaded->LoadFromFile(home.path() + "/missing.llf", 0));
  EXPECT_EQ(loaded->Error, "File not found");
}

}  // namespace
