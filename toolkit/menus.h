// tmenus, the process-wide registry of menu items, and the menu texts built from it. A menu
// is a plain text: "MENU" and then one 4-byte little-endian slot number per item, in display
// order; the registry holds each slot's caption, glyph, shortcut, flag and command id. Slot 0
// is never handed out, so a zero slot always means "none".
//
//   std::string menu;
//   int32_t cut = GetMenus()->AddItem(&menu, "Cu&t", 1, EditCut, "ctrl+t", "");
//   GetMenus()->AddSeparator(&menu);
//   GetMenus()->ReleaseMenu(&menu);        // frees both slots; menu is empty again
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/rootobject.h"
#include "toolkit/accelchar.h"
#include "toolkit/editcommands.h"

using MenuString = std::string;

class tpopmenu;
struct MenuRows;

// The shared edit menu's command ids as the registry stores them (one source: EditMenuCommand).
inline constexpr int32_t EditCut = int32_t(EditMenuCommand::Cut);
inline constexpr int32_t EditCopy = int32_t(EditMenuCommand::Copy);
inline constexpr int32_t EditPaste = int32_t(EditMenuCommand::Paste);
inline constexpr int32_t EditDelete = int32_t(EditMenuCommand::Delete);
inline constexpr int32_t EditUpperCase = int32_t(EditMenuCommand::UpperCase);
inline constexpr int32_t EditLowerCase = int32_t(EditMenuCommand::LowerCase);
inline constexpr int32_t EditEdit = int32_t(EditMenuCommand::Edit);
inline constexpr int32_t EditSelectAll = int32_t(EditMenuCommand::SelectAll);
inline constexpr int32_t EditCopyAll = int32_t(EditMenuCommand::CopyAll);

class tmenus : public trootobject {
 public:
  // The lowest free slot from 1 up; all arrays grow by one slot when none is free.
  int32_t FindFreeSlot();
  // A new slot; with a menu, the menu is made one when it is not and the slot appended. The
  // glyph is kept only when it is a picture.
  int32_t AddItem(MenuString* menu, const std::string& caption, uint8_t flag, int32_t commandId,
                  const std::string& shortcut, const std::string& glyph);
  int32_t AddSeparator(MenuString* menu) { return AddItem(menu, "-", 0, 0, "", ""); }
  bool ReleaseItem(int32_t slot);
  // Releases every slot the menu lists and empties it; true when any was released.
  bool ReleaseMenu(MenuString* menu);

  static bool IsMenu(std::string_view text);
  // True when the text already is a menu; otherwise it becomes "MENU" (false for no text).
  static bool InitMenu(MenuString* text);
  // The slots a menu lists, in order (valid or not); none for a text that is not a menu.
  static std::vector<int32_t> SlotsOf(std::string_view menu);

  bool IsValidSlot(int32_t slot) const;
  int32_t CommandOf(int32_t slot) const;
  void SetFlag(int32_t slot, uint8_t flag);
  // The first slot of the menu with the command id; 0 when none or the id is 0.
  int32_t FindCommand(std::string_view menu, int32_t commandId) const;
  void SetItemFlag(std::string_view menu, int32_t commandId, uint8_t flag) {
    SetFlag(FindCommand(menu, commandId), flag);
  }

  // Empty texts and 0 for a slot that is not valid.
  std::string Caption(int32_t slot) const;
  std::string Glyph(int32_t slot) const;
  std::string Shortcut(int32_t slot) const;
  uint8_t Flag(int32_t slot) const;
  int32_t Length() const { return static_cast<int32_t>(used_.size()); }

  // The menu's rows in the pop-up menu, each choosing through the pop-up, and the window
  // sized to them at its position; nothing for a text that is not a menu.
  MenuRows BuildRows(tpopmenu& popup, const MenuString& menu);

  static char KeyChar(std::string_view text) { return ::KeyChar(text); }
  static char AccelChar(std::string_view caption) { return ::AccelChar(caption); }

 private:
  void Grow(size_t length);

  std::vector<std::string> captions_, glyphs_, shortcuts_;
  std::vector<uint8_t> used_, enabled_;
  std::vector<int32_t> commands_;
};

inline ServiceSlot<tmenus> MenusSlot;
inline tmenus* GetMenus() { return GetSingleton(MenusSlot); }

// A shortcut as the menu shows it: each key's name with its first letter upper case and the
// rest lower, through the lookup, and a single key upper case ("CTRL+T" shows as "Ctrl+T",
// "Strg+T" in German). The stored shortcut, which the keys are matched against, stays as it is.
std::string ShortcutDisplayText(std::string_view shortcut);
