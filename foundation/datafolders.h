// The data root and the folders below it: every file the program keeps lies in the maker's
// folder "Kestrum/" under the data root, which is the per-user data folder, or the
// executable's own folder when the executable's file name holds a "~" (standalone mode).
// Sub-paths may be written with "\" or "/"; every folder returned ends with "/".
#pragma once

#include <cstdint>
#include <string>

// Special folders by the numbers the rest of the program knows them by.
enum : int {
  CsidlDesktop = 0,
  CsidlPrograms = 2,
  CsidlFavorites = 6,
  CsidlStartup = 7,
  CsidlRecent = 8,
  CsidlStartMenu = 11,
  CsidlFonts = 20,
  CsidlCommonStartMenu = 22,
  CsidlCommonPrograms = 23,
  CsidlCommonStartup = 24,
  CsidlCommonDesktop = 25,
  CsidlAppData = 26,
};

// The standalone root is StandaloneRoot of the program state (foundation/programstate.h), which
// the global start-up sets once.

std::string GetDataFolderEx(const std::string& subPath, bool create);
std::string GetDataFolder(const std::string& subPath);
std::string GetStartMenuMakerFolderEx(const std::string& subPath, bool create);
std::string GetStartMenuMakerFolder(const std::string& subPath);
std::string GetSystemDataFolder();
bool GetSpecialFolder(int csidl, std::string& folder);
std::string GetSpecialFolder(int csidl);
bool GetSpecialSubFolder(int csidl, const std::string& subPath, bool create, std::string& folder);
std::string GetAppDataFolder();
std::string GetStartupFolder();
std::string GetWindowsFolder();
std::string GetTempFolder();

// Appends the path separator unless the path already ends with one ("\" counts too).
std::string AddTrailingBackslash(const std::string& path);
bool IsDirectory(const std::string& path);
void ForceFolders(const std::string& path);
bool EnsureFolder(const std::string& path);
bool FileTypeFolderEx(const std::string& fileName, bool create, std::string& folder);
std::string FileTypeFolder(const std::string& fileName);

bool DeleteFileForced(const std::string& path);
void DeleteFileWait(const std::string& path, uint32_t timeLimitMs);

int NormaliseYesNoCancel(int dialogResult);
int NormaliseOkCancel(int dialogResult);

// The application's main form, through FoundationHooks::MainForm (the toolkit answers once
// host windows exist); nullptr until then.
class tvirtualform;
tvirtualform* MainVirtualForm();
