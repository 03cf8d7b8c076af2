// The TCP server: listener checks, the pool, accepting, the per-address gate, relaying.
#include "netserver/serverbasic.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/programstate.h"
#include "netserver/httpheader.h"
#include "netserver/netsession.h"
#include "netserver/securityip.h"
#include "platform/net.h"

namespace net = platform::net;

void tserverbasic::Create() {
  trootobject::Create();
  lastCheck_ = TickTime();
  FollowTimeout(Fixed4::Ms(kTransferTimeoutMs));
  SetPoolSize(20);
  if (tmt* mt = GetMt()) timer_ = mt->AddTimer(true, Fixed4::Ms(1000), [this](void*) { Tick(); });
}

tserverbasic::~tserverbasic() {
  try {
    if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
    CloseListener();
    pool_.clear();
  } catch (...) {
  }
}

void tserverbasic::SetPort(const std::string& text) {
  if (text == portText_) return;
  portText_ = text;
  listenFailure_ = {};
  CloseListener();
  lastCheck_ = TickTime() - Fixed4::Ms(9999);
}

void tserverbasic::SetPoolSize(int32_t n) {
  n = std::clamp(n, 1, kMaxPool);
  while (static_cast<int32_t>(pool_.size()) > n) {
    pool_.back()->CloseNow(tclientremote::kClosedIdle);
    pool_.pop_back();
  }
  while (static_cast<int32_t>(pool_.size()) < n) {
    std::unique_ptr<tclientremote> client = NewClient();
    client->SetServer(this, static_cast<int32_t>(pool_.size()));
    pool_.push_back(std::move(client));
    WireClient(pool_.back().get());
  }
}

void tserverbasic::SetBodyLimit(int32_t n) {
  pool_[0]->SetBodyLimit(n);
  CopySettings();
}
void tserverbasic::Set403Closure(bool on) {
  pool_[0]->Set403Closure(on);
  CopySettings();
}
void tserverbasic::SetLogEnabled(bool on) {
  pool_[0]->SetLogEnabled(on);
  CopySettings();
}
void tserverbasic::SetMode(uint8_t mode) {
  for (auto& c : pool_) c->SetMode(mode);
}
void tserverbasic::SetHeaderDeadline(Fixed4 ms) {
  headerDeadline_ = ms;
  for (auto& c : pool_) c->SetHeaderDeadline(ms);
}
void tserverbasic::SetLeastRate(Fixed4 window, int64_t bytes) {
  leastWindow_ = window;
  leastBytes_ = std::max<int64_t>(bytes, 0);
  for (auto& c : pool_) c->SetLeastRate(leastWindow_, leastBytes_);
}
void tserverbasic::FollowTimeout(Fixed4 timeout) {
  const Fixed4 window = std::min(timeout, Fixed4::Ms(tclientremote::kHeaderDeadlineMs));
  SetHeaderDeadline(window);
  const int64_t timeoutMs = std::max<int64_t>(timeout.Trunc(), 1);
  SetLeastRate(window, tclientremote::kLeastBytesPerTimeout * window.Trunc() / timeoutMs);
}
bool tserverbasic::LogEnabled() const { return pool_[0]->LogEnabled(); }
uint8_t tserverbasic::Mode() const { return pool_[0]->Mode(); }

void tserverbasic::CopySettings() {
  const tclientremote& first = *pool_[0];
  for (size_t i = 1; i < pool_.size(); ++i) {
    pool_[i]->SetBodyLimit(first.BodyLimit());
    pool_[i]->Set403Closure(first.Closure403());
    pool_[i]->SetLogEnabled(first.LogEnabled());
    pool_[i]->SetMode(first.Mode());
  }
}

std::unique_ptr<tclientremote> tserverbasic::NewClient() { return CreatePlain<tclientremote>(); }

