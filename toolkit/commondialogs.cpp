// The program's use of the colour, folder and file dialogs, and the filters and naming rules
// that go with them.
#include "toolkit/commondialogs.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/io.h"
#include "foundation/misc.h"
#include "foundation/pathtext.h"
#include "platform/text.h"
#include "imaging/dispatch.h"
#include "imaging/formats.h"
#include "toolkit/hooks.h"
#include "translation/multilingual.h"

namespace {

constexpr platform::Colour kCustomWhite = 0xFFFFFF;

// Extension and type name pairs. Their order is the order of the picture filter entries and of
// PictureExtensions.
constexpr std::array<std::pair<const char*, const char*>, 19> kPictureTypes = {{
    {"bmp", "bitmap"},
    {"wmf", "windows metafile"},
    {"emf", "windows enhanced metafile"},
    {"jpg", "optimised jpeg"},
    {"jpgt", "optimised transparent jpeg"},
    {"jif", "jpeg"},
    {"gif", "graphics interchange format"},
    {"ico", "icon"},
    {"ppm", "portable pixelmap"},
    {"pgm", "portable graymap"},
    {"pbm", "portable bitmap"},
    {"xbm", "x bitmap"},
    {"tep", "text picture"},
    {"atep", "animated text picture"},
    {"omi", "optimised multiformat image"},
    {"san", "simple animation"},
    {"ean", "enhanced animation"},
    {"htm", "email signature"},
    {"html", "email signature"},
}};

std::vector<std::string> LoadableExtensions() {
  std::vector<std::string> out;
  for (const auto& [extension, name] : kPictureTypes) {
    // Only the extensions the imaging code can load are kept, in table order.
    if (imaging::IsLoadableExtension(extension)) out.emplace_back(extension);
  }
  return out;
}

// The elements of a filter text, each one followed by "|" (the last one need not be).
std::vector<std::string> FilterElements(const std::string& filter) {
  // Example: "A|*.a|B" gives "A", "*.a" and "B". A trailing bar adds no empty element, but "A||B"
  // keeps an empty one in the middle. An empty filter gives none.
  std::vector<std::string> out;
  size_t start = 0;
  while (start < filter.size()) {
    const size_t bar = filter.find('|', start);
    if (bar == std::string::npos) {
      out.push_back(filter.substr(start));
      break;
    }
    out.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  return out;
}

// A colon counts as a delimiter, so a drive letter also ends a component.
bool IsPathDelimiter(char c) { return c == '/' || c == '\\' || c == ':'; }

// The last path component's extension as typed; "" without one.
std::string TypedExtension(const std::string& fileName) {
  // A delimiter after the last dot means the dot belongs to a folder name, so "C:\v1.2\file" has
  // no extension. "file." also gives "".
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos) return {};
  for (size_t i = dot + 1; i < fileName.size(); ++i) {
    if (IsPathDelimiter(fileName[i])) return {};
  }
  for (size_t i = dot; i-- > 0;) {
    if (IsPathDelimiter(fileName[i])) break;
  }
  return fileName.substr(dot + 1);
}

std::string WithoutTrailingSeparator(const std::string& folder) {
  // Empty and one-character texts such as "/" are returned as they are. Example: "C:\Data\"
  // becomes "C:\Data".
  if (folder.size() <= 1) return folder;
  const char last = folder.back();
  if (last != '/' && last != '\\') return folder;
  // A root keeps its separator: "/" and a drive root "C:\".
  if (folder[folder.size() - 2] == ':') return folder;
  return folder.substr(0, folder.size() - 1);
}

}  // namespace

std::string CustomColorsFileName() {
  return GetDataFolder("System\\Critical\\Settings\\") + "ColorWindow-CustomColors.txt";
}

