// The edit commands lists and text controls share: their permission bits, their ids in the
// shared edit menu, and the report of a refused or failed command.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

class tvirtualcontrol;

enum EditCommandBit : uint16_t {
  kEditSelectAll = 0x01,
  kEditCut = 0x02,
  kEditCopy = 0x04,
  kEditCopyAll = 0x08,
  kEditPaste = 0x10,
  kEditDelete = 0x20,
  kEditUpperCase = 0x40,
  kEditLowerCase = 0x80,
  kEditText = 0x100,
};

// Cut, copy, copy all and delete.
inline constexpr uint16_t kEditMaskListDefault = 46;
// Cut, copy, paste, delete, upper and lower case.
inline constexpr uint16_t kEditMaskTextDefault = 246;

// The ids of the shared edit menu's items.
enum class EditMenuCommand : int32_t {
  None = 0,
  Cut = 1,
  Copy = 2,
  Paste = 3,
  Delete = 4,
  UpperCase = 5,
  LowerCase = 6,
  Edit = 7,
  SelectAll = 8,
  CopyAll = 9,
};

inline constexpr uint16_t EditMenuBit(EditMenuCommand id) { return uint16_t(1u << static_cast<int32_t>(id)); }

// The translated "Task failed" in the error dialog.
void ReportTaskFailed();

// One command the edit menu offers, and whether it is enabled now.
struct EditMenuOffer {
  EditMenuCommand id;
  bool enabled;
};

// Shows the shared edit menu for owner with the enabled offers, and runs the chosen command
// through run; a command that fails reports "Task failed". menuOpen is held while the menu
// shows, so the owner does not open a second one from inside it.
void RunSharedEditMenu(tvirtualcontrol* owner, std::initializer_list<EditMenuOffer> offers, bool& menuOpen,
                       const std::function<bool(int32_t id)>& run);

// The clipboard's text, false when it holds none or cannot be read.
bool ReadClipboardText(std::string& text);
bool ClipboardOffersText();
bool WriteClipboardText(const std::string& text);
