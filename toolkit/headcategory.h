// The title bar's category folder: the program's "System" folder, whose files the category
// glyph lists and opens in the desktop.
#pragma once

#include <string>

// The names of the folder's plain files, sorted, each followed by CR LF.
std::string CategoryFileNames();
// Opens the named file of the folder in the desktop; false when it is not there or nothing
// could be started.
bool OpenCategoryFile(const std::string& name);
// Opens the folder itself in the desktop.
bool OpenCategoryFolder();
