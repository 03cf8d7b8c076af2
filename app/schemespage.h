// tvirtualschemes, the schemes page of the settings: whole copies of the settings store kept
// as scheme files in the data folder's "Files/Schemes/", loaded back whole or only for their
// appearance, exchanged as scheme text through the clipboard, and the built-in defaults. The
// page only drives the store; blocks, scheme text and the store's own questions are the
// store's.
//
//   auto* page = NewControl<tvirtualschemes>(form);   // listed at once
//   page->Press(SchemeCommand::Group);                // only this program's schemes
#pragma once

#include <array>
#include <string>

#include "toolkit/pagevsplit.h"

class tvirtuallist;

enum class SchemeCommand {
  DefaultAppearance, LoadAppearance, Paste, Copy, Group,          // the title's links
  Load, LoadFrom, SaveAs, Save, Refresh, Folder, Defaults,        // the buttons
};

class tvirtualschemes : public tvirtualpagevsplit {
 public:
  static constexpr char kGroupPrefix[] = "Vorantis__";
  static constexpr int kCommandCount = static_cast<int>(SchemeCommand::Defaults) + 1;

  tvirtualschemes();
  ~tvirtualschemes() override;
  bool Create(tformlink* form) override;
  void TimerTick() override;

  // The one handler of every link and button, and of the list's double click.
  void Command(tvirtualcontrol* sender);
  void Press(SchemeCommand command) { Command(Control(command)); }
  tvirtualcontrol* Control(SchemeCommand command) const { return controls_[static_cast<size_t>(command)]; }
  tvirtuallist* SchemeList() const { return list_; }

  void RefreshList();
  std::string SchemeFileName(const std::string& name) const;
  // The selected row's file; empty without a selected row and for the none row of an empty list.
  std::string SelectedFileName();
  bool CanLoad();
  bool CanSave() { return CanLoad(); }
  static bool CanPaste();
  // True on success and when the user declines a question; else error holds the reason.
  bool LoadSelected(std::string& error, bool entire);
  bool SaveToFile(const std::string& fileName, std::string& error);
  bool SaveAs(std::string& error);
  // The file name without folder and extension, the prefix cut from its front.
  std::string DisplayName(const std::string& fileName) const;
  // The scheme name a typed text stands for, or empty when it names no file of the folder.
  static std::string SchemeNameFromInput(const std::string& typed);

  std::string SchemePrefix;
  std::string SchemeExtension = "SCHEME";
  std::string LastLoadFile;

 private:
  void Build();
  // Enables the commands that need a selected scheme, and paste, as they stand now.
  void UpdateCommands();
  void LoadFromDialog();
  // The row that lists the file, -1 when the list shows it in none.
  int32_t RowOf(const std::string& fileName);
  // The error box for a failed command; a failed load names the file it read.
  void ShowFailure(bool ok, const std::string& error, const std::string& fileName = {});

  tvirtuallist* list_ = nullptr;
  bool listsNone_ = false;  // the list's one row is the none row
  std::array<tvirtualcontrol*, kCommandCount> controls_{};
};
