// Extracting a container's entries to files, each in the given folder or in the data folder
// of its file type.
#include <new>

#include "foundation/datafolders.h"
#include "foundation/io.h"
#include "foundation/general.h"
#include "foundation/namevalue.h"
#include "foundation/pathtext.h"
#include "platform/text.h"
#include "platform/files.h"
#include "platform/paths.h"

std::string tio::ContainerEntryFileName(const std::string& entryName, uint8_t flags) {
  std::string part = ExtractFileNamePart(entryName);
  return (flags & ExtractTitleCase) ? tgeneral::TitleCase(part) : platform::AsciiLowerCase(part);
}

namespace {

// A name that would leave the target folder, or that names no file at all.
bool RefusedFileName(const std::string& name) {
  return name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos;
}

// A type folder that a planted link carries elsewhere: the folder itself, or one of the
// folders between it and the data folder, is a link.
bool LinkedTypeFolder(const std::string& folder) {
  const std::string root = platform::RemoveTrailingSeparator(GetDataFolderEx("", false));
  std::string at = platform::RemoveTrailingSeparator(folder);
  if (platform::IsSymbolicLink(at)) return true;
  while (at.size() > root.size() && at.compare(0, root.size(), root) == 0) {
    if (platform::IsSymbolicLink(at)) return true;
    at = platform::RemoveTrailingSeparator(platform::FolderPart(at));
  }
  return false;
}

}  // namespace

bool tio::ExtractContainer(const std::string& data, const std::string& folder,
                           std::string& error, uint8_t flags, int32_t& entries, int32_t& done) {
  entries = 0;
  done = 0;
  error = "Unexpected error";
  if (data.empty()) return false;
  try {
    tnamevalue store;
    store.SetMode(3);
    if (!store.LoadFromData(3, data, error)) return false;
    // No folder is no folder: given its separator it would be the root of the file system.
    const std::string target = folder.empty() ? std::string() : AddTrailingBackslash(folder);
    tio* shared = GetIo();
    if (!shared) {
      error = "Out of memory";
      return false;
    }
    for (int32_t i = 0; i < store.Count(); ++i) {
      const std::string name = store.NameAt(i);
      if (name.empty() || name[0] == '|') continue;
      ++entries;
      const std::string fileName = ContainerEntryFileName(name, flags);
      std::string path;
      if (flags & ExtractTypeFolders) {
        // A type folder that cannot be had refuses its entry; the file goes nowhere else.
        if (!FileTypeFolderEx(fileName, true, path) || !IsDirectory(path)) {
          error = "Path not found";
          if (flags & ExtractGoOn) continue;
          return false;
        }
      } else {
        error = "Path not found";
        if (target.empty()) return false;
        if (!IsDirectory(target)) ForceFolders(target);
        error = "Out of disk space";
        if (!IsDirectory(target)) return false;
        // Folders keep their spelling: on this system case tells folders apart.
        path = target;
      }
      if (RefusedFileName(fileName) || ((flags & ExtractTypeFolders) && LinkedTypeFolder(path))) {
        error = "Data corrupt";
        if (flags & ExtractGoOn) continue;
        return false;
      }
      path += fileName;
      std::string value = *store.ValueAt(i);
      if (!shared->UnpackCompressed(value, error)) return false;
      // Extraction never writes through a link in its folder: with overwrite the link itself is
      // replaced; without, a link stands like an existing file but is no file of ours, so the
      // entry is not counted.
      if (!(flags & ExtractOverwrite) && platform::IsSymbolicLink(path)) {
        error = "File in use";
        continue;
      }
      if ((flags & ExtractOverwrite) || !FileExistsDos(path)) {
        if (!shared->SaveToFile(path, value, error, platform::kDefaultFileMode,
                                platform::AtLink::Replace)) {
          if (flags & ExtractGoOn) continue;
          return false;
        }
      }
      ++done;
    }
    return done == entries;
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    return false;
  }
}
