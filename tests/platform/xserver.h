// A private X server for a test: Xvfb on a display number of its own, started when the test
// begins and ended with it. Tests skip with a message where Xvfb is not installed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace displaytest {

inline bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts a program with no signal blocked: a test before may have blocked the termination
// signals for the loop's signal reader, and a child that inherited that would never end.
// 0 where it could not be started.
inline pid_t SpawnUnblocked(const char* program, bool searchPath, const posix_spawn_file_actions_t* files,
                            char* const argv[], char* const envp[]) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int failed = searchPath ? posix_spawnp(&pid, program, files, &attr, argv, envp)
                                : posix_spawn(&pid, program, files, &attr, argv, envp);
  posix_spawnattr_destroy(&attr);
  return failed ? 0 : pid;
}

class PrivateXServer {
 public:
  // Xvfb picks a free display number itself and writes it to the pipe once it accepts clients,
  // so servers of tests running side by side never race for one number.
  PrivateXServer() {
    if (!OnPath("Xvfb")) return;
    int ready[2];
    if (pipe(ready) != 0) return;
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset", "-br", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, ready[1], 3);
    posix_spawn_file_actions_addclose(&fa, ready[0]);
    pid_ = SpawnUnblocked("Xvfb", true, &fa, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(ready[1]);
    std::string number;
    for (int waited = 0; pid_ > 0 && waited < 10000;) {
      pollfd p{ready[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) {
        waited += 100;
        continue;
      }
      char c = 0;
      if (read(ready[0], &c, 1) != 1) break;  // Xvfb ended without a display
      if (c == '\n') break;
      number += c;
    }
    close(ready[0]);
    if (number.empty()) {
      Stop();
      return;
    }
    name_ = ":" + number;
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

// The tests' window manager (tests/support/testwm.cpp) on a private server, from its start
// until the object goes; Running() once it manages the screen.
class TestWindowManager {
 public:
  TestWindowManager(const PrivateXServer& server, const std::string& program) {
    if (!server.Running()) return;
    int out[2];
    if (pipe(out) != 0) return;
    const std::string display = "DISPLAY=" + server.Name();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>(display.c_str()));
    env.push_back(nullptr);
    const char* argv[] = {program.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    pid_ = SpawnUnblocked(program.c_str(), false, &fa, const_cast<char**>(argv), env.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    std::string said;
    for (int waited = 0; pid_ > 0 && waited < 10000 && said.find('\n') == std::string::npos;) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) {
        waited += 100;
        continue;
      }
      char c = 0;
      if (read(out[0], &c, 1) != 1) break;
      said += c;
    }
    close(out[0]);
    ready_ = said == "ready\n";
    if (!ready_) Stop();
  }
  ~TestWindowManager() { Stop(); }
  TestWindowManager(const TestWindowManager&) = delete;
  TestWindowManager& operator=(const TestWindowManager&) = delete;

  bool Running() const { return ready_; }
  // Ends the manager as a crash does (SIGKILL): it cannot take back what it said on the root,
  // and the root goes on naming its check window, which the server destroys with it.
  void Kill() { Stop(SIGKILL); }

 private:
  void Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    ready_ = false;
  }
  pid_t pid_ = 0;
  bool ready_ = false;
};

}  // namespace displaytest
