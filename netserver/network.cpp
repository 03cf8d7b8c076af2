// The socket table: opening, adopting, pacing, polling, time-outs and the report.
#include "netserver/network.h"

#include <algorithm>
#include <cmath>

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/parseurl.h"
#include "foundation/programstate.h"
#include "translation/multilingual.h"
#include "netserver/httpheader.h"
#include "netserver/netsession.h"
#include "platform/net.h"
#include "platform/text.h"

namespace net = platform::net;

// The message target the network owns. A process message clears the posted flag before the
// listeners run, so a listener can post the next one. Every other message goes to the socket
// handler.
class tnetwork::Relay final : public platform::MessageTarget {
 public:
  explicit Relay(tnetwork* owner) : owner_(owner) {}
  intptr_t HandleMessage(const platform::Message& m) override {
    if (m.message == kProcessMessage) {
      owner_->processPosted_ = false;
      owner_->RunListeners();
      return 0;
    }
    return owner_->HandleSocketMessage(m.message, m.wparam, m.lparam);
  }

 private:
  tnetwork* owner_;
};

namespace {
// The most one stream read asks for, and the size of a datagram read or sent. SendTo cuts longer
// text to this size.
constexpr int32_t kReceiveBuffer = 65535;
constexpr int32_t kDatagramBuffer = 4096;
}  // namespace

namespace {
// One default target for every network. Create copies it, so a later change reaches only networks
// created after it.
platform::TargetId& DefaultTarget() {
  static platform::TargetId target = 0;
  return target;
}
}  // namespace

void tnetwork::SetDefaultMessageTarget(platform::TargetId target) { DefaultTarget() = target; }

tnetwork::tnetwork() = default;

// Starts with a 60 s idle time-out, the default bandwidth and 1024 slots. The last activity is
// stamped a minute in the past. Without the timer service neither the second tick nor the 200 ms
// poll ever runs.
void tnetwork::Create() {
  trootobject::Create();
  target_ = DefaultTarget();
  net::RaiseDescriptorLimit();
  idleTimeout_ = Fixed4::Ms(60000);
  SetBandwidth(kDefaultBandwidth);
  SetSlotCount(1024);
  tmt* mt = GetMt();
  lastActivity_ = mt ? mt->GetMinuteAgo() : TickTime() - Fixed4::Ms(60000);
  if (mt) {
    secondTimer_ = mt->AddTimer(true, Fixed4::Ms(1000), [this](void*) { SecondTick(); });
    pollTimer_ = mt->AddTimer(true, Fixed4::Ms(200), [this](void*) { Poll(); });
  }
}

tnetwork::~tnetwork() {
  // The timers are removed before the sockets close, so neither tick runs again on this object.
  try {
    if (tmt* mt = MtSlot.Get()) {
      mt->RemoveTimer(secondTimer_);
      mt->RemoveTimer(pollTimer_);
    }
    CloseAll();
  } catch (...) {
  }
}

// The default target when one was set, otherwise the lazily created relay.
platform::TargetId tnetwork::Target() { return target_ != 0 ? target_ : OwnTarget(); }

platform::TargetId tnetwork::OwnTarget() {
  if (!relay_) relay_ = std::make_unique<Relay>(this);
  return relay_->Id();
}

void tnetwork::ProcessSoon() {
  // At most one process message is pending at a time. From AppState 2 on nothing is posted. A
  // failed post leaves the flag false, so the next call tries again.
  if (processPosted_ || AppState.load() >= 2) return;
  processPosted_ = platform::Post(OwnTarget(), kProcessMessage);
}

void tnetwork::SetSlotCount(int32_t n) {
  n = std::max(n, 1);
  // Shrinking closes the slots from the top down to n. Close ignores the stale tickets of free
  // slots.
  for (int32_t i = static_cast<int32_t>(slots_.size()) - 1; i >= n; --i) Close(slots_[i].ticket);
  const size_t old = slots_.size();
  slots_.resize(static_cast<size_t>(n));
  // New slots are stamped with the present time, and usedEnd_ is cut to the new size.
  usedEnd_ = std::min(usedEnd_, n);
  const Fixed4 now = TickTime();
  for (size_t i = old; i < slots_.size(); ++i) slots_[i].lastActivity = now;
}

