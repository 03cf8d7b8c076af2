// Files on disk: whole and range reads, atomic replacement, appends, copies, folder listings
// with masks, modification times, folder creation, and advisory locks that tell "in use".
// Paths are program text (Windows-1252; "\" accepted, see paths.h) and go through the
// case-insensitive resolver, so an existing file is found whatever the case of its name.
// A name that does not exist yet is created exactly as spelled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FileStatus {
  Ok,
  NotFound,  // missing, a folder where a file was to be read, or a missing folder on create
  InUse,     // locked by another holder, busy, or a folder in a write's way
  Denied,    // refused by permissions
  ReadOnly,  // on a file system mounted read-only
  NoSpace,   // a write failed for want of room (or a hard I/O error while writing)
  NoMemory,  // the data could not be held in memory
  Failed,    // anything else
};

// The whole content of a file. A file locked exclusively by a writer gives InUse.
FileStatus ReadWholeFile(const std::string& path, std::string& data);

// Up to length bytes from offset. offset below 0 counts as 0; an offset at or past the end
// gives empty data and Ok; length below 0 means "to the end"; a length past the end is cut at
// the end. data is empty on failure.
FileStatus ReadFileRange(const std::string& path, int64_t offset, int64_t length,
                         std::string& data);

constexpr unsigned kDefaultFileMode = 0666;  // the process umask applies
constexpr unsigned kPrivateFileMode = 0600;  // for files that hold secrets

// Replaces the file with data in one step: written to a temporary file beside it, flushed to
// disk and renamed over it, so readers see the old or the new content and a failed write
// keeps the old file. The file gets mode (minus the umask). An existing file held by a lock
// gives InUse; from the start of a replacement to its end the old file is held exclusively,
// so others see InUse meanwhile. A missing folder gives NotFound.
//
// A symbolic link at the path: the settings file may be one the user made on purpose, so a
// save follows it (AtLink::Follow); extraction replaces the link itself and never writes
// through it (AtLink::Replace).
enum class AtLink { Follow, Replace };
FileStatus ReplaceFile(const std::string& path, std::string_view data,
                       unsigned mode = kDefaultFileMode, AtLink atLink = AtLink::Follow);

// The same replacement written piece by piece, for long writes that report progress or can
// be cancelled: Begin makes the temporary file (sized to sizeHint at once when given, so a
// full disk shows at the start), Write adds to it, Commit flushes and renames. An object
// dropped without Commit removes its temporary file and leaves the target as it was.
class FileReplacer {
 public:
  FileReplacer() = default;
  ~FileReplacer();
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  FileStatus Begin(const std::string& path, int64_t sizeHint = -1, unsigned mode = kDefaultFileMode,
                   AtLink atLink = AtLink::Follow);
  FileStatus Write(std::string_view data);
  FileStatus Commit();

 private:
  friend FileStatus CopyFile(const std::string& from, const std::string& to);
  void Close();
  bool Trim();
  std::string target_, tmpPath_, tmpPrefix_;
  int tmpFd_ = -1;
  int oldFd_ = -1;
  int64_t written_ = 0;
  int64_t allocated_ = 0;
};

// The path (found ignoring case like every other) is itself a symbolic link.
bool IsSymbolicLink(const std::string& path);
// The path with every link resolved (program text); empty when it does not exist.
std::string RealPath(const std::string& path);

// Appends data, creating the file when missing. A failed append leaves what was written.
FileStatus AppendToFile(const std::string& path, std::string_view data);

// Deletes a file whatever its mode bits. True when it is gone afterwards (also when it was
// never there); a folder is not deleted.
bool DeleteFile(const std::string& path);
// Removes an empty folder; true when it is gone afterwards.
bool RemoveFolder(const std::string& path);

// Copies content, mode bits and modification time through ReplaceFile's temporary-and-rename,
// so a failed copy keeps an existing target. A file copied onto itself gives InUse.
FileStatus CopyFile(const std::string& from, const std::string& to);
// Whether two regular files hold the same bytes; false when either cannot be read.
bool SameContent(const std::string& a, const std::string& b) noexcept;

// By real stat, following links.
bool PathExists(const std::string& path) noexcept;
bool FileExists(const std::string& path) noexcept;    // a regular file
bool FolderExists(const std::string& path) noexcept;  // a folder
int64_t FileSize(const std::string& path) noexcept;   // -1 when not a regular file

// Creates the folder and its missing parents (mode 0777 minus the umask). True when the
// folder exists afterwards.
bool CreateFolders(const std::string& path);

// Simple mask matching ignoring ASCII case: "*" any run, "?" one character; "*.*" (and an
// empty mask) match every name, dotted or not.
bool MaskMatches(std::string_view name, std::string_view mask);

enum class ListKind { Files, Folders, All };

// Names (not paths) in folder that match mask, sorted ignoring ASCII case. Names beginning
// with "." are hidden and left out. Files means regular files (links followed).
std::vector<std::string> ListFolder(const std::string& folder, std::string_view mask = "*",
                                    ListKind kind = ListKind::Files);

// Modification times as seconds and nanoseconds since 1970 (UTC).
struct FileTime {
  int64_t seconds = 0;
  int32_t nanoseconds = 0;
};
bool GetFileTime(const std::string& path, FileTime& time);
bool SetFileTime(const std::string& path, const FileTime& time);

// An advisory lock (flock) on a file, held while the object lives. Exclusive locks are taken
// by writers, shared ones by readers; a lock another holder keeps is refused at once (InUse),
// never waited for. The instance lock of the program is one of these: its file is never
// deleted and re-created while held.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens (with create, making the file with mode when missing) and locks. Releases any lock
  // this object held before.
  FileStatus Acquire(const std::string& path, bool exclusive = true, bool create = true,
                     unsigned mode = kDefaultFileMode);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
