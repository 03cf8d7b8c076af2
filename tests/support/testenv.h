// Test helpers: a temporary folder removed afterwards, and environment variables set for the
// length of a scope (HOME and the XDG variables above all).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace testenv
