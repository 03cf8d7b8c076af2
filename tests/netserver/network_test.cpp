#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VORANTIS_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORANTIS_TEST_ASAN 1
#endif
#endif
#if VORANTIS_TEST_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "netfixture.h"
#include "netserver/network.h"
#include "netserver/securityip.h"
#include "netserver/serverbasic.h"

namespace {

namespace net = platform::net;

// The program's hidden window, as far as sockets go.
class Window : public platform::MessageTarget {
 public:
  intptr_t HandleMessage(const platform::Message& m) override {
    tnetwork* network = NetworkSlot.Get();
    return network ? network->HandleSocketMessage(m.message, m.wparam, m.lparam) : 0;
  }
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class Sockets : public NetWorld {
 protected:
  Window window;
  tnetwork* network = nullptr;
  SocketTicket listener;
  uint16_t port = 0;
  std::vector<SocketTicket> accepted;
  int refusedAccepts = 0;

  void SetUp() override {
    NetWorld::SetUp();
    network = GetNetwork();
    ASSERT_NE(network, nullptr);
    network->SetMessageTarget(window.Id());
    port = FreePort();
    ASSERT_TRUE(network->Listen(port, 5, listener, [this](tnetwork* n, SocketTicket t) { Accept(n, t); }));
  }
  void Accept(tnetwork* n, SocketTicket t) {
    const net::SocketId s = net::Accept(n->GetSocket(t));
    if (s == net::kNoSocket) {
      ++refusedAccepts;
      return;
    }
    SocketTicket ticket;
    if (n->Adopt(t, n->GetPort(t), ticket, s)) accepted.push_back(ticket);
    else net::Close(s);
  }
  SocketTicket AcceptOne() {
    const size_t before = accepted.size();
    EXPECT_TRUE(PumpUntil([&] { return accepted.size() > before; }));
    return accepted.size() > before ? accepted.back() : SocketTicket{};
  }
  // Sends the whole buffer as the pacing allows, refilling the allowance every round.
  void SendAll(SocketTicket t, tsendbuffer& buffer, int rounds) {
    for (int i = 0; i < rounds && !buffer.Empty(); ++i) {
      network->Send(t, buffer);
      network->SecondTick();
    }
  }
};

TEST_F(Sockets, AReusedSlotRefusesTheOldTicketEverywhere) {
  Client a(port);
  const SocketTicket first = AcceptOne();
  ASSERT_TRUE(network->IsValid(first));
  EXPECT_EQ(network->GetKind(first), tnetwork::kAccepted);
  EXPECT_EQ(network->GetState(first), tnetwork::kEstablished);
  EXPECT_EQ(network->GetPeerIp(first), net::kLoopback);
  EXPECT_EQ(network->GetClientIp(first), net::kLoopback);
  EXPECT_EQ(network->GetPort(first), port);
  const int32_t oldSocket = network->GetSocket(first);
  Client b(port);
  network->Close(first);

  const SocketTicket second = AcceptOne();
  ASSERT_EQ(second.slot, first.slot);
  EXPECT_NE(second.serial, first.serial);
  EXPECT_EQ(network->GetSocket(second), oldSocket);  // the number came back too

  EXPECT_FALSE(network->IsValid(first));
  EXPECT_FALSE(network->HasSocket(first));
  EXPECT_EQ(network->GetState(first), 0);
  EXPECT_EQ(network->GetKind(first), 0);
  EXPECT_EQ(network->GetSocket(first), -1);
  EXPECT_EQ(network->GetPeerIp(first), 0u);
  EXPECT_EQ(network->GetPort(first), 0);
  EXPECT_EQ(network->Reason(first), 4);
  EXPECT_EQ(network->ReasonCode(first), 904);
  tsendbuffer buffer("to the old peer");
  EXPECT_EQ(network->Send(first, buffer), 0);
  EXPECT_EQ(buffer.Size(), 15u);
  std::string text;
  EXPECT_EQ(network->Receive(first, text), 0);
  network->SetResource(first, "GET /old HTTP/1.0");
  network->SetBusy(first, true);
  network->Close(first);
  EXPECT_TRUE(network->IsValid(second));
  EXPECT_EQ(network->GetResource(second), "");
  EXPECT_EQ(b.ReadSome(100), "");

  // Messages for numbers beyond the map or for a slot that is gone change nothing.
  EXPECT_EQ(network->HandleSocketMessage(tnetwork::kSocketMessage, 99999, net::kFdClose), 0);
  EXPECT_EQ(network->HandleSocketMessage(tnetwork::kSocketMessage, static_cast<uintptr_t>(-1), net::kFdClose), 0);
  EXPECT_EQ(network->GetState(second), tnetwork::kEstablished);
  network->HandleSocketMessage(tnetwork::kSocketMessage, static_cast<uintptr_t>(network->GetSocket(second)),
                               net::kFdClose);
  EXPECT_TRUE(network->IsClosing(second));
  network->Close(second);
}

TEST_F(Sockets, BandwidthIsClampedAndCapsBothDirectionsPerSecond) {
  struct Case {
    int32_t set, stored, chunk;
  } cases[] = {{0, 1, 1}, {-5, 1, 1}, {4, 4, 1}, {196608, 196608, 39321}, {30000000, 20480000, 4096000}};
  for (const Case& c : cases) {
    network->SetBandwidth(c.set);
    EXPECT_EQ(network->Bandwidth(), c.stored) << c.set;
    EXPECT_EQ(network->SendChunk(), c.chunk) << c.set;
  }
  network->SetIdleTimeout(Fixed4::Ms(1000));
  EXPECT_EQ(network->IdleTimeout(), Fixed4::Ms(8000));
  network->SetIdleTimeout(Fixed4::Ms(90000));
  EXPECT_EQ(network->IdleTimeout(), Fixed4::Ms(90000));

  network->SetBandwidth(1000);
  Client client(port);
  const SocketTicket t = AcceptOne();
  network->SecondTick();
  tsendbuffer buffer(std::string(5000, 's'));
  int32_t sent = 0;
  for (int i = 0; i < 20; ++i) {
    const int32_t n = network->Send(t, buffer);
    EXPECT_LE(n, 200);  // a fifth of the allowance at a time
    sent += n;
  }
  EXPECT_EQ(sent, 1000);  // nothing more this second
  ASSERT_TRUE(client.SendAll(std::string(3000, 'r')));
  std::string text;
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(network->Receive(t, text), 0);  // the allowance is used up by the sending
  network->SecondTick();
  EXPECT_EQ(network->Receive(t, text), 1000);
  EXPECT_EQ(network->Send(t, buffer), 0);
  network->SecondTick();
  SendAll(t, buffer, 20);
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(network->GetBytesOut(t), Fixed4::Count(5000));
  EXPECT_EQ(network->GetBytesIn(t), Fixed4::Count(1000));
  EXPECT_EQ(network->GetBytesOut(listener), Fixed4::Count(5000));  // the listener counts its connections
  EXPECT_EQ(network->TotalSent(), Fixed4::Count(5000));
  std::string got;
  for (int i = 0; i < 20 && got.size() < 5000; ++i) got += client.ReadSome(100);
  EXPECT_EQ(got, std::string(5000, 's'));

  // With the default allowance a receive makes at most two reads of 65,535 bytes.
  network->SetBandwidth(tnetwork::kDefaultBandwidth);
  network->SecondTick();
  ASSERT_TRUE(client.SendAll(std::string(400000, 'r')));
  PumpUntil([] { return false; }, 50);
  text.clear();
  EXPECT_LE(network->Receive(t, text), 131070);
  network->Close(t);
}

TEST_F(Sockets, TimeOutsCloseWithTheirCodes) {
  Client quiet(port), busy(port), forced(port), healthy(port);
  std::vector<SocketTicket> t;
  for (int i = 0; i < 4; ++i) t.push_back(AcceptOne());
  ASSERT_EQ(t.size(), 4u);
  network->SetBusy(t[1], true);
  network->Force403Closure(t[2], "HTTP/1.0 403 Forbidden\r\n\r\n");
  network->Force403Closure(t[3], "HTTP/1.0 200 OK\r\n\r\n");  // only a 403 shortens the time-out

  clock.Advance(5000);
  network->SecondTick();
  EXPECT_TRUE(network->IsClosing(t[2]));
  EXPECT_EQ(network->ReasonCode(t[2]), 903);
  EXPECT_FALSE(network->IsClosing(t[0]));
  clock.Advance(30000);
  network->SetActivity(t[3], TickTime());
  clock.Advance(25000);  // 60 s since the connections came
  network->SecondTick();
  EXPECT_TRUE(network->IsClosing(t[0]));
  EXPECT_EQ(network->ReasonCode(t[0]), 903);
  EXPECT_FALSE(network->IsClosing(t[1]));  // busy: renewed instead
  EXPECT_EQ(network->ReasonCode(t[1]), 200);
  EXPECT_FALSE(network->IsClosing(t[3]));
  EXPECT_EQ(network->ReasonCode(t[3]), 200);
  EXPECT_FALSE(network->IsClosing(listener));  // listeners never time out
  std::string report;
  network->GetReport(true, "", "", report);
  EXPECT_EQ(report.substr(0, report.find("\r\n")), "Type\tSent\tRecv\tIdle\tResource\tID\tUrl");
  EXPECT_NE(report.find("\r\nTotal\t0\t0\t-\t-\t-\t-\t\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nServer\t0\t0\t-\t" + std::to_string(port) + "\t0\t-\t\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\nServer Thread\t0\t0\t25s\t" + std::to_string(port) + "\t4\t-\t\r\n"), std::string::npos)
      << report;
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2 + network->SlotCount());

