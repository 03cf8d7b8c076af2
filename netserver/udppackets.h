// tudppackets, a datagram exchange on one UDP port: datagrams that arrive wait in an incoming
// queue and are handed out to the packet event, 30 every 200 ms; datagrams queued for sending
// go out as the socket takes them, and one the socket refuses is tried again on the next
// round. Both queues together hold at most the byte capacity (capacity x 512); while they are
// full, arriving datagrams wait in the socket. Its socket opens and closes from a port text
// checked every 5 s.
//
// A queue is one string of records: 2 bytes record length including this 8-byte head, 4
// bytes the address (as held, low byte first), 2 bytes the port, then at most 512 data bytes;
// every number low byte first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "foundation/rootobject.h"
#include "netserver/network.h"
#include "netserver/sendbuffer.h"

class tudppackets;
using PacketEvent = std::function<void(tudppackets* sender, uint32_t address, std::string& datagram, uint16_t port)>;

class tudppackets : public trootobject {
 public:
  static constexpr int32_t kDatagramLimit = 512;
  static constexpr int32_t kRecordHead = 8;
  static constexpr int32_t kPerRound = 30;
  static constexpr int32_t kMinCapacity = 10;

  void Create() override;
  ~tudppackets() override;

  void SetPort(const std::string& text);
  void SetLogEnabled(bool on) { log_ = on; }
  void SetCapacity(int32_t n);
  int32_t Capacity() const { return capacity_; }
  int64_t ByteCapacity() const { return byteCapacity_; }
  void Open();
  void Close();
  bool IsOpen() const { return !ticket_.IsZero() && boundPort_ != 0; }
  uint16_t BoundPort() const { return boundPort_; }

  // Queues a datagram (its first 512 bytes) for the address and port; false when the queues
  // are full.
  bool Queue(uint32_t address, uint16_t port, std::string_view data);

  int32_t IncomingCount() const { return incomingCount_; }
  int32_t OutgoingCount() const { return outgoingCount_; }
  // The bytes both queues hold, their staging texts included.
  int64_t QueuedBytes() const;
  // "Load<TAB>highest / capacity" of the last full second.
  const std::string& LoadText() const { return loadText_; }
  Fixed4 BytesReceived() const { return bytesReceived_; }
  Fixed4 BytesSent() const { return bytesSent_; }
  Fixed4 DatagramsReceived() const { return datagramsReceived_; }

  PacketEvent OnPacket;

  // The 200 ms timer.
  void Tick();
  // The socket's read and write events.
  void ReceiveOne();
  bool SendOne();

 private:
  static void AppendRecord(std::string& queue, uint32_t address, uint16_t port, std::string_view data);
  static bool TakeRecord(tsendbuffer& queue, uint32_t& address, uint16_t& port, std::string& data);
  void CheckPort();

  SocketTicket ticket_;
  uint16_t boundPort_ = 0;
  std::string portText_;
  Fixed4 lastCheck_, lastSecond_;
  TimerHandle timer_ = 0;
  int32_t capacity_ = 15000;
  int64_t byteCapacity_ = 15000LL * kDatagramLimit;
  tsendbuffer incoming_, outgoing_;
  std::string incomingStaging_, retryStaging_;
  int32_t incomingCount_ = 0, outgoingCount_ = 0, highest_ = 0;
  std::string loadText_;
  Fixed4 bytesReceived_, bytesSent_, datagramsReceived_;
  bool log_ = false;
};
