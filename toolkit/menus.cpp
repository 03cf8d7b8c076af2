// The menu item registry and menu texts.
#include "toolkit/menus.h"

#include "imaging/formats.h"
#include "platform/byteorder.h"
#include "translation/multilingual.h"

namespace {

// Length of the "MENU" header in front of the slot numbers.
constexpr size_t kHeader = 4;

// Only ASCII letters change case; every other byte passes through unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// All six arrays are resized together, so every slot index is valid in each of them.
void tmenus::Grow(size_t length) {
  captions_.resize(length);
  glyphs_.resize(length);
  shortcuts_.resize(length);
  used_.resize(length);
  enabled_.resize(length);
  commands_.resize(length);
}

// Slot 0 is never scanned or returned. An empty registry yields slot 1 and grows to 2; three used
// entries yield slot 3 and grow to 4.
int32_t tmenus::FindFreeSlot() {
  for (size_t i = 1; i < used_.size(); ++i)
    if (!used_[i]) return static_cast<int32_t>(i);
  size_t slot = used_.empty() ? 1 : used_.size();
  Grow(slot + 1);
  return static_cast<int32_t>(slot);
}

int32_t tmenus::AddItem(MenuString* menu, const std::string& caption, uint8_t flag, int32_t commandId,
                        const std::string& shortcut, const std::string& glyph) {
  int32_t slot = FindFreeSlot();
  captions_[slot] = caption;
  // A non-picture glyph is stored as empty, so Glyph returns nothing for it.
  glyphs_[slot] = (!glyph.empty() && imaging::IsPictureData(glyph)) ? glyph : std::string();
  enabled_[slot] = flag;
  // Shortcuts are stored upper case: "ctrl+t" becomes "CTRL+T".
  std::string upper = shortcut;
  for (char& c : upper) c = Upper(c);
  shortcuts_[slot] = std::move(upper);
  commands_[slot] = commandId;
  used_[slot] = 1;
  // With no menu the slot is registered but listed in no menu text.
  if (menu) {
    InitMenu(menu);
    // Four little-endian bytes per slot, which is the layout SlotsOf reads back.
    platform::AppendLe32(*menu, static_cast<uint32_t>(slot));
  }
  return slot;
}

// The slot becomes free for FindFreeSlot to reuse; the arrays never shrink.
bool tmenus::ReleaseItem(int32_t slot) {
  if (!IsValidSlot(slot)) return false;
  captions_[slot].clear();
  glyphs_[slot].clear();
  shortcuts_[slot].clear();
  enabled_[slot] = 0;
  commands_[slot] = 0;
  used_[slot] = 0;
  return true;
}

bool tmenus::ReleaseMenu(MenuString* menu) {
  if (!menu || !IsMenu(*menu)) return false;
  bool released = false;
  // ReleaseItem is called before the ||, so every slot is released; a slot listed twice fails the
  // second time.
  for (int32_t slot : SlotsOf(*menu)) released = ReleaseItem(slot) || released;
  // The text is emptied even when none of its slots was valid.
  menu->clear();
  return released;
}

// The header is matched case-insensitively, so "menu" also counts.
bool tmenus::IsMenu(std::string_view text) {
  if (text.size() < kHeader) return false;
  for (size_t i = 0; i < kHeader; ++i)
    if (Upper(text[i]) != "MENU"[i]) return false;
  return true;
}

// A text that is not a menu is replaced whole: "abc" becomes "MENU".
bool tmenus::InitMenu(MenuString* text) {
  if (!text) return false;
  if (IsMenu(*text)) return true;
  *text = "MENU";
  return true;
}

// A 10-byte menu lists one slot, bytes 4 to 7; the last 2 bytes are ignored.
std::vector<int32_t> tmenus::SlotsOf(std::string_view menu) {
  std::vector<int32_t> slots;
  if (!IsMenu(menu)) return slots;
  // A trailing part shorter than one slot number names nothing.
  for (size_t at = kHeader; at + 4 <= menu.size(); at += 4)
    slots.push_back(static_cast<int32_t>(platform::LoadLe32(menu, at)));
  return slots;
}

bool tmenus::IsValidSlot(int32_t slot) const {
  return slot >= 1 && slot < Length() && used_[slot] != 0;
}

int32_t tmenus::CommandOf(int32_t slot) const { return IsValidSlot(slot) ? commands_[slot] : 0; }

void tmenus::SetFlag(int32_t slot, uint8_t flag) {
  if (IsValidSlot(slot)) enabled_[slot] = flag;
}

// Separators carry command 0, so an id of 0 returns none instead of matching one.
int32_t tmenus::FindCommand(std::string_view menu, int32_t commandId) const {
  if (commandId == 0) return 0;
  for (int32_t slot : SlotsOf(menu))
    if (IsValidSlot(slot) && commands_[slot] == commandId) return slot;
  return 0;
}

std::string tmenus::Caption(int32_t slot) const { return IsValidSlot(slot) ? captions_[slot] : std::string(); }
std::string tmenus::Glyph(int32_t slot) const { return IsValidSlot(slot) ? glyphs_[slot] : std::string(); }
std::string tmenus::Shortcut(int32_t slot) const { return IsValidSlot(slot) ? shortcuts_[slot] : std::string(); }
uint8_t tmenus::Flag(int32_t slot) const { return IsValidSlot(slot) ? enabled_[slot] : 0; }

std::string ShortcutDisplayText(std::string_view shortcut) {
  std::string shown;
  // The key is what follows the last "+" ("CTRL++" is the plus key); the names before it are
  // the modifiers.
  size_t start = 0;
  while (start < shortcut.size()) {
    // The search starts past the first character, so a leading "+" belongs to the key; a "+" at
    // the very end is the key itself. "CTRL++" splits into "CTRL" and "+".
    size_t plus = shortcut.find('+', start + 1);
    if (plus == std::string_view::npos || plus + 1 == shortcut.size()) plus = shortcut.size();
    std::string part(shortcut.substr(start, plus - start));
    for (char& c : part) c = Lower(c);
    // Never empty: plus is at least start + 1.
    part.front() = Upper(part.front());
    // A key name is as the language's keyboards print it ("Strg" in German); a single key
    // stands as it is.
    shown += part.size() > 1 ? Translate(part) : part;
    // The "+" between parts is put back; the last part gets none.
    if (plus < shortcut.size()) shown += '+';
    start = plus + 1;
  }
  return shown;
}
