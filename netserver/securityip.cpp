// The per-address table: look-up with a one-entry cache, counting, limits and the report.
#include "netserver/securityip.h"

#include <algorithm>
#include <numeric>

#include "foundation/dates.h"
#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/mt.h"
#include "foundation/programstate.h"
#include "translation/multilingual.h"
#include "foundation/storage.h"
#include "netserver/rawlog.h"

namespace {
// Fixed4's own operators round through long double. A count runs for every request and only
// adds and compares whole raw steps, which integers do exactly, saturating as Fixed4 does.
int64_t Sum(int64_t a, int64_t b) {
  // Adds with saturation: an overflow gives INT64_MAX when b is positive and INT64_MIN otherwise,
  // so Sum(INT64_MAX, 1) stays INT64_MAX.
  int64_t r;
  return __builtin_add_overflow(a, b, &r) ? (b > 0 ? INT64_MAX : INT64_MIN) : r;
}
// Subtracts the raw values; an overflow gives INT64_MAX when b is negative (the true result is too
// large) and INT64_MIN otherwise.
int64_t Difference(Fixed4 a, Fixed4 b) {
  int64_t r;
  return __builtin_sub_overflow(a.Raw(), b.Raw(), &r) ? (b.Raw() < 0 ? INT64_MAX : INT64_MIN) : r;
}
}  // namespace

void tsecurityip::Create() {
  trootobject::Create();
  // Create sets the window to 24 hours (86,400,000 ms), even if a SetWindow call came before it,
  // and gives the table its default 10,000 places.
  window_ = Fixed4::Ms(86400000);
  SetSize(kDefaultSize);
}

void tsecurityip::SetSize(int32_t n) {
  // A table never has fewer than one place, and index entries for places being cut off are dropped
  // first, so the index points at no place past the end.
  const size_t size = static_cast<size_t>(std::max(n, 1));
  for (size_t i = size; i < address_.size(); ++i)
    if (address_[i] != 0) index_.erase(address_[i]);
  address_.resize(size);
  hits_.resize(size);
  errors_.resize(size);
  bytes_.resize(size);
  start_.resize(size);
  if (lastEntry_ >= static_cast<int32_t>(size)) lastEntry_ = -1;
}

void tsecurityip::LoadLimits(int32_t n) {
  tvirtualstorage* storage = GetStorage();
  if (!storage) return;
  SetHitLimit(storage->GetInteger(n));
  SetErrorLimit(storage->GetInteger(n + 1));
  SetByteLimit(storage->GetFixed(n + 2));
}

// Starts before the cut-off are expired: at 30 hours on the tick clock a 24-hour window gives 6
// hours; before 24 hours the cut-off stays 0.
Fixed4 tsecurityip::CutOff(Fixed4 now) const { return Fixed4::FromRaw(std::max<int64_t>(0, Difference(now, window_))); }

void tsecurityip::ResetEntry(int32_t e, uint32_t address, Fixed4 now) {
  // The index changes only when the place changes hands; resetting an address in its own place
  // keeps its index entry.
  if (address_[e] != address) {
    if (address_[e] != 0) index_.erase(address_[e]);
    index_[address] = e;
  }
  address_[e] = address;
  hits_[e] = errors_[e] = 0;
  bytes_[e] = Fixed4();
  start_[e] = now;
}

int32_t tsecurityip::FindEntry(uint32_t address, bool allocate) {
  // Address 0 marks an empty place, so it never gets an entry.
  return address == 0 ? -1 : Find(address, allocate, SchedulerNow);
}

int32_t tsecurityip::Find(uint32_t address, bool allocate, Fixed4 now) {
  if (address == 0) return -1;
  try {
    const Fixed4 cutOff = CutOff(now);
    // The cached place counts only while it still holds this address and has not expired; eviction
    // or a shrink can leave a stale cache.
    if (address == lastAddress_ && Ok(lastEntry_) && address_[lastEntry_] == address && start_[lastEntry_] >= cutOff)
      return lastEntry_;
    const int32_t n = Size();
    int32_t found = -1, freePlace = -1, fewest = -1;
    if (auto it = index_.find(address); it != index_.end() && it->second < n) {
      found = it->second;
      // An expired entry is reset in place, so an address returns after its window with zero
      // counts and any ban lifted.
      if (start_[found] < cutOff) ResetEntry(found, address, now);
    } else if (allocate) {
      // The first empty or expired place; failing that, the live entry with the fewest hits.
      for (int32_t i = 0; i < n && freePlace < 0; ++i) {
        // The scan stops at the first free place; failing one, fewest has seen every live entry,
        // and strict "<" keeps the earliest of equal hits.
        if (address_[i] == 0 || start_[i] < cutOff) freePlace = i;
        else if (fewest < 0 || hits_[i] < hits_[fewest]) fewest = i;
      }
    }
    if (found < 0) {
      if (!allocate) return -1;
      // Evicting the entry with the fewest hits discards its counts.
      found = freePlace >= 0 ? freePlace : fewest;
      if (found < 0) return -1;
      ResetEntry(found, address, now);
    }
    lastAddress_ = address;
    lastEntry_ = found;
    return found;
  } catch (...) {
    // A failure (such as an index insert that throws) reads as no entry, which Count turns into a
    // refusal.
    return -1;
  }
}

