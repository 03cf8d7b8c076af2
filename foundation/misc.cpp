// The support folders and system services of tmisc.
#include "foundation/misc.h"

#include <algorithm>
#include <deque>
#include <new>

#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "foundation/labels.h"
#include "foundation/program.h"
#include "foundation/scramble.h"
#include "foundation/utils.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/nothrow.h"
#include "platform/paths.h"

Fixed4 DriveFixCount;

namespace {

struct SupportFolder {
  const char* key;
  const char* path;
  const char* description;
};

const SupportFolder kSupportFolders[10] = {
    {"animations", "Files/Animations/", "Support Folder (library). Storage/sharing animations"},
    {"pictures", "Files/Pictures/",
     "Support Folder (library). Storage/sharing still images/pictures"},
    {"cursors", "Files/Cursors/", "Support Folder (library). Storage/sharing icons and cursors"},
    {"music", "Files/Music/", "Support Folder (library). Storage/sharing music (midi, wave, mp3)"},
    {"documents", "Files/Documents/", "Support Folder (library). Storage/sharing text documents"},
    {"frames", "Files/Frames/", "Support Folder (library). Storage/sharing frame files"},
    {"shades", "Files/Shades/", "Support Folder (library). Storage/sharing shade files"},
    {"schemes", "Files/Schemes/",
     "Support Folder (library). Storage/sharing Scheme files (predefined/user created)"},
    // The key and the folder name differ by one letter; both are used as they stand.
    {"TextBrushes", "Files/TextBrushs/", "Support Folder (library). Storage/sharing TextBrushs"},
    {"miscellaneous", "Files/Miscellaneous/",
     "Support Folder (library). Storage/sharing miscellaneous/general files"},
};

// The folder part of a path with its trailing separator.
std::string FolderOf(const std::string& path) {
  const std::string folder = ExtractFolder(path);
  return folder.empty() ? std::string() : AddTrailingBackslash(folder);
}

bool HasDriveLetter(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

tmisc::tmisc() = default;

tmisc::~tmisc() {
  try {
    DeleteTestMidi();
  } catch (const std::bad_alloc&) {
  }
}

void tmisc::Create() {
  trootobject::Create();
  SetCursorFolder("");
}

bool tmisc::SupportFolderInfo(int32_t n, std::string& key, std::string& description,
                              std::string& path) const {
  key.clear();
  description.clear();
  path.clear();
  if (n < 0 || n >= SupportFolderCount()) return false;
  const SupportFolder& f = kSupportFolders[n];
  key = n == 8 ? TranslateText(f.key) : TranslateTitleText(f.key);
  description = f.description;
  path = f.path;
  return true;
}

bool tmisc::FolderPairValid(const std::string& folderA, const std::string& folderB) {
  const std::string a = FolderOf(folderA), b = FolderOf(folderB);
  if (a.empty() || b.empty() || a == "/" || b == "/") return false;
  return IsDirectory(a) && IsDirectory(b);
}

bool tmisc::FolderSync(const std::string& folderA, const std::string& folderB,
                       std::string& error, int32_t& failures, int32_t& copied) {
  error = "Task failed";
  failures = 0;
  copied = 0;
  try {
    if (!FolderPairValid(folderA, folderB)) return true;
    const std::string a = FolderOf(folderA), b = FolderOf(folderB);
    std::vector<std::string> listA = platform::ListFolder(a, "*.*");
    std::vector<std::string> listB = platform::ListFolder(b, "*.*");
    std::deque<std::string> restA(listA.begin(), listA.end()), restB(listB.begin(), listB.end());
    auto copyMissing = [&](std::deque<std::string>& list, const std::string& from,
                           const std::string& to) {
      if (list.empty()) return;
      const std::string name = list.front();
      list.pop_front();
      if (FileExistsDos(to + name)) return;
      if (tgeneral::CopyFileReport(from + name, to + name, error)) ++copied;
      else ++failures;
    };
    while (failures < 50 && (!restA.empty() || !restB.empty())) {
      copyMissing(restA, a, b);
      copyMissing(restB, b, a);
    }
  } catch (const std::bad_alloc&) {
    ++failures;
  }
  return failures == 0;
}

std::string tmisc::RotatedFileName(const std::string& fileName, int64_t sizeLimit) {
  try {
    sizeLimit = std::max<int64_t>(sizeLimit, 0);
    // Sizes stay 64-bit: a log past 2^31 bytes must not read as small.
    auto sizeOf = [](const std::string& name) -> int64_t {
      return platform::FileExists(name) ? platform::FileSize(name) : -1;
    };
    if (sizeOf(fileName) < sizeLimit) return fileName;
    const std::string folder = ExtractFolder(fileName);
    const std::string name = ExtractFileNamePart(fileName);
    const size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (int i = 1; i <= 100; ++i) {
      char number[8];
      std::snprintf(number, sizeof number, "[%03d].", i);
      const std::string candidate = folder + base + number + ext;
      if (sizeOf(candidate) < sizeLimit) return candidate;
    }
  } catch (const std::bad_alloc&) {
  }
  return fileName;
}

// Drive letters mean nothing here: a stored "C:\folder\file" names "/folder/file", and such
// a path is usable when it exists as it stands. Nothing is repaired, so DriveFixCount stays.
bool tmisc::FixDriveLetterCore(const std::string& path, std::string& result) {
  result = path;
  try {
    if (!HasDriveLetter(path)) return false;
    const std::string folder = platform::NormalizePath(FolderOf(path));
    const std::string file = ExtractFileNamePart(path);
    if (folder.empty() || !IsDirectory(folder)) return false;
    if (!file.empty() && !FileExistsDos(folder + file)) return false;
    result = folder + file;
    return true;
  } catch (const std::bad_alloc&) {
    result = path;
    return false;
  }
}

std::string tmisc::FixDriveLetter(const std::string& path) {
  std::string result;
  FixDriveLetterCore(path, result);
  return result;
}

void tmisc::HiddenText(const std::string& scrambled, std::string& plain) {
  plain.clear();
  try {
    if (!scrambled.empty()) ScrambleText(scrambled, 0, plain);
  } catch (const std::bad_alloc&) {
    plain.clear();
  }
  if (!plain.empty()) return;
  // The stop must come whatever the message window does.
  platform::NoThrow([] { FoundationHooksSlots().ShowError(TranslateText("Unexpected error")); });
  FatalStop();
}

std::string tmisc::YesNoTextTranslated(bool flag) { return SharedLabel(flag ? "yes" : "no"); }

bool tmisc::IsWebAddress(std::string_view text) {
  const std::string rest = StripMailtoHttp(text, false);
  if (rest.find_first_of("/\\") != std::string::npos) return true;
  return std::count(rest.begin(), rest.end(), '@') != 1;
}

int32_t tmisc::AlignOffset(int32_t alignment, int32_t start, int32_t end, int32_t size) {
  switch (alignment) {
    case 1: return end - size;
    case 2: return start + (end - start - size) / 2;
    default: return start;
  }
}

int32_t tmisc::TextWidthFont(const platform::Font* font, std::string_view text) {
  try {
    return font ? platform::FontFace::Get(*font)->TextWidth(text) : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void tmisc::SetCursorFolder(const std::string& folder) {
  cursorFolder_ = AddTrailingBackslash(folder.empty() ? FileTypeFolder(".cur") : folder);
}

void tmisc::DeleteTestMidi() {
  DeleteFileForced(GetDataFolderEx("System\\Critical\\Temp\\", false) + "Test-Midi.mid");
}
