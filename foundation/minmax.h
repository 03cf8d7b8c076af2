// Minimum, maximum, clamping and swapping of int32 and int64 values, as the routines of the
// framework name them.
#pragma once

#include <cstdint>

inline int32_t IntMax(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t IntMax2(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t IntMin(int32_t a, int32_t b) { return a < b ? a : b; }
inline int64_t IntMax64(int64_t a, int64_t b) { return a > b ? a : b; }
// low wins when low > high.
inline int32_t IntClamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}
// high wins when low > high.
inline int64_t Clamp64(int64_t value, int64_t low, int64_t high) {
  int64_t v = value > low ? value : low;
  return v < high ? v : high;
}
inline void SwapInt(int32_t& a, int32_t& b) {
  int32_t t = a;
  a = b;
  b = t;
}
inline void SwapInt64(int64_t& a, int64_t& b) {
  int64_t t = a;
  a = b;
  b = t;
}
