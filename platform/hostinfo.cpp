// Host name and address through gethostname and getaddrinfo.
#include "platform/hostinfo.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

namespace platform {
namespace {

std::mutex sourceLock;
HostInfoSource sourceOverride;

}  // namespace

void SetHostInfoSource(HostInfoSource source) {
  std::lock_guard<std::mutex> g(sourceLock);
  sourceOverride = std::move(source);
}

void LocalHostInfo(std::string& name, std::string& address) {
  name.clear();
  address.clear();
  HostInfoSource source;
  {
    std::lock_guard<std::mutex> g(sourceLock);
    // Copied under the lock and called outside it, so a slow test source never holds up
    // SetHostInfoSource.
    source = sourceOverride;
  }
  if (source) return source(name, address);
  char host[256] = {};
  // Passing one byte less than the zeroed buffer keeps the name terminated even when gethostname
  // truncates it.
  if (gethostname(host, sizeof host - 1) != 0) return;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* res = nullptr;
  // Asks for IPv4 only and uses just the first result; on failure both outputs stay cleared.
  if (getaddrinfo(host, nullptr, &hints, &res) != 0 || !res) return;
  char text[INET_ADDRSTRLEN] = {};
  const auto* sin = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
  if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) {
    // The raw host name stands in when the resolver gives no canonical name.
    name = res->ai_canonname ? res->ai_canonname : host;
    address = text;
  }
  freeaddrinfo(res);
}

}  // namespace platform
