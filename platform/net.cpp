// Sockets over POSIX, and the notification engine that turns poll() readiness into
// one-per-event messages.
#include "platform/net.h"

#include "platform/clock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::net {
namespace {

// Set by Fail and cleared by each successful call. It is thread_local, so LastError reports the
// calling thread's own last failure.
thread_local int32_t lastError = 0;
// Read by Bind on every call; the value 0 binds every local address. It is atomic so
// SetBindAddress may run on another thread than the binding one.
std::atomic<Ipv4> bindAddress{0};

// Folds errno into the caller-facing error numbers. EINPROGRESS counts as would-block, so a
// pending connect reads like a full socket, and any value not listed gives kErrOther.
int32_t MapErrno(int e) {
  switch (e) {
    case 0: return 0;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINPROGRESS: return kErrWouldBlock;
    case ECONNRESET: return kErrConnReset;
    case ECONNABORTED:
    case EPIPE: return kErrConnAborted;
    case ECONNREFUSED: return kErrConnRefused;
    case ETIMEDOUT: return kErrTimedOut;
    case EADDRINUSE: return kErrAddrInUse;
    case EMFILE:
    case ENFILE: return kErrTooManyOpen;
    default: return kErrOther;
  }
}

// Turns the current errno into LastError and returns -1. The failing call's errno must still be in
// place, which is why callers that make other calls first save and restore it.
int32_t Fail() {
  lastError = MapErrno(errno);
  return -1;
}

// The address goes in unswapped because Ipv4 already holds the bytes in network order; only the
// port needs htons.
sockaddr_in MakeAddress(Ipv4 address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = address;
  return a;
}

// What is armed for one registered socket. Main thread only.
struct Registration {
  // The loop whose watch was added at registration. Watches are removed or changed only when this
  // is still MainLoop().
  Loop* loop = nullptr;
  Loop::WatchId watch = 0;
  TargetId target = 0;
  uint32_t message = 0;
  uint32_t events = 0;
  // A nonzero stamp that Post puts in the high 32 bits of every notification. Deliver drops a
  // notification whose stamp differs from the socket's current registration.
  uint32_t generation = 0;
  bool listening = false;
  // Cleared when kFdAccept is posted and set again by Accept, so a listener has at most one accept
  // notification queued.
  bool acceptArmed = true;
  bool resting = false;     // out of descriptors: waits for ResumeListeners
  // Cleared when kFdRead is posted and set again by Recv or RecvFrom, whether or not they got
  // data.
  bool readArmed = true;
  // Set when Send or SendTo find no room; cleared when the resulting kFdWrite is posted.
  bool writeWanted = false;
  bool connecting = false;
  // Once set, Update arms nothing, so a closed or failed socket leaves the poll set and never
  // wakes the loop again.
  bool closePosted = false;
};

class Engine;
Engine& TheEngine();

// Notifications travel through this target so that each is checked against the socket's
// current registration when it is delivered: one queued for a socket since closed (whose
// number a new socket may already have) is dropped there.
class Relay final : public MessageTarget {
 public:
  intptr_t HandleMessage(const Message& message) override;
};

class Engine {
 public:
  Registration* Find(SocketId s) {
    auto it = regs_.find(s);
    return it == regs_.end() ? nullptr : it->second.get();
  }

  // Any earlier registration of s is dropped first. With events or target 0 nothing new is made,
  // which is how AsyncSelect with 0 stops notifications. The watch starts with no events, and
  // Update arms it from the flags.
  void Register(SocketId s, TargetId target, uint32_t message, uint32_t events, bool listening) {
    Forget(s);
    if (events == 0 || target == 0) return;
    auto reg = std::make_unique<Registration>();
    reg->loop = &MainLoop();
    reg->target = target;
    reg->message = message;
    reg->events = events;
    reg->generation = ++generation_;
    // Keeps the stamp nonzero across wraparound: after 0xFFFFFFFF the increment gives 0, so it is
    // taken again and gives 1.
    if (reg->generation == 0) reg->generation = ++generation_;
    reg->listening = listening;
    Registration* r = reg.get();
    regs_[s] = std::move(reg);
    // The callback captures only the socket number and looks the registration up on each call, so
    // it finds whatever is registered for s at that moment.
    r->watch = r->loop->AddWatch(s, 0, [s](WatchEvents happened) { TheEngine().Ready(s, happened); });
    Update(s, *r);
  }

