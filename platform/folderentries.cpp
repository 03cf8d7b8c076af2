// Listing a folder for the file chooser.
#include "platform/folderentries.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/paths.h"
#include "platform/text.h"

namespace platform {

// Gives the folder's entries that are folders or regular files, leaving out names beginning with
// ".", folders first.
std::vector<FolderEntry> ListFolderEntries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  const std::string native = NativePath(folder);
  DIR* dir = opendir(native.empty() ? "." : native.c_str());
  if (!dir) return entries;
  const int dfd = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    struct stat st;
    // Flag 0 follows links, so a link is listed as what it points to and a broken link is skipped.
    if (fstatat(dfd, e->d_name, &st, 0) != 0) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    FolderEntry entry;
    entry.native = e->d_name;
    entry.shown = Utf8ToCp1252(entry.native);
    // True only when the shown Windows-1252 name converts back to the exact native bytes.
    entry.representable = Cp1252ToUtf8(entry.shown) == entry.native;
    entry.folder = S_ISDIR(st.st_mode);
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    if (a.folder != b.folder) return a.folder;
    const int c = AsciiCompareText(a.shown, b.shown);
    // Names equal ignoring ASCII case are ordered by their native bytes.
    return c != 0 ? c < 0 : a.native < b.native;
  });
  return entries;
}

}  // namespace platform
