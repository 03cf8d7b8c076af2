// The per-user folders the program keeps its data in, on the XDG layout, and standalone
// mode. Every folder is program text (Windows-1252) and ends with "/". Nothing here creates a
// folder except TempFolder (which must exist) and PrivateWorkFolder.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// $XDG_DATA_HOME, else ~/.local/share/: where the program's data lives in normal mode.
std::string ProgramsFolder();
// The data root: the executable's folder in standalone mode, else ProgramsFolder().
std::string DataRootFolder();
// $XDG_STATE_HOME, else ~/.local/state/ (stands where the system's own folder was).
std::string WindowsFolder();
// $XDG_CONFIG_HOME, else ~/.config/.
std::string AppDataFolder();
// AppDataFolder() + "autostart/"; programs started at log-in have a desktop entry there.
std::string StartupFolder();
// The XDG user folders from ~/.config/user-dirs.dirs (or $XDG_CONFIG_HOME), else
// ~/Desktop/, ~/Documents/, ~/Pictures/, ~/Music/.
std::string DesktopFolder();
std::string DocumentsFolder();
std::string PicturesFolder();
std::string MusicFolder();
// $TMPDIR, else /tmp/; created when missing.
std::string TempFolder();
// A folder only this process uses (mkdtemp, mode 0700) under TempFolder(), made on first use
// and removed with its content when the process exits normally. Empty when it cannot be made.
std::string PrivateWorkFolder();

// The folder standing for a shell special folder, by its system number: 0 and 25 desktop,
// 2 ProgramsFolder, 7 StartupFolder, 11 the user's application menu
// ($XDG_DATA_HOME/applications/), 20 the user's fonts ($XDG_DATA_HOME/fonts/), 22 and 23
// /usr/share/applications/, 24 /etc/xdg/autostart/, 26 AppDataFolder. Any other number
// (favourites and recent files have no counterpart here) gives an empty text.
std::string SpecialFolder(int csidl);

// Standalone mode: the executable's own file name (not a folder above it) contains "~".
bool IsStandalone();
// The same test for a given executable path; "\" separates as well as "/".
bool IsStandaloneExecutable(std::string_view path);
// The executable's folder in standalone mode, else empty.
std::string StandaloneRoot();

// The executable path the folders are computed from (native, as ExecutablePath gives it);
// tests set another one. An empty path restores the real one.
void SetExecutablePathForFolders(const std::string& nativePath);

}  // namespace platform
