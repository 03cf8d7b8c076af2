// The general helpers service: copying, sizing and listing files.
#include <algorithm>
#include <new>

#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "foundation/pathtext.h"
#include "foundation/strbuf.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// The copy goes to a temporary file beside the target and is renamed over it, so the old
// target is replaced only by a complete copy (a failed copy keeps it).
bool CopyCore(std::string_view source, std::string_view target, std::string& error) {
  const std::string from(source), to(target);
  if (!platform::FileExists(from)) {
    error = "File not found";
    return false;
  }
  const std::string folder = platform::FolderPart(to);
  if (!folder.empty() && !EnsureFolder(folder)) {
    error = "Path not found";
    return false;
  }
  const platform::FileStatus status = platform::CopyFile(from, to);
  const bool sourceGone = status == platform::FileStatus::NotFound && !platform::FileExists(from);
  error = FileStatusText(status, status != platform::FileStatus::NotFound ? "Out of disk space"
                                 : sourceGone                             ? "File not found"
                                                                          : "Path not found");
  return status == platform::FileStatus::Ok;
}

}  // namespace

bool tgeneral::CopyFileReplace(std::string_view source, std::string_view target) {
  std::string error;
  try {
    return CopyCore(source, target, error);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool tgeneral::CopyFileReport(std::string_view source, std::string_view target, std::string& error) {
  try {
    return CopyCore(source, target, error);
  } catch (const std::bad_alloc&) {
    error = "Out of disk space";
    return false;
  }
}

int64_t tgeneral::FileSizeIfExists(std::string_view name) {
  if (name.empty()) return -1;
  try {
    return platform::FileSize(std::string(name));
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

void tgeneral::ListFilesSorted(std::string_view mask, int32_t mode, std::string& list, bool sorted) {
  list.clear();
  try {
    const std::string folder = ExtractFolder(mask);
    const std::string nameMask = ExtractFileNamePart(mask);
    std::vector<std::string> names =
        platform::ListFolder(folder.empty() ? "." : folder, nameMask.empty() ? "*" : nameMask, platform::ListKind::Files);
    // The folder listing comes back ordered ignoring case; "sorted" asks for exactly that.
    (void)sorted;
    int32_t used = 0;
    for (const auto& name : names) {
      if (mode == 1) StrBufAdd(used, list, folder);
      StrBufAdd(used, list, name);
      StrBufAdd(used, list, "\r\n");
    }
    StrBufAdd(used, list, "");
  } catch (const std::bad_alloc&) {
    list.clear();
  }
}

void tgeneral::ListFiles(std::string_view mask, bool fullPaths, std::string& list) {
  ListFilesSorted(mask, fullPaths ? 1 : 0, list, false);
}
