// tservergate, the request gate of a managed HTTP server, without its page: it owns the
// server and four request filters, applies the 22 server settings (base b .. b + 21) to the
// whole network server, and gates every request: filters A to D, then Basic authorisation,
// then the content handler.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "netserver/clientremote.h"
#include "netserver/securityfilter.h"
#include "netserver/serverbasic.h"

class tservergate {
 public:
  // Offsets from the settings base.
  enum Setting : int32_t {
    kPort = 0, kRecordLogs = 1, kRequireAuth = 2, kUser = 3, kPassword = 4, kHitLimit = 5,
    kErrorLimit = 6, kByteLimit = 7, kMimeTypes = 8, kClosure403 = 9, kPerIpConnections = 10,
    kTransferRate = 11, kTransferTimeout = 12, kFilterModeA = 13, kFilterLinesA = 14,
    kHeaderDump = 21, kSettingCount = 22
  };

  // basicShow and mimeShow say whether the authorisation and MIME settings exist.
  tservergate(int32_t base, bool basicShow, bool mimeShow, std::unique_ptr<tserverbasic> server = nullptr);
  ~tservergate();

  // Defines the settings with their defaults (the page's bound controls do this otherwise).
  void DefineSettings(const std::string& port);
  // Broadcast 3 of the settings store: everything else is ignored.
  void Apply(int broadcast = 3);
  bool GateRequest(tclientremote* connection, std::string& header, std::string& body, bool& handled);

  tserverbasic* Server() const { return server_.get(); }
  tsecurityfilter& Filter(int i) { return filters_[static_cast<size_t>(i & 3)]; }
  const std::string& Token() const { return token_; }
  int32_t Base() const { return base_; }
  RequestEvent ContentHandler;

 private:
  int32_t base_;
  bool basicShow_, mimeShow_;
  std::unique_ptr<tserverbasic> server_;
  std::array<tsecurityfilter, 4> filters_;
  std::string token_ = "*";
};
