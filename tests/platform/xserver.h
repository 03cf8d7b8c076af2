// A private X server for a test: Xvfb on a display number of its own, started when the test
// begins and ended with it. Tests skip with a message where Xvfb is not installed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace displaytest {

inline bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

class PrivateXServer {
 public:
  PrivateXServer() {
    if (!OnPath("Xvfb")) return;
    for (int attempt = 0; attempt < 20 && pid_ <= 0; ++attempt) {
      const int number = 200 + int((getpid() * 7 + attempt * 131) % 5000);
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      struct stat st;
      if (stat(socket.c_str(), &st) == 0) continue;
      name_ = ":" + std::to_string(number);
      const char* argv[] = {"Xvfb", name_.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset", "-br", nullptr};
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
      pid_t pid = 0;
      if (posix_spawnp(&pid, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ) == 0) pid_ = pid;
      posix_spawn_file_actions_destroy(&fa);
      for (int i = 0; i < 100 && pid_ > 0; ++i) {
        if (stat(socket.c_str(), &st) == 0) return;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = 0;  // the number was taken
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      Stop();
    }
  }
  ~PrivateXServer() { Stop(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool Running() const { return pid_ > 0; }
  const std::string& Name() const { return name_; }
  // Runs a shell command with DISPLAY pointing at this server; its exit status.
  int Run(const std::string& command) const {
    return std::system(("DISPLAY=" + name_ + " " + command).c_str());
  }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }
  pid_t pid_ = 0;
  std::string name_;
};

}  // namespace displaytest
