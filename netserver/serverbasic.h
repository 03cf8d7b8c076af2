// tserverbasic, a TCP server on one port: a listener kept open through the socket table (a
// port that cannot be bound is tried again every 5 s), a fixed pool of connection slots, a
// limit on the connections one client address may hold, the relay of every request to the
// server's handler, and counts of connections and bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "foundation/rootobject.h"
#include "netserver/clientremote.h"
#include "netserver/netsession.h"
#include "netserver/network.h"

class tserverbasic : public trootobject {
 public:
  static constexpr int32_t kMaxPool = 1024;
  static constexpr int32_t kAcceptsPerEvent = 64;
  // The page's transfer time-out at first, which the header deadline and the least rate
  // follow until the settings are applied.
  static constexpr int64_t kTransferTimeoutMs = 120000;

  void Create() override;
  ~tserverbasic() override;

  void SetPort(const std::string& text);
  const std::string& PortText() const { return portText_; }
  uint16_t BoundPort() const { return boundPort_; }
  void SetPoolSize(int32_t n);
  int32_t PoolSize() const { return static_cast<int32_t>(pool_.size()); }
  void SetPerIpLimit(int32_t n) { perIpLimit_ = n < 0 ? 0 : n; }
  int32_t PerIpLimit() const { return perIpLimit_; }
  void SetBodyLimit(int32_t n);
  void Set403Closure(bool on);
  void SetLogEnabled(bool on);
  // The server has no other way to switch its connections to the length-prefixed raw mode.
  void SetMode(uint8_t mode);
  // Longest wait for a complete header from the accept on, however slowly its bytes come (0:
  // the idle time-out alone); 20 s at creation.
  void SetHeaderDeadline(Fixed4 ms);
  // The least rate of bodies and replies (tclientremote::SetLeastRate) on every connection.
  void SetLeastRate(Fixed4 window, int64_t bytes);
  // The header deadline and the least rate that go with a transfer time-out: the deadline is
  // 20 s or the time-out when shorter, the least rate's window the same, and its amount the
  // share of 64 KB per time-out that falls in such a window.
  void FollowTimeout(Fixed4 timeout);
  bool LogEnabled() const;
  uint8_t Mode() const;
  tclientremote* Client(int32_t index) const;
  bool IsListening() const { return !listener_.IsZero() && boundPort_ != 0; }
  // Why the last attempt to listen failed (error 0 while listening, before the first attempt
  // and once the port text changed).
  const tnetsession::BindFailure& ListenFailure() const { return listenFailure_; }
  int32_t PeakConnections(bool reset);
  int32_t CurrentConnections() const { return current_; }
  Fixed4 ConnectionsTotal() const { return total_; }
  Fixed4 BytesSent() const { return bytesSent_; }
  Fixed4 BytesReceived() const { return bytesReceived_; }
  bool PerIpGate(uint32_t address, std::string& header, Fixed4 bytes);

  RequestEvent OnRequest;
  MoreDataEvent OnMoreData;
  std::function<void(tserverbasic*)> OnFinished;

  void Tick();
  void OpenListener();
  void CloseListener();

 protected:
  virtual void CopySettings();
  virtual void WireClient(tclientremote* client);
  virtual std::unique_ptr<tclientremote> NewClient();
  virtual void OnAccepted(int32_t& socket, bool& taken);
  virtual int32_t TakeSocket(int32_t& socket);

 private:
  void Accept(tnetwork* network, SocketTicket ticket);
  // Places of the pool the address holds: its connections that still read their header (by
  // their peer address) and those that got further (by their client address).
  int32_t PlacesOf(uint32_t address) const;
  // With every place taken: frees one that still waits for its header or reads its body too
  // slowly, pool_.end() when none.
  std::vector<std::unique_ptr<tclientremote>>::iterator MakeRoom();

  std::vector<std::unique_ptr<tclientremote>> pool_;
  SocketTicket listener_;
  uint16_t boundPort_ = 0;
  std::string portText_;
  tnetsession::BindFailure listenFailure_;
  Fixed4 lastCheck_;
  int32_t perIpLimit_ = 0;
  int32_t current_ = 0, counted_ = 0;
  TimerHandle timer_ = 0;
  Fixed4 bytesSent_, bytesReceived_, total_;
  Fixed4 headerDeadline_;
  Fixed4 leastWindow_;
  int64_t leastBytes_ = 0;
  // The peer address the accept gave for the socket being taken; 0 asks the socket.
  uint32_t acceptedPeer_ = 0;
};
