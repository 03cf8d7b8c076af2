// tnetsession, the socket session every part of the server shares: the counted start and
// stop of the socket service, the peer address of a socket, the probe for a bindable port,
// a scheme's port, and the HTTP text helpers of requests (the end of a header, the parts of
// the request line, clean agent names, Basic credentials).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/rootobject.h"

class tnetsession : public trootobject {
 public:
  void Create() override;
  ~tnetsession() override;

  // Counted: true while the service is started. The sockets here need no start-up, so this
  // only keeps the count and the flag.
  bool Startup();
  void Release();
  void Cleanup();
  bool Started() const { return started_; }
  int32_t Users() const { return users_; }

  static bool PeerAddress(int32_t socket, uint32_t& address);
  // Why no port of a list could be bound: the socket error of its first port (platform
  // net kErr... values) and that port; error 0 when nothing was tried.
  struct BindFailure {
    int32_t error = 0;
    int32_t port = 0;
  };
  // The first port of a comma list that a fresh socket can bind (mode 0 TCP, 1 UDP); -1 when
  // none, with the reason in failure when one is given. An item without digits reads as 0,
  // which always binds.
  int32_t FindBindablePort(std::string_view ports, int mode, BindFailure* failure = nullptr);
  static int32_t SchemePort(int32_t defaultPort, int32_t urlPort, std::string_view scheme);

  // Whether the text holds the end of a request header (LF LF or CR LF CR LF, the first one
  // wins) and the 1-based position of the header's last character.
  static bool HeaderEnd(std::string_view text, int32_t& position);
  // The same search started at the 1-based position from: a header that arrives in pieces
  // resumes from where the last search stopped (its length - 2) instead of from the start.
  static bool HeaderEndFrom(std::string_view text, int32_t from, int32_t& position);

  // The request line's parts as they stand; false (all empty) unless the first line fits in
  // limit characters and reads "method blank path blank protocol/version".
  static bool SplitRequestLine(std::string_view header, int32_t limit, std::string& method,
                               std::string& path, std::string& protocol, std::string& version);
  // Mode 'g': the parts, method, protocol and version upper-cased. Mode 's': writes every
  // part given as other than "*" into the header's request line.
  static bool RequestLineParts(std::string& header, int32_t limit, std::string& version,
                               std::string& protocol, std::string& path, std::string& method, char mode);

  // The first line with every character outside the product-name set replaced by "_".
  static void CleanAgentName(std::string_view text, std::string& result);

  static void BasicToken(std::string_view user, std::string_view password, std::string& token);
  // "" when not required, the Basic token with credentials, "*" (anyone) without them.
  static void MakeAuthToken(bool required, bool withCredentials, std::string_view user,
                            std::string_view password, std::string& token);
  // The given value up to its first blank against the expected token.
  static bool CheckBasic(std::string_view given, std::string_view expected);
  static bool IsRestricted(std::string_view token) { return token != "*"; }

 private:
  bool started_ = false;
  int32_t users_ = 0;
};

inline ServiceSlot<tnetsession> NetSessionSlot;
inline tnetsession* GetNetSession() { return GetSingleton(NetSessionSlot); }
