// A headless server for loopback tests: the request gate and its HTTP server with content of
// its own, driven by commands on standard input. Not installed.
//
//   netharness --port P [--base B] [--pool N] [--data DIR] [--max-life S] [--basic] [--no-handler]
//              [--set OFFSET=VALUE]...
// It prints "LISTENING <port>" once the server listens and "EXIT <code>" at the end; after
// --max-life seconds (default 300) it ends by itself. SIGTERM and SIGINT end it as "close" does.
//
// Commands: set <offset> <value> | apply | pool <n> | mode raw|http | bodylimit <n> | flush |
//           report | connections | logfile | udp <port> | packets <port> <capacity> |
//           leastrate <window ms> <bytes> | close
// "leastrate" sets the least rate of bodies and replies until the next "apply" (which takes it
// from the transfer time-out again), so that tests need not wait for windows of seconds.
// "udp" opens the request/reply server (it echoes), "packets" the datagram exchange (it
// queues every datagram it hands out back to its sender).
// Content: /ok, /size/N, /echo, /status/N, /nolen, /empty, /slow/MS (the reply begins MS ms
// later), /stream/K, /hang; anything else 404.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/mt.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "netserver/httpheader.h"
#include "netserver/netsession.h"
#include "netserver/network.h"
#include "netserver/rawlog.h"
#include "netserver/securityip.h"
#include "netserver/servergate.h"
#include "netserver/udppackets.h"
#include "netserver/udpserver.h"
#include "platform/loop.h"
#include "platform/net.h"