void tnetwork::SetBandwidth(int32_t bytesPerSecond) {
  // The allowance is bytes per slot per second, refilled by SecondTick. Each send takes at most a
  // fifth of it, e.g. 100000 gives 20000 bytes per send.
  allowance_ = std::clamp(bytesPerSecond, 1, kMaxBandwidth);
  sendChunk_ = std::max(allowance_ / 5, 1);
}

// Time-outs below 8 s are raised to 8 s.
void tnetwork::SetIdleTimeout(Fixed4 ms) { idleTimeout_ = std::max(ms, Fixed4::Ms(8000)); }

int32_t tnetwork::AddListener(TNotifyEvent event) {
  // The returned index is the listener's handle. RemoveListener nulls the entry instead of erasing
  // it, so the other handles stay valid.
  listeners_.push_back(std::move(event));
  return static_cast<int32_t>(listeners_.size()) - 1;
}

void tnetwork::RemoveListener(int32_t& index) {
  if (index >= 0 && index < static_cast<int32_t>(listeners_.size())) listeners_[index] = nullptr;
  index = -1;
}

// ---- Tickets --------------------------------------------------------------------------------

tnetwork::Slot* tnetwork::Valid(SocketTicket t) {
  // A ticket is valid only while its serial matches the slot's ticket and the slot is in use. Once
  // a slot is reused under a new serial, old tickets to it fail.
  if (t.slot < 0 || t.slot >= static_cast<int32_t>(slots_.size())) return nullptr;
  Slot& s = slots_[t.slot];
  return s.ticket == t && s.state != kFree ? &s : nullptr;
}

const tnetwork::Slot* tnetwork::Valid(SocketTicket t) const {
  return const_cast<tnetwork*>(this)->Valid(t);
}

// The first slot that is free and not being set up. The reserved flag keeps a second open from
// taking the same slot, and every caller clears it when done, whether it succeeded or failed.
int32_t tnetwork::Reserve() {
  for (int32_t i = 0; i < static_cast<int32_t>(slots_.size()); ++i) {
    if (!slots_[i].reserved && slots_[i].state == kFree) {
      slots_[i].reserved = true;
      return i;
    }
  }
  return -1;
}

SocketTicket tnetwork::Issue(int32_t slot, int32_t socket) {
  // Each ticket gets a fresh serial, which is what tells a reused slot's new ticket from its old
  // ones.
  tgeneral::AddSafeOr(serial_, 1, 1);
  const SocketTicket t{slot, serial_};
  if (socket >= 0) {
    // The socket map grows to the socket's number, so a socket message can find its ticket
    // directly.
    if (static_cast<size_t>(socket) >= socketMap_.size()) socketMap_.resize(static_cast<size_t>(socket) + 1);
    socketMap_[socket] = t;
  }
  slots_[slot].ticket = t;
  usedEnd_ = std::max(usedEnd_, slot + 1);
  return t;
}

// ---- Opening --------------------------------------------------------------------------------

namespace {
constexpr int32_t kDefaultBacklog = 4096;
}  // namespace

bool tnetwork::OpenBound(uint16_t port, bool stream, int32_t backlog, SocketTicket& ticket, SocketEvent onAccept) {
  ticket = {};
  if (tnetsession* session = GetNetSession(); session && !session->Started()) session->Startup();
  // Port 0 is refused.
  if (port < 1) return false;
  // Backlog 0 asks for the default queue, which is the system's largest here: a short queue
  // makes this system drop the connections that do not fit without a word, and their
  // clients wait one to three seconds before they try again, so a burst of clients (every
  // connection of a busy poll closes at once) stalls for seconds.
  if (backlog < 1) backlog = kDefaultBacklog;
  const int32_t slot = Reserve();
  if (slot < 0) return false;
  net::SocketId socket = net::kNoSocket;
  try {
    socket = net::Open(stream ? net::SocketKind::Stream : net::SocketKind::Datagram);
    bool ok = socket != net::kNoSocket && net::Bind(socket, port);
    // Events are selected before listen, and only stream sockets listen; a UDP socket is ready
    // once bound.
    if (ok) net::AsyncSelect(socket, Target(), kSocketMessage, net::kFdRead | net::kFdWrite | net::kFdAccept |
                                                                  net::kFdConnect | net::kFdClose);
    if (ok && stream) ok = net::Listen(socket, backlog);
    if (ok) {
      ticket = Issue(slot, socket);
      Slot& s = slots_[slot];
      s.parent = {};
      s.kind = stream ? kTcpListener : kUdp;
      s.busy = false;
      // Listening and UDP slots are exempt, so IdleExpired never times them out. They stay in
      // state kOpening.
      s.exempt = true;
      s.reason = kReasonNone;
      s.drained = false;
      s.reset = false;
      s.resource.clear();
      s.allowanceLeft = allowance_;
      s.clientIp = s.peerIp = 0;
      s.socket = socket;
      s.port = port;
      s.onAccept = stream ? std::move(onAccept) : nullptr;
      s.onRead = s.onWrite = nullptr;
      s.lookup = {};
      s.bytesSent = s.bytesReceived = Fixed4();
      s.lastActivity = TickTime();
      s.state = kOpening;
    }
  } catch (...) {
  }
  // On any failure the socket is closed. The reservation is lifted either way, and the answer is
  // true only when a ticket was issued.
  if (ticket.IsZero() && socket != net::kNoSocket) net::Close(socket);
  slots_[slot].reserved = false;
  return !ticket.IsZero();
}

