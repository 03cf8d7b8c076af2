// The maker's web pages and the sibling programs of the family: the built-in addresses (kept
// scrambled in the program), the table of sibling programs with their category folders, and
// finding and starting one of them.
#pragma once

#include <string>

// Each restores its address and opens it in the desktop's browser; failures are silent.
void OpenWebLink1();
void OpenWebLink2();
void OpenWebLink3();
void OpenWebLink4();
void OpenWebLink5();
// The product page: the restored base address + "vor.html".
void OpenProductWebPage();
// The plain address of web link 1..5, 6 the product page's base; empty for other numbers.
std::string WebAddress(int number);

// name may carry a folder and an extension; its lower-cased bare name must be in the table.
// Looks for an executable named like the key, then the key with "~" (a standalone copy), in the
// standalone root, the data folder's category folder and, with alsoInstalled in standalone
// mode, the installed category folder. path is the file as it is spelled on disk.
bool FindSiblingProgram(const std::string& name, std::string& path, bool alsoInstalled);

// Starts the sibling with fileArgument as its one argument (when given and existing); the name
// "my computer" opens the argument's folder instead. A failure shows the program's name with
// "Path not found" or "Not found". True when something was started.
bool LaunchSiblingProgram(const std::string& name, const std::string& fileArgument, bool alsoInstalled);
