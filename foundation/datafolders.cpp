// The data root, data and special folders, file-type folders and forced deletion.
#include "foundation/datafolders.h"

#include <new>

#include "foundation/hooks.h"
#include "foundation/programstate.h"
#include "foundation/pathtext.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace {

// The maker's folder; its trailing separator lets a sub-path be appended directly, under the
// standalone root or the Programs special folder.
const char kMaker[] = "Kestrum/";

}  // namespace

std::string AddTrailingBackslash(const std::string& path) {
  return platform::AddTrailingSeparator(path);
}

// An empty path is never a directory, so callers need not test for emptiness first.
bool IsDirectory(const std::string& path) { return !path.empty() && platform::FolderExists(path); }

void ForceFolders(const std::string& path) {
  try {
    if (path.empty()) return;
    std::string p = platform::RemoveTrailingSeparator(platform::NormalizePath(path));
    // A path of at most two characters after trimming, such as "C:", is never created.
    if (p.size() > 2 && !IsDirectory(p)) platform::CreateFolders(p);
  } catch (const std::bad_alloc&) {
  }
}

// Success comes from a second check after creating, so a ForceFolders that quietly failed still
// gives false.
bool EnsureFolder(const std::string& path) {
  if (path.empty()) return false;
  const std::string folder = AddTrailingBackslash(path);
  if (!IsDirectory(folder)) ForceFolders(folder);
  return IsDirectory(folder);
}

bool GetSpecialFolder(int csidl, std::string& folder) {
  try {
    folder = platform::SpecialFolder(csidl);
    if (!folder.empty()) folder = AddTrailingBackslash(folder);
    // A result shorter than three characters, separator included, counts as missing; folder is
    // then cleared, so a failure never leaves a partial value behind.
    if (folder.size() >= 3) return true;
  } catch (const std::bad_alloc&) {
  }
  folder.clear();
  return false;
}

std::string GetSpecialFolder(int csidl) {
  std::string folder;
  GetSpecialFolder(csidl, folder);
  return folder;
}

bool GetSpecialSubFolder(int csidl, const std::string& subPath, bool create,
                         std::string& folder) {
  // Clearing first means every failing return leaves folder empty.
  folder.clear();
  try {
    std::string path;
    // Without the special folder the sub-path alone would be relative to wherever the
    // process happens to stand.
    if (!GetSpecialFolder(csidl, path)) return false;
    path = AddTrailingBackslash(path + platform::NormalizePath(subPath));
    if (create && !IsDirectory(path)) ForceFolders(path);
    if (path.size() <= 1) return false;
    folder = path;
    return true;
  } catch (const std::bad_alloc&) {
    folder.clear();
    return false;
  }
}

std::string GetStartMenuMakerFolderEx(const std::string& subPath, bool create) {
  std::string folder;
  // kMaker + subPath puts the caller's sub-path inside the maker's folder under Programs; the
  // result is empty when that special folder cannot be had.
  GetSpecialSubFolder(CsidlPrograms, kMaker + subPath, create, folder);
  return folder;
}

std::string GetStartMenuMakerFolder(const std::string& subPath) {
  return GetStartMenuMakerFolderEx(subPath, true);
}