bool tnetwork::Listen(uint16_t port, int32_t backlog, SocketTicket& ticket, SocketEvent onAccept) {
  return OpenBound(port, true, backlog, ticket, std::move(onAccept));
}

bool tnetwork::OpenUdp(uint16_t port, SocketTicket& ticket) { return OpenBound(port, false, 0, ticket, nullptr); }

bool tnetwork::Adopt(SocketTicket parent, uint16_t port, SocketTicket& ticket, int32_t socket) {
  uint32_t peer = 0;
  // The peer address is read from the socket when none is given.
  if (socket >= 0) tnetsession::PeerAddress(socket, peer);
  return Adopt(parent, port, ticket, socket, peer);
}

bool tnetwork::Adopt(SocketTicket parent, uint16_t port, SocketTicket& ticket, int32_t socket, uint32_t peer) {
  ticket = {};
  tmt* mt = MtSlot.Get();
  // The network's activity stamp is refreshed even when the adoption fails.
  lastActivity_ = mt ? mt->GetNow() : TickTime();
  if (socket < 0) return false;
  if (tnetsession* session = GetNetSession(); session && !session->Started()) session->Startup();
  const int32_t slot = Reserve();
  if (slot < 0) return false;
  try {
    Slot& s = slots_[slot];
    s.kind = kAccepted;
    s.busy = s.exempt = s.drained = s.reset = false;
    // Marked readable, so the first Receive reads at once instead of waiting for an event.
    s.readable = true;
    s.reason = kReasonNone;
    s.resource.clear();
    s.allowanceLeft = allowance_;
    s.peerIp = peer;
    // The client address starts as the peer's. SetClientIp may replace it later.
    s.clientIp = s.peerIp;
    s.port = port;
    s.onAccept = s.onRead = s.onWrite = nullptr;
    s.lookup = {};
    s.bytesSent = s.bytesReceived = Fixed4();
    s.ownTimeout = Fixed4();
    s.socket = socket;
    ticket = Issue(slot, socket);
    s.parent = parent;
    s.lastActivity = TickTime();
    s.state = kEstablished;
  } catch (...) {
    ticket = {};
  }
  slots_[slot].reserved = false;
  return !ticket.IsZero();
}

// ---- Transfer -------------------------------------------------------------------------------

void tnetwork::AddTraffic(Slot& s, int64_t bytes, bool sent) {
  const Fixed4 amount = Fixed4::Count(bytes);
  (sent ? totalSent_ : totalReceived_) += amount;
  (sent ? s.bytesSent : s.bytesReceived) += amount;
  // An accepted connection's bytes also count for its listener, as long as the parent ticket is
  // still a valid listener.
  if (s.kind == kAccepted)
    if (Slot* p = Valid(s.parent); p && p->kind == kTcpListener) (sent ? p->bytesSent : p->bytesReceived) += amount;
  const Fixed4 now = TickTime();
  s.lastActivity = now;
  lastActivity_ = now;
}

