// The category folder of the title bar.
#include "toolkit/headcategory.h"

#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "platform/process.h"

std::string CategoryFileNames() {
  std::string list;
  tgeneral::ListFilesSorted(GetSystemDataFolder() + "*.*", 0, list, true);
  return list;
}

bool OpenCategoryFile(const std::string& name) {
  // Only a name the folder listing gave: nothing that leaves the folder.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") return false;
  const std::string path = GetSystemDataFolder() + name;
  if (tgeneral::FileSizeIfExists(path) < 0) return false;
  return platform::OpenInShell(path);
}

bool OpenCategoryFolder() { return platform::OpenInShell(GetSystemDataFolder()); }
