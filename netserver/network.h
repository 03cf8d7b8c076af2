// tnetwork, the program's one socket table. Callers never hold a socket or a slot number but
// a SocketTicket {slot, serial}, so a slot that was closed and reused is never taken for the
// old one. Data moves by polling: a timer calls every registered listener (each server
// connection) every 200 ms, every 20 ms while there was traffic in the last 10 s; a second
// timer refills each socket's per-second allowance and closes idle sockets.
//
// Socket events arrive as kSocketMessage at the message target set with SetMessageTarget
// (the program's hidden window), which hands them to HandleSocketMessage; until one is set
// the table uses a target of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "foundation/rootobject.h"
#include "netserver/lookup.h"
#include "netserver/sendbuffer.h"
#include "platform/loop.h"

struct SocketTicket {
  int32_t slot = 0;
  int32_t serial = 0;
  friend bool operator==(const SocketTicket&, const SocketTicket&) = default;
  bool IsZero() const { return slot == 0 && serial == 0; }
};

class tnetwork;
// Accept, read and write events: the socket table and the ticket of the slot concerned.
using SocketEvent = std::function<void(tnetwork* sender, SocketTicket ticket)>;

class tnetwork : public trootobject {
 public:
  static constexpr uint32_t kSocketMessage = platform::WM_USER + 1;
  // Posted to the table's own target: run the listeners once, as soon as the loop comes round.
  static constexpr uint32_t kProcessMessage = platform::WM_USER + 3;
  static constexpr int32_t kMaxBandwidth = 20480000;
  static constexpr int32_t kDefaultBandwidth = 196608;

  enum State : uint8_t { kFree = 0, kOpening = 1, kEstablished = 2, kClosing = 3 };
  enum Kind : uint8_t { kNone = 0, kClient = 1, kAccepted = 2, kTcpListener = 3, kUdp = 4 };
  enum Reason : uint8_t { kReasonNone = 0, kReasonOpenFailed = 2, kReasonIdle = 3 };

  tnetwork();
  void Create() override;
  ~tnetwork() override;

  void SetMessageTarget(platform::TargetId target) { target_ = target; }
  // The target a socket table made from now on starts with (0: its own).
  static void SetDefaultMessageTarget(platform::TargetId target);
  void SetSlotCount(int32_t n);
  int32_t SlotCount() const { return static_cast<int32_t>(slots_.size()); }
  void SetBandwidth(int32_t bytesPerSecond);
  int32_t Bandwidth() const { return allowance_; }
  int32_t SendChunk() const { return sendChunk_; }
  void SetIdleTimeout(Fixed4 ms);
  Fixed4 IdleTimeout() const { return idleTimeout_; }
  int32_t AddListener(TNotifyEvent event);
  void RemoveListener(int32_t& index);

  bool Listen(uint16_t port, int32_t backlog, SocketTicket& ticket, SocketEvent onAccept);
  bool OpenUdp(uint16_t port, SocketTicket& ticket);
  bool Adopt(SocketTicket parent, uint16_t port, SocketTicket& ticket, int32_t socket);
  // The same for a socket whose peer address the accept already gave.
  bool Adopt(SocketTicket parent, uint16_t port, SocketTicket& ticket, int32_t socket, uint32_t peer);

  // Sends one chunk (at most the allowance left and a fifth of the allowance) from the
  // buffer's pending bytes and moves it on; the count sent.
  int32_t Send(SocketTicket ticket, tsendbuffer& buffer);
  // Appends what arrived; the count.
  int32_t Receive(SocketTicket ticket, std::string& text);
  int32_t ReceiveFrom(SocketTicket ticket, uint32_t& address, uint16_t& port, std::string& text);
  int32_t SendTo(SocketTicket ticket, uint32_t address, uint16_t port, std::string_view text);
  void CountReceived(SocketTicket ticket, Fixed4 bytes);
  void CountSent(SocketTicket ticket, Fixed4 bytes);

  void Close(SocketTicket ticket);
  void CloseAll();
  void MarkClosing(int32_t slot);

  bool IsValid(SocketTicket ticket) const;
  bool CanReceive(SocketTicket ticket) const;
  // A peer that closed its side in good order may still read: sending goes on after its
  // close until a send fails.
  bool CanSend(SocketTicket ticket, std::string_view text, bool force) const;
  bool HasSocket(SocketTicket ticket) const;
  bool IsClosing(SocketTicket ticket) const;
  // The peer reset the connection (rather than closing it in good order).
  bool WasReset(SocketTicket ticket) const;

