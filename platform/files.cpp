// POSIX file routines: every write that replaces content goes through a temporary file and a
// rename; "in use" is an advisory flock that our own processes honour.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

#include "platform/internal/file_handle.h"
#include "platform/nothrow.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/wildcard.h"

namespace platform {
namespace internal {

FileStatus StatusFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
      return FileStatus::NotFound;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
      return FileStatus::InUse;
    case EACCES:
    case EPERM:
      return FileStatus::Denied;
    case EROFS:
      return FileStatus::ReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
      return FileStatus::NoSpace;
    case ENOMEM:
      return FileStatus::NoMemory;
    default:
      return FileStatus::Failed;
  }
}

FileStatus OpenLocked(const std::string& native, int flags, unsigned mode, bool exclusive, int& fd) {
  fd = ::open(native.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) return StatusFromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return FileStatus::NotFound;
  }
  if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    fd = -1;
    return err == EWOULDBLOCK ? FileStatus::InUse : StatusFromErrno(err);
  }
  // Non-blocking mattered only for the open (a FIFO must not hang us).
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return FileStatus::Ok;
}

bool WriteAll(int fd, const char* data, size_t size, int& err) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::atomic<bool> unnamedTemporaries{true};

void SetUnnamedTemporaries(bool on) { unnamedTemporaries = on; }

}  // namespace internal

namespace {

using internal::StatusFromErrno;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int* out() { return &fd_; }

 private:
  int fd_;
};

bool StatNative(const std::string& path, struct stat& st) {
  return stat(NativePath(path).c_str(), &st) == 0;
}

// Fills data (already sized) from offset; data is cut to what the file still held.
bool ReadAt(int fd, int64_t offset, std::string& data, int& err) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  data.resize(done);
  return true;
}

std::string FollowLink(const std::string& native) {
  struct stat st;
  if (lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(native.c_str(), nullptr)) {
      std::string out = real;
      free(real);
      return out;
    }
  }
  return native;
}

std::string RandomSuffix() {
  static std::atomic<uint64_t> counter{std::random_device{}()};
  uint64_t v = counter.fetch_add(0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
  char buf[17];
  snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return std::string(buf, 8);
}

// A save's temporary beside its target is "." + "~" + 16 hex digits of a hash of the target's
// file name + "." + 8 random hex digits: the same length for every target (so a name near the
// system's limit still saves), and one prefix per target (so a save finds the ones a killed
// save of the same target left).
constexpr size_t kTempSuffixLength = 8;

std::string TemporaryPrefix(const std::string& fileName) {
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : fileName) h = (h ^ c) * 0x100000001b3ull;
  char buf[24];
  snprintf(buf, sizeof buf, ".~%016llx.", static_cast<unsigned long long>(h));
  return buf;
}

// The name an unnamed temporary takes first when it is linked in.
constexpr const char* kFirstLinkName = "00000000";

void RemoveIfStale(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
}

// Removes the temporaries of this target that no live save holds: a save keeps its temporary
// locked from creation to rename, so one that can be locked belongs to a save that died.
void SweepStaleTemporaries(const std::string& folder, const std::string& prefix) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name.size() == prefix.size() + kTempSuffixLength && name.substr(0, prefix.size()) == prefix)
      stale.emplace_back(name);
  }
  closedir(dir);
  for (const std::string& name : stale) RemoveIfStale(folder + name);
}

// Gives the unnamed temporary file a name in its folder.
bool LinkUnnamed(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  return linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

// The rename itself must reach the disk, or a crash could bring back the old content.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    ::close(fd);
  }
}

}  // namespace

FileReplacer::~FileReplacer() { Close(); }

void FileReplacer::Close() {
  if (tmpFd_ >= 0) ::close(tmpFd_);
  if (!tmpPath_.empty()) ::unlink(tmpPath_.c_str());
  if (oldFd_ >= 0) ::close(oldFd_);
  tmpFd_ = oldFd_ = -1;
  tmpPath_.clear();
  written_ = allocated_ = 0;
}

