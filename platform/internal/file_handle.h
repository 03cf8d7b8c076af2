// Inside the platform layer only (platform/internal/ is never included above it): the
// open-and-lock step shared by the file routines and the file stream.
#pragma once

#include <string>

#include "platform/filehandle.h"
#include "platform/files.h"

namespace platform::internal {

// The descriptor behind a FileHandle, and a handle for one.
struct FileHandleAccess {
  static FileHandle Make(int fd) { return FileHandle(fd); }
  static int Native(FileHandle file) { return file.value_; }
};

FileStatus StatusFromErrno(int err);

// Opens a native (UTF-8, resolved) path with open(2) flags and takes a non-blocking flock
// (exclusive or shared); a lock held elsewhere gives InUse. Only regular files are accepted
// (a folder gives NotFound). fd is -1 on failure.
FileStatus OpenLocked(const std::string& native, int flags, unsigned mode, bool exclusive, int& fd);

// Writes everything, resuming after partial writes and interruptions; false with err set on
// failure.
bool WriteAll(int fd, const char* data, size_t size, int& err);

// Saves use unnamed temporaries where the file system has them; tests turn them off to run
// the named ones (and their sweep) on any file system.
void SetUnnamedTemporaries(bool on);

}  // namespace platform::internal
