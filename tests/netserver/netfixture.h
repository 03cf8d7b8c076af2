// The server tests' world: a private loop, a hand-driven clock (the scheduler ticks only when
// a test moves time), HOME in a temporary folder, sockets bound to the loopback address only,
// and a blocking loopback client for the other end.
#pragma once

#include "foundation/hooks.h"
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "platform/clock.h"
#include "platform/loop.h"
#include "platform/net.h"
#include "support/services.h"
#include "support/testenv.h"
#include "foundation/clockdriver.h"

class NetWorld : public ::testing::Test {
 protected:
  static constexpr uint64_t kT0 = 1000000;
  testenv::ScopedHome home;
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  platform::TestClock clock{kT0};
  platform::ScopedClock useClock{clock};
  ClockDriver driver{clock, loop};

  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    ResetSchedulerState();
    ResetTickTime();
    ProgramTitle = "Vorantis";
    FoundationHooksSlots().TerminateApplication.Set([this] { loop.Quit(); });
    platform::net::SetBindAddress(platform::net::kLoopback);
    PrimeSchedulerClock();
    ASSERT_NE(GetMt(), nullptr);
    driver.Settle();
  }
  void TearDown() override {
    Shutdown();
    driver.AwaitTasksEnded();
    ResetRegistry();
    ResetProgramState();
    ResetSchedulerState();
    ResetTickTime();
    platform::net::SetBindAddress(0);
  }

  // Pumps the loop (real time) until done holds or the time runs out.
  bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      loop.RunUntil(done, 5);
      if (done()) return true;
    }
    return done();
  }
};

// A port nothing listens on now.
inline uint16_t FreePort(platform::net::SocketKind kind = platform::net::SocketKind::Stream) {
  const platform::net::SocketId probe = platform::net::Open(kind);
  platform::net::Bind(probe, 0);
  const uint16_t port = platform::net::LocalPort(probe);
  platform::net::Close(probe);
  return port;
}

// A blocking loopback client with a time limit on every call.
class Client {
 public:
  explicit Client(uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    timeval tv{2, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }
  ~Client() { Close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Connected() const { return connected_; }
  int Fd() const { return fd_; }
  bool SendAll(const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  // What is there now (waits up to ms for the first byte).
  std::string ReadSome(int ms = 200) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return {};
    char b[65536];
    ssize_t n = recv(fd_, b, sizeof b, MSG_DONTWAIT);
    return n > 0 ? std::string(b, static_cast<size_t>(n)) : std::string();
  }
  void ShutdownWrite() { shutdown(fd_, SHUT_WR); }
  // Closes with a reset instead of the orderly end.
  void Reset() {
    linger l{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    Close();
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};
