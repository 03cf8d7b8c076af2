/*
 * Turns a language into its component stream and back, with each field scrambled or unscrambled by
 * the matching cipher mode. Items fill a fixed table of kMaxItems entries counted by count_.
 * LoadDefault calls LoadFromFile, which calls LoadFromData; Error names the last failure and is
 * cleared on success.
 */
#include "translation/language.h"

#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "platform/text.h"
#include "platform/clock.h"
#include "platform/components.h"
#include "translation/languagekeys.h"

namespace {

// Empty data returns empty without calling the cipher, so empty fields stay empty.
std::string Cipher(std::string_view data, std::string_view key, int mode) {
  std::string out;
  if (data.empty()) return out;
  tgeneral::KeyStreamCipher(data, key, mode, out);
  return out;
}

}  // namespace

TLanguage::TLanguage(bool loadDefault) {
  Reset();
  if (loadDefault) LoadDefault();
}

// Every failed load ends here, so no half-read values remain.
void TLanguage::Reset() {
  Name = "English";
  Picture.clear();
  Notes.clear();
  count_ = 0;
  KeyA = std::string(languagekeys::kDefaultKeyA);
  KeyB = std::string(languagekeys::kDefaultKeyB);
}

bool TLanguage::AddItem(std::string_view original, std::string_view translation) {
  if (count_ >= kMaxItems) return false;
  tlanguageitem& item = items_[static_cast<size_t>(count_++)];
  item.Original = std::string(original);
  item.Translation = std::string(translation);
  item.OriginalUpper = platform::AsciiUpperCase(original);
  return true;
}

std::string TLanguage::ItemsStream() const {
  std::string out;
  for (int32_t i = 0; i < count_; ++i) {
    // Each item is its own component; their concatenation is the pI text that ReadItems walks.
    platform::TComponentWriter writer("TLI");
    writer.WriteString("X", Cipher(items_[static_cast<size_t>(i)].Original, KeyA, kCipherAdd));
    writer.WriteString("Y", Cipher(items_[static_cast<size_t>(i)].Translation, KeyB, kCipherAdd));
    out += writer.Finish();
  }
  return out;
}

std::string TLanguage::SaveToData() const {
  platform::TComponentWriter writer("TLanguage");
  writer.WriteString("pC", Name);
  writer.WriteString("pP", Picture);
  // Keys and notes are written with subtract and read back with add; items go the other way round.
  writer.WriteString("pA", Cipher(KeyA, languagekeys::kMasterKey1, kCipherSubtract));
  writer.WriteString("pB", Cipher(KeyB, languagekeys::kMasterKey2, kCipherSubtract));
  writer.WriteString("pD", Cipher(Notes, KeyA, kCipherSubtract));
  writer.WriteString("pI", ItemsStream());
  return writer.Finish();
}

void TLanguage::ReadItems(std::string_view data) {
  count_ = 0;
  size_t offset = 0;
  // Stops when fewer than two bytes remain or the table is full; further items are dropped.
  while (count_ < kMaxItems && data.size() - offset >= 2) {
    platform::TComponentReader reader(data.substr(offset));
    std::string className, componentName;
    if (!reader.ReadHeader(className, componentName) || className != "TLI") return;
    std::string x, y;
    platform::TComponentProperty p;
    while (reader.ReadProperty(p)) {
      if (p.Name == "X") x = p.Text;
      else if (p.Name == "Y") y = p.Text;
    }
    if (reader.Failed()) return;
    // Uses the keys already read, so pA and pB must come before pI, as SaveToData writes them.
    AddItem(Cipher(x, KeyA, kCipherSubtract), Cipher(y, KeyB, kCipherSubtract));
    // The reader's position counts from the start of this substring, so adding it reaches the next
    // component.
    offset += reader.Position();
  }
}

bool TLanguage::LoadFromData(std::string_view data) {
  Error = "Unsupported format";
  Reset();
  try {
    platform::TComponentReader reader(data);
    std::string className, componentName;
    if (!reader.ReadHeader(className, componentName) || className != "TLanguage") {
      Reset();
      return false;
    }
    platform::TComponentProperty p;
    while (reader.ReadProperty(p)) {
      if (p.Name == "pC") Name = p.Text;
      else if (p.Name == "pP") Picture = p.Text;
      else if (p.Name == "pA") KeyA = Cipher(p.Text, languagekeys::kMasterKey1, kCipherAdd);
      else if (p.Name == "pB") KeyB = Cipher(p.Text, languagekeys::kMasterKey2, kCipherAdd);
      else if (p.Name == "pD") Notes = Cipher(p.Text, KeyA, kCipherAdd);
      else if (p.Name == "pI") ReadItems(p.Text);
      else {
        // An unknown property rejects the whole stream.
        Reset();
        return false;
      }
    }
    if (reader.Failed()) {
      Reset();
      return false;
    }
    Error.clear();
    return true;
  } catch (...) {
    Reset();
    return false;
  }
}

bool TLanguage::LoadFromFile(const std::string& path, int64_t position) {
  if (!FileExistsDos(path)) {
    Error = "File not found";
    return false;
  }
  // Preset so that a failing io load reports it; LoadDefault retries only on this text.
  Error = "File in use";
  std::string data, error;
  tio* io = GetIo();
  if (!io || !io->LoadFromFile(path, data, error)) return false;
  if (position < 0) position = 0;
  // The start is clamped into the data: a position of 50 on 30 bytes gives an empty view at 30.
  if (static_cast<uint64_t>(position) > data.size()) position = static_cast<int64_t>(data.size());
  return LoadFromData(std::string_view(data).substr(static_cast<size_t>(position)));
}

std::string TLanguage::DefaultFileName() {
  return GetDataFolder("System\\Critical\\Language") + "language.llf";
}

bool TLanguage::LoadDefault() {
  const std::string name = DefaultFileName();
  // A missing file is no error: the language stays English with the default keys.
  if (!FileExistsDos(name)) {
    Reset();
    return true;
  }
  // Up to ten attempts 20 ms apart while the file is in use; any other failure stops at once.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (LoadFromFile(name, 0)) return true;
    if (Error != "File in use") return false;
    platform::SleepMs(20);
  }
  return false;
}