int32_t tnetwork::Send(SocketTicket ticket, tsendbuffer& buffer) {
  try {
    if (!CanSend(ticket, buffer.Pending(), false)) return 0;
    Slot* s = Valid(ticket);
    if (s->allowanceLeft < 1) return 0;
    const int64_t pending = static_cast<int64_t>(buffer.Size());
    // The send is the smallest of the pending bytes, the allowance left and the chunk, but at
    // least 1. For example, 50000 pending, 30000 left and a 20000 chunk send 20000.
    const int32_t n = static_cast<int32_t>(std::max<int64_t>(
        std::min<int64_t>({pending, s->allowanceLeft, sendChunk_}), 1));
    const int32_t sent = net::Send(s->socket, buffer.Pending().data(), n);
    if (sent < 1) {
      // A peer that closed in good order and then stopped reading fails here; nothing more
      // will go out.
      if (s->state == kClosing && net::LastError() != net::kErrWouldBlock) s->reset = true;
      return 0;
    }
    buffer.Consume(static_cast<size_t>(sent));
    AddTraffic(*s, sent, true);
    // What was sent is taken off the allowance, which does not go below 0 until SecondTick refills
    // it.
    s->allowanceLeft = std::max(s->allowanceLeft - sent, 0);
    return sent;
  } catch (...) {
    return 0;
  }
}

int32_t tnetwork::Receive(SocketTicket ticket, std::string& text) {
  int32_t total = 0;
  if (const Slot* s = Valid(ticket); !s || !s->readable) return 0;  // the poll of an idle connection
  try {
    // Two rounds per 65535 bytes of chunk, at least two. For example, a 20000 chunk gives 2 rounds
    // and a 200000 chunk gives 6.
    const int32_t rounds = 2 * std::max(sendChunk_ / 65535, 1);
    // One buffer for every read: most calls find nothing waiting.
    if (receiveBuffer_.size() < static_cast<size_t>(kReceiveBuffer)) receiveBuffer_.resize(kReceiveBuffer);
    char* buffer = receiveBuffer_.data();
    int32_t empty = 0;
    for (int32_t round = 0; round < rounds; ++round) {
      // The slot is checked again each round, because the Pump below can run handlers that close
      // it.
      Slot* s = Valid(ticket);
      if (!s || !s->readable || !CanReceive(ticket) || (s->state != kEstablished && s->state != kClosing) ||
          s->allowanceLeft < 1)
        break;
      // No read asks for more than the buffer size or the allowance left.
      const int32_t want = std::max(std::min(kReceiveBuffer, s->allowanceLeft), 1);
      const int32_t got = net::Recv(s->socket, buffer, want);
      // Less than asked for empties the socket as well as a read that finds nothing: the read
      // re-arms its event, so whatever comes next is announced.
      if ((got < 0 && net::LastError() == net::kErrWouldBlock) || (got > 0 && got < want)) s->readable = false;
      if (got == 0) ++empty;
      // A closing socket that yields nothing is drained. From then on CanReceive is false.
      if (got < 1 && s->state == kClosing) s->drained = true;
      if (got > 0) {
        empty = 0;
        text.append(buffer, static_cast<size_t>(got));
        total += got;
        AddTraffic(*s, got, false);
        s->allowanceLeft = std::max(s->allowanceLeft - got, 0);
      }
      // Eight zero-byte reads in a row end the loop, even while the socket still reads as
      // readable.
      if (empty >= 8) break;
      if (got < 0 || !s->readable) break;  // nothing waiting: the next event brings us back
      // When the throttle is due, waiting messages are handled between rounds of a long read.
      if (tgeneral* general = GeneralSlot.Get(); general && general->ThrottleDue()) platform::Pump();
    }
  } catch (...) {
  }
  return total;
}

int32_t tnetwork::ReceiveFrom(SocketTicket ticket, uint32_t& address, uint16_t& port, std::string& text) {
  text.clear();
  address = 0;
  port = 0;
  try {
    // Unlike Receive, only the socket is checked, not the slot's state.
    if (!HasSocket(ticket)) return 0;
    Slot* s = &slots_[ticket.slot];
    char buffer[kDatagramBuffer];
    const int32_t got = net::RecvFrom(s->socket, buffer, kDatagramBuffer, address, port);
    if (got < 1) return 0;
    text.assign(buffer, static_cast<size_t>(got));
    AddTraffic(*s, got, false);
    return got;
  } catch (...) {
    return 0;
  }
}

