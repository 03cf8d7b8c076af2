// XDG folder look-up. Environment values and the executable path are UTF-8 and turn into
// program text on the way out.
#include "platform/folders.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"

namespace platform {
namespace {

// Guards executableOverride, which SetExecutablePathForFolders writes and NativeExecutable reads,
// so a test may swap the path while other threads compute folders.
std::mutex executableLock;
std::string executableOverride;

// The lock covers only the copy of the override; ExecutablePath runs outside it.
std::string NativeExecutable() {
  {
    std::lock_guard<std::mutex> g(executableLock);
    if (!executableOverride.empty()) return executableOverride;
  }
  return ExecutablePath();
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// UTF-8, with a trailing "/".
std::string HomeNative() {
  std::string home = Env("HOME");
  // Falls back to the password entry's home folder, and after that to "/", so the result is always
  // a folder ending in "/".
  if (home.empty()) {
    if (passwd* pw = getpwuid(getuid())) home = pw->pw_dir ? pw->pw_dir : "";
  }
  if (home.empty()) home.assign(1, '/');
  return AddTrailingSeparator(home);
}

// An XDG base variable must hold an absolute path to count; else the default under home.
std::string XdgNative(const char* variable, const char* fallbackUnderHome) {
  std::string v = Env(variable);
  // A relative value does not count: "cfg" falls back to the default, while "/x/cfg" gives
  // "/x/cfg/".
  if (!v.empty() && v[0] == '/') return AddTrailingSeparator(v);
  return HomeNative() + fallbackUnderHome;
}

// The separator is added while the path is still UTF-8, and only then is the path turned into
// program text.
std::string Out(const std::string& native) { return Utf8ToCp1252(AddTrailingSeparator(native)); }

// One value of user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Desktop". Only "$HOME/..." and
// absolute values are valid there; the quotes and backslash escapes are the shell's.
std::string UserDirNative(const char* key, const char* fallback) {
  // The file is read again on each call, so a change to it shows on the next look-up.
  std::string file = XdgNative("XDG_CONFIG_HOME", ".config/") + "user-dirs.dirs";
  // The "e" flag opens the file close-on-exec, so a child process started meanwhile does not
  // inherit it.
  FILE* f = fopen(file.c_str(), "re");
  std::string found;
  if (f) {
    char line[4096];
    std::string prefix = std::string(key) + "=\"";
    while (fgets(line, sizeof line, f)) {
      std::string s = line;
      size_t start = s.find_first_not_of(" \t");
      // Leading blanks are skipped, and any line that does not begin with KEY=" is ignored,
      // comments included.
      if (start == std::string::npos || s.compare(start, prefix.size(), prefix) != 0) continue;
      std::string value;
      bool closed = false;
      for (size_t i = start + prefix.size(); i < s.size(); ++i) {
        // A backslash takes the next character as it is: $HOME/My\"Docs gives $HOME/My"Docs. A
        // backslash at the very end of the line is kept.
        if (s[i] == '\\' && i + 1 < s.size()) {
          value += s[++i];
        } else if (s[i] == '"') {
          closed = true;
          break;
        } else {
          value += s[i];
        }
      }
      // A value without its closing quote is dropped.
      if (!closed) continue;
      // "$HOME/Desktop" gives home "/home/u/" + "Desktop", and a bare "$HOME" gives home itself.
      // "$HOMEX" is rejected. Each later valid line overwrites found, so the last valid one wins.
      if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
        found = HomeNative() + value.substr(value.size() > 5 ? 6 : 5);
      } else if (!value.empty() && value[0] == '/') {
        found = value;
      }
    }
    fclose(f);
  }
  // Used when the file is missing or holds no valid value for the key.
  if (found.empty()) found = HomeNative() + fallback;
  return found;
}

// Set once, inside the call_once in PrivateWorkFolder; privateOwner records which process made the
// folder.
std::string privateFolder;
pid_t privateOwner = 0;
std::once_flag privateOnce;

// Only by the process that made it: a forked child that ends through its exit handlers would
// take the folder from its parent, which still writes there.
void RemovePrivateFolder() {
  if (getpid() != privateOwner) return;
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing while the process exits.
  std::filesystem::remove_all(privateFolder, ec);
}

// The system's own path: only "/" separates, a "\" is part of a name.
bool SplitExecutable(std::string& folder, std::string& name) {
  std::string exe = NativeExecutable();
  size_t slash = exe.rfind('/');
  if (exe.empty() || slash == std::string::npos) return false;
  // The folder keeps its trailing "/" (slash + 1), which is what StandaloneRoot returns.
  folder = exe.substr(0, slash + 1);
  name = exe.substr(slash + 1);
  return true;
}

}  // namespace

std::string ProgramsFolder() { return Out(XdgNative("XDG_DATA_HOME", ".local/share/")); }
std::string WindowsFolder() { return Out(XdgNative("XDG_STATE_HOME", ".local/state/")); }
std::string AppDataFolder() { return Out(XdgNative("XDG_CONFIG_HOME", ".config/")); }
std::string StartupFolder() { return Out(XdgNative("XDG_CONFIG_HOME", ".config/") + "autostart/"); }
std::string DesktopFolder() { return Out(UserDirNative("XDG_DESKTOP_DIR", "Desktop")); }
std::string DocumentsFolder() { return Out(UserDirNative("XDG_DOCUMENTS_DIR", "Documents")); }
std::string PicturesFolder() { return Out(UserDirNative("XDG_PICTURES_DIR", "Pictures")); }
std::string MusicFolder() { return Out(UserDirNative("XDG_MUSIC_DIR", "Music")); }

std::string SpecialFolder(int csidl) {
  switch (csidl) {
    case 0:
    case 25: return DesktopFolder();
    case 2: return ProgramsFolder();
    case 7: return StartupFolder();
    case 11: return Out(XdgNative("XDG_DATA_HOME", ".local/share/") + "applications/");
    case 20: return Out(XdgNative("XDG_DATA_HOME", ".local/share/") + "fonts/");
    case 22:
    // Fixed ASCII paths that already end in "/", so they skip Out.
    case 23: return "/usr/share/applications/";
    case 24: return "/etc/xdg/autostart/";
    case 26: return AppDataFolder();
    default: return {};
  }
}

std::string TempFolder() {
  std::string tmp = Env("TMPDIR");
  // An empty or relative TMPDIR is ignored.
  if (tmp.empty() || tmp[0] != '/') tmp = "/tmp";
  std::filesystem::path p(tmp);
  std::error_code ec;
  // A failure to create the folder is ignored; the path is returned either way.
  std::filesystem::create_directories(p, ec);
  return Out(tmp);
}

std::string PrivateWorkFolder() {
  // Only the first call tries mkdtemp. If it fails, privateFolder stays empty and every later call
  // returns empty without trying again.
  std::call_once(privateOnce, [] {
    std::string tmpl = Cp1252ToUtf8(TempFolder()) + "vorantis-XXXXXX";
    // mkdtemp replaces the six X's in place, which is why the writable buffer is passed.
    if (char* made = mkdtemp(tmpl.data())) {
      privateFolder = made;
      privateOwner = getpid();
      // Registered only after privateOwner is set, so RemovePrivateFolder can recognise the owning
      // process.
      atexit(RemovePrivateFolder);
    }
  });
  return privateFolder.empty() ? std::string() : Out(privateFolder);
}

bool IsStandaloneExecutable(std::string_view path) {
  return FileNamePart(path).find('~') != std::string::npos;
}

bool IsStandalone() {
  std::string folder, name;
  return SplitExecutable(folder, name) && IsStandaloneExecutable(name);
}

std::string StandaloneRoot() {
  std::string folder, name;
  // The same test as IsStandalone, made on the system's name, which has no "/" left in it.
  if (!SplitExecutable(folder, name) || !IsStandaloneExecutable(name)) return {};
  return Utf8ToCp1252(folder);
}

std::string DataRootFolder() {
  std::string root = StandaloneRoot();
  return root.empty() ? ProgramsFolder() : root;
}

void SetExecutablePathForFolders(const std::string& nativePath) {
  std::lock_guard<std::mutex> g(executableLock);
  // Storing an empty path clears the override, and NativeExecutable then falls back to the real
  // path.
  executableOverride = nativePath;
}

}  // namespace platform
