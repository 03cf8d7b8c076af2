// tmisc's support folders: the family's shared folders, the two-way sync of two folders, the
// cursor folder and the test tune's place.
#include "foundation/misc.h"

#include <deque>
#include <iterator>
#include <new>
#include <vector>

#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "foundation/programstate.h"
#include "platform/files.h"

namespace {

// One row of the support-folder table: the key to translate, the path under the data folder and
// the fixed description.
struct SupportFolder {
  const char* key;
  const char* path;
  const char* description;
};

// Row order is the index n of SupportFolderInfo; row 8 is the TextBrushes entry.
const SupportFolder kSupportFolders[] = {
    {"animations", "Files/Animations/", "Support Folder (library). Storage/sharing animations"},
    {"pictures", "Files/Pictures/",
     "Support Folder (library). Storage/sharing still images/pictures"},
    {"cursors", "Files/Cursors/", "Support Folder (library). Storage/sharing icons and cursors"},
    {"music", "Files/Music/", "Support Folder (library). Storage/sharing music (midi, wave, mp3)"},
    {"documents", "Files/Documents/", "Support Folder (library). Storage/sharing text documents"},
    {"frames", "Files/Frames/", "Support Folder (library). Storage/sharing frame files"},
    {"shades", "Files/Shades/", "Support Folder (library). Storage/sharing shade files"},
    {"schemes", "Files/Schemes/",
     "Support Folder (library). Storage/sharing Scheme files (predefined/user created)"},
    // The key and the folder name differ by one letter; both are used as they stand.
    {"TextBrushes", "Files/TextBrushs/", "Support Folder (library). Storage/sharing TextBrushs"},
    {"miscellaneous", "Files/Miscellaneous/",
     "Support Folder (library). Storage/sharing miscellaneous/general files"},
};
// Ties the table length to SupportFolderCount (10), so adding a row without changing the count
// fails to compile.
static_assert(std::size(kSupportFolders) == size_t{tmisc::SupportFolderCount()});

}  // namespace

bool tmisc::SupportFolderInfo(int32_t n, std::string& key, std::string& description,
                              std::string& path) const {
  // Cleared first, so a false return for an out-of-range n leaves all three empty.
  key.clear();
  description.clear();
  path.clear();
  if (n < 0 || n >= static_cast<int32_t>(std::size(kSupportFolders))) return false;
  const SupportFolder& f = kSupportFolders[n];
  // Row 8 alone goes through TranslateText; every other key goes through TranslateTitleText.
  key = n == 8 ? TranslateText(f.key) : TranslateTitleText(f.key);
  description = f.description;
  path = f.path;
  return true;
}

bool tmisc::FolderPairValid(const std::string& folderA, const std::string& folderB) {
  // FolderOf keeps only the folder part with a trailing separator, so a path naming a file checks
  // that file's folder. An empty folder or the root "/" is refused before the disk is asked.
  const std::string a = FolderOf(folderA), b = FolderOf(folderB);
  if (a.empty() || b.empty() || a == "/" || b == "/") return false;
  return IsDirectory(a) && IsDirectory(b);
}

bool tmisc::FolderSync(const std::string& folderA, const std::string& folderB,
                       std::string& error, int32_t& failures, int32_t& copied) {
  error = "Task failed";
  failures = 0;
  copied = 0;
  try {
    // An invalid pair returns true with both counts 0 and error still "Task failed"; only failed
    // copies make the result false.
    if (!FolderPairValid(folderA, folderB)) return true;
    const std::string a = FolderOf(folderA), b = FolderOf(folderB);
    std::vector<std::string> listA = platform::ListFolder(a, "*.*");
    std::vector<std::string> listB = platform::ListFolder(b, "*.*");
    // Both listings are taken before any copy, so a file just copied into one folder is not copied
    // back from it.
    std::deque<std::string> restA(listA.begin(), listA.end()), restB(listB.begin(), listB.end());
    // Each call takes one name off the front of its list. It copies the file only when the target
    // lacks a file of that name, so existing files are never overwritten.
    auto copyMissing = [&](std::deque<std::string>& list, const std::string& from,
                           const std::string& to) {
      if (list.empty()) return;
      const std::string name = list.front();
      list.pop_front();
      if (FileExistsDos(to + name)) return;
      if (tgeneral::CopyFileReport(from + name, to + name, error)) ++copied;
      else ++failures;
    };
    // The two sides alternate one file at a time until both lists are used up. After 50 failed
    // copies the loop stops and the remaining names are left alone.
    while (failures < 50 && (!restA.empty() || !restB.empty())) {
      copyMissing(restA, a, b);
      copyMissing(restB, b, a);
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory counts as one more failure, so the call returns false.
    ++failures;
  }
  return failures == 0;
}

void tmisc::SetCursorFolder(const std::string& folder) {
  // An empty folder falls back to the folder for ".cur" files. If that too is empty the stored
  // folder is empty; otherwise it gets a trailing backslash.
  const std::string chosen = folder.empty() ? FileTypeFolder(".cur") : folder;
  cursorFolder_ = chosen.empty() ? std::string() : AddTrailingBackslash(chosen);
}

void tmisc::DeleteTestMidi() {
  // The tune sits in the data folder's System\Critical\Temp. The destructor also calls this, so
  // the file is removed when tmisc is destroyed.
  DeleteFileForced(GetDataFolderEx("System\\Critical\\Temp\\", false) + "Test-Midi.mid");
}
