// The local host's name and its first IPv4 address, as the resolver reports them.
#pragma once

#include <functional>
#include <string>

namespace platform {

// name: the host's canonical name; address: its first IPv4 address as dotted text. Both are
// empty when the host name cannot be read or resolved. The resolver may take seconds on a
// badly configured network: call it from a thread that may wait.
void LocalHostInfo(std::string& name, std::string& address);

// Replaces the resolver for tests (a slow or failing one); an empty function restores it.
using HostInfoSource = std::function<void(std::string& name, std::string& address)>;
void SetHostInfoSource(HostInfoSource source);

}  // namespace platform
