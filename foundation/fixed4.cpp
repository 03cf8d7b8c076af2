// Fixed4 arithmetic and the compensated millisecond clock.
#include "foundation/fixed4.h"

#include <cmath>
#include <limits>

#include "platform/clock.h"

int64_t RoundHalfEven(long double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact in long double; anything at or beyond it does not fit.
  constexpr long double kLimit = 9223372036854775808.0L;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<int64_t>::min();
  long double whole = std::trunc(value);
  long double fraction = value - whole;  // exact: the fraction bits are part of value
  long double step = value < 0 ? -1.0L : 1.0L;
  long double half = std::fabs(fraction);
  if (half > 0.5L || (half == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += step;
  if (whole >= kLimit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(whole);
}

Fixed4 Fixed4::FromValue(long double value) { return FromRaw(RoundHalfEven(value * kScale)); }

int64_t Fixed4::Round() const { return RoundHalfEven(static_cast<long double>(raw_) / kScale); }

// A sum or difference that fits 64 bits is exact either way; only one that does not goes the
// saturating way through long double.
Fixed4 operator+(Fixed4 a, Fixed4 b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a.raw_, b.raw_, &sum)) return Fixed4::FromRaw(sum);
  return Fixed4::FromRaw(RoundHalfEven(static_cast<long double>(a.raw_) + b.raw_));
}

Fixed4 operator-(Fixed4 a, Fixed4 b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a.raw_, b.raw_, &difference)) return Fixed4::FromRaw(difference);
  return Fixed4::FromRaw(RoundHalfEven(static_cast<long double>(a.raw_) - b.raw_));
}

Fixed4 operator-(Fixed4 a) { return Fixed4::FromRaw(RoundHalfEven(-static_cast<long double>(a.raw_))); }

Fixed4 operator*(Fixed4 a, Fixed4 b) {
  return Fixed4::FromRaw(
      RoundHalfEven(static_cast<long double>(a.raw_) * static_cast<long double>(b.raw_) / Fixed4::kScale));
}

Fixed4 operator*(Fixed4 a, long double factor) {
  return Fixed4::FromRaw(RoundHalfEven(static_cast<long double>(a.raw_) * factor));
}

Fixed4 operator/(Fixed4 a, long double divisor) {
  return Fixed4::FromRaw(RoundHalfEven(static_cast<long double>(a.raw_) / divisor));
}

long double operator/(Fixed4 a, Fixed4 b) {
  if (b.raw_ == 0) return 0;
  return static_cast<long double>(a.raw_) / static_cast<long double>(b.raw_);
}

int64_t TruncQuotient(Fixed4 value, Fixed4 period) {
  if (period.Raw() == 0) return 0;
  long double q = std::trunc(value / period);
  if (std::isnan(q)) return 0;
  return RoundHalfEven(q);  // q is whole already; this only saturates
}

Fixed4 TickTimeRaw() { return Fixed4::Ms(platform::TickCount()); }

Fixed4 ttickclock::Read() {
  std::lock_guard<std::mutex> hold(lock_);
  // Read the source under the lock, so the readings the state sees come in time order.
  uint32_t current = platform::TickCount();
  if (!initialised_) {
    initialised_ = true;
    previous_ = current;
    offsetMs_ = 0;
  }
  if (previous_ > current && previous_ - current > kWrapFallMs) offsetMs_ += previous_;
  previous_ = current;
  return Fixed4::Ms(static_cast<int64_t>(current) + offsetMs_);
}

void ttickclock::Reset() {
  std::lock_guard<std::mutex> hold(lock_);
  initialised_ = false;
  previous_ = 0;
  offsetMs_ = 0;
}

namespace {
constinit ttickclock processClock;
}  // namespace

Fixed4 TickTime() { return processClock.Read(); }

void ResetTickTime() { processClock.Reset(); }
