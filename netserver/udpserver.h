// tserverudp, a UDP request/reply server: each datagram goes to the request event, whose
// answer goes back to the sender at once, with an access line. Datagrams are read when the
// socket table reports activity, and on the poll timer. Its socket opens and closes from a port
// text checked every 5 s.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "foundation/rootobject.h"
#include "netserver/network.h"

// Opens a UDP socket on the first bindable port of the port text; ticket and port stay zero
// when none binds.
void OpenUdpOnPortText(const std::string& portText, SocketTicket& ticket, uint16_t& port);

class tserverudp;
using UdpRequestEvent = std::function<void(tserverudp* sender, int32_t& status, std::string& info,
                                           std::string& datagram, uint16_t port, uint32_t address)>;

class tserverudp : public trootobject {
 public:
  void Create() override;
  ~tserverudp() override;

  void SetPort(const std::string& text);
  void SetLogEnabled(bool on) { log_ = on; }
  void Open();
  void Close();
  bool IsOpen() const { return !ticket_.IsZero() && boundPort_ != 0; }
  uint16_t BoundPort() const { return boundPort_; }
  Fixed4 Requests() const { return requests_; }
  Fixed4 BytesReceived() const { return bytesReceived_; }
  Fixed4 BytesSent() const { return bytesSent_; }
  virtual void Poll();
  void Tick();

  UdpRequestEvent OnRequest;

 private:
  void ReplyTo(uint32_t address, uint16_t port, const std::string& reply, Fixed4 start, int32_t status,
               std::string info, size_t received);

  SocketTicket ticket_;
  uint16_t boundPort_ = 0;
  std::string portText_;
  Fixed4 lastActivity_, lastCheck_;
  TimerHandle timer_ = 0, pollTimer_ = 0;
  int32_t listener_ = -1;
  Fixed4 bytesReceived_, bytesSent_, requests_;
  bool log_ = false;
};
