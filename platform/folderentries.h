// The entries of a folder as a file chooser shows them: each name in the program's code page
// for the screen and its bytes as the system spells them, so that a name the code page cannot
// show is still reachable. Hidden names (beginning with ".") are left out; folders come first,
// each group sorted ignoring ASCII case.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct FolderEntry {
  std::string shown;   // Windows-1252; characters it cannot hold become "?"
  std::string native;  // the name's own bytes (UTF-8)
  bool folder = false;
  bool representable = true;  // shown converts back to native
};

// The folder is a program path (Windows-1252, "\" or "/").
std::vector<FolderEntry> ListFolderEntries(const std::string& folder);

}  // namespace platform
