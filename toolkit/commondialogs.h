// The colour, folder and file dialogs as the program uses them, over the platform's dialogs
// (platform/dialogs.h): the custom colours file, the file filters for pictures and cursors,
// the names of the picture types, and the naming rules of the save and open dialogs.
//
// A filter text is a sequence of description and pattern pairs, each element followed by
// "|": "Icon (*.ico)|*.ico|All Files (*.*)|*.*|".
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialogs.h"

class TBitmap;

// ---- Colours --------------------------------------------------------------------------------
// "ColorWindow-CustomColors.txt" in the settings data folder.
std::string CustomColorsFileName();
// All 16 white, then the file's lines in order as "#RRGGBB" colours; whether the file loaded.
bool LoadCustomColors(const std::string& file, platform::CustomColours& colours, std::string& error);
// 16 lines "#RRGGBB" CR LF, saved whole.
bool SaveCustomColors(const std::string& file, const platform::CustomColours& colours, std::string& error);
// Whether the user chose a colour; the custom colours are kept in their file either way.
bool ColorDialog(platform::Colour& colour);

// ---- Folders and files ----------------------------------------------------------------------
// Whether a folder was chosen; it comes back with a trailing separator.
bool BrowseFolder(const std::string& title, std::string& folder);
enum class FileDialogMode : uint8_t { Save = 0, Open = 1 };
// Whether a file was chosen; the name and filter index change only then.
bool FileDialog(const std::string& defaultExtension, bool addExtension, bool confirmOverwrite, FileDialogMode mode,
                std::string& fileName, int32_t& filterIndex, const std::string& title,
                const std::string& initialFolder, const std::string& filter);
bool OpenFileDialog(const std::string& defaultExtension, const std::string& filter, std::string& fileName,
                    int32_t& filterIndex, const std::string& initialFolder);
// The open dialog for .ico, .cur and .ani files, in the folder and filter entry last chosen
// (the utility object keeps them); the first time in the cursors' folder, showing every kind.
bool CursorFileDialog(std::string& fileName);
// Loads the chosen picture into the bitmap; a failure is shown as a result message.
bool OpenImageDialog(TBitmap* bitmap, const std::string& initialFolder, std::string& fileName);

// ---- Filters and naming rules ---------------------------------------------------------------
// The loadable picture extensions, lower case, one a line (CR LF).
std::string PictureExtensions();
// The title-cased type name of a loadable extension; false for any other.
bool PictureTypeName(const std::string& extension, std::string& name);
// name + " (*.ext)" + separator, then "*.ext" + suffix when the suffix is not empty.
std::string FilterEntry(const std::string& extension, const std::string& separator, const std::string& suffix);
// One entry per loadable picture type; with all, the "All Pictures" and "All Files" entries.
std::string PictureFilter(bool withAll, const std::string& separator, const std::string& suffix, int32_t& count);
// The 1-based pair whose pattern is "*." + the file's extension; index 1 and false when none.
bool FilterIndexOf(const std::string& fileName, const std::string& filter, int32_t& index, std::string& extension);
// The extension a save dialog gives a chosen name: the typed one, else the chosen filter
// entry's single pattern extension (upper case); "" for neither.
std::string ChosenExtension(const std::string& fileName, const std::string& filter, int32_t filterIndex);
// The name with its own extension (in its last path component only) replaced.
std::string ReplaceExtension(const std::string& fileName, const std::string& extension);
