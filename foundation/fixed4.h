// Fixed4, the four-decimal fixed-point number every duration, time stamp and counter of the
// program is kept in, and the millisecond clock (TickTime) that produces such readings.
//
// A Fixed4 holds raw = value x 10,000 in a signed 64-bit integer. Clock readings and intervals
// are milliseconds (1 ms is raw 10,000); counters hold whole numbers (raw = count x 10,000).
// Arithmetic goes through long double (the 80-bit extended type on x86-64, exact for every
// int64) and is stored back rounded to the nearest raw integer, ties to even. Results beyond
// the int64 range saturate, and a NaN result becomes 0.
#pragma once

#include <compare>
#include <cstdint>
#include <mutex>

class Fixed4 {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Fixed4() = default;

  static constexpr Fixed4 FromRaw(int64_t raw) {
    Fixed4 f;
    f.raw_ = raw;
    return f;
  }
  // Whole milliseconds (clock readings, intervals) and whole counts (bytes, hits): the same
  // scaling, two names so a call site says what it holds.
  static constexpr Fixed4 Ms(int64_t ms) { return FromRaw(ms * kScale); }
  static constexpr Fixed4 Count(int64_t n) { return FromRaw(n * kScale); }
  // Any value, rounded to the nearest raw step (ties to even).
  static Fixed4 FromValue(long double value);

  constexpr int64_t Raw() const { return raw_; }
  long double Value() const { return static_cast<long double>(raw_) / kScale; }
  // The whole part, truncated toward zero (period indexes, whole counts).
  constexpr int64_t Trunc() const { return raw_ / kScale; }
  // The nearest whole number, ties to even.
  int64_t Round() const;

  friend constexpr bool operator==(Fixed4, Fixed4) = default;
  friend constexpr auto operator<=>(Fixed4, Fixed4) = default;

  friend Fixed4 operator+(Fixed4 a, Fixed4 b);
  friend Fixed4 operator-(Fixed4 a, Fixed4 b);
  friend Fixed4 operator-(Fixed4 a);
  friend Fixed4 operator*(Fixed4 a, Fixed4 b);
  friend Fixed4 operator*(Fixed4 a, long double factor);
  friend Fixed4 operator*(long double factor, Fixed4 a) { return a * factor; }
  friend Fixed4 operator/(Fixed4 a, long double divisor);
  // The ratio of two values as a plain number (a zero divisor gives 0).
  friend long double operator/(Fixed4 a, Fixed4 b);

  Fixed4& operator+=(Fixed4 b) { return *this = *this + b; }
  Fixed4& operator-=(Fixed4 b) { return *this = *this - b; }

 private:
  int64_t raw_ = 0;
};

// Rounds to the nearest integer, ties to even, independent of the FPU rounding mode; NaN gives
// 0 and values beyond the int64 range saturate.
int64_t RoundHalfEven(long double value);

// How many whole periods fit into value, truncated toward zero (0 for a zero period). The
// scheduler aligns timers with it: TruncQuotient(now, period) * period.
int64_t TruncQuotient(Fixed4 value, Fixed4 period);

// The system tick count (unsigned 32-bit, wrapping after about 49.7 days) as Fixed4 ms,
// without compensation.
Fixed4 TickTimeRaw();

// The compensated millisecond clock: the tick count plus the readings lost at each wrap. A fall
// of more than 600,000 ms (ten minutes) between two readings counts as a wrap and adds the
// previous reading to the offset; a smaller fall is taken as it is. Safe from any thread.
Fixed4 TickTime();

// Forgets the wrap tracking of TickTime, as at process start. For tests that install a test
// clock and want TickTime to start from it.
void ResetTickTime();

// The wrap tracker behind TickTime. It reads the tick source and updates its state under one
// lock: two threads straddling a wrap must not both compensate it, and a reading taken before
// the wrap must not be applied after it. Separate instances exist for tests.
class ttickclock {
 public:
  static constexpr uint32_t kWrapFallMs = 600000;

  constexpr ttickclock() = default;
  Fixed4 Read();
  void Reset();

 private:
  std::mutex lock_;
  bool initialised_ = false;
  uint32_t previous_ = 0;
  int64_t offsetMs_ = 0;
};
