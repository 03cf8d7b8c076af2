// tmisc's stored paths and names: drive letters in stored paths, and the rotated names of
// growing logs.
#include "foundation/misc.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "foundation/datafolders.h"
#include "foundation/io.h"
#include "foundation/pathtext.h"
#include "platform/files.h"
#include "platform/paths.h"

Fixed4 DriveFixCount;

namespace {

bool HasDriveLetter(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

std::string tmisc::FolderOf(const std::string& path) {
  const std::string folder = ExtractFolder(path);
  return folder.empty() ? std::string() : AddTrailingBackslash(folder);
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
