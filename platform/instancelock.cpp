// The instance lock: flock on a file that is only ever unlinked by its holder.
#include "platform/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"

namespace platform {

namespace {

FileStatus FromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return FileStatus::NotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EWOULDBLOCK: return FileStatus::InUse;
    case ENOMEM: return FileStatus::NoMemory;
    case ENOSPC:
    case EDQUOT: return FileStatus::NoSpace;
    default: return FileStatus::Failed;
  }
}

// Whether the descriptor is still the file the path names.
bool StillNamed(int fd, const std::string& native) {
  struct stat open {}, named {};
  if (fstat(fd, &open) != 0 || stat(native.c_str(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

FileStatus InstanceLock::Acquire(const std::string& path) {
  Release();
  const std::string native = NativePath(path);
  // A holder that releases between our open and our lock leaves us a file no longer named by
  // the path; a few rounds settle that race, since each needs a full start and end elsewhere.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return FromErrno(errno);
    int locked;
    do locked = flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int err = errno;
      ::close(fd);
      return FromErrno(err);
    }
    if (StillNamed(fd, native)) {
      fd_ = fd;
      path_ = path;
      return FileStatus::Ok;
    }
    ::close(fd);
  }
  return FileStatus::InUse;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  // Unlinked while held, so nobody can lock the old file and think it current.
  ::unlink(NativePath(path_).c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace platform