void tserverbasic::WireClient(tclientremote* c) {
  c->SetTotals(&bytesSent_, &bytesReceived_);
  if (!pool_.empty() && pool_[0].get() != c) {
    c->SetLogEnabled(pool_[0]->LogEnabled());
    c->SetBodyLimit(pool_[0]->BodyLimit());
    c->Set403Closure(pool_[0]->Closure403());
    c->SetMode(pool_[0]->Mode());
  }
  c->SetHeaderDeadline(headerDeadline_);
  c->SetLeastRate(leastWindow_, leastBytes_);
  c->OnRequest = [this](tclientremote* sender, std::string& header, std::string& body, bool& handled) {
    sender->SetAutomaticLength(true);
    if (OnRequest) return OnRequest(sender, header, body, handled);
    header.clear();
    body.clear();
    handled = false;
    return false;
  };
  c->OnMoreData = [this](tclientremote* sender, std::string& body, bool& keepOpen) {
    if (OnMoreData) OnMoreData(sender, body, keepOpen);
  };
  c->OnFinished = [this](tclientremote*) {
    if (OnFinished) OnFinished(this);
    current_ = std::max(current_ - 1, 0);
  };
}

tclientremote* tserverbasic::Client(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(pool_.size()) ? pool_[index].get() : nullptr;
}

int32_t tserverbasic::PeakConnections(bool reset) {
  const int32_t peak = std::max(counted_, current_);
  if (reset) counted_ = 0;
  return peak;
}

void tserverbasic::Tick() {
  try {
    if (AppState.load() >= 2) return;
    const Fixed4 now = TickTime();
    if (now - lastCheck_ < Fixed4::Ms(5000)) return;
    if (listener_.IsZero() && !portText_.empty()) OpenListener();
    else if (!listener_.IsZero() && portText_.empty()) CloseListener();
    lastCheck_ = now;
  } catch (...) {
  }
}

void tserverbasic::OpenListener() {
  CloseListener();
  if (portText_.empty()) return;
  tnetsession* session = GetNetSession();
  tnetwork* network = GetNetwork();
  if (!session || !network) return;
  const int32_t port = session->FindBindablePort(portText_, 0, &listenFailure_);
  if (port < 1 || port > 65535) return;
  SocketTicket ticket;
  if (network->Listen(static_cast<uint16_t>(port), 0, ticket,
                      [this](tnetwork* n, SocketTicket t) { Accept(n, t); })) {
    listener_ = ticket;
    boundPort_ = static_cast<uint16_t>(port);
  } else {
    // Bound a moment ago by the probe, so taken since or refused by the listen itself.
    listenFailure_ = {net::kErrOther, port};
  }
}

void tserverbasic::CloseListener() {
  if (listener_.IsZero()) return;
  boundPort_ = 0;
  if (tnetwork* network = NetworkSlot.Get()) network->Close(listener_);
  listener_ = {};
}

void tserverbasic::Accept(tnetwork* network, SocketTicket ticket) {
  try {
    // Everything waiting when the event came is taken in one go, so a burst of clients is not
    // served one turn of the loop per connection; newcomers wait for the next turn. Each
    // connection is served as it is taken, and a client whose reply went out connects again at
    // once: a run that took newcomers too went on to its limit, with 10 clients, while the
    // connections already waiting to be read waited behind it for milliseconds.
    const int pending = net::PendingConnections(network->GetSocket(ticket));
    const int32_t limit = pending < 0 ? kAcceptsPerEvent : std::clamp<int32_t>(pending, 1, kAcceptsPerEvent);
    for (int32_t n = 0; n < limit; ++n) {
      const int32_t listening = network->GetSocket(ticket);
      if (listening < 0) return;
      uint32_t peer = 0;
      int32_t socket = net::Accept(listening, &peer);
      if (socket == net::kNoSocket) return;
      acceptedPeer_ = peer;
      bool taken = false;
      OnAccepted(socket, taken);
      acceptedPeer_ = 0;
      if (!taken && socket != net::kNoSocket) net::Close(socket);
    }
  } catch (...) {
    acceptedPeer_ = 0;
  }
}

void tserverbasic::OnAccepted(int32_t& socket, bool& taken) { taken = TakeSocket(socket) >= 0; }

