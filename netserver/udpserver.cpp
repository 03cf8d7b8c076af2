// The UDP request/reply server.
#include "netserver/udpserver.h"

#include <algorithm>

#include "foundation/programstate.h"
#include "netserver/netsession.h"
#include "netserver/rawlog.h"
#include "platform/text.h"
#include "translation/multilingual.h"

namespace {
// Replies are cut to 4096 bytes. One poll serves at most 20 datagrams, and each reply gets at most
// 12 send attempts.
constexpr size_t kReplyLimit = 4096;
constexpr int kDatagramsPerPoll = 20;
constexpr int kSendAttempts = 12;
}  // namespace

void tserverudp::Create() {
  trootobject::Create();
  tmt* mt = GetMt();
  lastActivity_ = TickTime() - Fixed4::Ms(60000);
  lastCheck_ = TickTime() - Fixed4::Ms(60000);
  if (mt) {
    // The 1 s timer checks the port. The 200 ms poll timer has its interval adapted after each
    // poll.
    timer_ = mt->AddTimer(true, Fixed4::Ms(1000), [this](void*) { Tick(); });
    pollTimer_ = mt->AddTimer(true, Fixed4::Ms(200), [this](void*) { Poll(); });
  }
  // A datagram's read event runs the socket table's listeners at once.
  if (tnetwork* network = GetNetwork()) listener_ = network->AddListener([this](void*) { Poll(); });
}

tserverudp::~tserverudp() {
  try {
    if (tmt* mt = MtSlot.Get()) {
      mt->RemoveTimer(timer_);
      mt->RemoveTimer(pollTimer_);
    }
    if (tnetwork* network = NetworkSlot.Get()) network->RemoveListener(listener_);
    Close();
  } catch (...) {
  }
}

// Same rule as tudppackets::SetPort: the socket closes, and the moved-back last check lets the
// next 1 s Tick reopen it on the new port.
void tserverudp::SetPort(const std::string& text) {
  if (text == portText_) return;
  portText_ = text;
  Close();
  lastCheck_ = TickTime() - Fixed4::Ms(9999);
}

// Used by both UDP classes. Both outputs start cleared, so on any failure ticket and port are left
// zero. A port found outside 1..65535 is not opened.
void OpenUdpOnPortText(const std::string& portText, SocketTicket& ticket, uint16_t& port) {
  ticket = {};
  port = 0;
  tnetsession* session = GetNetSession();
  tnetwork* network = GetNetwork();
  if (!session || !network || portText.empty()) return;
  const int32_t found = session->FindBindablePort(portText, 1);
  if (found < 1 || found > 65535) return;
  if (network->OpenUdp(static_cast<uint16_t>(found), ticket)) port = static_cast<uint16_t>(found);
  else ticket = {};
}

void tserverudp::Open() {
  Close();
  OpenUdpOnPortText(portText_, ticket_, boundPort_);
}

void tserverudp::Close() {
  if (ticket_.IsZero()) return;
  if (tnetwork* network = NetworkSlot.Get()) network->Close(ticket_);
  ticket_ = {};
  boundPort_ = 0;
}

void tserverudp::Tick() {
  try {
    if (AppState.load() >= 2) return;
    const Fixed4 now = TickTime();
    // Port opening and closing is checked at most every 5 s, even though Tick runs every second.
    if (now - lastCheck_ < Fixed4::Ms(5000)) return;
    if (ticket_.IsZero() && !portText_.empty()) Open();
    else if (!ticket_.IsZero() && portText_.empty()) Close();
    lastCheck_ = now;
  } catch (...) {
  }
}

void tserverudp::Poll() {
  try {
    tnetwork* network = NetworkSlot.Get();
    if (!network || ticket_.IsZero() || AppState.load() >= 2) return;
    bool served = false;
    for (int i = 0; i < kDatagramsPerPoll && network->HasSocket(ticket_); ++i) {
      const Fixed4 start = TickTime();
      uint32_t address = 0;
      uint16_t port = 0;
      std::string datagram;
      // Each datagram is answered right away. OnRequest can rewrite the datagram into the reply
      // and set the status and info. Without a handler the reply is empty, so nothing is sent, but
      // the request is still logged.
      if (network->ReceiveFrom(ticket_, address, port, datagram) < 1) break;
      served = true;
      const size_t received = datagram.size();
      bytesReceived_ += Fixed4::Count(static_cast<int64_t>(received));
      requests_ += Fixed4::Count(1);
      int32_t status = 200;
      std::string info;
      if (OnRequest) OnRequest(this, status, info, datagram, port, address);
      else datagram.clear();
      ReplyTo(address, port, datagram, start, status, std::move(info), received);
    }
    // lastActivity_ moves only when a datagram was served. The poll interval then comes from how
    // long ago that was.
    if (served) lastActivity_ = TickTime();
    if (tmt* mt = MtSlot.Get(); mt && pollTimer_)
      mt->SetInterval(pollTimer_, mt->AdaptInterval(lastActivity_, Fixed4::Ms(20)));
  } catch (...) {
  }
}

void tserverudp::ReplyTo(uint32_t address, uint16_t port, const std::string& reply, Fixed4 start, int32_t status,
                         std::string info, size_t received) {
  tnetwork* network = GetNetwork();
  const std::string_view out = std::string_view(reply).substr(0, std::min(reply.size(), kReplyLimit));
  int32_t sent = 0;
  // The socket table's send already waits for room (pumping), so the attempts here stay few
  // and never block the loop for long.
  for (int attempt = 0; !out.empty() && attempt < kSendAttempts && sent < 1; ++attempt)
    sent = network->SendTo(ticket_, address, port, out);
  bytesSent_ += Fixed4::Count(sent);
  if (!log_) return;
  trawlog* log = GetRawLog();
  if (!log) return;
  // The duration is at least 1 ms, so the rate's division never divides by zero. For example, 300
  // bytes sent in 1 ms logs a rate of 300000.
  const Fixed4 duration = std::max(Fixed4::Ms(1), TickTime() - start);
  const long double seconds = duration.Value() / 1000.0L;
  auto word = [](const char* w) { return platform::AsciiLowerCase(Translate(w)); };
  if (!info.empty()) info += ", ";
  // The log info gets the transaction time plus the received bytes, sent bytes and rate, with the
  // words translated and lower-cased.
  info += trawlog::TransactionTime(duration) + ", " + word("recv") + ": " + std::to_string(received) + ", " +
          word("sent") + ": " + std::to_string(sent) + ", " + word("rate") + ": " +
          std::to_string(static_cast<int64_t>(static_cast<long double>(sent) / seconds));
  log->LogAccess("GET / UDP\r\n", "UDP " + std::to_string(status) + " -\r\n", true, "", info, start,
                 Fixed4::Count(sent), Fixed4::Count(static_cast<int64_t>(received)), address, status, true);
}
