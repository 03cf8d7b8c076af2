// The edit commands lists and text controls share: their permission bits, their ids in the
// shared edit menu, the control side of them (tedittarget), and the report of a refused or
// failed command.
//
//   class tvirtualmemo : public tvirtualcontrol, public tedittarget {
//     bool CanCopy() override { ... }   bool Copy() override { ... }
//     uint16_t ShortcutCommands() const override { return EditMenuBit(EditMenuCommand::Copy); }
//     bool HandleShortcut(const std::string& text) override { return HandleEditShortcut(text); }
//   };
#pragma once

#include <cstdint>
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

// A control the edit commands act on. Each command is a test and an action; the action repeats
// its test and is false when it refuses or fails, and a command a control does not have is
// refused. The shortcut table, the edit menu and the run of a chosen menu id are this class's,
// the same for every control.
class tedittarget {
 public:
  virtual ~tedittarget() = default;

  virtual bool CanCut() { return false; }
  virtual bool Cut() { return false; }
  virtual bool CanCopy() { return false; }
  virtual bool Copy() { return false; }
  virtual bool CanCopyAll() { return false; }
  virtual bool CopyAll() { return false; }
  virtual bool CanPaste() { return false; }
  virtual bool Paste() { return false; }
  virtual bool CanDelete() { return false; }
  virtual bool DeleteSelection() { return false; }
  virtual bool CanSelectAll() { return false; }
  virtual bool SelectAll() { return false; }
  virtual bool CanUpperCase() { return false; }
  virtual bool UpperCase() { return false; }
  virtual bool CanLowerCase() { return false; }
  virtual bool LowerCase() { return false; }
  // Edits the whole text in the long-text editor; done also when the editor is cancelled.
  virtual bool CanEditText() { return false; }
  virtual bool EditText() { return false; }

  // No edit menu of this control is open, and the control allows one.
  virtual bool CanShowMenu() const;
  // Shows the edit menu with each item enabled by its test, and runs the chosen one; a
  // command that fails reports "Task failed".
  void PopupEditMenu();
  // Runs a command by its menu id (EditMenuCommand); false when refused or failed.
  bool RunEditCommand(int32_t id);
  // The test of a command by its menu id; false for an id that is no command.
  bool CanRunEditCommand(int32_t id);
  // Runs the command of a shortcut text ("CTRL+C") when its test passes; CTRL+M opens the
  // menu. True when a shortcut ran, also when its command then failed.
  bool HandleEditShortcut(const std::string& text);

 protected:
  // The control itself: the owner of the menu, and whose behaviour allows it.
  virtual tvirtualcontrol* EditControl() = 0;
  virtual const tvirtualcontrol* EditControl() const = 0;
  // The commands (EditMenuBit) whose shortcuts this control answers.
  virtual uint16_t ShortcutCommands() const = 0;
  // Whether the cut and paste keys of every desktop text area (CTRL+X, CTRL+V) answer beside
  // the program's own; their letters mean nothing else in the table.
  virtual bool AnswersDesktopKeys() const { return false; }

 private:
  bool menuOpen_ = false;
};

// The translated "Task failed" in the error dialog.
void ReportTaskFailed();

// The clipboard's text, false when it holds none or cannot be read.
bool ReadClipboardText(std::string& text);
bool ClipboardOffersText();
bool WriteClipboardText(const std::string& text);
