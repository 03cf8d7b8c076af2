// Header lines of requests and replies: reading and setting a line by name, the status of a
// reply, the HTTP/1.0 reply header the server sends, and the client address a trusted local
// proxy names in its "proxy-sourceip: " line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace httpheader {

// The text up to its first CR or LF.
std::string_view FirstLine(std::string_view text);

// The rest of the last header line that begins with name (compared without case; the name
// carries its ": ") and has visible text after it. The first line, the request or status
// line, is no header line.
bool HeaderValue(std::string_view header, std::string_view name, std::string& value);
// Rebuilds the header with CR LF line ends and no empty lines, the named line replaced (or
// added), and a blank line at the end.
void SetHeaderLine(std::string& header, std::string_view name, std::string_view value);

// The three characters after the first blank of the first line, read loosely; the default
// when there is no first line or it has no blank.
int32_t ResponseStatusOr(std::string_view text, int32_t defaultStatus);
inline int32_t ResponseStatus(std::string_view text) { return ResponseStatusOr(text, 200); }
// The status line's reason ("" for a code outside the table).
std::string_view ReasonOf(int32_t status);

// Builds the reply header for the body and puts it before whatever header holds.
void BuildResponseHeader(std::string& header, std::string_view body, std::string_view serverName,
                         std::string_view lastModified, std::string_view extension, std::string_view defaultType,
                         int32_t status, bool noCache);
void BuildResponseHeaderCore(std::string& header, std::string_view body, std::string_view serverName,
                             std::string_view lastModified, std::string_view extension,
                             std::string_view defaultType, int32_t status, bool noCache, bool withLength);

// 'a' 10/8, 'b' 172.16/12, 'c' 192.168/16, 'l' 127/8, 'i' every other address.
char AddressClass(uint32_t address);
bool IsPrivateOrLoopback(uint32_t address);
// Whether a peer may name the client it forwards for: only a proxy on this machine (a
// loopback peer). A private-network peer could otherwise put any address in the header and
// have it banned, or evade its own limits.
bool TrustsForwardedFor(uint32_t peer);
// The "proxy-sourceip: " address from a trusted peer, else the peer address.
uint32_t ProxySourceIp(std::string_view header, uint32_t peer);

}  // namespace httpheader
