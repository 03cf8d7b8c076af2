// The data root, data and special folders, file-type folders and forced deletion.
#include "foundation/datafolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/iotext.h"
#include "platform/clock.h"

namespace fs = std::filesystem;

namespace {

std::string g_standaloneRoot;
MainFormGetter g_mainForm = nullptr;

const char kMaker[] = "Kestrum/";

// Paths from stored text may use "\"; inside the program they use "/".
std::string Native(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string EnvFolder(const char* name, const std::string& fallbackBelowHome) {
  const char* value = std::getenv(name);
  if (value && *value == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/") + "/" + fallbackBelowHome;
}

}  // namespace

void SetStandaloneRootFromExecutable(const std::string& executablePath) {
  g_standaloneRoot.clear();
  const std::string path = Native(executablePath);
  const size_t slash = path.rfind('/');
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  if (fileName.find('~') == std::string::npos) return;
  g_standaloneRoot = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

const std::string& StandaloneRoot() { return g_standaloneRoot; }

std::string AddTrailingBackslash(const std::string& path) {
  return EndsWithSeparator(path) ? path : path + "/";
}

bool IsDirectory(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::is_directory(Native(path), ec);
}

void ForceFolders(const std::string& path) {
  if (path.empty()) return;
  std::string p = Native(path);
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.size() <= 2 && p != "/" && p.find('/') == std::string::npos) return;
  if (IsDirectory(p)) return;
  const size_t slash = p.rfind('/');
  if (slash != std::string::npos) {
    const std::string parent = p.substr(0, slash + 1);
    if (parent != p && parent != "/") ForceFolders(parent);
  }
  std::error_code ec;
  fs::create_directory(p, ec);
}

bool EnsureFolder(const std::string& path) {
  if (path.empty()) return false;
  const std::string folder = AddTrailingBackslash(path);
  if (!IsDirectory(folder)) ForceFolders(folder);
  return IsDirectory(folder);
}

bool GetSpecialFolder(int csidl, std::string& folder) {
  folder.clear();
  try {
    switch (csidl) {
      case CsidlPrograms: folder = EnvFolder("XDG_DATA_HOME", ".local/share"); break;
      case CsidlAppData: folder = EnvFolder("XDG_CONFIG_HOME", ".config"); break;
      case CsidlStartup: folder = EnvFolder("XDG_CONFIG_HOME", ".config") + "/autostart"; break;
      case CsidlDesktop:
      case CsidlCommonDesktop: folder = EnvFolder("XDG_DESKTOP_DIR", "Desktop"); break;
      case CsidlFonts: folder = EnvFolder("XDG_DATA_HOME", ".local/share") + "/fonts"; break;
      case CsidlStartMenu:
      case CsidlCommonStartMenu:
        folder = EnvFolder("XDG_DATA_HOME", ".local/share") + "/applications";
        break;
      case CsidlCommonPrograms: folder = "/usr/share/applications"; break;
      case CsidlCommonStartup: folder = "/etc/xdg/autostart"; break;
      case CsidlFavorites: folder = EnvFolder("", "Favorites"); break;
      case CsidlRecent: folder = EnvFolder("", ".local/share/recent"); break;
      default: return false;
    }
    folder = AddTrailingBackslash(folder);
    return folder.size() >= 3;
  } catch (...) {
    folder.clear();
    return false;
  }
}

std::string GetSpecialFolder(int csidl) {
  std::string folder;
  GetSpecialFolder(csidl, folder);
  return folder;
}

bool GetSpecialSubFolder(int csidl, const std::string& subPath, bool create,
                         std::string& folder) {
  folder.clear();
  try {
    std::string path;
    GetSpecialFolder(csidl, path);
    path = AddTrailingBackslash(path + Native(subPath));
    if (create && !IsDirectory(path)) ForceFolders(path);
    if (path.size() <= 1) return false;
    folder = path;
    return true;
  } catch (...) {
    folder.clear();
    return false;
  }
}

std::string GetStartMenuMakerFolderEx(const std::string& subPath, bool create) {
  std::string folder;
  GetSpecialSubFolder(CsidlPrograms, kMaker + Native(subPath), create, folder);
  return folder;
}

std::string GetStartMenuMakerFolder(const std::string& subPath) {
  return GetStartMenuMakerFolderEx(subPath, true);
}

std::string GetDataFolderEx(const std::string& subPath, bool create) {
  try {
    if (g_standaloneRoot.empty()) return GetStartMenuMakerFolderEx(subPath, create);
    std::string folder = g_standaloneRoot + kMaker;
    if (!subPath.empty()) folder = AddTrailingBackslash(folder + Native(subPath));
    if (create && !IsDirectory(folder)) ForceFolders(folder);
    return folder;
  } catch (...) {
    return {};
  }
}

std::string GetDataFolder(const std::string& subPath) { return GetDataFolderEx(subPath, true); }

std::string GetSystemDataFolder() {
  return g_standaloneRoot.empty() ? GetDataFolder("System") : g_standaloneRoot;
}

std::string GetAppDataFolder() { return GetSpecialFolder(CsidlAppData); }
std::string GetStartupFolder() { return GetSpecialFolder(CsidlStartup); }

std::string GetWindowsFolder() {
  try {
    return AddTrailingBackslash(EnvFolder("XDG_STATE_HOME", ".local/state"));
  } catch (...) {
    return {};
  }
}

std::string GetTempFolder() {
  try {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = AddTrailingBackslash(tmp && *tmp == '/' ? tmp : "/tmp");
    if (!IsDirectory(folder)) ForceFolders(folder);
    return folder;
  } catch (...) {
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
    const std::string ext = iotext::ExtensionUpper(fileName);
    std::string sub = "Files/Unknown";
    if (ext == "EAT" && !g_standaloneRoot.empty()) {
      GetSpecialSubFolder(CsidlDesktop, "EAT Files", create, folder);
      return folder.size() >= 2;
    }
    if (!ext.empty() && ext.find(',') == std::string::npos) {
      for (const auto& row : kTable) {
        if (std::string_view(row.extensions).find("," + ext + ",") != std::string_view::npos) {
          sub = row.folder;
          break;
        }
      }
    }
    folder = AddTrailingBackslash(GetDataFolderEx(sub, create));
    return folder.size() >= 2;
  } catch (...) {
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
    if (path.empty()) return true;
    const std::string p = Native(path);
    std::error_code ec;
    const auto status = fs::symlink_status(p, ec);
    if (ec || !fs::exists(status) || fs::is_directory(status)) return true;
    fs::remove(p, ec);
    return !fs::exists(fs::symlink_status(p, ec));
  } catch (...) {
    return false;
  }
}

void DeleteFileWait(const std::string& path, uint32_t timeLimitMs) {
  const uint64_t start = platform::MonotonicMs();
  while (!DeleteFileForced(path)) {
    if (platform::MonotonicMs() - start >= timeLimitMs) return;
    // A refused delete stays refused for a while; trying again at once only burns a core.
    platform::SleepMs(10);
  }
}

int NormaliseYesNoCancel(int dialogResult) {
  if (dialogResult == 1 || dialogResult == 6) return 1;
  if (dialogResult == 7) return 7;
  return 2;
}

int NormaliseOkCancel(int dialogResult) {
  return (dialogResult == 1 || dialogResult == 6) ? 1 : 2;
}

void SetMainFormGetter(MainFormGetter getter) { g_mainForm = getter; }

tvirtualform* MainVirtualForm() { return g_mainForm ? g_mainForm() : nullptr; }