  void Forget(SocketId s) {
    auto it = regs_.find(s);
    if (it == regs_.end()) return;
    // The registration's loop may be a test's loop that has gone; only touch the current one.
    if (it->second->loop == &MainLoop()) it->second->loop->RemoveWatch(it->second->watch);
    regs_.erase(it);
  }

  // Events the target did not ask for are dropped here. The lparam is generation << 32 | (error &
  // 0xFFFF) << 16 | event. For example, generation 3 with kFdClose and kErrConnReset (10054,
  // 0x2746) gives 0x0000000327460020.
  void Post(SocketId s, Registration& r, uint32_t event, int32_t error) {
    if (!(r.events & event)) return;
    const uint64_t packed = (static_cast<uint64_t>(r.generation) << 32) |
                            (static_cast<uint32_t>(error & 0xFFFF) << 16) | event;
    platform::Post(RelayId(), r.message, static_cast<uintptr_t>(s), static_cast<intptr_t>(packed));
  }

  // A listener wants read only while an accept is armed and it is not resting. A connection wants
  // read while read is armed and kFdRead or kFdClose was asked, and wants write while connecting
  // or waiting for room. A result of 0 takes the socket out of the poll set.
  void Update(SocketId s, Registration& r) {
    (void)s;
    WatchEvents want = 0;
    if (!r.closePosted) {
      if (r.listening) {
        if ((r.events & kFdAccept) && r.acceptArmed && !r.resting) want |= kWatchRead;
      } else {
        if ((r.events & (kFdRead | kFdClose)) && r.readArmed) want |= kWatchRead;
        if (r.connecting || r.writeWanted) want |= kWatchWrite;
      }
    }
    r.loop->SetWatchEvents(r.watch, want);
  }

  // Called from the watch callback. Listeners, pending connects and established connections are
  // handled in turn, and each path ends by re-arming through Update.
  void Ready(SocketId s, WatchEvents happened) {
    Registration* r = Find(s);
    if (!r) return;
    if (r->listening) {
      if (happened & (kWatchRead | kWatchError | kWatchHangup)) {
        r->acceptArmed = false;
        Post(s, *r, kFdAccept, 0);
      }
      Update(s, *r);
      return;
    }
    // A non-blocking connect finishes when the socket turns writable or fails; SO_ERROR tells
    // which. On success the first kFdWrite follows. On failure closePosted stops all further
    // watching.
    if (r->connecting && (happened & (kWatchWrite | kWatchError | kWatchHangup))) {
      int err = 0;
      socklen_t len = sizeof err;
      getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len);
      r->connecting = false;
      Post(s, *r, kFdConnect, MapErrno(err));
      if (err == 0) Post(s, *r, kFdWrite, 0);
      else r->closePosted = true;
      Update(s, *r);
      return;
    }
    if (r->writeWanted && (happened & kWatchWrite)) {
      r->writeWanted = false;
      Post(s, *r, kFdWrite, 0);
    }
    if (r->readArmed && (happened & (kWatchRead | kWatchError | kWatchHangup))) {
      // Peek to tell data from the end of the stream: the end is reported only once all the
      // data before it has been read, as callers expect.
      char byte;
      const ssize_t n = recv(s, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
      int err = 0;
      if (n < 0) err = errno;
      int soError = 0;
      if (happened & kWatchError) {
        socklen_t len = sizeof soError;
        getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &len);
      }
      if (n > 0) {
        r->readArmed = false;
        Post(s, *r, kFdRead, 0);
      } else if (n == 0) {
        r->closePosted = true;
        Post(s, *r, kFdClose, 0);
      } else if (err == EAGAIN || err == EWOULDBLOCK) {
        if (soError != 0 || (happened & kWatchHangup)) {
          r->closePosted = true;
          Post(s, *r, kFdClose, soError ? MapErrno(soError) : 0);
        }
      } else {
        r->closePosted = true;
        Post(s, *r, kFdClose, MapErrno(err));
      }
    } else if (happened & (kWatchError | kWatchHangup)) {
      // Nothing armed to read, yet the socket failed: report it once and stop watching.
      r->closePosted = true;
      Post(s, *r, kFdClose, kErrConnReset);
    }
    Update(s, *r);
  }

