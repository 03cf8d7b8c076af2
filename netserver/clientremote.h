// tclientremote, one connection slot of a TCP server: it takes an accepted socket, reads one
// request (an HTTP/1.0 header and body, or in raw mode a body behind a 2-byte big-endian
// length), hands it to the server's handler, sends the reply, closes, and writes the access
// line and the per-address counts. It has no thread or timer of its own: the socket table's
// poll calls Process, and all work happens there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/fixed4.h"
#include "foundation/rootobject.h"
#include "netserver/network.h"
#include "netserver/sendbuffer.h"

class tserverbasic;
class tclientremote;

// The handler: header and body in, reply header and body out. handled (preset true) false
// makes the connection reply at once; true means the handler calls BeginReply itself.
using RequestEvent = std::function<bool(tclientremote* sender, std::string& header, std::string& body, bool& handled)>;
// Asked for more reply body once the body has gone; keepOpen holds the connection.
using MoreDataEvent = std::function<void(tclientremote* sender, std::string& body, bool& keepOpen)>;
// Phase 1 when the header is complete, 0 for each later piece of body.
using DataEvent = std::function<void(tclientremote* sender, std::string& header, std::string& body, uint8_t phase)>;

class tclientremote : public trootobject {
 public:
  static constexpr int32_t kNoCode = INT32_MIN;
  static constexpr int32_t kHeaderLimit = 32768;
  static constexpr int32_t kHeaderTooLong = 913;
  static constexpr int32_t kClosedIdle = 904;
  static constexpr int32_t kTimedOut = 903;
  static constexpr int32_t kCapacityReached = 916;
  static constexpr int32_t kTransferBroken = 917;
  // Longest wait for a complete header, unless the transfer time-out is shorter.
  static constexpr int64_t kHeaderDeadlineMs = 20000;
  // What a body or a reply must move at the least in every transfer time-out: less than a
  // receive window's worth is as good as no data flow.
  static constexpr int64_t kLeastBytesPerTimeout = 65536;
  static constexpr char kDefaultServerName[] = "Vorantis/2.00.655";
  enum Mode : uint8_t { kHttp = 0, kRaw = 1 };

  void Create() override;
  ~tclientremote() override;

  bool IsIdle() override;
  bool Attach(SocketTicket ticket);
  bool IsActive() const;
  void Process();
  // The same for the socket table that polls the connection or reports its socket's event.
  void Process(tnetwork& network);
  void Close(int32_t code = kNoCode);
  void CloseIdle() { Close(kClosedIdle); }
  // Ends the connection now rather than at its next poll: the socket closes, and the access
  // line and the counts follow as for any other end.
  void CloseNow(int32_t code);
  // Attached and still reading its header (raw mode: its length), or its body more slowly
  // than its least rate asks.
  bool IsSlow(const tnetwork& network) const;
  Fixed4 StartTime() const { return start_; }
  void BeginReply();

  void SetBodyLimit(int32_t n) { bodyLimit_ = n < 1 ? 1 : n; }
  int32_t BodyLimit() const { return bodyLimit_; }
  void SetMode(uint8_t mode) { mode_ = mode == kRaw ? kRaw : kHttp; }
  uint8_t Mode() const { return mode_; }
  void Set403Closure(bool on) { closure403_ = on; }
  bool Closure403() const { return closure403_; }
  void SetLogEnabled(bool on) { log_ = on; }
  bool LogEnabled() const { return log_; }
  void SetAutomaticLength(bool on) { automaticLength_ = on; }
  void SetServerName(std::string name) { serverName_ = std::move(name); }
  void SetServer(tserverbasic* server, int32_t poolIndex) { server_ = server; poolIndex_ = poolIndex; }
  void SetTotals(Fixed4* sent, Fixed4* received) { totalSent_ = sent; totalReceived_ = received; }
  // Longest wait for a complete header from the attach, however slowly bytes trickle in; 0
  // leaves only the idle time-out.
  void SetHeaderDeadline(Fixed4 ms) { headerDeadline_ = ms; }
  // Once the header is in, the body, and later the reply while the socket has not taken it
  // all, must move at least `bytes` in every window of `window`, or the connection ends (903);
  // never more than half of what the allowance lets through in a window. A window of 0: none.
  void SetLeastRate(Fixed4 window, int64_t bytes) {
    leastWindow_ = window;
    leastBytes_ = bytes;
  }

  RequestEvent OnRequest;
  MoreDataEvent OnMoreData;
  DataEvent OnData;
  std::function<void(tclientremote*)> OnFinished;
  // For a handler that keeps something for the request it serves (a stream's state): called
  // once when this connection ends, however it ends (reply sent, peer gone, time-out, the
  // server going), then dropped, as the place serves another client next.
  std::function<void(tclientremote*)> OnEnd;

  // What a handler may read or fill.
  SocketTicket Ticket() const { return ticket_; }
  uint32_t PeerAddress() const { return peer_; }
  uint32_t ClientAddress() const { return client_; }
  int32_t PoolIndex() const { return poolIndex_; }
  int32_t Status() const { return status_; }
  std::string LogInfo, LogExtraLines;

 private:
  void ProcessOnce(tnetwork& network);
  void Receive(tnetwork& network);
  void HeaderComplete(std::string& rest);
  void RequestComplete();
  void SendSome(tnetwork& network);
  void Finish();
  void Reset();
  // A window of the least rate begins now, with the bytes moved so far.
  void StartPace(int64_t moved);
  // The least amount a window asks for.
  int64_t LeastAmount(const tnetwork& network) const;
  // Whether a window that is over moved less than the least amount; one that moved enough
  // starts the next.
  bool FellShort(const tnetwork& network, int64_t moved);

  // What every poll reads come first, together: a poll of an idle connection reads nothing
  // else of it.
  SocketTicket ticket_;
  Fixed4 start_;
  Fixed4 headerDeadline_;
  bool complete_ = false, replying_ = false, finished_ = false, attached_ = false, finishing_ = false,
       headerDone_ = false, active_ = false, keepOpen_ = false, log_ = false, automaticLength_ = true,
       closure403_ = false, processing_ = false;
  uint8_t mode_ = kHttp;
  std::string requestLog_, replyCopy_;
  std::string header_, body_;
  tsendbuffer outHeader_, outBody_;
  int32_t explicitCode_ = kNoCode;
  int32_t status_ = 200;
  uint32_t peer_ = 0, client_ = 0;
  int32_t poolIndex_ = 0, listener_ = -1;
  int32_t bodyLimit_ = INT32_MAX;
  int64_t expected_ = -1, used_ = 0;
  // Header bytes still at the front of outHeader_, which may carry the body behind them.
  int64_t headerLeft_ = 0;
  int32_t searchFrom_ = 1;
  Fixed4 leastWindow_;
  int64_t leastBytes_ = 0;
  Fixed4 paceStart_;
  int64_t paceMoved_ = 0;
  std::string serverName_;
  tserverbasic* server_ = nullptr;
  Fixed4 bytesSent_, bytesReceived_;
  Fixed4* totalSent_ = nullptr;
  Fixed4* totalReceived_ = nullptr;
};