namespace {

bool stopping = false;
std::unique_ptr<tservergate> gate;
std::unique_ptr<tserverudp> udp;
std::unique_ptr<tudppackets> packets;

// "abc...zabc..." n long, copied in doubling blocks: a 100 MB reply is ready at once.
std::string Pattern(size_t n) {
  std::string s;
  s.reserve(n);
  for (size_t i = 0; i < std::min<size_t>(n, 26); ++i) s.push_back(static_cast<char>('a' + i));
  while (s.size() < n) s.append(s, 0, std::min(s.size(), n - s.size()));
  return s;
}

std::string PathOf(const std::string& header) {
  std::string copy = header, version, protocol, path, method;
  tnetsession::RequestLineParts(copy, static_cast<int32_t>(copy.size()), version, protocol, path, method, 'g');
  const size_t q = path.find('?');
  return q == std::string::npos ? path : path.substr(0, q);
}

void Reply(std::string& header, std::string& body, int status, std::string text, bool withLength = true) {
  header.clear();
  body = std::move(text);
  httpheader::BuildResponseHeaderCore(header, body, tclientremote::kDefaultServerName, "", "txt", "", status, false,
                                      withLength);
}

std::map<tclientremote*, int> streams;

// Begins the prepared reply of a connection ms later, when it still serves the same socket.
// The scheduler's timers fall on multiples of their interval, so a short one watches the time.
void ReplyLater(tclientremote* c, int ms) {
  tmt* mt = GetMt();
  if (!mt) return;
  auto handle = std::make_shared<TimerHandle>(0);
  const SocketTicket ticket = c->Ticket();
  const Fixed4 due = TickTime() + Fixed4::Ms(ms);
  *handle = mt->AddTimer(true, Fixed4::Ms(10), [c, ticket, handle, due](void*) {
    if (c->Ticket() == ticket && TickTime() < due) return;
    if (tmt* m = MtSlot.Get()) m->RemoveTimer(*handle);
    if (c->Ticket() == ticket) c->BeginReply();
  });
}

bool Content(tclientremote* c, std::string& header, std::string& body, bool& handled) {
  handled = false;
  if (c->Mode() == tclientremote::kRaw) {
    header.clear();  // the body is echoed behind its length
    return true;
  }
  const std::string path = PathOf(header);
  const std::string request = body;
  if (path == "/ok") Reply(header, body, 200, "ok");
  else if (path.rfind("/size/", 0) == 0) Reply(header, body, 200, Pattern(std::strtoull(path.c_str() + 6, nullptr, 10) % 200000001ULL));
  else if (path == "/echo") Reply(header, body, 200, request);
  else if (path.rfind("/status/", 0) == 0) {
    const int status = std::atoi(path.c_str() + 8);
    if (status >= 100 && status <= 599) Reply(header, body, status, "status");
    else Reply(header, body, 404, "not found");
  }
  else if (path == "/nolen") Reply(header, body, 200, "no length given", false);
  else if (path == "/empty") header.clear(), body.clear();
  else if (path.rfind("/stream/", 0) == 0) {
    // The length is not known before the end: the reply runs until the close. Its count goes
    // with the connection, however that ends, so the place's next client starts clean.
    streams[c] = std::atoi(path.c_str() + 8);
    c->OnEnd = [](tclientremote* ended) { streams.erase(ended); };
    body.clear();
    header = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    c->SetAutomaticLength(false);
  } else if (path.rfind("/slow/", 0) == 0) {
    Reply(header, body, 200, "slow");
    handled = true;
    ReplyLater(c, std::atoi(path.c_str() + 6));
  } else if (path == "/hang") handled = true;
  else Reply(header, body, 404, "not found");
  return true;
}

void MoreData(tclientremote* c, std::string& body, bool& keepOpen) {
  auto it = streams.find(c);
  if (it == streams.end()) return;
  if (it->second-- > 0) {
    body = Pattern(1000);
    keepOpen = true;
  } else {
    streams.erase(it);
  }
}

void Command(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  tvirtualstorage* s = GetStorage();
  tserverbasic* server = gate->Server();
  if (verb == "set") {
    int32_t offset = 0;
    std::string value;
    in >> offset;
    std::getline(in >> std::ws, value);
    // Filter lines travel with "|" for their line ends.
    for (char& ch : value)
      if (ch == '|') ch = '\n';
    s->SetText(gate->Base() + offset, value);
  } else if (verb == "apply") {
    gate->Apply(3);
  } else if (verb == "pool") {
    int32_t n = 0;
    in >> n;
    server->SetPoolSize(n);
  } else if (verb == "mode") {
    std::string m;
    in >> m;
    server->SetMode(m == "raw" ? tclientremote::kRaw : tclientremote::kHttp);
  } else if (verb == "bodylimit") {
    int32_t n = 0;
    in >> n;
    server->SetBodyLimit(n);
  } else if (verb == "leastrate") {
    int64_t window = 0, bytes = 0;
    in >> window >> bytes;
    server->SetLeastRate(Fixed4::Ms(window), bytes);
  } else if (verb == "flush") {
    if (trawlog* log = GetRawLog()) log->Flush();
  } else if (verb == "report") {
    std::string a, b;
    GetNetwork()->GetReport(true, "\t", "\n", a);
    GetSecurityIp()->TrafficReport(true, "\t", b, "\n");
    std::cout << a << b;
  } else if (verb == "connections") {
    std::cout << "CONNECTIONS " << server->CurrentConnections() << "\n";
  } else if (verb == "logfile") {
    std::cout << "LOGFILE " << trawlog::ActivityFileName() << "\n";
  } else if (verb == "udp") {
    std::string port;
    in >> port;
    udp->SetPort(port);
    udp->SetLogEnabled(true);
  } else if (verb == "packets") {
    std::string port;
    int32_t capacity = 0;
    in >> port >> capacity;
    if (!packets) {
      packets = CreatePlain<tudppackets>();
      packets->OnPacket = [](tudppackets* p, uint32_t address, std::string& datagram, uint16_t from) {
        p->Queue(address, from, datagram);
      };
    }
    packets->SetCapacity(capacity);
    packets->SetPort(port);
    packets->SetLogEnabled(true);
  } else if (verb == "close") {
    stopping = true;
  }
  std::cout << "OK " << verb << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  std::string port, data = ".";
  int32_t base = 100, pool = 100;
  int maxLife = 300;
  bool basic = false, handler = true;
  std::vector<std::pair<int32_t, std::string>> sets;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--port") port = next();
    else if (a == "--base") base = std::atoi(next().c_str());
    else if (a == "--pool") pool = std::atoi(next().c_str());
    else if (a == "--data") data = next();
    else if (a == "--max-life") maxLife = std::atoi(next().c_str());
    else if (a == "--basic") basic = true;
    else if (a == "--no-handler") handler = false;
    else if (a == "--set") {
      const std::string v = next();
      const size_t eq = v.find('=');
      if (eq != std::string::npos) sets.emplace_back(std::atoi(v.substr(0, eq).c_str()), v.substr(eq + 1));
    }
  }
  platform::Loop& loop = platform::MainLoop();
  loop.HandleSignals();
  ProgramTitle = "Vorantis";
  StandaloneRoot = data.empty() || data.back() == '/' ? data : data + "/";
  platform::net::SetBindAddress(platform::net::kLoopback);
  GetMt();
  GetNetwork();
  // Added after the scheduler's own hook, so it sees a close or a session end first.
  platform::AppWindow().AddHook([](const platform::Message& m, intptr_t& result) {
    if (m.message == platform::WM_CLOSE || m.message == platform::WM_QUERYENDSESSION ||
        m.message == platform::WM_ENDSESSION) {
      stopping = true;
      result = 1;
      return true;
    }
    return false;
  });
  gate = std::make_unique<tservergate>(base, basic, false);
  gate->DefineSettings(port);
  for (auto& [offset, value] : sets) GetStorage()->SetText(base + offset, value);
  gate->Server()->SetPoolSize(pool);
  if (handler) {
    gate->ContentHandler = Content;
    gate->Server()->OnMoreData = MoreData;
  }
  udp = CreatePlain<tserverudp>();
  udp->OnRequest = [](tserverudp*, int32_t&, std::string&, std::string&, uint16_t, uint32_t) {};
  gate->Apply(3);
  GetRawLog();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(maxLife);
  bool announced = false;
  std::string pending;
  loop.AddWatch(0, platform::kWatchRead, [&](platform::WatchEvents) {
    char buffer[4096];
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n <= 0) {
      stopping = true;
      return;
    }
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t lf; (lf = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, lf);
      pending.erase(0, lf + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) Command(line);
    }
  });
  while (!stopping && std::chrono::steady_clock::now() < deadline) {
    // Woken by what happens and by its end, not by a time-out of its own: the harness should
    // cost an idle server no wake-up.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    loop.RunUntil([&] { return stopping || (!announced && gate->Server()->IsListening()); },
                  static_cast<int>(std::max<int64_t>(left.count(), 1)));
    if (!announced && gate->Server()->IsListening()) {
      announced = true;
      std::cout << "LISTENING " << gate->Server()->BoundPort() << std::endl;
    }
  }
  const int code = stopping ? 0 : 3;
  if (trawlog* log = GetRawLog()) log->Flush();
  packets.reset();
  udp.reset();
  gate.reset();
  std::cout << "EXIT " << code << std::endl;
  std::fflush(stdout);
  std::_Exit(code);
}