int32_t tnetwork::SendTo(SocketTicket ticket, uint32_t address, uint16_t port, std::string_view text) {
  try {
    char buffer[kDatagramBuffer] = {};
    const int32_t n = static_cast<int32_t>(std::min<size_t>(text.size(), kDatagramBuffer));
    std::copy_n(text.data(), n, buffer);
    // A send that would block is retried for up to 5 s, with waiting messages handled in between.
    const Fixed4 deadline = TickTime() + Fixed4::Ms(5000);
    for (;;) {
      if (!HasSocket(ticket)) return 0;
      const int32_t sent = net::SendTo(slots_[ticket.slot].socket, buffer, n, address, port);
      if (sent >= 1) {
        // The traffic is counted only if the socket is still there, since the Pump in an earlier
        // round may have closed it.
        if (Slot* s = HasSocket(ticket) ? &slots_[ticket.slot] : nullptr) AddTraffic(*s, sent, true);
        return sent;
      }
      if (net::LastError() != net::kErrWouldBlock || TickTime() >= deadline) return 0;
      if (tgeneral* general = GeneralSlot.Get(); general && general->ThrottleDue()) platform::Pump();
    }
  } catch (...) {
    return 0;
  }
}

// Counts bytes moved outside Send and Receive. Amounts below 1 are ignored, and neither the
// activity stamps nor the listener's counts change.
void tnetwork::CountReceived(SocketTicket ticket, Fixed4 bytes) {
  Slot* s = Valid(ticket);
  if (!s || bytes < Fixed4::Count(1)) return;
  totalReceived_ += bytes;
  s->bytesReceived += bytes;
}

void tnetwork::CountSent(SocketTicket ticket, Fixed4 bytes) {
  Slot* s = Valid(ticket);
  if (!s || bytes < Fixed4::Count(1)) return;
  totalSent_ += bytes;
  s->bytesSent += bytes;
}

// ---- Closing and state ----------------------------------------------------------------------

void tnetwork::Close(SocketTicket ticket) {
  Slot* s = Valid(ticket);
  if (!s) return;
  const int32_t socket = s->socket;
  // A connection the peer did not reset is shut in good order, so a reply followed by input
  // the server never read (a body past its limit) still reaches the peer.
  const bool linger = s->kind == kAccepted && !s->reset;
  s->kind = kNone;
  s->drained = s->reset = false;
  s->resource.clear();
  s->ticket = s->parent = {};
  s->bytesSent = s->bytesReceived = s->ownTimeout = Fixed4();
  s->onAccept = s->onRead = s->onWrite = nullptr;
  const LookupTicket lookup = s->lookup;
  s->lookup = {};
  // The slot is freed before the look-up is finished and the socket is closed, so anything these
  // calls reach finds the ticket no longer valid.
  s->state = kFree;
  if (!lookup.IsZero())
    if (tlookupmanagement* m = LookupManagementSlot.Get()) m->Finish(lookup);
  if (socket >= 0) {
    if (linger) net::CloseLingering(socket);
    else net::Close(socket);
  }
}

void tnetwork::CloseAll() {
  // Free slots hold stale tickets, which Close ignores.
  for (size_t i = 0; i < slots_.size(); ++i) Close(slots_[i].ticket);
}

void tnetwork::MarkClosing(int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(slots_.size())) return;
  Slot& s = slots_[slot];
  // Free and already-closing slots keep their state.
  if (s.state != kFree && s.state != kClosing) s.state = kClosing;
  s.readable = true;  // a closing socket is read until it is drained
}

bool tnetwork::IsValid(SocketTicket t) const { return Valid(t) != nullptr; }

bool tnetwork::CanReceive(SocketTicket t) const {
  const Slot* s = Valid(t);
  // A closing socket may be read until it is drained.
  return s && (s->state == kOpening || s->state == kEstablished || (s->state == kClosing && !s->drained));
}

bool tnetwork::CanSend(SocketTicket t, std::string_view text, bool force) const {
  const Slot* s = Valid(t);
  // Empty text needs force.
  if (!s || (text.empty() && !force)) return false;
  if (s->state == kOpening || s->state == kEstablished) return true;
  // A closing slot may only be sent to when it is an accepted connection the peer closed in good
  // order, with no reset and no reason set.
  return s->state == kClosing && s->reason == kReasonNone && !s->reset && s->kind == kAccepted;
}

bool tnetwork::HasSocket(SocketTicket t) const {
  // The state is not checked, only that the ticket matches and a socket is present.
  return t.slot >= 0 && t.slot < static_cast<int32_t>(slots_.size()) && slots_[t.slot].ticket == t &&
         slots_[t.slot].socket != -1 && !t.IsZero();
}

