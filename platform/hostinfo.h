// The local host's name and its first IPv4 address, as the resolver reports them.
#pragma once

#include <string>

namespace platform {

// name: the host's canonical name; address: its first IPv4 address as dotted text. Both are
// empty when the host name cannot be read or resolved.
void LocalHostInfo(std::string& name, std::string& address);

}  // namespace platform