  // Runs when the relay's queued message is handled. A socket that is no longer registered, or one
  // registered again since the message was posted, fails the generation check and the message is
  // dropped. The low 32 bits forwarded are event | error << 16, the format the target expects.
  void Deliver(const Message& m) {
    const SocketId s = static_cast<SocketId>(m.wparam);
    const uint64_t packed = static_cast<uint64_t>(m.lparam);
    Registration* r = Find(s);
    if (!r || r->generation != static_cast<uint32_t>(packed >> 32)) return;
    const TargetId target = r->target;
    const uint32_t message = r->message;
    platform::Send(target, message, m.wparam, static_cast<intptr_t>(packed & 0xFFFFFFFFu));
  }

  TargetId RelayId() {
    // The relay is made on the first post and kept for the life of the engine.
    if (!relay_) relay_ = std::make_unique<Relay>();
    return relay_->Id();
  }

  // Out of descriptors, a listener rests; the once-a-second resumption walks the
  // registrations only after one did.
  void NoteResting(Registration& r) {
    r.resting = true;
    anyResting_ = true;
  }

  // Every resting listener gets its flags reset, but only those on the current loop get their
  // watch re-armed.
  void ResumeListeners() {
    if (!anyResting_) return;
    anyResting_ = false;
    for (auto& [s, r] : regs_) {
      if (!r->listening || !r->resting) continue;
      r->resting = false;
      r->acceptArmed = true;
      if (r->loop == &MainLoop()) Update(s, *r);
    }
  }

  // Counts every registration, including any left on a loop other than the current one.
  int Count() const { return static_cast<int>(regs_.size()); }

 private:
  std::unordered_map<SocketId, std::unique_ptr<Registration>> regs_;
  std::unique_ptr<Relay> relay_;
  uint32_t generation_ = 0;
  bool anyResting_ = false;
};

Engine& TheEngine() {
  // Never destroyed, so a notification still queued at exit finds the engine when it is delivered.
  static Engine* engine = new Engine;  // lives as long as the process: notifications may be queued
  return *engine;
}

intptr_t Relay::HandleMessage(const Message& message) {
  TheEngine().Deliver(message);
  return 0;
}

// The registration of a socket whose watch lives on the current loop, else nullptr.
Registration* Current(SocketId s) {
  Registration* r = TheEngine().Find(s);
  return r && r->loop == &MainLoop() ? r : nullptr;
}

}  // namespace

int32_t LastError() { return lastError; }