bool tnetwork::IsClosing(SocketTicket t) const { return GetState(t) == kClosing; }
bool tnetwork::WasReset(SocketTicket t) const {
  const Slot* s = Valid(t);
  return s && s->reset;
}

uint8_t tnetwork::GetState(SocketTicket t) const { const Slot* s = Valid(t); return s ? s->state : 0; }
uint8_t tnetwork::GetKind(SocketTicket t) const { const Slot* s = Valid(t); return s ? s->kind : 0; }
int32_t tnetwork::GetSocket(SocketTicket t) const { const Slot* s = Valid(t); return s ? s->socket : -1; }
uint32_t tnetwork::GetPeerIp(SocketTicket t) const { const Slot* s = Valid(t); return s ? s->peerIp : 0; }
uint32_t tnetwork::GetClientIp(SocketTicket t) const { const Slot* s = Valid(t); return s ? s->clientIp : 0; }
uint16_t tnetwork::GetPort(SocketTicket t) const { const Slot* s = Valid(t); return s ? s->port : 0; }
Fixed4 tnetwork::GetBytesOut(SocketTicket t) const { const Slot* s = Valid(t); return s ? s->bytesSent : Fixed4(); }
Fixed4 tnetwork::GetBytesIn(SocketTicket t) const { const Slot* s = Valid(t); return s ? s->bytesReceived : Fixed4(); }
std::string tnetwork::GetResource(SocketTicket t) const { const Slot* s = Valid(t); return s ? s->resource : std::string(); }
// An unknown ticket reads as reason 4.
uint8_t tnetwork::Reason(SocketTicket t) const { const Slot* s = Valid(t); return s ? s->reason : 4; }

int32_t tnetwork::ReasonCode(SocketTicket t) const {
  // Reasons 0 to 3 give 200 and 901 to 903. Anything else, including an unknown ticket, gives 904.
  switch (Reason(t)) {
    case 0: return 200;
    case 1: return 901;
    case 2: return 902;
    case 3: return 903;
    default: return 904;
  }
}

SocketTicket tnetwork::TicketOfSlot(int32_t slot) const {
  return slot >= 0 && slot < static_cast<int32_t>(slots_.size()) ? slots_[slot].ticket : SocketTicket{};
}

uint32_t tnetwork::ClientIpOfSlot(int32_t slot) const {
  if (slot < 0 || slot >= static_cast<int32_t>(slots_.size()) || slots_[slot].state == kFree) return 0;
  return slots_[slot].clientIp;
}

void tnetwork::SetResource(SocketTicket t, std::string_view text) {
  // The resource of client slots is not changed here.
  if (Slot* s = Valid(t); s && s->kind != kClient) s->resource.assign(text);
}
void tnetwork::SetClientIp(SocketTicket t, uint32_t address) { if (Slot* s = Valid(t)) s->clientIp = address; }
void tnetwork::SetOnRead(SocketTicket t, SocketEvent e) { if (Slot* s = Valid(t)) s->onRead = std::move(e); }
void tnetwork::SetOnWrite(SocketTicket t, SocketEvent e) { if (Slot* s = Valid(t)) s->onWrite = std::move(e); }
void tnetwork::SetActivity(SocketTicket t, Fixed4 stamp) { if (Slot* s = Valid(t)) s->lastActivity = stamp; }
void tnetwork::SetOwnTimeout(SocketTicket t, Fixed4 ms) {
  // Negative values become 0, which means the network's idle time-out applies.
  if (Slot* s = Valid(t)) s->ownTimeout = std::max(ms, Fixed4());
}
void tnetwork::SetBusy(SocketTicket t, bool busy) {
  if (Slot* s = Valid(t)) {
    s->busy = busy;
    // A busy slot is restamped here and on every IdleExpired, so it never times out while busy.
    if (busy) s->lastActivity = TickTime();
  }
}
void tnetwork::SetLookup(SocketTicket t, LookupTicket lookup) { if (Slot* s = Valid(t)) s->lookup = lookup; }

void tnetwork::Force403Closure(SocketTicket t, std::string_view replyHeader) {
  Slot* s = Valid(t);
  if (!s) return;
  const int32_t status = httpheader::ResponseStatus(replyHeader);
  // A 403 reply gives the connection its own 5 s time-out. Other statuses leave the time-out as it
  // was.
  if (status == 403) s->ownTimeout = Fixed4::Ms(5000);
}

