// tmisc, the service of support folders and system services (GetMisc()): the family's shared
// support folders, a two-way sync of two folders, stored paths with a drive letter, rotated
// names for growing logs, the built-in hidden texts, yes/no words, web addresses against
// e-mail addresses, placement offsets and text widths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/fixed4.h"
#include "foundation/rootobject.h"

namespace platform {
struct Font;
}

// Stored paths whose drive letter was repaired, over the whole run.
extern Fixed4 DriveFixCount;

class tmisc : public trootobject {
 public:
  tmisc();
  ~tmisc() override;
  void Create() override;

  static constexpr int32_t SupportFolderCount() { return 10; }
  // key translated, description untranslated, path relative to the data folder ("Files/...").
  bool SupportFolderInfo(int32_t n, std::string& key, std::string& description,
                         std::string& path) const;

  static bool FolderPairValid(const std::string& folderA, const std::string& folderB);
  // Copies each plain file missing on the other side, both ways; never overwrites.
  bool FolderSync(const std::string& folderA, const std::string& folderB, std::string& error,
                  int32_t& failures, int32_t& copied);

  // One-object property streams ("TPF0"), appended to a growing buffer (used length and
  // string, as StrBufAdd). Integers take the smallest of types 2, 3 and 4, strings type 6
  // below 256 bytes and 12 above; a property with an empty name writes nothing.
  static bool TpfWriteHeader(int32_t& used, std::string& buffer, bool restart,
                             std::string_view className);
  static void TpfWriteInt(int32_t& used, std::string& buffer, int32_t value, std::string_view name);
  static void TpfWriteBool(int32_t& used, std::string& buffer, bool value, std::string_view name);
  static void TpfWriteString(int32_t& used, std::string& buffer, std::string_view text,
                             std::string_view name);
  // The two closing 0 bytes; the buffer is cut to its used length.
  static void TpfWriteEnd(int32_t& used, std::string& buffer);
  // At position 1 the header (name "TPF0", text the class name), later one property each
  // call; false at the end or on anything it cannot read. position is 1-based.
  static bool TpfReadNext(int32_t& position, std::string_view data, bool& isNumber,
                          int32_t& number, std::string& text, std::string& name);
  static bool TpfShortenName(std::string& name);

  // The name itself, or the first of name[001].ext .. name[100].ext below the size limit.
  static std::string RotatedFileName(const std::string& fileName, int64_t sizeLimit);

  std::string FixDriveLetter(const std::string& path);
  bool FixDriveLetterCore(const std::string& path, std::string& result);

  // The plain text of a built-in scrambled text. Empty input or output is fatal.
  void HiddenText(const std::string& scrambled, std::string& plain);

  static std::string YesNoText(bool flag) { return flag ? "Yes" : "No"; }
  static std::string YesNoTextTranslated(bool flag);
  static bool IsWebAddress(std::string_view text);
  static int32_t AlignOffset(int32_t alignment, int32_t start, int32_t end, int32_t size);
  // The width in pixels of text in the font; 0 without a font.
  static int32_t TextWidthFont(const platform::Font* font, std::string_view text);

  // What the cursor dialog remembers between runs: its folder (the cursors' own folder
  // until one is chosen) and its filter entry (0 until one is chosen).
  const std::string& CursorFolder() const { return cursorFolder_; }
  void SetCursorFolder(const std::string& folder);
  int32_t CursorFilterIndex() const { return cursorFilterIndex_; }
  void SetCursorFilterIndex(int32_t index) { cursorFilterIndex_ = index; }
  void DeleteTestMidi();

 private:
  // The folder part of a path with its trailing separator; empty without one.
  static std::string FolderOf(const std::string& path);

  std::string cursorFolder_;
  int32_t cursorFilterIndex_ = 0;
};

inline ServiceSlot<tmisc> MiscSlot;
inline tmisc* GetMisc() { return GetSingleton(MiscSlot); }
