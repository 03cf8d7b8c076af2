// tsecurityip, per-address counts over a 24-hour window: requests (hits), failed requests
// (errors) and bytes. An address past a configured limit is refused until its window runs
// out, a temporary ban.
//
// The time it counts by is the scheduler's current tick time (at most one poll interval old
// while the server runs), not a fresh clock reading: a count runs for every request, and the
// reading would cost it more than all its own work, for a precision a 24-hour window does not
// need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/fixed4.h"
#include "foundation/rootobject.h"

class tsecurityip : public trootobject {
 public:
  static constexpr int32_t kDefaultSize = 10000;
  static constexpr int32_t kReportRows = 200;
  // The status of a count that carries none.
  static constexpr int32_t kNoStatus = INT32_MIN;

  void Create() override;
  void SetSize(int32_t n);
  int32_t Size() const { return static_cast<int32_t>(address_.size()); }
  // Settings n, n + 1 and n + 2: hits, errors and bytes.
  void LoadLimits(int32_t settingIndex);
  void SetHitLimit(int32_t n) { hitLimit_ = n < 0 ? 0 : n; }
  void SetErrorLimit(int32_t n) { errorLimit_ = n < 0 ? 0 : n; }
  void SetByteLimit(Fixed4 n) { byteLimit_ = n < Fixed4() ? Fixed4() : n; }
  void SetWindow(Fixed4 ms) { window_ = ms < Fixed4() ? Fixed4() : ms; }

  int32_t FindEntry(uint32_t address, bool allocate);
  // Counts a request (or its outcome) and answers whether the address may go on.
  bool Count(uint32_t address, int32_t status, Fixed4 bytes, bool countHit, bool logBan);
  bool IsAllowed(int32_t entry) const;
  static bool IsError(int32_t status) { return status != kNoStatus && (status < 200 || status > 399); }
  // At most 200 rows, banned entries first, then the rest by hits; padded with empty lines.
  void TrafficReport(bool withHeader, std::string_view separator, std::string& text, std::string_view lineEnd);

  // For tests and the report.
  int32_t Hits(int32_t entry) const { return Ok(entry) ? hits_[entry] : 0; }
  int32_t Errors(int32_t entry) const { return Ok(entry) ? errors_[entry] : 0; }
  Fixed4 Bytes(int32_t entry) const { return Ok(entry) ? bytes_[entry] : Fixed4(); }
  uint32_t AddressAt(int32_t entry) const { return Ok(entry) ? address_[entry] : 0; }

 private:
  bool Ok(int32_t e) const { return e >= 0 && e < Size(); }
  Fixed4 CutOff(Fixed4 now) const;
  int32_t Find(uint32_t address, bool allocate, Fixed4 now);
  bool AllowedAt(int32_t entry, Fixed4 now) const;
  void ResetEntry(int32_t e, uint32_t address, Fixed4 now);

  uint32_t lastAddress_ = 0;
  int32_t lastEntry_ = -1;
  int32_t hitLimit_ = 0, errorLimit_ = 0;
  Fixed4 byteLimit_;
  Fixed4 window_ = Fixed4::Ms(86400000);
  std::vector<uint32_t> address_;
  std::vector<int32_t> hits_, errors_;
  std::vector<Fixed4> bytes_, start_;
  // Where each address in the table is: a known address is found without the scan, which
  // only a new address needs (to choose its place).
  std::unordered_map<uint32_t, int32_t> index_;
};

inline ServiceSlot<tsecurityip> SecurityIpSlot;
inline tsecurityip* GetSecurityIp() { return GetSingleton(SecurityIpSlot); }
