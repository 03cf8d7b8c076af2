// Little-endian byte packing: every stored format of the program (pictures, component
// streams, settings and name-value records, chunks) keeps its numbers low byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The `bytes` (1 to 8) bytes at p as an unsigned number, low byte first.
constexpr uint64_t LoadLe(const void* p, int bytes) {
  const auto* u = static_cast<const unsigned char*>(p);
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | u[i];
  return v;
}
inline uint16_t LoadLe16(const void* p) { return static_cast<uint16_t>(LoadLe(p, 2)); }
inline uint32_t LoadLe32(const void* p) { return static_cast<uint32_t>(LoadLe(p, 4)); }
inline uint64_t LoadLe64(const void* p) { return LoadLe(p, 8); }

// The same at a 0-based offset of data; the caller has checked that the bytes are there.
inline uint16_t LoadLe16(std::string_view data, size_t at) { return LoadLe16(data.data() + at); }
inline uint32_t LoadLe32(std::string_view data, size_t at) { return LoadLe32(data.data() + at); }

// Writes the low `bytes` bytes of v at p, low byte first.
inline void StoreLe(void* p, uint64_t v, int bytes) {
  auto* u = static_cast<unsigned char*>(p);
  for (int i = 0; i < bytes; ++i) u[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void AppendLe(std::string& out, uint64_t v, int bytes) {
  char b[8];
  StoreLe(b, v, bytes);
  out.append(b, static_cast<size_t>(bytes));
}
inline void AppendLe16(std::string& out, uint16_t v) { AppendLe(out, v, 2); }
inline void AppendLe32(std::string& out, uint32_t v) { AppendLe(out, v, 4); }

}  // namespace platform
