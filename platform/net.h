// IPv4 sockets for the network server: non-blocking sockets whose readiness is watched by
// the one poll() loop and reported as messages to a message target, the way window messages
// report socket events on the desktop systems the server was written for.
//
// Notifications (AsyncSelect): the target gets `message` with wparam = the socket number and
// lparam = event | (error << 16). At most one notification per socket and event is queued
// until the call that re-enables it:
//   kFdAccept  - a connection is pending on a listener; re-enabled by Accept.
//   kFdRead    - data (or a datagram) is waiting; re-enabled by Recv / RecvFrom.
//   kFdWrite   - once after an accept or the registration of a datagram socket, then only
//                after a Send / SendTo that found the socket full.
//   kFdClose   - the peer closed and everything it sent has been read (error 0), or the
//                connection was reset (error kErrConnReset); posted once.
//   kFdConnect - an outgoing connection finished (error 0) or failed.
// A socket that has nothing armed is left out of the poll set, so a vanished peer never makes
// the loop spin. Closing a socket drops its queued notifications: a new socket that is given
// the same number never sees the old one's events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/loop.h"

namespace platform::net {

// A socket number (small and non-negative); kNoSocket for none.
using SocketId = int32_t;
inline constexpr SocketId kNoSocket = -1;

// IPv4 addresses are held with their bytes in memory order equal to the dotted parts in
// reading order (1.2.3.4 is the bytes 01 02 03 04): the value of a socket address as is.
using Ipv4 = uint32_t;
inline constexpr Ipv4 kLoopback = 0x0100007Fu;  // 127.0.0.1

enum NetEvent : uint32_t {
  kFdRead = 1,
  kFdWrite = 2,
  kFdAccept = 8,
  kFdConnect = 16,
  kFdClose = 32,
};

// The error numbers callers see (LastError, the high word of a notification).
inline constexpr int32_t kErrTooManyOpen = 10024;
inline constexpr int32_t kErrWouldBlock = 10035;
inline constexpr int32_t kErrAddrInUse = 10048;
inline constexpr int32_t kErrConnAborted = 10053;
inline constexpr int32_t kErrConnReset = 10054;
inline constexpr int32_t kErrTimedOut = 10060;
inline constexpr int32_t kErrConnRefused = 10061;
inline constexpr int32_t kErrOther = 10022;

enum class SocketKind { Stream, Datagram };

// The error of this thread's last failed call (0 after a success).
int32_t LastError();

// A new non-blocking socket; kNoSocket on failure. Stream sockets may rebind a port whose
// old connections still linger, as listeners must after the server closed its connections.
SocketId Open(SocketKind kind);
// Binds to the bind address (below) and the port (0: any free port).
bool Bind(SocketId socket, uint16_t port);
// A backlog below 1 is 5.
bool Listen(SocketId socket, int backlog);
// A pending connection, non-blocking, with the listener's notification settings; kNoSocket
// when none is pending or the accept failed. Re-enables kFdAccept, except when the process is
// out of descriptors: then the listener rests until ResumeListeners.
SocketId Accept(SocketId listener, Ipv4* peer = nullptr);
// The connections waiting in a listener's queue to be accepted; -1 when that cannot be told.
int PendingConnections(SocketId listener);
// Starts an outgoing connection; true when it is under way or done (kFdConnect reports it).
bool Connect(SocketId socket, Ipv4 address, uint16_t port);

// -1 on failure (LastError; kErrWouldBlock when nothing is there), 0 at the end of the stream.
int32_t Recv(SocketId socket, char* buffer, int32_t size);
// The bytes taken, -1 on failure. Never raises a signal when the peer is gone.
int32_t Send(SocketId socket, const char* data, int32_t size);
// A datagram cut to the buffer's size; -1 on failure.
int32_t RecvFrom(SocketId socket, char* buffer, int32_t size, Ipv4& from, uint16_t& fromPort);
int32_t SendTo(SocketId socket, const char* data, int32_t size, Ipv4 to, uint16_t toPort);

bool PeerAddress(SocketId socket, Ipv4& address);
// The local port a socket is bound to (0 when unknown).
uint16_t LocalPort(SocketId socket);
// Closes the socket and forgets its registration and queued notifications.
void Close(SocketId socket);

// Closes a connection without losing what it sent last to a reset: with input still unread,
// the sending side is shut at once and what the peer sends is dropped for up to 2 s before
// the close; without, it is the plain close.
// Expired lingering sockets are closed on the next ResumeListeners or CloseLingering.
void CloseLingering(SocketId socket);
int LingeringCount();

// Registers the socket's notifications for the target (main thread). events is a set of
// NetEvent bits; 0 stops them.
bool AsyncSelect(SocketId socket, TargetId target, uint32_t message, uint32_t events);
// Listeners that rested for want of descriptors are watched again (a once-a-second tick).
void ResumeListeners();

// The address listeners and probes bind to: 0 (every local address) unless set; tests bind
// the loopback address only.
void SetBindAddress(Ipv4 address);
Ipv4 BindAddress();

// The TCP port of a service name from the services database.
bool ServicePort(const std::string& name, uint16_t& port);
// The first IPv4 address of a host name, 0 on failure; blocking and safe in any thread.
Ipv4 ResolveIpv4(const std::string& name);
// The first up, non-loopback IPv4 address of the machine's interfaces, else 127.0.0.1.
Ipv4 LocalIpv4();
// Raises the soft descriptor limit to the hard one; the socket table and the connection pool
// together need more than the usual default.
bool RaiseDescriptorLimit();
// Registered sockets whose notifications are being watched (tests check that none leak).
int RegisteredCount();

}  // namespace platform::net