  uint8_t GetState(SocketTicket ticket) const;
  uint8_t GetKind(SocketTicket ticket) const;
  int32_t GetSocket(SocketTicket ticket) const;
  uint32_t GetPeerIp(SocketTicket ticket) const;
  uint32_t GetClientIp(SocketTicket ticket) const;
  uint16_t GetPort(SocketTicket ticket) const;
  Fixed4 GetBytesOut(SocketTicket ticket) const;
  Fixed4 GetBytesIn(SocketTicket ticket) const;
  std::string GetResource(SocketTicket ticket) const;
  uint8_t Reason(SocketTicket ticket) const;
  int32_t ReasonCode(SocketTicket ticket) const;
  SocketTicket TicketOfSlot(int32_t slot) const;
  uint32_t ClientIpOfSlot(int32_t slot) const;
  Fixed4 TotalSent() const { return totalSent_; }
  Fixed4 TotalReceived() const { return totalReceived_; }
  Fixed4 LastActivity() const { return lastActivity_; }

  void SetResource(SocketTicket ticket, std::string_view text);
  void SetClientIp(SocketTicket ticket, uint32_t address);
  void SetOnRead(SocketTicket ticket, SocketEvent event);
  void SetOnWrite(SocketTicket ticket, SocketEvent event);
  void SetActivity(SocketTicket ticket, Fixed4 stamp);
  void SetOwnTimeout(SocketTicket ticket, Fixed4 ms);
  void SetBusy(SocketTicket ticket, bool busy);
  void SetLookup(SocketTicket ticket, LookupTicket lookup);
  void Force403Closure(SocketTicket ticket, std::string_view replyHeader);

  intptr_t HandleSocketMessage(uint32_t message, uintptr_t wparam, intptr_t lparam);
  void GetReport(bool withHeader, std::string_view separator, std::string_view lineEnd, std::string& text);

  // Asks for one run of the listeners as soon as the loop comes round; requests made before
  // it runs are one run. Socket events and progress call it, so requests are served on the
  // sockets' readiness and the poll timer is left for time-outs.
  void ProcessSoon();

  // The timers' callbacks.
  void Poll();
  void SecondTick();
  bool IdleExpired(int32_t slot);

 private:
  struct Slot {
    // What the poll of every connection and the once-a-second tick read come first, in one
    // cache line: with a hundred connections that is most of what an idle tick costs.
    uint8_t state = kFree;
    uint8_t kind = kNone;
    uint8_t reason = kReasonNone;
    bool busy = false;
    bool exempt = false;
    bool drained = false;
    bool reserved = false;
    bool reset = false;
    // Something may wait to be read: set at the adoption and by every read or close event,
    // cleared only by a read that found the socket empty. That read armed the socket's read
    // event again (the kernel reports readiness for as long as it lasts), so whatever comes
    // later is announced: an idle connection costs its poll no system call, and no socket
    // needs reading on the chance that an event went missing.
    bool readable = false;
    int32_t socket = -1;
    int32_t allowanceLeft = 0;
    SocketTicket ticket;
    Fixed4 lastActivity;
    Fixed4 ownTimeout;
    uint32_t peerIp = 0;
    uint32_t clientIp = 0;
    Fixed4 bytesSent, bytesReceived;
    SocketTicket parent;
    LookupTicket lookup;
    SocketEvent onAccept, onRead, onWrite;
    uint16_t port = 0;
    std::string resource;
  };
  class Relay;

  Slot* Valid(SocketTicket ticket);
  const Slot* Valid(SocketTicket ticket) const;
  int32_t Reserve();
  SocketTicket Issue(int32_t slot, int32_t socket);
  bool OpenBound(uint16_t port, bool stream, int32_t backlog, SocketTicket& ticket, SocketEvent onAccept);
  void AddTraffic(Slot& slot, int64_t bytes, bool sent);
  Fixed4 TimeoutOf(const Slot& slot) const;
  platform::TargetId Target();
  platform::TargetId OwnTarget();
  void RunListeners();

  std::vector<Slot> slots_;
  // One past the highest slot that was taken since the last trim: slots are taken lowest
  // first, so the once-a-second walk stops here instead of crossing every free slot.
  int32_t usedEnd_ = 0;
  std::vector<SocketTicket> socketMap_;
  std::vector<TNotifyEvent> listeners_;
  Fixed4 idleTimeout_ = Fixed4::Ms(60000);
  Fixed4 lastActivity_;
  int32_t sendChunk_ = kDefaultBandwidth / 5;
  int32_t allowance_ = kDefaultBandwidth;
  int32_t serial_ = 0;
  TimerHandle pollTimer_ = 0, secondTimer_ = 0;
  bool processPosted_ = false;
  std::string receiveBuffer_;
  Fixed4 totalSent_, totalReceived_;
  platform::TargetId target_ = 0;
  std::unique_ptr<Relay> relay_;
};

inline ServiceSlot<tnetwork> NetworkSlot;
inline tnetwork* GetNetwork() { return GetSingleton(NetworkSlot); }