SocketId Open(SocketKind kind) {
  // Sockets are non-blocking and close-on-exec from the moment they are made.
  const int type = (kind == SocketKind::Stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_NONBLOCK | SOCK_CLOEXEC;
  const int fd = socket(AF_INET, type, kind == SocketKind::Stream ? IPPROTO_TCP : IPPROTO_UDP);
  if (fd < 0) return Fail();
  if (kind == SocketKind::Stream) {
    // Not for datagrams, where it would let two servers share one port.
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  }
  lastError = 0;
  return fd;
}

bool Bind(SocketId socket, uint16_t port) {
  if (socket < 0) return false;
  sockaddr_in a = MakeAddress(bindAddress.load(), port);
  // The comma operator records the error through Fail and then returns false.
  if (bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return Fail(), false;
  lastError = 0;
  return true;
}

bool Listen(SocketId socket, int backlog) {
  if (socket < 0) return false;
  // A socket registered before it listened was taken as a connection, since AsyncSelect read
  // SO_ACCEPTCONN at registration. So it is marked a listener here and re-armed.
  if (listen(socket, backlog < 1 ? 5 : backlog) != 0) return Fail(), false;
  if (Registration* r = Current(socket)) {
    r->listening = true;
    TheEngine().Update(socket, *r);
  }
  lastError = 0;
  return true;
}

SocketId Accept(SocketId listener, Ipv4* peer) {
  if (peer) *peer = 0;
  if (listener < 0) return kNoSocket;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  const int fd = accept4(listener, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // errno is saved at once so that the calls below cannot replace it before Fail reads it.
  const int err = errno;
  Registration* r = Current(listener);
  if (fd < 0) {
    errno = err;
    Fail();
    if (r) {
      // Running out of descriptors or memory rests the listener, which would otherwise stay
      // readable and wake the loop on every pass. ResumeListeners re-arms it later. Any other
      // failure re-arms it at once.
      if (err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM) TheEngine().NoteResting(*r);
      else r->acceptArmed = true;
      TheEngine().Update(listener, *r);
    }
    return kNoSocket;
  }
  if (peer) *peer = a.sin_addr.s_addr;
  if (r) {
    r->acceptArmed = true;
    const TargetId target = r->target;
    const uint32_t message = r->message;
    const uint32_t events = r->events;
    TheEngine().Update(listener, *r);
    // The new connection takes the listener's target, message and events, and at once gets its one
    // kFdWrite.
    TheEngine().Register(fd, target, message, events, false);
    if (Registration* c = Current(fd)) TheEngine().Post(fd, *c, kFdWrite, 0);
  }
  lastError = 0;
  return fd;
}

int PendingConnections(SocketId listener) {
  if (listener < 0) return -1;
  // On a listener the kernel's TCP_INFO carries the length of its accept queue where a
  // connection's carries its unacknowledged segments.
  tcp_info info{};
  socklen_t len = sizeof info;
  // Any socket not in the LISTEN state, or a failed query, gives -1.
  if (getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &len) != 0 || info.tcpi_state != TCP_LISTEN) return -1;
  return static_cast<int>(info.tcpi_unacked);
}

bool Connect(SocketId socket, Ipv4 address, uint16_t port) {
  if (socket < 0) return false;
  sockaddr_in a = MakeAddress(address, port);
  // An immediate success posts kFdConnect and kFdWrite at once. EINPROGRESS marks the socket
  // connecting and arms write, and Ready reports the outcome later.
  const int rc = connect(socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
  Registration* r = Current(socket);
  if (rc == 0) {
    if (r) {
      TheEngine().Post(socket, *r, kFdConnect, 0);
      TheEngine().Post(socket, *r, kFdWrite, 0);
    }
    lastError = 0;
    return true;
  }
  if (errno != EINPROGRESS) return Fail(), false;
  if (r) {
    r->connecting = true;
    TheEngine().Update(socket, *r);
  }
  lastError = 0;
  return true;
}

int32_t Recv(SocketId socket, char* buffer, int32_t size) {
  // A negative size is refused before recv with kErrOther.
  if (socket < 0 || size < 0) return lastError = kErrOther, -1;
  const ssize_t n = recv(socket, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
  const int err = errno;
  // Reading re-arms kFdRead even when recv failed, so the next readiness is reported.
  if (Registration* r = Current(socket)) {
    if (!r->readArmed) {
      r->readArmed = true;
      TheEngine().Update(socket, *r);
    }
  }
  if (n < 0) {
    errno = err;
    return Fail();
  }
  lastError = 0;
  return static_cast<int32_t>(n);
}

int32_t Send(SocketId socket, const char* data, int32_t size) {
  if (socket < 0 || size < 0) return lastError = kErrOther, -1;
  // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE.
  const ssize_t n = send(socket, data, static_cast<size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n < 0) {
    const int err = errno;
    // Only a full socket arms the write watch; kFdWrite is posted once room opens again.
    if (err == EAGAIN || err == EWOULDBLOCK) {
      if (Registration* r = Current(socket)) {
        r->writeWanted = true;
        TheEngine().Update(socket, *r);
      }
    }
    errno = err;
    return Fail();
  }
  lastError = 0;
  return static_cast<int32_t>(n);
}

int32_t RecvFrom(SocketId socket, char* buffer, int32_t size, Ipv4& from, uint16_t& fromPort) {
  from = 0;
  fromPort = 0;
  if (socket < 0 || size < 0) return lastError = kErrOther, -1;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  const ssize_t n = recvfrom(socket, buffer, static_cast<size_t>(size), MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&a), &len);
  const int err = errno;
  if (Registration* r = Current(socket)) {
    if (!r->readArmed) {
      r->readArmed = true;
      TheEngine().Update(socket, *r);
    }
  }
  if (n < 0) {
    errno = err;
    return Fail();
  }
  // The sender is filled in only on success; on failure both stay 0.
  from = a.sin_addr.s_addr;
  fromPort = ntohs(a.sin_port);
  lastError = 0;
  return static_cast<int32_t>(n);
}

int32_t SendTo(SocketId socket, const char* data, int32_t size, Ipv4 to, uint16_t toPort) {
  if (socket < 0 || size < 0) return lastError = kErrOther, -1;
  sockaddr_in a = MakeAddress(to, toPort);
  const ssize_t n = sendto(socket, data, static_cast<size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&a), sizeof a);
  if (n < 0) {
    const int err = errno;
    // As in Send, only a full socket arms the write watch for a later kFdWrite.
    if (err == EAGAIN || err == EWOULDBLOCK) {
      if (Registration* r = Current(socket)) {
        r->writeWanted = true;
        TheEngine().Update(socket, *r);
      }
    }
    errno = err;
    return Fail();
  }
  lastError = 0;
  return static_cast<int32_t>(n);
}

bool PeerAddress(SocketId socket, Ipv4& address) {
  address = 0;
  if (socket < 0) return false;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  // On failure the address stays 0 and LastError is set.
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&a), &len) != 0) return Fail(), false;
  address = a.sin_addr.s_addr;
  return true;
}