FileStatus FileReplacer::Begin(const std::string& path, int64_t sizeHint, unsigned mode,
                               AtLink atLink) {
  Close();
  target_ = atLink == AtLink::Follow ? FollowLink(NativePath(path)) : NativePath(path);
  struct stat st;
  const bool link = atLink == AtLink::Replace && lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  if (!link && stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return FileStatus::InUse;
    // Hold the old file exclusively until the rename, so that no one else is reading or
    // writing it when it is replaced; a file we may not read is replaced all the same.
    oldFd_ = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (oldFd_ >= 0 && flock(oldFd_, LOCK_EX | LOCK_NB) != 0) {
      Close();
      return FileStatus::InUse;
    }
  }
  const std::string folder = FolderPart(target_);
  tmpPrefix_ = folder + TemporaryPrefix(FileNamePart(target_));
  // An unnamed file, where the file system has them: a save killed before its end leaves
  // nothing behind. Elsewhere a named temporary, locked while it lives, for the sweep below.
  tmpFd_ = internal::unnamedTemporaries
               ? ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode)
               : -1;
  if (!internal::unnamedTemporaries) errno = EOPNOTSUPP;
  if (tmpFd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    int err = errno;
    Close();
    return StatusFromErrno(err);
  }
  // A kill can leave a named temporary behind only from the named kind, or in the moment
  // between an unnamed one's link and its rename, when it has the first name of all.
  if (tmpFd_ >= 0) RemoveIfStale(tmpPrefix_ + kFirstLinkName);
  else SweepStaleTemporaries(folder, TemporaryPrefix(FileNamePart(target_)));
  if (tmpFd_ < 0) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      tmpPath_ = tmpPrefix_ + RandomSuffix();
      tmpFd_ = ::open(tmpPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (tmpFd_ >= 0 || errno != EEXIST) break;
    }
    if (tmpFd_ < 0) {
      int err = errno;
      tmpPath_.clear();
      Close();
      return StatusFromErrno(err);
    }
  }
  flock(tmpFd_, LOCK_EX | LOCK_NB);
  if (sizeHint > 0) {
    // File systems without preallocation simply grow as written.
    if (fallocate(tmpFd_, 0, 0, static_cast<off_t>(sizeHint)) == 0) {
      allocated_ = sizeHint;
    } else if (errno != EOPNOTSUPP && errno != EINVAL && errno != ENOSYS) {
      FileStatus status = StatusFromErrno(errno);
      Close();
      return status;
    }
  }
  return FileStatus::Ok;
}

// Preallocated room beyond what was written is not part of the file.
bool FileReplacer::Trim() {
  if (allocated_ <= written_) return true;
  allocated_ = 0;
  return ftruncate(tmpFd_, static_cast<off_t>(written_)) == 0;
}

FileStatus FileReplacer::Write(std::string_view data) {
  if (tmpFd_ < 0) return FileStatus::Failed;
  int err = 0;
  if (!internal::WriteAll(tmpFd_, data.data(), data.size(), err)) return StatusFromErrno(err);
  written_ += static_cast<int64_t>(data.size());
  return FileStatus::Ok;
}

FileStatus FileReplacer::Commit() {
  if (tmpFd_ < 0) return FileStatus::Failed;
  if (!Trim() || fsync(tmpFd_) != 0) {
    FileStatus status = StatusFromErrno(errno);
    Close();
    return status;
  }
  // The unnamed file gets its name only now that it is complete; it keeps its lock until
  // the rename, so no sweep takes it for a dead save's.
  for (int attempt = 0; tmpPath_.empty() && attempt < 100; ++attempt) {
    const std::string path = tmpPrefix_ + (attempt == 0 ? std::string(kFirstLinkName) : RandomSuffix());
    if (LinkUnnamed(tmpFd_, path)) tmpPath_ = path;
    else if (errno != EEXIST) break;
  }
  if (tmpPath_.empty() || rename(tmpPath_.c_str(), target_.c_str()) != 0) {
    FileStatus status = StatusFromErrno(errno);
    Close();
    return status;
  }
  tmpPath_.clear();
  SyncFolder(FolderPart(target_));
  Close();
  return FileStatus::Ok;
}

