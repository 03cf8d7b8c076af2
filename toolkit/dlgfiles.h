// Our own open, save, folder and colour windows, built from the toolkit's controls on the
// dialog host window. tfilebrowser is the chooser's logic without a window: the folder shown,
// its entries through the platform's file module, the filter pairs and what a typed or picked
// name leads to.
//
//   FileWindowRequest r;  r.save = true;  r.filter = "Text (*.txt)|*.txt|";  r.defaultExtension = "txt";
//   if (RunFileWindow(r)) Save(r.fileName);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/folderentries.h"
#include "platform/geometry.h"

// The same request the platform's dialogs interface takes.
using FileWindowRequest = platform::FileDialogRequest;

class tfilebrowser {
 public:
  struct Filter {
    std::string name;
    std::string patterns;  // "*.ico;*.cur"
  };
  enum class Outcome : uint8_t { Navigated, Chosen, Refused };

  void SetFilter(const std::string& filterText);
  const std::vector<Filter>& Filters() const { return filters_; }
  // 1-based; clamped to the filters, and the listing follows.
  void SetFilterIndex(int32_t index);
  int32_t FilterIndex() const { return filterIndex_; }

  // A program path; false (and the folder unchanged) when it is not a folder.
  bool SetFolder(const std::string& folder);
  const std::string& Folder() const { return folder_; }
  bool Up();
  // Folders (every one) and the files the current filter passes.
  const std::vector<platform::FolderEntry>& Entries() const { return entries_; }
  // What the list shows for an entry: "[name]" for a folder.
  static std::string RowText(const platform::FolderEntry& entry);
  // The entry's name in a program path: the shown one, or the system's own bytes for a name
  // the code page cannot show.
  static std::string PathName(const platform::FolderEntry& entry);

  // The name typed (or the shown name of a picked entry): a folder opens, a file is chosen
  // into path under the request's rules (must exist, the default extension for a name typed
  // without one); anything else is refused with a reason. A name typed as the picked entry
  // shows it stands for that entry, though other entries may show the same.
  Outcome Accept(const std::string& typed, const FileWindowRequest& rules, std::string& path, std::string& reason,
                 const platform::FolderEntry* picked = nullptr);

 private:
  void Relist();
  const platform::FolderEntry* FindShown(const std::string& shown) const;

  std::vector<Filter> filters_;
  int32_t filterIndex_ = 1;
  std::string folder_;
  std::vector<platform::FolderEntry> entries_;
};

// The windows; each answers whether the user chose. Cancelling changes nothing.
bool RunFileWindow(FileWindowRequest& request);
bool RunFolderWindow(const std::string& title, const std::string& start, std::string& folder);
// The colour in and out (the platform's colour value); the 16 custom colours are the caller's
// and may change either way.
bool RunColourWindow(platform::Colour& colour, std::array<platform::Colour, 16>& custom);
// Makes the windows above the program's colour, folder and file dialogs.
void InstallDialogWindows();
// "#RRGGBB", "RRGGBB" or "r, g, b" (each 0..255); false for anything else.
bool ParseColourText(const std::string& text, platform::Colour& colour);