  network->SetBusy(t[1], false);
  clock.Advance(59999);
  network->SecondTick();
  EXPECT_FALSE(network->IsClosing(t[1]));
  clock.Advance(1);
  network->SecondTick();
  EXPECT_EQ(network->ReasonCode(t[1]), 903);

  // A slot in state 1 whose opening fails reports 902.
  network->HandleSocketMessage(tnetwork::kSocketMessage, static_cast<uintptr_t>(network->GetSocket(listener)),
                               net::kFdConnect | (net::kErrConnRefused << 16));
  EXPECT_EQ(network->ReasonCode(listener), 902);
  EXPECT_TRUE(network->IsClosing(listener));
  for (SocketTicket each : t) network->Close(each);
}

TEST_F(Sockets, APeerThatResetsMidTransferEndsTheSendingWithoutHarm) {
  network->SetBandwidth(tnetwork::kMaxBandwidth);
  auto client = std::make_unique<Client>(port);
  const SocketTicket t = AcceptOne();
  tsendbuffer reply(std::string(10000000, 'x'));
  network->Send(t, reply);
  ASSERT_FALSE(client->ReadSome(500).empty());
  client->Reset();
  ASSERT_TRUE(PumpUntil([&] {
    network->Send(t, reply);
    network->SecondTick();
    return network->IsClosing(t);
  }));
  EXPECT_TRUE(network->WasReset(t));
  EXPECT_FALSE(network->CanSend(t, reply.Pending(), false));
  EXPECT_FALSE(reply.Empty());
  EXPECT_EQ(network->Send(t, reply), 0);
  network->Close(t);
}

TEST_F(Sockets, APeerThatClosedItsSendingSideStillGetsTheReply) {
  Client client(port);
  const SocketTicket t = AcceptOne();
  ASSERT_TRUE(client.SendAll("GET / HTTP/1.0\r\n\r\n"));
  client.ShutdownWrite();
  std::string request;
  ASSERT_TRUE(PumpUntil([&] {
    network->Receive(t, request);
    return network->IsClosing(t);
  }));
  EXPECT_EQ(request, "GET / HTTP/1.0\r\n\r\n");
  EXPECT_EQ(network->ReasonCode(t), 200);
  tsendbuffer reply("HTTP/1.0 200 OK\r\n\r\nok");
  EXPECT_TRUE(network->CanSend(t, reply.Pending(), false));
  EXPECT_EQ(network->Send(t, reply), 21);
  EXPECT_EQ(client.ReadSome(1000), "HTTP/1.0 200 OK\r\n\r\nok");
  network->Close(t);
}

TEST_F(Sockets, VanishedPeersCostNoCpuTime) {
  network->AddListener([](void*) {});
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 30; ++i) {
    clients.push_back(std::make_unique<Client>(port));
    AcceptOne();
  }
  ASSERT_EQ(accepted.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    switch (i % 3) {
      case 0: clients[i]->Close(); break;                              // gone
      case 1: clients[i]->SendAll("unread data"); clients[i]->Close(); break;  // gone, data unread
      case 2: clients[i]->SendAll("x"); clients[i]->ShutdownWrite(); break;    // half-closed
    }
  }
  PumpUntil([] { return false; }, 200);
  const double before = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  PumpUntil([] { return false; }, 1000);
  network->Poll();
  const double spent = CpuSeconds() - before;
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_LT(spent, 0.25) << "the loop spins over closed peers";
  for (SocketTicket t : accepted) network->Close(t);
}

