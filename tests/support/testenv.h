// Test helpers: a temporary folder removed afterwards, environment variables set for the
// length of a scope (HOME and the XDG variables above all), another process holding a file's
// lock, and a body run in a child process, where a folder can be made read-only.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace testenv {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vorantis-test-XXXXXX").string();
    if (char* p = mkdtemp(tmpl.data())) path_ = p;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A seed of a fuzz target's corpus (fuzz/corpus/<target>/<name>), the fixtures the readers'
// tests share with the fuzz replays; empty when it is missing.
inline std::string SeedFile(const std::string& target, const std::string& name) {
  std::ifstream in(std::string(VORANTIS_TEST_DATA) + "/../../fuzz/corpus/" + target + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets (or, with nullopt, unsets) a variable and restores the old value on destruction.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) setenv(name_.c_str(), value->c_str(), 1);
    else unsetenv(name_.c_str());
  }
  ~ScopedEnv() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// HOME points at a fresh temporary folder and the XDG variables are unset, so every
// per-user folder the program computes lies inside it.
class ScopedHome {
 public:
  ScopedHome()
      : home_("HOME", dir_.path()),
        data_("XDG_DATA_HOME", std::nullopt),
        state_("XDG_STATE_HOME", std::nullopt),
        config_("XDG_CONFIG_HOME", std::nullopt),
        tmp_("TMPDIR", std::nullopt) {}
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  ScopedEnv home_, data_, state_, config_, tmp_;
};

// Another process holding an exclusive lock on a file until Kill (or the end of the object).
// The holder is flock(1) with a command in a process group of its own, and the whole group
// goes: killing flock alone would leave its command running, holding the test's output open.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) : path_(path) {
    const char* argv[] = {"flock", "-o", "-x", path.c_str(), "sleep", "60", nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const bool started = posix_spawnp(&pid_, "flock", nullptr, &attr, const_cast<char**>(argv), environ) == 0;
    posix_spawnattr_destroy(&attr);
    if (!started) {
      pid_ = 0;
      return;
    }
    // Held once a try of our own is refused.
    for (int i = 0; i < 250; ++i) {
      if (Refused()) return;
      usleep(20000);
    }
    Kill();
  }
  ~LockHolder() { Kill(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // The lock is held by the other process.
  bool Holding() const { return pid_ != 0; }
  // Returns once the lock is free. flock forks its command, and the child holds a copy of the
  // locked descriptor until it closes it before the exec: flock's end alone does not free the
  // lock while that child, killed with it, has not yet gone.
  void Kill() {
    if (pid_ == 0) return;
    ::kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    for (int i = 0; i < 500 && Refused(); ++i) usleep(10000);
  }

 private:
  // A try of our own to take the lock is refused (the try lets go at once).
  bool Refused() const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool refused = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0) ::close(fd);
    return refused;
  }
  std::string path_;
  pid_t pid_ = 0;
};

// Runs body in a child process and gives its exit code (-1 when it did not exit).
inline int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a child process only: puts a file system of its own at folder, holding what fill writes
// into it, and makes it read-only; the rest of the system sees nothing of it. False where
// the process may not mount (no privilege for a mount namespace).
inline bool MountReadOnly(const std::string& folder, const std::function<void()>& fill = {}) {
  std::filesystem::create_directories(folder);
  if (unshare(CLONE_NEWNS) != 0) return false;
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) return false;
  if (fill) fill();
  return mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") == 0;
}

// Exit code of a child body that could not set up its conditions: the test is skipped.
inline constexpr int kChildSkipped = 77;

}  // namespace testenv
