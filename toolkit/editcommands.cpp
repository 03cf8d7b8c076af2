// The edit commands' shortcut table, menu and dispatch, their reporting, and the clipboard as
// they use it.
#include "toolkit/editcommands.h"

#include "platform/clipboard.h"
#include "toolkit/control.h"
#include "toolkit/hooks.h"
#include "translation/multilingual.h"

namespace {

// A row of the shortcut table: the text compared against, the command run, and whether that
// command's failure is reported.
struct Shortcut {
  const char* text;
  EditMenuCommand id;
  // Upper and lower case fail only where their test already refused them.
  bool reportsFailure;
};

// The program's shortcuts, tested in this order.
constexpr Shortcut kShortcuts[] = {
    {"CTRL+T", EditMenuCommand::Cut, true},        {"CTRL+C", EditMenuCommand::Copy, true},
    {"CTRL+A", EditMenuCommand::CopyAll, true},    {"CTRL+P", EditMenuCommand::Paste, true},
    {"CTRL+D", EditMenuCommand::Delete, true},     {"CTRL+S", EditMenuCommand::SelectAll, true},
    {"CTRL+U", EditMenuCommand::UpperCase, false}, {"CTRL+L", EditMenuCommand::LowerCase, false},
    {"CTRL+E", EditMenuCommand::Edit, false},
};

// Tested after the program's own table, and only for controls whose AnswersDesktopKeys is true.
constexpr Shortcut kDesktopShortcuts[] = {
    {"CTRL+X", EditMenuCommand::Cut, true},
    {"CTRL+V", EditMenuCommand::Paste, true},
};

// The menu loop covers ids 1 (Cut) to 9 (CopyAll), which is every command except None.
constexpr int32_t kFirstCommand = static_cast<int32_t>(EditMenuCommand::Cut);
constexpr int32_t kLastCommand = static_cast<int32_t>(EditMenuCommand::CopyAll);

}  // namespace

bool tedittarget::CanShowMenu() const {
  const tvirtualcontrol* control = EditControl();
  // menuOpen_ refuses a second menu while one is shown.
  return !menuOpen_ && control && control->Behaviour().editMenuAllowed;
}

bool tedittarget::RunEditCommand(int32_t id) {
  switch (static_cast<EditMenuCommand>(id)) {
    case EditMenuCommand::Cut: return Cut();
    case EditMenuCommand::Copy: return Copy();
    case EditMenuCommand::Paste: return Paste();
    case EditMenuCommand::Delete: return DeleteSelection();
    case EditMenuCommand::UpperCase: return UpperCase();
    case EditMenuCommand::LowerCase: return LowerCase();
    case EditMenuCommand::Edit: return EditText();
    case EditMenuCommand::SelectAll: return SelectAll();
    case EditMenuCommand::CopyAll: return CopyAll();
    // Ids that are no command, None among them, count as done, so no failure is reported for them.
    default: return true;
  }
}

bool tedittarget::CanRunEditCommand(int32_t id) {
  switch (static_cast<EditMenuCommand>(id)) {
    case EditMenuCommand::Cut: return CanCut();
    case EditMenuCommand::Copy: return CanCopy();
    case EditMenuCommand::Paste: return CanPaste();
    case EditMenuCommand::Delete: return CanDelete();
    case EditMenuCommand::UpperCase: return CanUpperCase();
    case EditMenuCommand::LowerCase: return CanLowerCase();
    case EditMenuCommand::Edit: return CanEditText();
    case EditMenuCommand::SelectAll: return CanSelectAll();
    case EditMenuCommand::CopyAll: return CanCopyAll();
    default: return false;
  }
}

void tedittarget::PopupEditMenu() {
  if (!CanShowMenu()) return;
  uint16_t enabled = 0;
  // EditMenuBit shifts 1 by the id, so Copy, which is id 2, sets 0x4.
  for (int32_t id = kFirstCommand; id <= kLastCommand; ++id)
    if (CanRunEditCommand(id)) enabled |= EditMenuBit(static_cast<EditMenuCommand>(id));
  // Set for the whole menu run, so CanShowMenu refuses a CTRL+M that arrives meanwhile.
  menuOpen_ = true;
  const int32_t chosen = ToolkitHooksSlots().RunEditMenu(EditControl(), enabled);
  menuOpen_ = false;
  // A result of 0 means the menu closed without a choice.
  if (chosen != 0 && !RunEditCommand(chosen)) ReportTaskFailed();
}

bool tedittarget::HandleEditShortcut(const std::string& text) {
  const auto run = [&](const Shortcut& s) {
    // False for a text mismatch or for a command this control does not answer, so the search goes
    // on to later rows.
    if (text != s.text || !(ShortcutCommands() & EditMenuBit(s.id))) return false;
    const int32_t id = static_cast<int32_t>(s.id);
    // A refused test also gives false, which leaves the key unhandled instead of reporting a
    // failure.
    if (!CanRunEditCommand(id)) return false;
    // True once the command has run, even when it failed; upper and lower case fail silently.
    if (!RunEditCommand(id) && s.reportsFailure) ReportTaskFailed();
    return true;
  };
  for (const Shortcut& s : kShortcuts)
    if (run(s)) return true;
  if (AnswersDesktopKeys())
    for (const Shortcut& s : kDesktopShortcuts)
      if (run(s)) return true;
  // CTRL+M is tested last and opens the menu only when CanShowMenu allows it.
  if (text == "CTRL+M" && CanShowMenu()) {
    PopupEditMenu();
    return true;
  }
  return false;
}

void ReportTaskFailed() { ToolkitHooksSlots().ShowError(Translate("Task failed")); }

bool ReadClipboardText(std::string& text) {
  text.clear();
  if (!platform::GetClipboardText(text)) {
    // Cleared again on failure, so a false result always comes with empty text.
    text.clear();
    return false;
  }
  return true;
}

bool ClipboardOffersText() { return platform::ClipboardHasText(); }

bool WriteClipboardText(const std::string& text) { return platform::SetClipboardText(text); }
