// tvirtualfilelist, the file list page: every file of one extension in one folder, the none
// row first, and the links that let the page's owner load the selected file, save over it or
// save under a new name. The page reads and writes the files and asks the questions; the owner
// only takes or gives the contents.
//
//   auto* files = NewControl<tvirtualfilelist>(form, "styles", "Style");
//   files->Folder = "/home/me/styles";
//   files->Extension = "css";
//   files->OnSaveFile = [](tvirtualcontrol*, std::string&, std::string&, std::string& data) {
//     data = CurrentStyle();
//     return true;
//   };
//   files->Refresh();
#pragma once

#include <array>
#include <functional>
#include <string>

#include "toolkit/page.h"

class tvirtuallist;

// The owner's side of a load or a save: the file name (empty for the none row), the error
// text to leave on failure and the contents; false stops the operation.
using FileListHandler =
    std::function<bool(tvirtualcontrol* sender, std::string& fileName, std::string& error, std::string& data)>;

enum class FileListCommand { SaveAs, Save, Load, Folder, Refresh };

class tvirtualfilelist : public tvirtualpage {
 public:
  static constexpr int kCommandCount = static_cast<int>(FileListCommand::Refresh) + 1;

  explicit tvirtualfilelist(std::string caption = {}, std::string kindName = {});
  ~tvirtualfilelist() override;
  bool Create(tformlink* form) override;
  void StorageEvent(uint8_t code) override;
  void TimerTick() override { UpdateLinks(); }
  void Changed() override;

  void SetItemGlyph(const std::string& glyph);
  // An empty folder is none either: with its separator it would be the root.
  bool HasFolder() const { return !Folder.empty() && Folder != "\\"; }
  // The folder with its trailing separator, made when missing.
  std::string FolderPath() const;
  std::string SelectedFile();
  std::string SelectedName();
  void SelectIndex(int32_t i);
  void SelectName(const std::string& name);
  void RefreshList(const std::string& nameToSelect);
  void Refresh() { RefreshList(SelectedName()); }
  bool CanLoad() const { return static_cast<bool>(OnLoadFile); }
  bool CanSave();
  bool CanSaveAs() const { return OnSaveFile && HasFolder(); }
  void LoadSelected();
  void SaveSelected();
  void SaveAs();
  void UpdateLinks();
  void Command(tvirtualcontrol* sender);
  void Press(FileListCommand command) { Command(Control(command)); }
  tvirtualcontrol* Control(FileListCommand command) const { return links_[static_cast<size_t>(command)]; }
  tvirtuallist* FileList() const { return list_; }

  // The name a typed text gives the file: made safe, and its own extension dropped.
  std::string NameFromInput(const std::string& typed) const;

  std::string KindName;
  std::string Extension;
  std::string Folder = "\\";  // "\" is no folder
  FileListHandler OnLoadFile;
  FileListHandler OnSaveFile;

 private:
  // True when the file does not exist or the user agrees to replace it.
  bool MayReplace(const std::string& file);
  bool WriteFile(const std::string& file, const std::string& data, std::string& error);
  void ShowResult(const std::string& error);

  std::string caption_;
  tvirtuallist* list_ = nullptr;
  std::array<tvirtualcontrol*, kCommandCount> links_{};
};