// ---- Messages, polling, time-outs -----------------------------------------------------------

intptr_t tnetwork::HandleSocketMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  try {
    if (AppState.load() >= 2 || message != kSocketMessage) return 0;
    // The socket number comes in wparam. The low 16 bits of lparam carry the event and the high 16
    // bits the error. Stale map entries fail Valid.
    const intptr_t socket = static_cast<intptr_t>(wparam);
    if (socket < 0 || socket >= static_cast<intptr_t>(socketMap_.size())) return 0;
    const SocketTicket t = socketMap_[static_cast<size_t>(socket)];
    Slot* s = Valid(t);
    if (!s) return 0;
    const uint32_t event = static_cast<uint32_t>(lparam) & 0xFFFF;
    const uint32_t error = (static_cast<uint32_t>(lparam) >> 16) & 0xFFFF;
    // Whatever the event, the connections look at their sockets again at once; a slot whose
    // owner answers the event itself needs no run of them all.
    const bool answered = (event == net::kFdAccept && s->onAccept) || (event == net::kFdRead && s->onRead) ||
                          (event == net::kFdWrite && s->onWrite);
    if (!answered) ProcessSoon();
    switch (event) {
      case net::kFdAccept:
        // The handler is copied before the call, so a handler that clears or replaces it, or
        // closes the slot, does not destroy the function while it runs.
        if (SocketEvent e = s->onAccept) e(this, t);
        break;
      case net::kFdRead:
        s->readable = true;
        if (SocketEvent e = s->onRead) e(this, t);
        break;
      case net::kFdWrite:
        if (SocketEvent e = s->onWrite) e(this, t);
        break;
      case net::kFdConnect:
        // A connect succeeds only while the slot is opening. An error, or any other state, marks
        // the open as failed and starts closing.
        if (error == 0 && s->state == kOpening) {
          s->lastActivity = TickTime();
          s->state = kEstablished;
        } else {
          s->reason = kReasonOpenFailed;
          MarkClosing(t.slot);
        }
        break;
      case net::kFdClose:
        s->readable = true;
        // A close that carries an error counts as a reset, so Close does not linger and CanSend
        // refuses.
        if (error != 0) s->reset = true;
        MarkClosing(t.slot);
        break;
      default:
        break;
    }
  } catch (...) {
  }
  return 0;
}

void tnetwork::RunListeners() {
  // The size is read each turn, so listeners added during the run are called too. Each one is
  // copied, so a removal during the run does not destroy it mid-call.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    TNotifyEvent e = listeners_[i];
    if (e) e(this);
  }
}

void tnetwork::Poll() {
  RunListeners();
  // Each poll sets the next interval through AdaptInterval from the last activity, with 20 ms as
  // the value it is given.
  if (tmt* mt = MtSlot.Get(); mt && pollTimer_)
    mt->SetInterval(pollTimer_, mt->AdaptInterval(lastActivity_, Fixed4::Ms(20)));
}

void tnetwork::SecondTick() {
  while (usedEnd_ > 0 && slots_[usedEnd_ - 1].state == kFree) --usedEnd_;
  bool drawn = false;
  for (int32_t i = 0; i < usedEnd_; ++i) {
    Slot& s = slots_[i];
    // drawn becomes true once any slot spent part of its allowance.
    drawn = drawn || s.allowanceLeft < allowance_;
    s.allowanceLeft = allowance_;
  }
  bool expired = false;
  for (int32_t i = 0; i < usedEnd_; ++i) {
    if (!IdleExpired(i)) continue;
    // A slot that timed out while opening failed to open. Any other time-out is idle.
    if (slots_[i].state == kOpening) slots_[i].reason = kReasonOpenFailed;
    else slots_[i].reason = kReasonIdle;
    MarkClosing(i);
    expired = true;
  }
  // Transfers held back by the allowance go on at once, and connections that timed out end
  // at once; in a second in which no socket drew on its allowance nothing was held back.
  if (drawn || expired) ProcessSoon();
  net::ResumeListeners();
}

