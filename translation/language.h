// TLanguage: one language as the component stream of language.llf (the language catalogue's
// form). Published texts in stream order: pC name, pP flag picture, pA and pB the per-file keys
// (scrambled with the master keys), pD the notes (scrambled with key A) and pI the items, a
// nested run of TLI components whose X and Y hold each original and translation scrambled with
// keys A and B.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct tlanguageitem {
  std::string Original;
  std::string Translation;
  std::string OriginalUpper;
};

class TLanguage {
 public:
  static constexpr int32_t kMaxItems = 4000;

  explicit TLanguage(bool loadDefault = false);

  void Reset();
  bool LoadFromData(std::string_view data);
  bool LoadFromFile(const std::string& path, int64_t position);
  bool LoadDefault();
  static std::string DefaultFileName();
  // The component stream of this language.
  std::string SaveToData() const;
  // Appends an item; false when the table is full.
  bool AddItem(std::string_view original, std::string_view translation);

  int32_t ItemCount() const { return count_; }
  const tlanguageitem& Item(int32_t index) const { return items_[static_cast<size_t>(index)]; }

  std::string Name = "English";
  std::string Picture;
  std::string Notes;
  std::string KeyA;
  std::string KeyB;
  std::string Error;

 private:
  std::string ItemsStream() const;
  void ReadItems(std::string_view data);

  std::array<tlanguageitem, kMaxItems> items_;
  int32_t count_ = 0;
};
