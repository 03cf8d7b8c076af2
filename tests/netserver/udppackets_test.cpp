#include "netserver/udppackets.h"
#include "netserver/udpserver.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "netfixture.h"

namespace {

// A blocking datagram socket on the loopback address.
class Peer {
 public:
  Peer() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    timeval tv{0, 300000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~Peer() { close(fd_); }
  uint16_t Port() const { return port_; }
  void SendTo(uint16_t port, const std::string& data) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  std::string Receive() {
    char b[4096];
    const ssize_t n = recv(fd_, b, sizeof b, 0);
    return n > 0 ? std::string(b, static_cast<size_t>(n)) : std::string();
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

struct Packet {
  uint32_t address;
  uint16_t port;
  std::string data;
};

class Exchange : public NetWorld {
 protected:
  std::unique_ptr<tudppackets> exchange;
  std::vector<Packet> handed;
  uint16_t port = 0;

  void SetUp() override {
    NetWorld::SetUp();
    exchange = CreatePlain<tudppackets>();
    exchange->OnPacket = [this](tudppackets*, uint32_t address, std::string& data, uint16_t from) {
      handed.push_back({address, from, data});
    };
    port = FreePort(platform::net::SocketKind::Datagram);
    exchange->SetPort(std::to_string(port));
    exchange->Tick();  // the port check is due at once after a new port text
    ASSERT_TRUE(exchange->IsOpen());
    ASSERT_EQ(exchange->BoundPort(), port);
    PumpUntil([] { return false; }, 20);  // the socket's first write event
  }
  void TearDown() override {
    exchange.reset();
    NetWorld::TearDown();
  }
  // One round of the 200 ms timer, with the socket's events handled around it. The clock
  // stays, so the scheduler never runs a round of its own in between.
  void Round() {
    PumpUntil([] { return false; }, 20);
    exchange->Tick();
    PumpUntil([] { return false; }, 20);
  }
};

TEST_F(Exchange, DatagramsAreHandedOutWithTheirSenderAndCutTo512Bytes) {
  Peer peer;
  peer.SendTo(port, "hello");
  peer.SendTo(port, std::string(600, 'x'));
  ASSERT_TRUE(PumpUntil([&] { return exchange->IncomingCount() == 2; }));
  EXPECT_TRUE(handed.empty());  // only the round hands them out
  Round();
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[0].data, "hello");
  EXPECT_EQ(handed[0].address, platform::net::kLoopback);
  EXPECT_EQ(handed[0].port, peer.Port());
  EXPECT_EQ(handed[1].data, std::string(512, 'x'));
  EXPECT_EQ(exchange->IncomingCount(), 0);
  EXPECT_EQ(exchange->BytesReceived(), Fixed4::Count(517));
  EXPECT_EQ(exchange->DatagramsReceived(), Fixed4::Count(2));
}

TEST_F(Exchange, QueuedDatagramsGoOutThirtyARound) {
  Peer peer;
  int64_t bytes = 512;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(exchange->Queue(platform::net::kLoopback, peer.Port(), "d" + std::to_string(i)));
    bytes += static_cast<int64_t>(std::to_string(i).size()) + 1;
  }
  exchange->Queue(platform::net::kLoopback, peer.Port(), std::string(700, 'y'));
  EXPECT_EQ(exchange->OutgoingCount(), 41);
  Round();
  EXPECT_EQ(exchange->OutgoingCount(), 11);
  Round();
  EXPECT_EQ(exchange->OutgoingCount(), 0);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(peer.Receive(), "d" + std::to_string(i));
  EXPECT_EQ(peer.Receive(), std::string(512, 'y'));
  EXPECT_EQ(exchange->BytesSent(), Fixed4::Count(bytes));
}

TEST_F(Exchange, FullQueuesStopReadingUntilThereIsRoom) {
  exchange->SetCapacity(3);
  EXPECT_EQ(exchange->Capacity(), 10);
  EXPECT_EQ(exchange->ByteCapacity(), 5120);
  Peer peer;
  for (int i = 0; i < 25; ++i) peer.SendTo(port, std::string(512, static_cast<char>('a' + i)));
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(exchange->IncomingCount(), 10);  // 10 x 512 bytes wait; the rest stays in the socket
  EXPECT_FALSE(exchange->Queue(platform::net::kLoopback, peer.Port(), "no room"));
  Round();
  Round();
  Round();
  ASSERT_EQ(handed.size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(handed[static_cast<size_t>(i)].data[0], static_cast<char>('a' + i));
  clock.Advance(1000);
  exchange->Tick();
  EXPECT_EQ(exchange->LoadText(), "Load\t10 / 10");
}

TEST_F(Exchange, AFloodDoesNotStarveAFreshDatagram) {
  exchange->SetCapacity(10);
  Peer flood, fresh;
  for (int i = 0; i < 20000; ++i) flood.SendTo(port, std::string(100, 'f'));
  // The socket drops what does not fit while the flood waits in it, so the fresh datagram
  // is sent again each round, as a client waiting for an answer would.
  bool seen = false;
  for (int round = 0; round < 300 && !seen; ++round) {
    fresh.SendTo(port, "fresh");
    Round();
    for (const Packet& p : handed) seen = seen || p.data == "fresh";
    handed.clear();
    EXPECT_LT(exchange->QueuedBytes(), exchange->ByteCapacity() + tudppackets::kRecordHead + 100);
  }
  EXPECT_TRUE(seen);
}

// The request server answers on the socket's readiness (the clock stands still, so no poll
// tick comes), and a request its event leaves without an answer is counted but sends nothing.
TEST_F(NetWorld, TheRequestServerAnswersAtOnceAndSendsNothingForAnEmptyAnswer) {
  auto server = CreatePlain<tserverudp>();
  server->OnRequest = [](tserverudp*, int32_t&, std::string&, std::string& datagram, uint16_t, uint32_t) {
    if (datagram == "quiet") datagram.clear();
    else datagram = "re: " + datagram;
  };
  const uint16_t port = FreePort(platform::net::SocketKind::Datagram);
  server->SetPort(std::to_string(port));
  server->Tick();
  ASSERT_TRUE(server->IsOpen());
  Peer peer;
  peer.SendTo(port, "quiet");
  peer.SendTo(port, "ping");
  ASSERT_TRUE(PumpUntil([&] { return server->Requests() == Fixed4::Count(2); }));
  EXPECT_EQ(peer.Receive(), "re: ping");  // the only answer: "quiet" got none
  EXPECT_EQ(peer.Receive(), "");
}

}  // namespace