// The descriptor limit is lowered in a child process, so the other tests keep theirs.
TEST_F(Sockets, RunningOutOfDescriptorsRestsTheListenerInsteadOfSpinning) {
  const char* child = std::getenv("VORANTIS_FD_LIMIT_CHILD");
  if (!child) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("VORANTIS_FD_LIMIT_CHILD", "1", 1);
      const std::string filter = "--gtest_filter=Sockets.RunningOutOfDescriptorsRestsTheListenerInsteadOfSpinning";
      execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    for (int i = 0; i < 600 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(50000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the child did not finish within 30 s";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return;
  }
  // The undefined-behaviour sanitizer checks an object's type through a pipe the first time
  // it meets it: the socket table's own message target is met once while descriptors remain.
  network->ProcessSoon();
  PumpUntil([] { return false; }, 50);
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 5; ++i) clients.push_back(std::make_unique<Client>(port));
  // Room for two more descriptors only; the socket table has already raised the soft limit
  // it starts with, so it stays this low until the test puts it back.
  const int probe = dup(0);
  close(probe);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit limit{static_cast<rlim_t>(probe + 2), old.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  ASSERT_TRUE(PumpUntil([&] { return refusedAccepts > 0; }));
  EXPECT_EQ(accepted.size(), 2u);
  const int refusals = refusedAccepts;
  const double before = CpuSeconds();
  PumpUntil([] { return false; }, 1000);
  EXPECT_LT(CpuSeconds() - before, 0.25);
  EXPECT_EQ(refusedAccepts, refusals);  // the listener rests
  for (SocketTicket t : accepted) network->Close(t);
  accepted.clear();
  network->SecondTick();  // the once-a-second tick wakes it
  const bool resumed = PumpUntil([&] { return accepted.size() == 2; });
  for (SocketTicket t : accepted) network->Close(t);
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_TRUE(resumed);
}

// A send the peer does not take times out as an idle connection does, whether or not the peer
// closed its own side first: a half-closed peer that stops reading held its slot for ever.
TEST_F(Sockets, ASendThatMakesNoProgressTimesOutWhateverThePeersHalf) {
  network->SetBandwidth(tnetwork::kMaxBandwidth);
  for (const bool halfClosed : {false, true}) {
    SCOPED_TRACE(halfClosed ? "half-closed" : "open");
    Client client(port);
    const SocketTicket t = AcceptOne();
    if (halfClosed) {
      client.ShutdownWrite();
      std::string none;
      ASSERT_TRUE(PumpUntil([&] {
        network->Receive(t, none);
        return network->IsClosing(t);
      }));
    }
    tsendbuffer reply(std::string(32 << 20, 'x'));
    int refused = 0;  // sends in a row the socket took nothing of: the client reads nothing
    for (int i = 0; i < 200 && refused < 3; ++i) {
      refused = network->Send(t, reply) > 0 ? 0 : refused + 1;
      network->SecondTick();
    }
    ASSERT_EQ(refused, 3);
    ASSERT_FALSE(reply.Empty());
    clock.Advance(59000);
    network->SecondTick();
    EXPECT_TRUE(network->CanSend(t, reply.Pending(), false));
    clock.Advance(1000);  // the default time-out, 60 s, since the last byte went
    network->SecondTick();
    EXPECT_FALSE(network->CanSend(t, reply.Pending(), false));
    EXPECT_EQ(network->ReasonCode(t), 903);
    network->Close(t);
  }
}

// A basic server of the program's kind, its sockets' messages delivered.
class Served : public NetWorld {
 protected:
  Window window;
  tnetwork* network = nullptr;
  std::optional<tserverbasic> server;  // freed before the world it lives in
  uint16_t port = 0;

  void SetUp() override {
    NetWorld::SetUp();
    network = GetNetwork();
    ASSERT_NE(network, nullptr);
    network->SetMessageTarget(window.Id());
    server.emplace();
    server->CreateSingleton(nullptr);
  }
  void TearDown() override {
    server.reset();
    NetWorld::TearDown();
  }
  // The reply of a request handler that answers "ok" as it stands.
  static bool ReplyOk(std::string& header, std::string& body, bool& handled) {
    handled = false;
    body = "ok";
    header = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n";
    return true;
  }
  // Listens on a free port with room for `pool` connections.
  void Listen(int32_t pool) {
    server->SetPoolSize(pool);
    port = FreePort();
    server->SetPort(std::to_string(port));
    server->OpenListener();
    ASSERT_TRUE(server->IsListening());
  }
};

// The clock stands still here, so no poll tick ever comes: requests are read, answered and
// their replies sent on the sockets' readiness alone, one after another on fresh connections,
// and a reply larger than the socket takes at once still goes out whole.
TEST_F(Served, RequestsAreServedOnReadinessWithoutPollTicks) {
  network->SetBandwidth(tnetwork::kMaxBandwidth);
  ASSERT_NO_FATAL_FAILURE(Listen(4));
  const std::string big(3 << 20, 'x');
  server->OnRequest = [&](tclientremote*, std::string& header, std::string& body, bool& handled) {
    handled = false;  // the reply goes out as it stands
    body = header.find("/big") != std::string::npos ? big : "ok";
    header = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return true;
  };
  for (const char* path : {"/a", "/b", "/big", "/c"}) {
    SCOPED_TRACE(path);
    Client client(port);
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.SendAll(std::string("GET ") + path + " HTTP/1.0\r\n\r\n"));
    std::string reply;
    const std::string expected = std::string(path) == "/big" ? big : "ok";
    ASSERT_TRUE(PumpUntil([&] {
      reply += client.ReadSome(1);
      return reply.size() >= expected.size() && reply.ends_with(expected);
    }, 10000)) << reply.size();
    EXPECT_EQ(reply.substr(0, 15), "HTTP/1.0 200 OK");
  }
  server->CloseListener();
}