bool tsecurityip::IsAllowed(int32_t e) const { return AllowedAt(e, SchedulerNow); }

bool tsecurityip::AllowedAt(int32_t e, Fixed4 now) const {
  if (!Ok(e)) return false;
  // A limit of 0 is off, and only a count above it refuses: a hit limit of 100 allows the 100th
  // hit and refuses the 101st.
  if (hitLimit_ > 0 && hits_[e] > hitLimit_) return false;
  if (errorLimit_ > 0 && errors_[e] > errorLimit_) return false;
  if (byteLimit_ > Fixed4() && bytes_[e] > byteLimit_) return false;
  // An entry older than the window reads as not allowed until Find resets it.
  return Difference(now, start_[e]) <= window_.Raw();
}

bool tsecurityip::Count(uint32_t address, int32_t status, Fixed4 bytes, bool countHit, bool logBan) {
  try {
    const Fixed4 now = SchedulerNow;
    const int32_t e = Find(address, true, now);
    if (e < 0) return false;
    if (countHit) tgeneral::AddSafe(hits_[e], 1);
    if (IsError(status)) tgeneral::AddSafe(errors_[e], 1);
    // Less than one whole byte is not added.
    if (bytes >= Fixed4::Count(1)) bytes_[e] = Fixed4::FromRaw(Sum(bytes_[e].Raw(), bytes.Raw()));
    const bool allowed = AllowedAt(e, now);
    // Only a refused counted hit is logged, so errors or bytes alone add no log line.
    if (countHit && !allowed && logBan)
      if (trawlog* log = GetRawLog()) log->LogBanned(address, hits_[e], bytes_[e], errors_[e]);
    return allowed;
  } catch (...) {
    return false;
  }
}

void tsecurityip::TrafficReport(bool withHeader, std::string_view separator, std::string& text,
                                std::string_view lineEnd) {
  text.clear();
  try {
    // Empty separator or line end falls back to a tab and CRLF.
    const std::string sep = separator.empty() ? std::string("\t") : std::string(separator);
    const std::string end = lineEnd.empty() ? std::string("\r\n") : std::string(lineEnd);
    if (withHeader) {
      text += Translate("IP") + sep + TranslateTitle("errors") + "/" + TranslateTitle("hits") + sep +
              TranslateTitle("bandwidth") + sep + TranslateTitle("time") + sep +
              TranslateTitle("state") + sep + end;
    }
    const Fixed4 now = SchedulerNow, cutOff = CutOff(now);
    std::vector<int32_t> banned, live;
    for (int32_t i = 0; i < Size(); ++i) {
      if (address_[i] == 0 || start_[i] < cutOff) continue;
      (AllowedAt(i, now) ? live : banned).push_back(i);
    }
    // Only the rows shown are sorted; equal hits keep their table order.
    size_t rows = std::min<size_t>(banned.size(), kReportRows);
    const size_t more = std::min(live.size(), kReportRows - rows);
    std::partial_sort(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(more), live.end(),
                      [&](int32_t a, int32_t b) { return hits_[a] != hits_[b] ? hits_[a] > hits_[b] : a < b; });
    tdates* dates = GetDates();
    const std::string bannedWord = TranslateTitle("banned"), allowedWord = TranslateTitle("allowed");
    auto row = [&](int32_t i, bool isBanned) {
      std::string age;
      // Without the dates service the time column stays blank.
      if (dates) dates->FormatDuration(true, " ", now - start_[i], age);
      text += IpToStr(address_[i]) + sep + tgeneral::IntToStrGrouped(errors_[i]) + "/" +
              tgeneral::IntToStrGrouped(hits_[i]) + sep + tgeneral::Fixed4ToStrGrouped(bytes_[i]) + sep + age + sep +
              (isBanned ? bannedWord : allowedWord) + end;
    };
    for (size_t k = 0; k < rows; ++k) row(banned[k], true);
    for (size_t k = 0; k < more; ++k) row(live[k], false);
    rows += more;
    // The rows after the header always number 200, padded with empty lines.
    for (size_t k = rows; k < kReportRows; ++k) text += end;
  } catch (...) {
  }
}
