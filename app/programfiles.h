// The program's files beyond its settings: the built-in help written as text or HTML and
// opened in the desktop, the support package and its stored version, the installed copy of
// the executable with its autostart entry, and deleting the program with its own files.
// Questions and prompts go through AppHooks (app/hooks.h); unanswered, they are cancelled.
#pragma once

#include <string>

// The help text with its placeholders filled, converted to a page when asHtml is set.
std::string BuildHelp(const std::string& helpText, bool asHtml);
// Writes the help (packed block 7) to System/Help/ and opens it. The files written are removed
// again when the program's services are freed at its end.
void OpenHelpFile(bool plainText);
std::string HelpFileName(bool plainText);

inline constexpr char kProgramVersion[] = "2.00.655";
// A support package is carried and the stored "ver" snippet differs from the version.
bool VersionDiffers();
// Extracts packed blocks 3, 4 and 5 into their file-type folders, keeping files already there;
// the version is stored only when the extraction succeeded.
bool InstallPackage(std::string& error);
void ReinstallSupport(bool ask);

// Normal mode: copies the running executable to the System folder (mode 0755) and, once the
// copy is there, makes it what the autostart entry starts.
void InstallCopy();
// Removes the autostart entry and, when asked, writes it anew.
void CreateShortcut(bool create);

bool CanDeleteProgram();
void DeleteProgram();
// Cloning is not offered by this program.
inline bool CanCloneProgram() { return false; }
inline void CloneProgram() {}