Fixed4 tnetwork::TimeoutOf(const Slot& s) const {
  // Opening slots get 25 s.
  if (s.state == kOpening) return Fixed4::Ms(25000);
  // A peer that closed its side may still be sent to (CanSend), and a send it never takes
  // must time out as it would with the peer's side open.
  const bool sending = s.state == kClosing && s.kind == kAccepted && s.reason == kReasonNone && !s.reset;
  // Established slots, and closing slots that may still be sent to, use their own time-out when it
  // is set, else the idle one. Every other state gets 0, which never expires.
  if (s.state == kEstablished || sending) return s.ownTimeout > Fixed4() ? s.ownTimeout : idleTimeout_;
  return Fixed4();
}

// For example, with a 60 s time-out and the last activity 61 s ago, the slot has expired. Exempt
// slots and a zero time-out never expire.
bool tnetwork::IdleExpired(int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(slots_.size())) return false;
  Slot& s = slots_[slot];
  if (s.busy) {
    s.lastActivity = TickTime();
    return false;
  }
  if (s.exempt) return false;
  const Fixed4 timeout = TimeoutOf(s);
  if (timeout < Fixed4::Ms(1)) return false;
  return TickTime() - s.lastActivity >= timeout;
}

// ---- Report ---------------------------------------------------------------------------------

void tnetwork::GetReport(bool withHeader, std::string_view separator, std::string_view lineEnd, std::string& text) {
  text.clear();
  try {
    // An empty separator means a tab, and an empty line end means CR LF.
    const std::string sep = separator.empty() ? std::string("\t") : std::string(separator);
    const std::string end = lineEnd.empty() ? std::string("\r\n") : std::string(lineEnd);
    auto title = [](const char* word) { return TranslateTitle(word); };
    if (withHeader) {
      text += title("type") + sep + title("sent") + sep + title("recv") + sep + title("idle") + sep +
              title("resource") + sep + platform::Cp1252UpperCase(Translate("id")) + sep + title("url") + end;
    }
    // The totals row gives the traffic of all sockets, with "-" in the other columns.
    text += title("total") + sep + tgeneral::Fixed4ToStrGrouped(totalSent_) + sep +
            tgeneral::Fixed4ToStrGrouped(totalReceived_) + sep + "-" + sep + "-" + sep + "-" + sep + "-" + sep + end;
    int32_t listed = 0;
    const Fixed4 now = TickTime();
    for (int32_t i = 0; i < static_cast<int32_t>(slots_.size()); ++i) {
      const Slot& s = slots_[i];
      if (!Valid(s.ticket)) continue;
      ++listed;
      std::string kind;
      switch (s.kind) {
        case kClient: kind = title("client"); break;
        case kAccepted: kind = title("server thread"); break;
        case kTcpListener: kind = title("server"); break;
        case kUdp: kind = title("server") + " " + platform::Cp1252UpperCase(Translate("UDP")); break;
        default: kind = "-"; break;
      }
      std::string idle = "-";
      const Fixed4 timeout = TimeoutOf(s);
      // Busy, exempt and untimed slots show "-". A leading "*" marks a slot's own time-out. The
      // seconds are rounded half to even, so 2.5 s shows "2s" and 3.5 s shows "4s".
      if (!s.busy && !s.exempt && timeout >= Fixed4::Ms(1)) {
        idle = s.ownTimeout >= Fixed4::Ms(1) ? "*" : "";
        idle += std::to_string(RoundHalfEven((now - s.lastActivity).Value() / 1000.0L)) + "s";
      }
      std::string resource = "-";
      // Client slots show the peer address. Kinds from kAccepted to kUdp show the port.
      if (s.kind == kClient) resource = IpToStr(s.peerIp);
      else if (s.kind >= kAccepted && s.kind <= kUdp) resource = std::to_string(s.port);
      std::string url = "-";
      if (s.kind == kClient) {
        tparseurl parsed;
        ParseUrl("http://" + s.resource, "", 0, parsed);
        url = parsed.Url;
      } else if (s.kind == kAccepted && !s.resource.empty()) {
        url = s.resource;
      }
      text += kind + sep + tgeneral::Fixed4ToStrGrouped(s.bytesSent) + sep +
              tgeneral::Fixed4ToStrGrouped(s.bytesReceived) + sep + idle + sep + resource + sep + std::to_string(i) +
              sep + url + sep + end;
    }
    // An empty line for each slot not listed keeps one line per slot, e.g. 1024 slots with 3 in
    // use give 3 rows and 1021 empty lines.
    for (int32_t i = listed; i < static_cast<int32_t>(slots_.size()); ++i) text += end;
  } catch (...) {
  }
}