uint16_t LocalPort(SocketId socket) {
  if (socket < 0) return 0;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  // A failed query gives 0 without touching LastError.
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

void Close(SocketId socket) {
  if (socket < 0) return;
  // The registration is dropped before close, while the number still belongs to this socket. A
  // later socket given the same number must register afresh, and the old notifications fail the
  // generation check.
  TheEngine().Forget(socket);
  close(socket);
}

bool AsyncSelect(SocketId socket, TargetId target, uint32_t message, uint32_t events) {
  if (socket < 0) return false;
  int type = 0;
  socklen_t len = sizeof type;
  if (getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &len) != 0) return Fail(), false;
  int listening = 0;
  len = sizeof listening;
  // A failed query leaves listening at 0, so the socket is treated as a connection.
  getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len);
  TheEngine().Register(socket, target, message, events, listening != 0);
  if (type == SOCK_DGRAM)
    if (Registration* r = Current(socket)) TheEngine().Post(socket, *r, kFdWrite, 0);
  return true;
}

namespace {
// Sockets closed with CloseLingering: our side is shut, what the peer still sends is read and
// dropped until it closes or the time is up, so the reply is not lost to a reset.
struct Lingering {
  SocketId socket;
  Loop::WatchId watch;
  // A MonotonicMs deadline, after which ExpireLingering closes the socket.
  uint64_t until;
};
// Main-thread only; each entry holds a watch on MainLoop().
std::vector<Lingering> lingering;
constexpr uint64_t kLingerMs = 2000;

// Removes the watch, closes the socket and drops the first matching entry. An unknown socket does
// nothing.
void EndLingering(SocketId socket) {
  for (size_t i = 0; i < lingering.size(); ++i) {
    if (lingering[i].socket != socket) continue;
    MainLoop().RemoveWatch(lingering[i].watch);
    close(socket);
    lingering.erase(lingering.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void ExpireLingering() {
  const uint64_t now = MonotonicMs();
  std::vector<SocketId> due;
  // The due sockets are gathered first because EndLingering erases entries from the vector being
  // walked.
  for (const Lingering& l : lingering)
    if (now >= l.until) due.push_back(l.socket);
  for (SocketId s : due) EndLingering(s);
}
}  // namespace

void CloseLingering(SocketId socket) {
  if (socket < 0) return;
  TheEngine().Forget(socket);
  ExpireLingering();
  // Only unread input makes the close a reset; without it the plain close is orderly.
  int unread = 0;
  // A failed FIONREAD, no unread input, or a failed shutdown each fall back to the plain close.
  if (ioctl(socket, FIONREAD, &unread) != 0 || unread <= 0 || shutdown(socket, SHUT_WR) != 0) {
    close(socket);
    return;
  }
  // Each wakeup drains what the peer sent. End of stream, for example recv returning 0 after the
  // peer's close, or a hard error ends the lingering before the deadline.
  const Loop::WatchId watch = MainLoop().AddWatch(socket, kWatchRead, [socket](WatchEvents) {
    char scratch[16384];
    for (;;) {
      const ssize_t n = recv(socket, scratch, sizeof scratch, MSG_DONTWAIT);
      if (n > 0) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      EndLingering(socket);
      return;
    }
  });
  // The deadline is checked only by ExpireLingering, so the socket may stay open past 2000 ms
  // until the next ResumeListeners or CloseLingering.
  lingering.push_back({socket, watch, MonotonicMs() + kLingerMs});
}

int LingeringCount() { return static_cast<int>(lingering.size()); }

void ResumeListeners() {
  // Expired lingering sockets are closed first, which can free descriptors for the listeners
  // resumed next.
  ExpireLingering();
  TheEngine().ResumeListeners();
}

void SetBindAddress(Ipv4 address) { bindAddress.store(address); }
Ipv4 BindAddress() { return bindAddress.load(); }

bool ServicePort(const std::string& name, uint16_t& port) {
  port = 0;
  if (name.empty()) return false;
  servent entry;
  servent* result = nullptr;
  char buffer[1024];
  // Only the TCP entry is looked up. s_port comes in network byte order, hence ntohs.
  if (getservbyname_r(name.c_str(), "tcp", &entry, buffer, sizeof buffer, &result) != 0 || !result) return false;
  port = ntohs(static_cast<uint16_t>(result->s_port));
  return true;
}

Ipv4 ResolveIpv4(const std::string& name) {
  if (name.empty()) return 0;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Asking for one socket type keeps getaddrinfo from returning the same address once per type.
  // The address is kept in network byte order, as Ipv4 holds it.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res) return 0;
  Ipv4 address = 0;
  for (addrinfo* p = res; p; p = p->ai_next) {
    if (p->ai_family == AF_INET && p->ai_addr) {
      address = reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
      break;
    }
  }
  freeaddrinfo(res);
  return address;
}

Ipv4 LocalIpv4() {
  ifaddrs* list = nullptr;
  // Failure to list interfaces, like finding no suitable one, gives the loopback address.
  if (getifaddrs(&list) != 0) return kLoopback;
  Ipv4 found = kLoopback;
  for (ifaddrs* p = list; p; p = p->ifa_next) {
    if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET) continue;
    if (!(p->ifa_flags & IFF_UP) || (p->ifa_flags & IFF_LOOPBACK)) continue;
    found = reinterpret_cast<sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr;
    break;
  }
  freeifaddrs(list);
  return found;
}

bool RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  // Already at the hard limit counts as success without calling setrlimit.
  if (limit.rlim_cur >= limit.rlim_max) return true;
  limit.rlim_cur = limit.rlim_max;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Counts registrations held by the engine, including any whose loop is no longer the current one.
int RegisteredCount() { return TheEngine().Count(); }

}  // namespace platform::net