// The clock stands still: no poll tick and no once-a-second tick. A request whose second
// piece comes after the first was read and the socket found empty is still answered, and a
// peer that closes or resets while its connection waits idle for a header is noticed and
// its place freed; the socket's own events are all there is.
TEST_F(Served, IdleConnectionsAreServedAndFreedOnTheirOwnEvents) {
  ASSERT_NO_FATAL_FAILURE(Listen(4));
  server->OnRequest = [](tclientremote*, std::string& header, std::string& body, bool& handled) {
    return ReplyOk(header, body, handled);
  };
  {
    // Each piece comes after the connection found its socket empty, so each is announced.
    Client split(port);
    ASSERT_TRUE(PumpUntil([&] { return server->CurrentConnections() == 1; }));
    ASSERT_TRUE(split.SendAll("GET /a HTTP/1.0\r\n"));
    PumpUntil([] { return false; }, 100);
    ASSERT_TRUE(split.SendAll("\r\n"));
    std::string reply;
    EXPECT_TRUE(PumpUntil([&] {
      reply += split.ReadSome(1);
      return reply.ends_with("\r\n\r\nok");
    })) << reply;
    EXPECT_TRUE(PumpUntil([&] { return server->CurrentConnections() == 0; }));
  }
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "closed");
    Client quiet(port);
    ASSERT_TRUE(PumpUntil([&] { return server->CurrentConnections() == 1; }));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(server->CurrentConnections(), 1);
    if (reset) quiet.Reset();
    else quiet.Close();
    EXPECT_TRUE(PumpUntil([&] { return server->CurrentConnections() == 0; }));
  }
  server->CloseListener();
}

// An accept takes the connections that were waiting when it came, and serves each as it takes
// it. A client served there that at once connects again (as a benchmark's clients do) waits
// for the next turn: it does not go ahead of a connection whose request was already waiting
// to be read, which would otherwise wait behind every newcomer the run took.
TEST_F(Served, NewcomersDuringAnAcceptWaitBehindConnectionsAlreadyReady) {
  ASSERT_NO_FATAL_FAILURE(Listen(16));
  std::vector<std::string> served;
  std::vector<std::unique_ptr<Client>> clients;
  auto connect = [&](const std::string& path) {
    clients.push_back(std::make_unique<Client>(port));
    clients.back()->SendAll("GET /" + path + " HTTP/1.0\r\n\r\n");
  };
  server->OnRequest = [&](tclientremote*, std::string& header, std::string& body, bool& handled) {
    const std::string path = header.substr(5, header.find(' ', 5) - 5);
    served.push_back(path);
    // Each of the first three, once served, connects again at once, and so does each newcomer.
    if (path == "a") connect("n1");
    else if (path.size() == 2 && path[0] == 'n' && path[1] < '6') connect(std::string("n") + char(path[1] + 1));
    return ReplyOk(header, body, handled);
  };
  Client ready(port);
  ASSERT_TRUE(PumpUntil([&] { return server->CurrentConnections() == 1; }));
  PumpUntil([] { return false; }, 50);
  for (const char* path : {"a", "b", "c"}) connect(path);
  ASSERT_TRUE(ready.SendAll("GET /ready HTTP/1.0\r\n\r\n"));
  ASSERT_TRUE(PumpUntil([&] { return served.size() == 10; }));
  const auto at = [&](const std::string& path) { return std::find(served.begin(), served.end(), path) - served.begin(); };
  EXPECT_LT(at("ready"), at("n1")) << ::testing::PrintToString(served);
  server->CloseListener();
}