int32_t tserverbasic::TakeSocket(int32_t& socket) {
  uint32_t address = acceptedPeer_;
  if (address == 0 && !tnetsession::PeerAddress(socket, address)) return -1;
  if (address == 0) return -1;
  // Counted from the accept on, so that connections which never finish their header, or
  // their body, are held to the limit as well. In HTTP an address may open one over it: its
  // header may name another client, and when it does not, its 403 answers it at once. A raw
  // connection has no header, and its limit holds at the accept.
  const bool raw = Mode() == tclientremote::kRaw;
  if (perIpLimit_ > 0 && PlacesOf(address) >= perIpLimit_ + (raw ? 0 : 1)) return -1;
  if (raw) {
    std::string none;
    if (!PerIpGate(address, none, Fixed4())) return -1;
  }
  tnetwork* network = GetNetwork();
  auto idle = std::find_if(pool_.begin(), pool_.end(), [](const auto& c) { return c->IsIdle(); });
  if (idle == pool_.end()) idle = MakeRoom();
  if (idle == pool_.end() || !network) return -1;
  SocketTicket ticket;
  if (!network->Adopt(listener_, boundPort_, ticket, socket, address)) return -1;
  if ((*idle)->Attach(ticket)) {
    ++current_;
    ++counted_;
    total_ += Fixed4::Count(1);
    const int32_t index = static_cast<int32_t>(idle - pool_.begin());
    // The request often came with the connection: it is read, and may be answered, at once.
    (*idle)->Process(*network);
    return index;
  }
  network->Close(ticket);
  socket = net::kNoSocket;
  return -1;
}

int32_t tserverbasic::PlacesOf(uint32_t address) const {
  return static_cast<int32_t>(std::count_if(pool_.begin(), pool_.end(), [&](const auto& c) {
    return c->IsActive() && c->ClientAddress() == address;
  }));
}

// Slow clients that never finish their header, or trickle their body, would otherwise hold
// every place until they time out. The slow connection of the address that holds most of
// them, its oldest, gives its place to the newcomer; a body that keeps its least rate and a
// connection whose request is complete keep their places.
std::vector<std::unique_ptr<tclientremote>>::iterator tserverbasic::MakeRoom() {
  tnetwork* network = GetNetwork();
  if (!network) return pool_.end();
  std::vector<char> slow(pool_.size());
  std::unordered_map<uint32_t, int32_t> unfinished;
  for (size_t i = 0; i < pool_.size(); ++i)
    if ((slow[i] = pool_[i]->IsSlow(*network))) ++unfinished[pool_[i]->ClientAddress()];
  auto chosen = pool_.end();
  int32_t most = 0;
  for (auto it = pool_.begin(); it != pool_.end(); ++it) {
    if (!slow[static_cast<size_t>(it - pool_.begin())]) continue;
    const int32_t count = unfinished[(*it)->ClientAddress()];
    if (chosen == pool_.end() || count > most || (count == most && (*it)->StartTime() < (*chosen)->StartTime())) {
      chosen = it;
      most = count;
    }
  }
  if (chosen == pool_.end()) return chosen;
  (*chosen)->CloseNow(tclientremote::kCapacityReached);
  return (*chosen)->IsIdle() ? chosen : pool_.end();
}

bool tserverbasic::PerIpGate(uint32_t address, std::string& header, Fixed4 bytes) {
  if (address == 0) return false;
  address = httpheader::ProxySourceIp(header, address);
  if (perIpLimit_ > 0) {
    tnetwork* network = GetNetwork();
    int32_t count = 0;
    for (const auto& c : pool_)
      if (!c->Ticket().IsZero() && network && network->ClientIpOfSlot(c->Ticket().slot) == address) ++count;
    if (count > perIpLimit_) return false;
  }
  if (tsecurityip* limits = GetSecurityIp()) return limits->Count(address, tsecurityip::kNoStatus, bytes, true, LogEnabled());
  return true;
}
