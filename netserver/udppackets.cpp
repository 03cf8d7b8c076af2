// The datagram exchange: its queues, the 200 ms round, reading and sending.
#include "netserver/udppackets.h"

#include <algorithm>

#include "foundation/general.h"
#include "foundation/programstate.h"
#include "netserver/rawlog.h"
#include "netserver/udpserver.h"
#include "platform/net.h"
#include "translation/multilingual.h"

namespace net = platform::net;

namespace {
// Writes the value low byte first: 0x0208 in 2 bytes becomes 0x08 then 0x02. GetLe reads it back
// the same way and checks no bounds, so the caller must make sure the bytes exist.
void PutLe(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
uint64_t GetLe(std::string_view in, size_t at, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  return value;
}
}  // namespace

void tudppackets::Create() {
  trootobject::Create();
  // Setting the last check a minute back lets the first CheckPort act at once. The default
  // capacity of 15000 allows 7,680,000 queued bytes.
  lastCheck_ = TickTime() - Fixed4::Ms(60000);
  lastSecond_ = TickTime();
  SetCapacity(15000);
  if (tmt* mt = GetMt()) timer_ = mt->AddTimer(true, Fixed4::Ms(200), [this](void*) { Tick(); });
}

tudppackets::~tudppackets() {
  try {
    if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
    Close();
  } catch (...) {
  }
}

// A changed port text closes the socket and moves the last check 9999 ms back. That is past the
// 5000 ms gate, so the next Tick's CheckPort reopens on the new port.
void tudppackets::SetPort(const std::string& text) {
  if (text == portText_) return;
  portText_ = text;
  Close();
  lastCheck_ = TickTime() - Fixed4::Ms(9999);
}

// Capacity has a floor of 10. For example, n = 4 becomes 10, which allows 5120 bytes.
void tudppackets::SetCapacity(int32_t n) {
  capacity_ = std::max(n, kMinCapacity);
  byteCapacity_ = static_cast<int64_t>(capacity_) * kDatagramLimit;
}

// When binding fails the ticket stays zero, and CheckPort tries again every 5 s.
void tudppackets::Open() {
  Close();
  OpenUdpOnPortText(portText_, ticket_, boundPort_);
  if (ticket_.IsZero()) return;
  tnetwork* network = GetNetwork();
  network->SetOnRead(ticket_, [this](tnetwork*, SocketTicket) { ReceiveOne(); });
  network->SetOnWrite(ticket_, [this](tnetwork*, SocketTicket) { SendOne(); });
}

void tudppackets::Close() {
  if (ticket_.IsZero()) return;
  if (tnetwork* network = NetworkSlot.Get()) network->Close(ticket_);
  ticket_ = {};
  boundPort_ = 0;
}

// The count includes the 8-byte record heads, so a datagram of d bytes takes d + 8 bytes of the
// byte capacity.
int64_t tudppackets::QueuedBytes() const {
  return static_cast<int64_t>(incoming_.Size() + incomingStaging_.size() + outgoing_.Size() + retryStaging_.size());
}

// A 100-byte datagram gives a length field of 108. Data longer than 512 bytes is cut to 512, so a
// record is at most 520 bytes.
void tudppackets::AppendRecord(std::string& queue, uint32_t address, uint16_t port, std::string_view data) {
  data = data.substr(0, std::min<size_t>(data.size(), kDatagramLimit));
  PutLe(queue, kRecordHead + data.size(), 2);
  PutLe(queue, address, 4);
  PutLe(queue, port, 2);
  queue.append(data);
}

bool tudppackets::TakeRecord(tsendbuffer& queue, uint32_t& address, uint16_t& port, std::string& data) {
  const std::string_view pending = queue.Pending();
  // Fewer than 2 bytes cannot hold a length field, so the leftover is dropped and the queue is
  // emptied.
  if (pending.size() < 2) {
    queue.Clear();
    return false;
  }
  const size_t length = static_cast<size_t>(GetLe(pending, 0, 2));
  if (length < kRecordHead || length > pending.size()) {
    // Records are written here only, so this is a queue gone wrong: drop the rest of it.
    queue.Clear();
    return false;
  }
  address = static_cast<uint32_t>(GetLe(pending, 2, 4));
  port = static_cast<uint16_t>(GetLe(pending, 6, 2));
  data.assign(pending.substr(kRecordHead, length - kRecordHead));
  queue.Consume(length);
  return true;
}

bool tudppackets::Queue(uint32_t address, uint16_t port, std::string_view data) {
  // The check comes before the append, so the queues can go past the byte capacity by up to one
  // 520-byte record.
  if (QueuedBytes() >= byteCapacity_) return false;
  std::string record;
  AppendRecord(record, address, port, data);
  outgoing_.Append(record);
  ++outgoingCount_;
  return true;
}

void tudppackets::ReceiveOne() {
  try {
    tnetwork* network = NetworkSlot.Get();
    // While the queues are full nothing is read, and datagrams wait in the socket until Tick reads
    // again.
    if (!network || QueuedBytes() >= byteCapacity_ || !network->HasSocket(ticket_)) return;
    char buffer[kDatagramLimit];
    net::Ipv4 address = 0;
    uint16_t port = 0;
    const int32_t got = net::RecvFrom(network->GetSocket(ticket_), buffer, kDatagramLimit, address, port);
    if (got < 1) return;
    bytesReceived_ += Fixed4::Count(got);
    datagramsReceived_ += Fixed4::Count(1);
    network->CountReceived(ticket_, Fixed4::Count(got));
    // Arrivals go to the staging text. Tick moves them into incoming_ just before it hands
    // datagrams out.
    AppendRecord(incomingStaging_, address, port, std::string_view(buffer, static_cast<size_t>(got)));
    ++incomingCount_;
    highest_ = std::max(highest_, incomingCount_);
  } catch (...) {
  }
}

bool tudppackets::SendOne() {
  try {
    tnetwork* network = NetworkSlot.Get();
    if (!network || outgoing_.Empty() || !network->HasSocket(ticket_)) return false;
    uint32_t address = 0;
    uint16_t port = 0;
    std::string data;
    const bool taken = TakeRecord(outgoing_, address, port, data);
    // The count drops even for a record that could not be taken, since that record is gone from
    // the queue.
    outgoingCount_ = std::max(outgoingCount_ - 1, 0);
    if (!taken) return false;
    char buffer[kDatagramLimit] = {};
    std::copy(data.begin(), data.end(), buffer);
    const int32_t sent =
        net::SendTo(network->GetSocket(ticket_), buffer, static_cast<int32_t>(data.size()), address, port);
    // The refused datagram is re-queued through retryStaging_ and counted again. Returning false
    // stops Tick's send loop at the first refusal.
    if (sent < 0) {
      // Kept for the next round, behind what is queued by then.
      AppendRecord(retryStaging_, address, port, data);
      ++outgoingCount_;
      return false;
    }
    bytesSent_ += Fixed4::Count(sent);
    network->CountSent(ticket_, Fixed4::Count(sent));
    return true;
  } catch (...) {
    return false;
  }
}

void tudppackets::CheckPort() {
  const Fixed4 now = TickTime();
  if (now - lastCheck_ < Fixed4::Ms(5000)) return;
  // The socket opens when a port text is set and none is open, and closes when the text has been
  // emptied.
  if (ticket_.IsZero() && !portText_.empty()) Open();
  else if (!ticket_.IsZero() && portText_.empty()) Close();
  lastCheck_ = now;
}

void tudppackets::Tick() {
  try {
    if (AppState.load() >= 2) return;
    CheckPort();
    const Fixed4 now = TickTime();
    // The load text shows the highest incoming count reached since the last update, against the
    // capacity. It is rebuilt about once a second.
    if (now - lastSecond_ >= Fixed4::Ms(1000)) {
      // The queue's load, a noun: "load" alone is the Load buttons' verb.
      loadText_ = TranslateTitlePhrase("packet load", TranslateTitle("load")) + "\t" +
                  tgeneral::IntToStrGrouped(highest_) + " / " +
                  tgeneral::IntToStrGrouped(capacity_);
      highest_ = 0;
      lastSecond_ = now;
    }

    // Retries join outgoing_ behind the datagrams already queued, then up to 30 are sent, stopping
    // at the first failure or when the queue is empty.
    if (!retryStaging_.empty()) {
      outgoing_.Append(retryStaging_);
      retryStaging_.clear();
    }
    for (int i = 0; i < kPerRound && SendOne(); ++i) {
    }

    if (!incomingStaging_.empty()) {
      incoming_.Append(incomingStaging_);
      incomingStaging_.clear();
    }
    // At most 30 datagrams are handed out every 200 ms, so about 150 per second. A record that
    // fails to parse has cleared the queue, which ends the loop.
    for (int i = 0; i < kPerRound && !incoming_.Empty(); ++i) {
      uint32_t address = 0;
      uint16_t port = 0;
      std::string datagram;
      const bool taken = TakeRecord(incoming_, address, port, datagram);
      incomingCount_ = std::max(incomingCount_ - 1, 0);
      if (!taken) break;
      const Fixed4 start = TickTime();
      const size_t size = datagram.size();
      if (OnPacket) OnPacket(this, address, datagram, port);
      // Each handed-out datagram is logged as a UDP access with status 200 and its size.
      if (log_)
        if (trawlog* log = GetRawLog())
          log->LogAccess("GET / UDP\r\n", "UDP 200 -\r\n", true, "", "Client-port: " + std::to_string(port), start,
                         Fixed4::Count(static_cast<int64_t>(size)), Fixed4(), address, 200);
    }

    // With room again, read on: the socket reports waiting datagrams only after a read, and
    // a read skipped while the queues were full would otherwise never come again.
    if (tnetwork* network = NetworkSlot.Get(); network && network->HasSocket(ticket_)) ReceiveOne();
  } catch (...) {
  }
}
