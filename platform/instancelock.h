// The lock that keeps a second copy of the program from running: an exclusive advisory flock
// on a file, held by the running copy for its lifetime.
//
//   platform::InstanceLock lock;
//   if (lock.Acquire(path) != platform::FileStatus::Ok) return;   // another copy runs
//   ...
//   lock.Release();   // the file is removed, then unlocked
//
// A newcomer never deletes or re-creates the file: it only tries the lock, so it cannot take
// the file away from the copy holding it. A copy that was killed leaves the file behind, but
// the kernel dropped its lock with the process, so the next start takes the same file.
// Releasing unlinks the file while still holding the lock; a newcomer that opened the old file
// just before that finds, once it holds the lock, that the path names another file (or none)
// and tries again on the file now there.
#pragma once

#include <string>

#include "platform/files.h"

namespace platform {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Ok once held; InUse when another holder keeps it; NotFound when the folder is missing.
  FileStatus Acquire(const std::string& path);
  // Removes the file and lets go of the lock; the destructor does the same. Nothing when none
  // is held.
  void Release();
  bool Held() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace platform
