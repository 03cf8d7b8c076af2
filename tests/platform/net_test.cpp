/*
 * Exercises the platform socket layer's asynchronous notices against real loopback sockets, using
 * plain POSIX sockets as the peers. The fixture binds a listening stream socket to loopback on a
 * port the system picks and registers it with AsyncSelect, so notices arrive as kMessage at a
 * Sink. Tests run the loop until an expected notice appears, then run it a while longer to show it
 * does not repeat. TearDown closes the listener, clears the bind address and checks that nothing
 * is still registered, so each test must close every socket it opens.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

namespace net = platform::net;
// Message number passed to AsyncSelect and matched by the sink; any other message reaching the
// sink is ignored.
constexpr uint32_t kMessage = platform::WM_USER + 1;

// One decoded notice; the defaulted equality lets a test compare the last notice with an expected
// socket, event and error in one check.
struct Event {
  net::SocketId socket;
  uint32_t event;
  int32_t error;
  bool operator==(const Event&) const = default;
};

class Sink : public platform::MessageTarget {
 public:
  // wparam carries the socket, the low 16 bits of lparam the event bit and the next 16 bits the
  // error; for lparam (5 << 16) | 8 this records event 8 with error 5. Because of the masks the
  // error is never negative.
  intptr_t HandleMessage(const platform::Message& m) override {
    if (m.message == kMessage)
      events.push_back({static_cast<net::SocketId>(m.wparam), static_cast<uint32_t>(m.lparam & 0xFFFF),
                        static_cast<int32_t>((m.lparam >> 16) & 0xFFFF)});
    return 0;
  }
  // Counts the notices for one socket and event bit. Tests use it both to wait for a first notice
  // and to prove that no second one came.
  int Count(net::SocketId s, uint32_t event) const {
    int n = 0;
    for (const Event& e : events) n += e.socket == s && e.event == event;
    return n;
  }
  std::vector<Event> events;
};

// Makes a blocking connection from an ordinary socket to the loopback port; the connect result is
// only checked with EXPECT, and the caller closes the descriptor it gets back.
int ConnectTo(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}

// A linger time of zero makes close reset the connection instead of shutting it down in order,
// which is what lets the peer see kErrConnReset.
void ResetClose(int fd) {
  linger l{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd);
}

class Net : public ::testing::Test {
 protected:
  // Declared before use, so the loop exists when ScopedMainLoop is built and is destroyed after
  // it.
  platform::Loop loop;
  platform::ScopedMainLoop use{loop};
  Sink sink;
  // A test that closes the listener itself sets this to kNoSocket before TearDown closes it again.
  net::SocketId listener = net::kNoSocket;
  uint16_t port = 0;

  void SetUp() override {
    // Binds are limited to loopback for the test and reset to 0 in TearDown.
    net::SetBindAddress(net::kLoopback);
    listener = net::Open(net::SocketKind::Stream);
    ASSERT_NE(listener, net::kNoSocket);
    ASSERT_TRUE(net::Bind(listener, 0));
    // Registration comes before Listen, so every connection that arrives once the socket listens
    // is already covered by the notices.
    ASSERT_TRUE(net::AsyncSelect(listener, sink.Id(), kMessage,
                                 net::kFdRead | net::kFdWrite | net::kFdAccept | net::kFdConnect | net::kFdClose));
    ASSERT_TRUE(net::Listen(listener, 5));
    // Port 0 was bound, so the real port is read back for the clients to connect to.
    port = net::LocalPort(listener);
    ASSERT_NE(port, 0);
  }
  void TearDown() override {
    net::Close(listener);
    net::SetBindAddress(0);
    // Any socket a test left open would still be counted here.
    EXPECT_EQ(net::RegisteredCount(), 0);
  }
  // Runs the loop for a while (real time), whatever arrives.
  void Run(int ms) { loop.RunUntil([] { return false; }, ms); }
  // Returns false when ms pass before done holds, so an ASSERT_TRUE around it fails instead of
  // hanging.
  bool RunUntil(const std::function<bool()>& done, int ms = 2000) { return loop.RunUntil(done, ms); }
};

// Two clients are waiting, yet only one accept notice comes until Accept is called; the second
// Accept takes the last one, after which Accept fails with kErrWouldBlock.
TEST_F(Net, AcceptIsReportedOncePerPendingConnectionUntilAccepted) {
  const int a = ConnectTo(port), b = ConnectTo(port);
  ASSERT_TRUE(RunUntil([&] { return sink.Count(listener, net::kFdAccept) > 0; }));
  // Allows time for a duplicate notice to appear if the layer sent one.
  Run(50);
  EXPECT_EQ(sink.Count(listener, net::kFdAccept), 1);  // two pending, one notice until an accept
  EXPECT_EQ(net::PendingConnections(listener), 2);
  net::Ipv4 peer = 0;
  const net::SocketId first = net::Accept(listener, &peer);
  ASSERT_NE(first, net::kNoSocket);
  EXPECT_EQ(peer, net::kLoopback);
  EXPECT_EQ(net::PendingConnections(listener), 1);
  EXPECT_EQ(net::PendingConnections(first), -1);  // not a listener
  // One connection is still waiting after the first Accept, so a fresh accept notice must follow.
  ASSERT_TRUE(RunUntil([&] { return sink.Count(listener, net::kFdAccept) == 2; }));
  const net::SocketId second = net::Accept(listener);
  ASSERT_NE(second, net::kNoSocket);
  Run(50);
  EXPECT_EQ(sink.Count(listener, net::kFdAccept), 2);
  EXPECT_EQ(net::PendingConnections(listener), 0);
  EXPECT_EQ(net::Accept(listener), net::kNoSocket);  // nothing pending
  EXPECT_EQ(net::LastError(), net::kErrWouldBlock);
  // Accepted sockets carry the listener's settings: one write notice each.
  EXPECT_EQ(sink.Count(first, net::kFdWrite), 1);
  EXPECT_EQ(sink.Count(second, net::kFdWrite), 1);
  net::Close(first);
  net::Close(second);
  close(a);
  close(b);
}

// The peer sends five bytes and closes. A read notice comes once and repeats only after a read
// leaves data behind, and the close notice waits until every byte has been read.
TEST_F(Net, AClosedPeerIsReportedOnlyOnceItsDataHasBeenRead) {
  const int client = ConnectTo(port);
  ASSERT_TRUE(RunUntil([&] { return sink.Count(listener, net::kFdAccept) > 0; }));
  const net::SocketId s = net::Accept(listener);
  ASSERT_NE(s, net::kNoSocket);
  ASSERT_EQ(send(client, "hello", 5, 0), 5);
  close(client);
  ASSERT_TRUE(RunUntil([&] { return sink.Count(s, net::kFdRead) > 0; }));
  Run(100);
  EXPECT_EQ(sink.Count(s, net::kFdRead), 1);   // no repeat before a read
  EXPECT_EQ(sink.Count(s, net::kFdClose), 0);  // and no close while data waits
  char buffer[16];
  EXPECT_EQ(net::Recv(s, buffer, 2), 2);
  // Reading 2 of the 5 bytes leaves 3 waiting, which re-arms the read notice.
  ASSERT_TRUE(RunUntil([&] { return sink.Count(s, net::kFdRead) == 2; }));
  EXPECT_EQ(net::Recv(s, buffer, sizeof buffer), 3);
  ASSERT_TRUE(RunUntil([&] { return sink.Count(s, net::kFdClose) > 0; }));
  Run(100);
  EXPECT_EQ(sink.Count(s, net::kFdClose), 1);
  // An orderly close from the peer reports error 0.
  EXPECT_EQ(sink.events.back(), (Event{s, net::kFdClose, 0}));
  EXPECT_EQ(net::Recv(s, buffer, sizeof buffer), 0);
  // A send to the gone peer fails without a signal.
  for (int i = 0; i < 3; ++i) net::Send(s, "x", 1);
  net::Close(s);
}

// A reset peer is reported as a close notice carrying kErrConnReset, and a later large send fails.
TEST_F(Net, AResetIsReportedWithItsError) {
  const int client = ConnectTo(port);
  ASSERT_TRUE(RunUntil([&] { return sink.Count(listener, net::kFdAccept) > 0; }));
  const net::SocketId s = net::Accept(listener);
  ResetClose(client);
  ASSERT_TRUE(RunUntil([&] { return sink.Count(s, net::kFdClose) > 0; }));
  EXPECT_EQ(sink.events.back(), (Event{s, net::kFdClose, net::kErrConnReset}));
  // 1 << 20 is 1048576 bytes.
  std::string big(1 << 20, 'x');
  EXPECT_EQ(net::Send(s, big.data(), static_cast<int32_t>(big.size())), -1);
  net::Close(s);
}

// The first accepted socket's write notice is still queued when it is closed. The next Accept
// reuses the same number, and only one write notice is counted for it, so the queued notice was
// dropped rather than delivered to the new socket.
TEST_F(Net, NoticesQueuedForAClosedSocketNeverReachTheSocketThatTakesItsNumber) {
  const int a = ConnectTo(port);
  ASSERT_TRUE(RunUntil([&] { return sink.Count(listener, net::kFdAccept) > 0; }));
  const net::SocketId first = net::Accept(listener);  // queues its write notice
  ASSERT_NE(first, net::kNoSocket);
  // Connects before the close, so a second connection is waiting when the number is freed.
  const int b = ConnectTo(port);
  net::Close(first);
  ASSERT_TRUE(RunUntil([&] { return sink.Count(listener, net::kFdAccept) > 1; }));
  const net::SocketId second = net::Accept(listener);
  ASSERT_EQ(second, first);  // the same number again
  Run(50);
  EXPECT_EQ(sink.Count(second, net::kFdWrite), 1);
  net::Close(second);
  close(a);
  close(b);
}

TEST_F(Net, OutgoingConnectionsAndDatagrams) {
  const net::SocketId out = net::Open(net::SocketKind::Stream);
  ASSERT_TRUE(net::AsyncSelect(out, sink.Id(), kMessage, net::kFdConnect | net::kFdWrite | net::kFdClose));
  ASSERT_TRUE(net::Connect(out, net::kLoopback, port));
  ASSERT_TRUE(RunUntil([&] { return sink.Count(out, net::kFdConnect) > 0; }));
  // Errors are never negative, so a sum of zero means the last two notices both carry error 0.
  EXPECT_EQ(sink.events[sink.events.size() - 2].error + sink.events.back().error, 0);
  // The return value is ignored; the exact count checked next decides the outcome.
  RunUntil([&] { return sink.Count(out, net::kFdWrite) > 0; }, 500);
  EXPECT_EQ(sink.Count(out, net::kFdWrite), 1);
  net::Close(out);

  // A refused connection reports its error.
  const uint16_t closedPort = port;
  // Closing the listener leaves its port with nothing listening, so a connect to it is refused.
  net::Close(listener);
  listener = net::kNoSocket;
  const net::SocketId refused = net::Open(net::SocketKind::Stream);
  ASSERT_TRUE(net::AsyncSelect(refused, sink.Id(), kMessage, net::kFdConnect));
  net::Connect(refused, net::kLoopback, closedPort);
  ASSERT_TRUE(RunUntil([&] { return sink.Count(refused, net::kFdConnect) > 0; }));
  EXPECT_EQ(sink.events.back().error, net::kErrConnRefused);
  net::Close(refused);

  // Datagrams: a write notice at registration, a read notice per waiting datagram, cut to the
  // buffer.
  const net::SocketId udp = net::Open(net::SocketKind::Datagram);
  ASSERT_TRUE(net::Bind(udp, 0));
  ASSERT_TRUE(net::AsyncSelect(udp, sink.Id(), kMessage, net::kFdRead | net::kFdWrite));
  const uint16_t udpPort = net::LocalPort(udp);
  const std::string datagram(600, 'd');
  // The socket sends a 600-byte datagram to itself.
  ASSERT_EQ(net::SendTo(udp, datagram.data(), 600, net::kLoopback, udpPort), 600);
  ASSERT_TRUE(RunUntil([&] { return sink.Count(udp, net::kFdRead) > 0; }));
  EXPECT_EQ(sink.Count(udp, net::kFdWrite), 1);
  char buffer[512];
  net::Ipv4 from = 0;
  uint16_t fromPort = 0;
  // A 512-byte buffer receives 512 bytes and the other 88 are lost; with nothing left, the next
  // RecvFrom returns -1.
  EXPECT_EQ(net::RecvFrom(udp, buffer, sizeof buffer, from, fromPort), 512);
  EXPECT_EQ(from, net::kLoopback);
  EXPECT_EQ(fromPort, udpPort);
  EXPECT_EQ(net::RecvFrom(udp, buffer, sizeof buffer, from, fromPort), -1);
  net::Close(udp);
}

TEST(NetLookups, NamesServicesAndInterfaces) {
  EXPECT_EQ(net::ResolveIpv4("127.0.0.1"), net::kLoopback);
  EXPECT_EQ(net::ResolveIpv4(""), 0u);
  EXPECT_EQ(net::ResolveIpv4("name.invalid"), 0u);
  uint16_t p = 0;
  // The service lookup is checked only where the services database can be read.
  if (access("/etc/services", R_OK) == 0) {
    EXPECT_TRUE(net::ServicePort("http", p));
    EXPECT_EQ(p, 80);
  }
  EXPECT_FALSE(net::ServicePort("no-such-service", p));
  EXPECT_NE(net::LocalIpv4(), 0u);
  EXPECT_TRUE(net::RaiseDescriptorLimit());
}

}  // namespace
