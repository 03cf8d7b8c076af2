// One server connection driven poll by poll over a loopback socket pair: the request arrives
// in pieces the input chooses, then the peer may shut its side or vanish. Whatever arrives,
// the connection ends within a bounded number of polls, and what it sends is either nothing
// or one well-formed reply: in HTTP an "HTTP/1.0 ddd" header whose Content-Length equals the
// body that follows, in raw mode a body behind its own 2-byte length.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "foundation/programstate.h"
#include "foundation/rootobject.h"
#include "fuzzinput.h"
#include "netserver/clientremote.h"
#include "netserver/httpheader.h"
#include "netserver/network.h"
#include "platform/loop.h"
#include "platform/net.h"

namespace net = platform::net;

namespace {

// Socket events reach the connection as they reach the server's: an accepted socket takes
// over the listener's registration, and the loop's pump delivers them.
class Events final : public platform::MessageTarget {
 public:
  intptr_t HandleMessage(const platform::Message& m) override {
    return GetNetwork()->HandleSocketMessage(m.message, m.wparam, m.lparam);
  }
};

struct World {
  Events events;
  net::SocketId listener = net::kNoSocket;
  uint16_t port = 0;
  std::unique_ptr<tclientremote> connection;
  int32_t status = 0;
  bool finished = false;

  World() {
    fuzzinput::PrivateHome();
    ProgramTitle = "Vorantis";
    net::SetBindAddress(net::kLoopback);
    GetNetwork()->SetBandwidth(tnetwork::kMaxBandwidth);
    listener = net::Open(net::SocketKind::Stream);
    if (!net::Bind(listener, 0) || !net::Listen(listener, 16)) std::abort();
    net::AsyncSelect(listener, events.Id(), tnetwork::kSocketMessage,
                     net::kFdRead | net::kFdWrite | net::kFdAccept | net::kFdClose);
    port = net::LocalPort(listener);
    connection = CreatePlain<tclientremote>();
    connection->OnFinished = [this](tclientremote* c) {
      status = c->Status();
      finished = true;
    };
  }
};

// The handler: the path's first letter picks the reply.
bool Handle(tclientremote* c, std::string& header, std::string& body, bool& handled) {
  handled = false;
  if (c->Mode() == tclientremote::kRaw) {
    header.clear();
    return true;
  }
  const size_t blank = header.find(' ');
  const char pick = blank != std::string::npos && blank + 2 < header.size() ? header[blank + 2] : 'o';
  const std::string echoed = body;
  header.clear();
  switch (pick) {
    case 'e':  // the 403 page
      body.clear();
      break;
    case 'n':  // no length: one is added
      body = "no length";
      header = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
      break;
    case 'b':  // a body larger than one send
      body.assign(300000, 'b');
      httpheader::BuildResponseHeader(header, body, tclientremote::kDefaultServerName, "", "txt", "", 200, false);
      break;
    default:
      body = echoed;
      httpheader::BuildResponseHeader(header, body, tclientremote::kDefaultServerName, "", "txt", "", 404, false);
      break;
  }
  return true;
}

// Reads what has arrived; true once the server's side has closed (its end of stream).
bool ReadAll(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return true;
    if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    out.append(buffer, static_cast<size_t>(n));
  }
}

// A blocking connect that the fuzzer's own alarm may interrupt: the connection then goes on
// by itself and is waited for.
bool Connect(int fd, const sockaddr_in& a) {
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return true;
  if (errno != EINTR) return false;
  pollfd p{fd, POLLOUT, 0};
  for (int i = 0; i < 100; ++i) {
    if (poll(&p, 1, 100) > 0) {
      int error = 0;
      socklen_t len = sizeof error;
      return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
  }
  return false;
}

void CheckReply(const std::string& out, bool raw) {
  if (out.empty()) return;
  if (raw) {
    if (out.size() < 2) std::abort();
    const size_t n = static_cast<uint8_t>(out[0]) << 8 | static_cast<uint8_t>(out[1]);
    if (out.size() != n + 2) std::abort();
    return;
  }
  if (out.compare(0, 9, "HTTP/1.0 ") != 0 || out.size() < 13) std::abort();
  for (size_t i = 9; i < 12; ++i)
    if (out[i] < '0' || out[i] > '9') std::abort();
  const size_t end = out.find("\r\n\r\n");
  if (end == std::string::npos) std::abort();
  const std::string head = out.substr(0, end + 4);
  std::string length;
  if (!httpheader::HeaderValue(head, "content-length: ", length)) std::abort();
  if (std::stoull(length) != out.size() - head.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World;
  tnetwork* network = GetNetwork();
  tclientremote* c = world->connection.get();
  fuzzinput::Input in(data, size);
  const uint8_t options = in.Byte();
  const bool raw = options & 1;
  const bool shutWrite = options & 2;
  const bool vanish = options & 4;
  const uint16_t limit = in.Word();
  c->SetMode(raw ? tclientremote::kRaw : tclientremote::kHttp);
  c->SetBodyLimit(limit == 0 ? INT32_MAX : limit);
  c->OnRequest = options & 8 ? Handle : RequestEvent();
  world->finished = false;
  world->status = 0;

  const int peer = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(world->port);
  a.sin_addr.s_addr = net::kLoopback;
  if (!Connect(peer, a)) std::abort();
  const net::SocketId accepted = net::Accept(world->listener);
  SocketTicket ticket;
  if (accepted == net::kNoSocket || !network->Adopt({}, world->port, ticket, accepted)) std::abort();
  if (!c->Attach(ticket)) std::abort();

  // The request in pieces: each piece is a length byte then that many bytes.
  std::string out;
  bool serverClosed = false;
  while (!world->finished) {
    const uint8_t n = in.Byte();
    const std::string_view rest = in.Rest();
    if (rest.empty()) break;
    const std::string_view piece = rest.substr(0, n == 0 ? rest.size() : n);
    in = fuzzinput::Input(reinterpret_cast<const uint8_t*>(rest.data() + piece.size()), rest.size() - piece.size());
    if (send(peer, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) break;
    platform::MainLoop().Pump();
    c->Process();
    serverClosed |= ReadAll(peer, out);
  }
  // No connection may leave its ports waiting in TIME_WAIT on the server's side, where a
  // later connect from the same port would stall on it: a side whose peer has already gone
  // shuts nothing, and the close at the end is a reset. (The peer's own TIME_WAIT after its
  // shutdown is harmless: connect picks its ports around it.)
  if (shutWrite && !serverClosed) shutdown(peer, SHUT_WR);
  // Then the peer waits; with nothing more to come the socket layer sees it go (its close
  // event) and the connection must end.
  for (int i = 0; i < 400 && !world->finished; ++i) {
    if (i == 40 || (vanish && i == 2)) network->MarkClosing(c->Ticket().slot);
    if (i % 8 == 7) network->SecondTick();
    platform::MainLoop().Pump();
    c->Process();
    serverClosed |= ReadAll(peer, out);
  }
  if (!world->finished) std::abort();
  ReadAll(peer, out);
  CheckReply(out, raw);
  static const std::set<int32_t> statuses = {200, 403, 404, 900, 903, 904, 913, 917};
  if (!statuses.count(world->status)) std::abort();
  if (world->status == 913 && !out.empty()) std::abort();

  linger l{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(peer);
  platform::MainLoop().RunUntil([] { return net::LingeringCount() == 0; }, 50);
  return 0;
}