bool LoadCustomColors(const std::string& file, platform::CustomColours& colours, std::string& error) {
  // Every slot is filled with white first, so a missing file, or one with fewer than 16 lines,
  // leaves the rest white.
  colours.fill(kCustomWhite);
  // Preset so that a missing I/O object still reports a message; a failing load may replace it
  // with its own.
  error = "Out of memory";
  tio* io = GetIo();
  std::string text;
  if (!io || !io->LoadFromFile(file, text, error)) return false;
  size_t n = 0, start = 0;
  // No more lines are read than there are slots; further lines are ignored.
  while (start < text.size() && n < colours.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    colours[n++] = tgeneral::ParseHexColour(std::string_view(text).substr(start, end - start));
    // CR LF counts as one line break; a lone CR or LF also ends a line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  error.clear();
  return true;
}

bool SaveCustomColors(const std::string& file, const platform::CustomColours& colours, std::string& error) {
  error = "Out of memory";
  tio* io = GetIo();
  if (!io) return false;
  std::string text;
  // Every slot is written, so the file has one line per custom colour.
  for (platform::Colour c : colours) text += tgeneral::ColourToHexCore(c, true, true) + "\r\n";
  // The folder is created first, so the first save also succeeds.
  ForceFolders(ExtractFolder(file));
  if (!io->SaveToFile(file, text, error)) return false;
  error.clear();
  return true;
}

bool ColorDialog(platform::Colour& colour) {
  const std::string file = CustomColorsFileName();
  platform::CustomColours custom{};
  std::string error;
  // The result is ignored: after a load failure the dialog starts with all custom colours white.
  LoadCustomColors(file, custom, error);
  platform::Colour chosen = colour;
  const bool ok = platform::CurrentDialogs().ChooseColour(chosen, custom);
  if (ok) colour = chosen;
  // Saved whether or not the user confirmed, so custom colours edited in a cancelled dialog are
  // kept too.
  SaveCustomColors(file, custom, error);
  return ok;
}

bool BrowseFolder(const std::string& title, std::string& folder) {
  // Without both a main form and an active form no dialog is shown, and the folder stays
  // unchanged.
  if (!FoundationHooksSlots().MainForm() || !FoundationHooksSlots().ActiveForm()) return false;
  const std::string shown = title.empty() ? Translate("Select Folder") : title;
  std::string start = WithoutTrailingSeparator(folder);
  // A start folder that is not a directory is dropped, so the dialog opens at its own default.
  if (!IsDirectory(AddTrailingBackslash(start))) start.clear();
  std::string chosen;
  // An empty answer counts as a cancel.
  if (!platform::CurrentDialogs().BrowseFolder(shown, start, chosen) || chosen.empty()) return false;
  folder = AddTrailingBackslash(chosen);
  return true;
}

std::string ChosenExtension(const std::string& fileName, const std::string& filter, int32_t filterIndex) {
  std::string typed = TypedExtension(fileName);
  if (!typed.empty()) return typed;
  const std::vector<std::string> elements = FilterElements(filter);
  // filterIndex is 1-based over description and pattern pairs, so its pattern is element (index -
  // 1) * 2 + 1. Index 2 gives element 3, and an index of 0 or less is read as 1.
  const size_t pattern = size_t(std::max(filterIndex, 1) - 1) * 2 + 1;
  if (pattern >= elements.size() || elements[pattern].rfind("*.", 0) != 0) return {};
  const std::string extension = elements[pattern].substr(2);
  // A pattern with several extensions, such as "*.ico;*.cur", or a wildcard, as in "*.*", gives no
  // extension. Example: "*.ico" gives "ICO".
  if (extension.find_first_of("*;|") != std::string::npos) return {};
  return platform::AsciiUpperCase(extension);
}

std::string ReplaceExtension(const std::string& fileName, const std::string& extension) {
  std::string base = fileName;
  // Only an extension in the last component is cut: "shot.png" with "BMP" gives "shot.BMP", and
  // "v1.2\shot" gives "v1.2\shot.BMP".
  if (!TypedExtension(fileName).empty()) base.erase(base.find_last_of('.'));
  return base + "." + extension;
}

bool FileDialog(const std::string& defaultExtension, bool addExtension, bool confirmOverwrite, FileDialogMode mode,
                std::string& fileName, int32_t& filterIndex, const std::string& title,
                const std::string& initialFolder, const std::string& filter) {
  const bool save = mode == FileDialogMode::Save;
  platform::FileDialogRequest request;
  request.save = save;
  request.fileMustExist = !save;
  request.title = title;
  // The initial folder comes from initialFolder when it is given, else from the current file name.
  request.initialFolder = ExtractFolder(initialFolder.empty() ? fileName : initialFolder);
  request.filter = filter;
  request.defaultExtension = defaultExtension;
  // A save dialog offers the current name without its extension; an open dialog starts with no
  // name.
  const std::string startName = save ? tgeneral::StripExtension(ExtractFileNamePart(fileName)) : std::string();
  for (;;) {
    // Each pass restarts the dialog from the caller's name and filter index, so a declined replace
    // reopens it as at first.
    request.fileName = startName;
    request.filterIndex = filterIndex;
    if (!platform::CurrentDialogs().FileDialog(request)) return false;
    std::string chosen = request.fileName;
    // An opened file is taken as it is named: a name without extension must not gain one.
    if (addExtension && save) {
      const std::string extension = ChosenExtension(chosen, filter, request.filterIndex);
      if (!extension.empty()) chosen = ReplaceExtension(chosen, extension);
    }
    // Declining to replace the file shows the dialog again rather than failing.
    if (save && confirmOverwrite && platform::FileExists(chosen) && !ToolkitHooksSlots().QueryReplace(chosen))
      continue;
    fileName = chosen;
    filterIndex = request.filterIndex;
    return true;
  }
}

bool OpenFileDialog(const std::string& defaultExtension, const std::string& filter, std::string& fileName,
                    int32_t& filterIndex, const std::string& initialFolder) {
  // addExtension has no effect here, since extensions are added only in save mode; no overwrite
  // check applies.
  return FileDialog(defaultExtension, true, false, FileDialogMode::Open, fileName, filterIndex, TranslateTitle("open"),
                    initialFolder, filter);
}

bool CursorFileDialog(std::string& fileName) {
  // Four pairs; the fourth, "All Cursors", lists all three patterns and is the last element,
  // without a trailing bar.
  const std::string filter = Translate("Icon") + " (*.ico)|*.ico|" + Translate("Cursor") + " (*.cur)|*.cur|" +
                             TranslatePhrase("Animated Cursor", Translate("Animated") + " " + Translate("Cursor")) +
                             " (*.ani)|*.ani|" + TranslatePhrase("All Cursors", Translate("All") + " " + Translate("Cursors")) +
                             "|*.ico;*.cur;*.ani";
  // A dialog never used before lists every kind of cursor: the program's own are .cur files.
  constexpr int32_t kAllCursors = 4;
  tmisc* misc = GetMisc();
  if (!misc) return false;
  // A stored index of 0 or less means the dialog was not used before.
  int32_t filterIndex = misc->CursorFilterIndex() > 0 ? misc->CursorFilterIndex() : kAllCursors;
  if (!OpenFileDialog("", filter, fileName, filterIndex, misc->CursorFolder())) return false;
  // Only on success are the index and the chosen file's folder remembered for next time; a cancel
  // leaves both as they were.
  misc->SetCursorFilterIndex(filterIndex);
  misc->SetCursorFolder(ExtractFolder(fileName));
  return true;
}

std::string PictureExtensions() {
  std::string out;
  for (const std::string& extension : LoadableExtensions()) out += extension + "\r\n";
  return out;
}

bool PictureTypeName(const std::string& extension, std::string& name) {
  name.clear();
  // Matching is case-blind, so "GIF" and "gif" find the same entry.
  const std::string lower = platform::AsciiLowerCase(extension);
  if (!imaging::IsLoadableExtension(lower)) return false;
  for (const auto& [known, typeName] : kPictureTypes) {
    if (lower == known) {
      name = TranslateTitle(typeName);
      return true;
    }
  }
  // Reached for a loadable extension missing from the table; the name stays empty.
  return false;
}

std::string FilterEntry(const std::string& extension, const std::string& separator, const std::string& suffix) {
  std::string name;
  PictureTypeName(extension, name);
  // Without a known type name the description is just " (*.ext)". The description shows the
  // extension in lower case, while the pattern keeps it as passed.
  std::string entry = name + " (*." + platform::AsciiLowerCase(extension) + ")" + separator;
  // An empty suffix leaves out the pattern, so only descriptions are listed.
  if (!suffix.empty()) entry += "*." + extension + suffix;
  return entry;
}

std::string PictureFilter(bool withAll, const std::string& separator, const std::string& suffix, int32_t& count) {
  const std::vector<std::string> extensions = LoadableExtensions();
  std::string filter;
  for (const std::string& extension : extensions) filter += FilterEntry(extension, separator, suffix);
  // The count is of entries, not elements; the two "All" entries add 2.
  count = int32_t(extensions.size());
  if (!withAll) return filter;
  filter += TranslateTitle("all pictures") + separator;
  if (!suffix.empty()) {
    std::string patterns;
    // Example: bmp and gif give "*.bmp;*.gif".
    for (const std::string& extension : extensions) patterns += (patterns.empty() ? "*." : ";*.") + extension;
    filter += patterns + suffix;
  }
  filter += TranslateTitle("all files") + " (*.*)" + separator;
  if (!suffix.empty()) filter += "*.*" + suffix;
  count += 2;
  return filter;
}

bool FilterIndexOf(const std::string& fileName, const std::string& filter, int32_t& index, std::string& extension) {
  index = 1;
  extension.clear();
  const std::string typed = TypedExtension(fileName);
  if (typed.empty()) return false;
  // Both sides are upper-cased and end in a bar, so only an exact single pattern matches. "*.jpg"
  // matches a ".jpg" file, but "*.jpgt" and "*.jpg;*.jif" do not.
  const std::string wanted = platform::AsciiUpperCase("*." + typed + "|");
  const std::vector<std::string> elements = FilterElements(filter);
  for (size_t pattern = 1; pattern < elements.size(); pattern += 2) {
    if (platform::AsciiUpperCase(elements[pattern] + "|").rfind(wanted, 0) == 0) {
      // Pattern elements sit at odd positions, so element 1 gives index 1 and element 3 gives
      // index 2.
      index = int32_t(pattern / 2 + 1);
      extension = typed;
      return true;
    }
  }
  return false;
}

bool OpenImageDialog(TBitmap* bitmap, const std::string& initialFolder, std::string& fileName) {
  if (!bitmap) return false;
  std::string error = "Unexpected error";
  int32_t count = 0;
  const std::string filter = PictureFilter(true, "|", "|", count);
  int32_t index = 1;
  std::string extension;
  // The result is ignored: without a match the first entry is selected and the default extension
  // is empty.
  FilterIndexOf(fileName, filter, index, extension);
  std::string chosen = fileName;
  bool loaded = false;
  if (FileDialog(extension, true, false, FileDialogMode::Open, chosen, index, TranslateTitle("open image"),
                 initialFolder, filter)) {
    // The chosen name is taken even when the load then fails.
    fileName = chosen;
    loaded = imaging::LoadFromFile(bitmap, fileName, error);
    if (loaded) error.clear();
  } else {
    // A cancel is not an error, so no message is shown.
    error.clear();
  }
  if (!error.empty()) {
    if (tgeneral* general = GetGeneral()) general->ShowResult(error);
  }
  return loaded;
}