std::string GetDataFolderEx(const std::string& subPath, bool create) {
  try {
    // Without a standalone root the data folder lives under the Programs special folder; with one
    // it is root + "Kestrum/" + sub-path, and an empty sub-path gives the maker's folder itself.
    if (StandaloneRoot.empty()) return GetStartMenuMakerFolderEx(subPath, create);
    std::string folder = AddTrailingBackslash(StandaloneRoot) + kMaker;
    if (!subPath.empty()) {
      folder = AddTrailingBackslash(folder + platform::NormalizePath(subPath));
    }
    if (create && !IsDirectory(folder)) ForceFolders(folder);
    return folder;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::string GetDataFolder(const std::string& subPath) { return GetDataFolderEx(subPath, true); }

std::string GetSystemDataFolder() {
  // In standalone mode the system data is the root itself, not a folder under "Kestrum/".
  return StandaloneRoot.empty() ? GetDataFolder("System") : AddTrailingBackslash(StandaloneRoot);
}

std::string GetAppDataFolder() { return GetSpecialFolder(CsidlAppData); }
std::string GetStartupFolder() { return GetSpecialFolder(CsidlStartup); }

std::string GetWindowsFolder() {
  try {
    return AddTrailingBackslash(platform::WindowsFolder());
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::string GetTempFolder() {
  try {
    std::string folder = AddTrailingBackslash(platform::TempFolder());
    // The folder is returned even when creating it failed; only an out-of-memory failure gives an
    // empty text.
    if (!IsDirectory(folder)) ForceFolders(folder);
    return folder;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

bool FileTypeFolderEx(const std::string& fileName, bool create, std::string& folder) {
  folder.clear();
  try {
    static const struct {
      const char* extensions;
      const char* folder;
    } kTable[] = {
        {",SAN,EAN,AAN,ATEP,GIF,", "Files/Animations/"},
        {",ICO,CUR,ANI,", "Files/Cursors/"},
        {",MSG,TXT,RTF,DOC,", "Files/Documents/"},
        {",FRM,FRS,", "Files/Frames/"},
        {",MID,RMI,MIDI,WAV,SND,MP3,MP2,WMA,", "Files/Music/"},
        {",BMP,WMF,EMF,JPG,JPGT,JIF,TEP,OMI,PGM,PBM,PPM,XBM,", "Files/Pictures/"},
        {",SHD,", "Files/Shades/"},
        {",SCHEME,", "Files/Schemes/"},
        {",SCH,", "System/Schemes/"},
        {",TBH,", "Files/TextBrushs/"},
        {",EXE,ZIP,", "Files/Miscellaneous/"},
    };
    const std::string ext = ExtractExt(platform::FileNamePart(fileName), true);
    // In standalone mode EAT files go to an "EAT Files" folder on the desktop instead of under the
    // data root.
    if (ext == "EAT" && !StandaloneRoot.empty()) {
      GetSpecialSubFolder(CsidlDesktop, "EAT Files", create, folder);
      return folder.size() >= 2;
    }
    std::string sub = "Files/Unknown";
    // An extension holding a comma could match across entries ("EAN,AAN" finds ",EAN,AAN,"), so it
    // falls to Files/Unknown.
    if (!ext.empty() && ext.find(',') == std::string::npos) {
      for (const auto& row : kTable) {
        if (std::string_view(row.extensions).find("," + ext + ",") != std::string_view::npos) {
          sub = row.folder;
          break;
        }
      }
    }
    // A data folder that cannot be had stays empty rather than become "/".
    const std::string data = GetDataFolderEx(sub, create);
    if (data.empty()) return false;
    folder = AddTrailingBackslash(data);
    return folder.size() >= 2;
  } catch (const std::bad_alloc&) {
    folder.clear();
    return false;
  }
}

std::string FileTypeFolder(const std::string& fileName) {
  std::string folder;
  FileTypeFolderEx(fileName, true, folder);
  return folder;
}

bool DeleteFileForced(const std::string& path) {
  try {
    // A missing file or an empty path counts as already deleted, so DeleteFileWait stops at once.
    if (path.empty() || !platform::FileExists(path)) return true;
    return platform::DeleteFile(path);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The caller is not told whether the file went; with a limit of 0 the delete is tried exactly
// once.
void DeleteFileWait(const std::string& path, uint32_t timeLimitMs) {
  const uint64_t start = platform::MonotonicMs();
  while (!DeleteFileForced(path)) {
    if (platform::MonotonicMs() - start >= timeLimitMs) return;
    // A refused delete stays refused for a while; trying again at once only burns a core.
    platform::SleepMs(10);
  }
}

int NormaliseYesNoCancel(int dialogResult) {
  // Results 1 and 6 both mean accept and give 1, 7 stays 7, and every other result gives 2.
  if (dialogResult == 1 || dialogResult == 6) return 1;
  if (dialogResult == 7) return 7;
  return 2;
}

int NormaliseOkCancel(int dialogResult) {
  // The same as NormaliseYesNoCancel except that 7 also becomes 2.
  return (dialogResult == 1 || dialogResult == 6) ? 1 : 2;
}

tvirtualform* MainVirtualForm() { return FoundationHooksSlots().MainForm(); }