FileStatus ReadFileRange(const std::string& path, int64_t offset, int64_t length,
                         std::string& data) {
  data.clear();
  Fd fd;
  FileStatus status = internal::OpenLocked(NativePath(path), O_RDONLY, 0, false, *fd.out());
  if (status != FileStatus::Ok) return status;
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return StatusFromErrno(errno);
  int64_t size = st.st_size;
  if (offset < 0) offset = 0;
  if (offset >= size || length == 0) return FileStatus::Ok;
  int64_t remaining = size - offset;
  if (length < 0 || length > remaining) length = remaining;
  try {
    data.resize(static_cast<size_t>(length));
  } catch (const std::exception&) {
    data.clear();
    return FileStatus::NoMemory;
  }
  int err = 0;
  if (!ReadAt(fd.get(), offset, data, err)) {
    data.clear();
    return StatusFromErrno(err);
  }
  return FileStatus::Ok;
}

FileStatus ReadWholeFile(const std::string& path, std::string& data) {
  return ReadFileRange(path, 0, -1, data);
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st;
  return lstat(RemoveTrailingSeparator(NativePath(path)).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string RealPath(const std::string& path) {
  char* real = realpath(NativePath(path).c_str(), nullptr);
  if (!real) return {};
  std::string out = Utf8ToCp1252(real);
  free(real);
  return out;
}

FileStatus ReplaceFile(const std::string& path, std::string_view data, unsigned mode, AtLink atLink) {
  FileReplacer writer;
  FileStatus status = writer.Begin(path, static_cast<int64_t>(data.size()), mode, atLink);
  if (status == FileStatus::Ok) status = writer.Write(data);
  if (status == FileStatus::Ok) status = writer.Commit();
  return status;
}

FileStatus AppendToFile(const std::string& path, std::string_view data) {
  Fd fd;
  FileStatus status = internal::OpenLocked(NativePath(path), O_WRONLY | O_APPEND | O_CREAT,
                                           kDefaultFileMode, true, *fd.out());
  if (status != FileStatus::Ok) return status;
  int err = 0;
  if (!internal::WriteAll(fd.get(), data.data(), data.size(), err)) return StatusFromErrno(err);
  return FileStatus::Ok;
}

bool DeleteFile(const std::string& path) {
  std::string native = NativePath(path);
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return false;
  unlink(native.c_str());
  return lstat(native.c_str(), &st) != 0 && errno == ENOENT;
}

bool RemoveFolder(const std::string& path) {
  std::string native = NativePath(path);
  rmdir(native.c_str());
  struct stat st;
  return lstat(native.c_str(), &st) != 0 && errno == ENOENT;
}

FileStatus CopyFile(const std::string& from, const std::string& to) {
  Fd src;
  FileStatus status = internal::OpenLocked(NativePath(from), O_RDONLY, 0, false, *src.out());
  if (status != FileStatus::Ok) return status;
  struct stat st;
  if (fstat(src.get(), &st) != 0) return StatusFromErrno(errno);
  FileReplacer writer;
  status = writer.Begin(to, st.st_size, st.st_mode & 07777);
  if (status != FileStatus::Ok) return status;
  std::string buffer(1 << 16, '\0');
  for (;;) {
    ssize_t n = ::read(src.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return StatusFromErrno(errno);
    }
    if (n == 0) break;
    status = writer.Write(std::string_view(buffer.data(), static_cast<size_t>(n)));
    if (status != FileStatus::Ok) return status;
  }
  // Trimming touches the time, so it comes first.
  if (!writer.Trim()) return StatusFromErrno(errno);
  fchmod(writer.tmpFd_, st.st_mode & 07777);
  timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(writer.tmpFd_, times);
  return writer.Commit();
}

bool SameContent(const std::string& a, const std::string& b) noexcept {
  return NoThrow([&] {
    Fd fa(::open(NativePath(a).c_str(), O_RDONLY | O_CLOEXEC));
    Fd fb(::open(NativePath(b).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat sa, sb;
    if (fa.get() < 0 || fb.get() < 0 || fstat(fa.get(), &sa) != 0 || fstat(fb.get(), &sb) != 0) return false;
    if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
    std::string left(1 << 16, '\0'), right(1 << 16, '\0');
    for (off_t at = 0; at < sa.st_size;) {
      const ssize_t n = ::pread(fa.get(), left.data(), left.size(), at);
      if (n <= 0) return false;
      for (ssize_t got = 0; got < n;) {
        const ssize_t m = ::pread(fb.get(), right.data() + got, static_cast<size_t>(n - got), at + got);
        if (m <= 0) return false;
        got += m;
      }
      if (std::memcmp(left.data(), right.data(), static_cast<size_t>(n)) != 0) return false;
      at += n;
    }
    return true;
  }, false);
}

bool PathExists(const std::string& path) noexcept {
  return NoThrow([&] {
    struct stat st;
    return StatNative(path, st);
  }, false);
}

bool FileExists(const std::string& path) noexcept {
  return NoThrow([&] {
    struct stat st;
    return StatNative(path, st) && S_ISREG(st.st_mode);
  }, false);
}

bool FolderExists(const std::string& path) noexcept {
  return NoThrow([&] {
    struct stat st;
    return StatNative(path, st) && S_ISDIR(st.st_mode);
  }, false);
}

int64_t FileSize(const std::string& path) noexcept {
  return NoThrow([&]() -> int64_t {
    struct stat st;
    if (!StatNative(path, st) || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
  }, int64_t{-1});
}

bool CreateFolders(const std::string& path) {
  std::string native = NativePath(path);
  if (native.empty()) return false;
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i == native.size() || native[i] == '/') {
      std::string prefix = native.substr(0, i);
      mkdir(prefix.c_str(), 0777);
    }
  }
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MaskMatches(std::string_view name, std::string_view mask) {
  if (mask.empty() || mask == "*.*") return true;
  return WildcardMatch(
      name, mask, [](char c) { return c == '*'; }, [](char c) { return c == '?'; },
      [](char mc, char nc) { return AsciiUpper(mc) == AsciiUpper(nc); });
}

std::vector<std::string> ListFolder(const std::string& folder, std::string_view mask,
                                    ListKind kind) {
  std::vector<std::string> names;
  std::string native = NativePath(folder);
  DIR* dir = opendir(native.empty() ? "." : native.c_str());
  if (!dir) return names;
  int dfd = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string name = Utf8ToCp1252(e->d_name);
    if (!MaskMatches(name, mask)) continue;
    if (kind != ListKind::All) {
      // The entry's own type answers for plain files and folders; links (followed) and file
      // systems that give no type need the status.
      bool file = e->d_type == DT_REG, folder = e->d_type == DT_DIR;
      if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
        struct stat st;
        if (fstatat(dfd, e->d_name, &st, 0) != 0) continue;
        file = S_ISREG(st.st_mode);
        folder = S_ISDIR(st.st_mode);
      }
      if (kind == ListKind::Files ? !file : !folder) continue;
    }
    names.push_back(std::move(name));
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    int c = AsciiCompareText(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

bool GetFileTime(const std::string& path, FileTime& time) {
  struct stat st;
  if (!StatNative(path, st)) return false;
  time.seconds = st.st_mtim.tv_sec;
  time.nanoseconds = static_cast<int32_t>(st.st_mtim.tv_nsec);
  return true;
}

bool SetFileTime(const std::string& path, const FileTime& time) {
  if (time.nanoseconds < 0 || time.nanoseconds >= 1000000000) return false;
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(time.seconds);
  times[1].tv_nsec = time.nanoseconds;
  return utimensat(AT_FDCWD, NativePath(path).c_str(), times, 0) == 0;
}

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileStatus FileLock::Acquire(const std::string& path, bool exclusive, bool create, unsigned mode) {
  Release();
  std::string native = NativePath(path);
  int flags = O_RDWR | (create ? O_CREAT : 0);
  FileStatus status = internal::OpenLocked(native, flags, mode, exclusive, fd_);
  // A file we may only read can still carry a shared lock.
  if ((status == FileStatus::Denied || status == FileStatus::ReadOnly) && !exclusive) {
    status = internal::OpenLocked(native, O_RDONLY, mode, exclusive, fd_);
  }
  return status;
}

void FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