// A read held back by a spent allowance has had its event: nothing more will announce the
// bytes still waiting. The refill of the next second reads on at once, without a poll tick
// (the clock stands still); a second in which no socket drew on its allowance runs none of
// the connections.
TEST_F(Served, AReadHeldBackByTheAllowanceGoesOnAtTheRefill) {
  network->SetBandwidth(1000);
  ASSERT_NO_FATAL_FAILURE(Listen(2));
  std::string seen;
  server->OnRequest = [&](tclientremote*, std::string& header, std::string& body, bool& handled) {
    seen = header;
    return ReplyOk(header, body, handled);
  };
  const std::string request = "GET /long HTTP/1.0\r\nX-Pad: " + std::string(2500, 'p') + "\r\n\r\n";
  Client client(port);
  ASSERT_TRUE(client.SendAll(request));
  std::string reply;
  int seconds = 0;
  while (seconds < 10 && !reply.ends_with("ok")) {
    PumpUntil([&] {
      reply += client.ReadSome(1);
      return reply.ends_with("ok");
    }, 100);
    if (reply.ends_with("ok")) break;
    network->SecondTick();
    ++seconds;
  }
  EXPECT_EQ(seen, request);
  EXPECT_TRUE(reply.ends_with("\r\n\r\nok")) << reply;
  EXPECT_GE(seconds, 2);  // 1,000 bytes a second

  int runs = 0;
  int32_t counting = network->AddListener([&](void*) { ++runs; });
  network->SecondTick();  // the reply drew on the allowance
  PumpUntil([] { return false; }, 20);
  runs = 0;
  network->SecondTick();
  PumpUntil([] { return false; }, 20);
  EXPECT_EQ(runs, 0);
  network->RemoveListener(counting);
  server->CloseListener();
}

// A port text is tried in its order; a new one closes the listener at once and the next tick
// opens it, while one that cannot be bound now is tried again at the 5-second check.
TEST_F(Served, TheListenerFollowsItsPortText) {
  const uint16_t taken = FreePort();
  const net::SocketId holder = net::Open(net::SocketKind::Stream);
  ASSERT_TRUE(net::Bind(holder, taken) && net::Listen(holder, 1));
  const uint16_t second = FreePort();
  server->SetPort(std::to_string(taken) + "," + std::to_string(second));
  EXPECT_FALSE(server->IsListening());
  server->Tick();
  ASSERT_TRUE(server->IsListening());
  EXPECT_EQ(server->BoundPort(), second);

  const uint16_t moved = FreePort();
  server->SetPort(std::to_string(moved));
  EXPECT_FALSE(server->IsListening());
  EXPECT_FALSE(Client(second).Connected());
  server->Tick();
  EXPECT_EQ(server->BoundPort(), moved);

  server->SetPort(std::to_string(taken));
  server->Tick();
  EXPECT_FALSE(server->IsListening());
  net::Close(holder);
  clock.Advance(4000);
  server->Tick();
  EXPECT_FALSE(server->IsListening());  // not before the check is due
  clock.Advance(1000);
  server->Tick();
  EXPECT_TRUE(server->IsListening());
  EXPECT_EQ(server->BoundPort(), taken);
  server->CloseListener();
}

