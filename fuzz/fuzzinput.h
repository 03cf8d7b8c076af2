// Small helpers shared by the fuzz targets: taking option bytes and pieces off the input, and
// a private home folder for the readers that reach the per-user folders.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzinput {

// The input, consumed from the front.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
  // One byte of options; 0 once the input is used up.
  uint8_t Byte() {
    if (rest_.empty()) return 0;
    const uint8_t b = static_cast<uint8_t>(rest_[0]);
    rest_.remove_prefix(1);
    return b;
  }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  // Up to the next NUL byte (the NUL dropped), or all that is left.
  std::string_view Piece() {
    const size_t end = rest_.find('\0');
    const std::string_view piece = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return piece;
  }
  std::string_view Rest() {
    const std::string_view rest = rest_;
    rest_ = {};
    return rest;
  }

 private:
  std::string_view rest_;
};

// Points HOME and TMPDIR at a fresh folder (the XDG variables unset) for the whole run and
// removes it at the end, so nothing a reader does lands among the user's own files or beside
// the run. Every target has one from its start (fuzz/privatehome.cpp). Returns the folder.
inline const std::string& PrivateHome() {
  // Never destroyed: the clean-up at exit still needs the name.
  static const std::string* home = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorantis-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("HOME", pattern.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) unsetenv(name);
    const std::string tmp = pattern + "/tmp";
    std::error_code ec;
    if (!std::filesystem::create_directory(tmp, ec)) std::abort();
    setenv("TMPDIR", tmp.c_str(), 1);
    auto* folder = new std::string(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(PrivateHome(), ec);
    });
    return folder;
  }();
  return *home;
}

}  // namespace fuzzinput