// The pool keeps 1 to 1024 slots. With its one slot busy a newcomer is closed at once without
// a byte; the peak counts the connections taken since it was last read.
TEST_F(Served, AFullPoolClosesANewcomerAtOnce) {
  server->SetPoolSize(0);
  EXPECT_EQ(server->PoolSize(), 1);
  server->SetPoolSize(5000);
  EXPECT_EQ(server->PoolSize(), tserverbasic::kMaxPool);
  ASSERT_NO_FATAL_FAILURE(Listen(1));
  server->OnRequest = [](tclientremote*, std::string&, std::string&, bool& handled) {
    handled = true;  // the reply never comes
    return true;
  };
  Client holding(port);
  ASSERT_TRUE(holding.SendAll("GET /hold HTTP/1.0\r\n\r\n"));
  ASSERT_TRUE(PumpUntil([&] { return server->CurrentConnections() == 1; }));

  Client newcomer(port);
  ASSERT_TRUE(newcomer.Connected());
  PumpUntil([] { return false; }, 200);
  char byte = 0;
  pollfd p{newcomer.Fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_EQ(recv(newcomer.Fd(), &byte, 1, 0), 0);  // an orderly end, no reply
  EXPECT_EQ(server->CurrentConnections(), 1);
  EXPECT_EQ(server->PeakConnections(true), 1);
  EXPECT_EQ(server->PeakConnections(true), 1);  // the one still there
  holding.Close();
  ASSERT_TRUE(PumpUntil([&] { return server->CurrentConnections() == 0; }));
  EXPECT_EQ(server->PeakConnections(true), 0);
  server->CloseListener();
}

// What the program has allocated and not yet freed.
size_t AllocatedBytes() {
#if VORANTIS_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// A place that sent a large reply gives that memory back once its connection ends: the small
// replies it sends after it do not keep a large buffer alive between them.
TEST_F(Served, APlaceGivesBackTheMemoryOfALargeReplyWhenItsConnectionEnds) {
  network->SetBandwidth(tnetwork::kMaxBandwidth);
  ASSERT_NO_FATAL_FAILURE(Listen(1));
  constexpr size_t kLarge = 16 << 20;
  server->OnRequest = [&](tclientremote*, std::string& header, std::string& body, bool& handled) {
    if (header.find("/large") == std::string::npos) return ReplyOk(header, body, handled);
    handled = false;
    body.assign(kLarge, 'x');
    header = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kLarge) + "\r\n\r\n";
    return true;
  };
  // The bytes of the reply, read until the server has closed the connection.
  auto fetch = [&](const std::string& path) {
    Client client(port);
    EXPECT_TRUE(client.SendAll("GET " + path + " HTTP/1.0\r\n\r\n"));
    size_t got = 0;
    bool closed = false;
    EXPECT_TRUE(PumpUntil([&] {
      pollfd p{client.Fd(), POLLIN, 0};
      char b[65536];
      const ssize_t n = poll(&p, 1, 1) == 1 ? recv(client.Fd(), b, sizeof b, MSG_DONTWAIT) : -1;
      if (n > 0) got += static_cast<size_t>(n);
      closed = closed || n == 0;
      return closed && server->CurrentConnections() == 0;
    }, 20000));
    return got;
  };
  fetch("/small");
  const size_t before = AllocatedBytes();
  EXPECT_GT(fetch("/large"), kLarge);
  for (int i = 0; i < 3; ++i) EXPECT_GT(fetch("/small"), 2u);
  EXPECT_LT(AllocatedBytes(), before + kLarge / 8) << "held after the large reply: " << AllocatedBytes() - before;
  server->CloseListener();
}


// A handler learns when the connection of its request ends, however it ends, and that once:
// the place's next client does not inherit what it set.
TEST_F(Served, AHandlerLearnsOnceWhenTheConnectionOfItsRequestEnds) {
  ASSERT_NO_FATAL_FAILURE(Listen(1));
  std::vector<std::string> ended;
  server->OnRequest = [&](tclientremote* c, std::string& header, std::string& body, bool& handled) {
    const std::string path = header.substr(4, header.find(' ', 4) - 4);
    if (path != "/plain") c->OnEnd = [&ended, path](tclientremote*) { ended.push_back(path); };
    if (path != "/hang") return ReplyOk(header, body, handled);
    handled = true;  // no reply: the peer goes first
    return true;
  };
  const struct {
    std::string path;
    std::vector<std::string> endedSoFar;
  } steps[] = {{"/ok", {"/ok"}}, {"/hang", {"/ok", "/hang"}}, {"/plain", {"/ok", "/hang"}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.path);
    Client client(port);
    ASSERT_TRUE(client.SendAll("GET " + step.path + " HTTP/1.0\r\n\r\n"));
    if (step.path == "/hang") {
      ASSERT_TRUE(PumpUntil([&] { return server->CurrentConnections() == 1; }));
      client.Reset();
    } else {
      std::string reply;
      EXPECT_TRUE(PumpUntil([&] {
        reply += client.ReadSome(1);
        return reply.ends_with("\r\n\r\nok");
      })) << reply;
    }
    ASSERT_TRUE(PumpUntil([&] { return server->CurrentConnections() == 0; }));
    EXPECT_EQ(ended, step.endedSoFar);
  }
  server->CloseListener();
}

// A raw reply longer than its 2-byte prefix can say is cut to 65,535 bytes behind FF FF; a peer
// that vanishes before any reply leaves status 900 in HTTP.
TEST_F(Served, RawRepliesAreCutToTheirPrefixAndAVanishedPeerIsLogged900) {
  network->SetBandwidth(tnetwork::kMaxBandwidth);
  ASSERT_NO_FATAL_FAILURE(Listen(1));
  std::vector<int32_t> statuses;
  server->OnFinished = [&](tserverbasic* s) { statuses.push_back(s->Client(0)->Status()); };
  server->OnRequest = [](tclientremote* c, std::string& header, std::string& body, bool& handled) {
    handled = false;
    if (c->Mode() == tclientremote::kRaw) {
      header.clear();
      body.assign(70000, 'r');
    } else {
      handled = true;  // the peer is gone before the reply
    }
    return true;
  };

  server->SetMode(tclientremote::kRaw);
  {
    Client client(port);
    ASSERT_TRUE(client.SendAll(std::string("\x00\x01x", 3)));
    std::string reply;
    PumpUntil([&] {
      reply += client.ReadSome(1);
      return reply.size() >= 65537;
    }, 10000);
    ASSERT_EQ(reply.size(), 65537u);
    EXPECT_EQ(reply.substr(0, 2), "\xFF\xFF");
    EXPECT_EQ(reply.find_first_not_of('r', 2), std::string::npos);
  }
  ASSERT_TRUE(PumpUntil([&] { return statuses.size() == 1; }));
  EXPECT_EQ(statuses[0], 200);

  server->SetMode(tclientremote::kHttp);
  {
    Client client(port);
    ASSERT_TRUE(client.SendAll("GET /gone HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(PumpUntil([&] { return server->CurrentConnections() == 1; }));
    PumpUntil([] { return false; }, 100);
  }
  ASSERT_TRUE(PumpUntil([&] { return statuses.size() == 2; }));
  EXPECT_EQ(statuses[1], 900);
  server->CloseListener();
}

// Peers that send or take their bytes too slowly, or hold more places than their limit.
class SlowPeers : public Served {
 protected:
  std::vector<int32_t> statuses;  // of every finished connection, in order

  void Listen(int32_t pool) {
    ASSERT_NO_FATAL_FAILURE(Served::Listen(pool));
    for (int32_t i = 0; i < pool; ++i) {
      tclientremote* c = server->Client(i);
      c->OnFinished = [this, relay = c->OnFinished](tclientremote* finished) {
        statuses.push_back(finished->Status());
        if (relay) relay(finished);
      };
    }
  }
  // What the server sends until it closes the connection; ended tells whether it did.
  std::string ReadToEnd(Client& client, bool* ended = nullptr, int ms = 2000) {
    std::string reply;
    const bool closed = PumpUntil([&] {
      char b[65536];
      const ssize_t n = recv(client.Fd(), b, sizeof b, MSG_DONTWAIT);
      if (n > 0) reply.append(b, static_cast<size_t>(n));
      return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }, ms);
    if (ended) *ended = closed;
    return reply;
  }
  // What the pool's connections have read, all told.
  int64_t BytesIn() const {
    Fixed4 sum;
    for (int32_t i = 0; i < server->PoolSize(); ++i) sum += network->GetBytesIn(server->Client(i)->Ticket());
    return sum.Trunc();
  }
  int64_t BytesOut() const {
    Fixed4 sum;
    for (int32_t i = 0; i < server->PoolSize(); ++i) sum += network->GetBytesOut(server->Client(i)->Ticket());
    return sum.Trunc();
  }
  // Pumps until the pool has sent nothing more for a while: a peer that reads nothing has
  // filled what its socket holds. However slow the machine, the window that follows starts
  // with full buffers.
  void PumpUntilSendingStops() {
    int64_t last = -1;
    auto still = std::chrono::steady_clock::now();
    PumpUntil([&] {
      const int64_t now = BytesOut();
      if (now != last) {
        last = now;
        still = std::chrono::steady_clock::now();
      }
      return std::chrono::steady_clock::now() - still > std::chrono::milliseconds(250);
    }, 10000);
  }
  static bool Echo(tclientremote* c, std::string& header, std::string&, bool& handled) {
    handled = false;
    header = c->Mode() == tclientremote::kRaw ? "" : "HTTP/1.0 200 OK\r\n\r\n";  // the body goes back
    return true;
  }
};

// A body has a least rate, as a header has a deadline: every byte renews the idle time-out, so
// a body sent a byte every few seconds held its place for hours. A body that moves less than
// its least amount in a window ends (903), in either mode; one that keeps the rate is served.
TEST_F(SlowPeers, ABodyThatFallsShortOfItsLeastRateEnds) {
  ASSERT_NO_FATAL_FAILURE(Listen(2));
  server->SetLeastRate(Fixed4::Ms(2000), 100);
  server->OnRequest = Echo;
  const struct {
    uint8_t mode;
    std::string head;
  } modes[] = {{tclientremote::kHttp, "POST /echo HTTP/1.0\r\nContent-Length: 300\r\n\r\n"},
               {tclientremote::kRaw, std::string("\x01\x2c", 2)}};
  for (const auto& m : modes) {
    server->SetMode(m.mode);
    // Bytes every half second: 4 a window fall short of 100, 200 keep the rate.
    for (const size_t step : {1u, 50u}) {
      SCOPED_TRACE(std::to_string(m.mode) + " mode, " + std::to_string(step) + " bytes a step");
      Client client(port);
      ASSERT_TRUE(client.SendAll(m.head));
      ASSERT_TRUE(PumpUntil([&] { return BytesIn() == static_cast<int64_t>(m.head.size()); }));
      const size_t before = statuses.size();
      size_t sent = 0;
      for (int i = 0; i < 40 && statuses.size() == before; ++i) {
        clock.Advance(500);
        if (sent < 300 && client.SendAll(std::string(step, 'b'))) sent += step;
        PumpUntil([&] { return statuses.size() > before; }, 30);
      }
      bool ended = false;
      const std::string reply = ReadToEnd(client, &ended);
      ASSERT_EQ(statuses.size(), before + 1);
      EXPECT_TRUE(ended);
      if (step == 1) {
        EXPECT_EQ(statuses.back(), 903);
        EXPECT_EQ(sent, 4u);  // at the end of the first window
        EXPECT_EQ(reply, "");
      } else {
        EXPECT_EQ(statuses.back(), 200);
        EXPECT_TRUE(reply.ends_with(std::string(300, 'b'))) << reply.size();
      }
    }
  }
  server->CloseListener();
}

// With every place taken, a body that is behind its least rate gives its place to a newcomer
// (916), as a header still coming does; a body that keeps the rate, and a request already
// complete, keep theirs.
TEST_F(SlowPeers, AFullPoolGivesThePlaceOfASlowBodyToANewcomer) {
  ASSERT_NO_FATAL_FAILURE(Listen(2));
  server->SetLeastRate(Fixed4::Ms(2000), 100);
  server->OnRequest = [](tclientremote*, std::string& header, std::string& body, bool& handled) {
    if (header.find("/hold") != std::string::npos) {
      handled = true;  // the reply never comes
      return true;
    }
    return ReplyOk(header, body, handled);
  };
  const std::string post = "POST /echo HTTP/1.0\r\nContent-Length: 1000\r\n\r\n";
  Client slow(port), paced(port);
  ASSERT_TRUE(slow.SendAll(post + "b"));
  ASSERT_TRUE(paced.SendAll(post));
  const int64_t heads = 2 * static_cast<int64_t>(post.size()) + 1;
  ASSERT_TRUE(PumpUntil([&] { return BytesIn() == heads; }));
  clock.Advance(1000);
  ASSERT_TRUE(paced.SendAll(std::string(60, 'p')));  // ahead of the 50 the rate asks for by now
  ASSERT_TRUE(PumpUntil([&] { return BytesIn() == heads + 60; }));

  Client newcomer(port);
  ASSERT_TRUE(newcomer.SendAll("GET /hold HTTP/1.0\r\n\r\n"));
  ASSERT_TRUE(PumpUntil([&] { return statuses.size() == 1; }));
  EXPECT_EQ(statuses[0], 916);
  bool ended = false;
  EXPECT_EQ(ReadToEnd(slow, &ended), "");
  EXPECT_TRUE(ended);
  EXPECT_EQ(server->CurrentConnections(), 2);

  Client late(port);
  ASSERT_TRUE(late.SendAll("GET /ok HTTP/1.0\r\n\r\n"));
  EXPECT_EQ(ReadToEnd(late, &ended), "");
  EXPECT_TRUE(ended);  // closed at once: no place is slow
  EXPECT_EQ(statuses.size(), 1u);
  server->CloseListener();
}

// A request the per-address gate refuses is answered 403 at once, without waiting for its
// body, so an address over its limit or banned holds no more places than its limit: places
// still reading a body count against it at the accept as well, and so does a header still
// coming (the one its 403 will answer); one more is closed at once.
TEST_F(SlowPeers, AnAddressOverItsLimitIsAnsweredAtOnceAndHoldsNoMorePlacesThanItsLimit) {
  ASSERT_NO_FATAL_FAILURE(Listen(8));
  server->SetPerIpLimit(2);
  server->OnRequest = Echo;
  const std::string post = "POST /echo HTTP/1.0\r\nContent-Length: 1000\r\n\r\n";
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    clients.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(clients.back()->SendAll(post));
    if (i < 2) {
      ASSERT_TRUE(PumpUntil([&] { return BytesIn() == static_cast<int64_t>((i + 1) * post.size()); }));
      continue;
    }
    bool ended = false;
    EXPECT_TRUE(ReadToEnd(*clients[i], &ended).starts_with("HTTP/1.0 403 "));
    EXPECT_TRUE(ended);
  }
  EXPECT_EQ(server->CurrentConnections(), 2);

  Client coming(port), over(port);
  ASSERT_TRUE(coming.SendAll("GET /ok HTTP/1.0\r\n"));
  ASSERT_TRUE(over.SendAll("GET /ok HTTP/1.0\r\n"));
  bool ended = false;
  EXPECT_EQ(ReadToEnd(over, &ended), "");
  EXPECT_TRUE(ended);
  EXPECT_EQ(server->CurrentConnections(), 3);
  ASSERT_TRUE(coming.SendAll("\r\n"));
  EXPECT_TRUE(ReadToEnd(coming).starts_with("HTTP/1.0 403 "));

  // A banned address is answered at once as well.
  server->SetPerIpLimit(0);
  GetSecurityIp()->SetHitLimit(1);
  Client banned(port);
  ASSERT_TRUE(banned.SendAll(post));
  EXPECT_TRUE(ReadToEnd(banned, &ended).starts_with("HTTP/1.0 403 "));
  EXPECT_TRUE(ended);
  server->CloseListener();
}

// A reply has a least rate too: one that drains slower, half-closed peer or not, ends (903)
// once a window passes in which the socket took less than the least amount.
TEST_F(SlowPeers, AReplyThatDrainsSlowerThanItsLeastRateEnds) {
  network->SetBandwidth(tnetwork::kMaxBandwidth);
  ASSERT_NO_FATAL_FAILURE(Listen(2));
  server->SetLeastRate(Fixed4::Ms(2000), 65536);
  server->OnRequest = [](tclientremote*, std::string& header, std::string& body, bool& handled) {
    handled = false;
    body.assign(32 << 20, 'x');
    header = "HTTP/1.0 200 OK\r\n\r\n";
    return true;
  };
  for (const bool halfClosed : {false, true}) {
    SCOPED_TRACE(halfClosed ? "half-closed" : "open");
    Client client(port);
    ASSERT_TRUE(client.SendAll("GET /big HTTP/1.0\r\n\r\n"));
    if (halfClosed) client.ShutdownWrite();
    const size_t before = statuses.size();
    PumpUntilSendingStops();  // the socket takes what it can hold; the client reads nothing
    clock.Advance(2000);
    network->Poll();
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(statuses.size(), before);  // the first window moved megabytes
    PumpUntilSendingStops();
    clock.Advance(2000);
    network->Poll();
    ASSERT_TRUE(PumpUntil([&] { return statuses.size() > before; }));
    EXPECT_EQ(statuses.back(), 903);
  }
  server->CloseListener();
}

// The header limit holds however the bytes arrive: one read takes up to several times 64 KB,
// and a header whose end came in the same read as its first 32,768 characters was served.
TEST_F(SlowPeers, AHeaderLongerThanItsLimitIsRefusedHoweverItArrives) {
  network->SetBandwidth(tnetwork::kMaxBandwidth);
  ASSERT_NO_FATAL_FAILURE(Listen(2));
  server->OnRequest = [](tclientremote*, std::string& header, std::string& body, bool& handled) {
    return ReplyOk(header, body, handled);
  };
  // A header of n characters, its blank line included.
  const auto header = [](size_t n) {
    const std::string head = "GET /ok HTTP/1.0\r\nX-Pad: ";
    return head + std::string(n - head.size() - 4, 'p') + "\r\n\r\n";
  };
  std::string lines = "GET /ok HTTP/1.0\r\n";
  for (int i = 0; i < 10000; ++i) lines += "X-Line: v\r\n";
  const std::string split = header(40000);
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    int32_t status;
  } cases[] = {
      {"at the limit", {header(tclientremote::kHeaderLimit)}, 200},
      {"one over", {header(tclientremote::kHeaderLimit + 1)}, 913},
      {"10,000 lines", {lines + "\r\n"}, 913},
      {"a long request line", {"GET /" + std::string(160 << 10, 'l') + " HTTP/1.0\r\n\r\n"}, 913},
      {"its end in a later read", {split.substr(0, 32000), split.substr(32000)}, 913},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Client client(port);
    const size_t before = statuses.size();
    for (const std::string& piece : c.pieces) {
      ASSERT_TRUE(client.SendAll(piece));
      PumpUntil([] { return false; }, 50);
    }
    const std::string reply = ReadToEnd(client);
    ASSERT_EQ(statuses.size(), before + 1);
    EXPECT_EQ(statuses.back(), c.status);
    EXPECT_EQ(reply.ends_with("\r\n\r\nok"), c.status == 200) << reply.substr(0, 40);
  }
  server->CloseListener();
}

}  // namespace
