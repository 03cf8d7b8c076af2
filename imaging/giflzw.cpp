// The LZW dictionary table, the coder and the decoder of GIF image data.
#include "imaging/giflzw.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kClear = 256;
constexpr int kEnd = 257;
constexpr int kFirstFree = 258;
constexpr int kLastFree = 4095;  // reaching it clears the dictionary
constexpr int kMaxCodes = 4096;

// Packs codes least significant bit first into sub-blocks of up to 255 bytes. A block is
// gathered here and goes out whole, with its length before it.
class CodeWriter {
 public:
  explicit CodeWriter(std::string& out) : out_(out) {}

  void Put(int code, int width) {
    bits_ |= uint64_t(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      block_[blockLen_++] = static_cast<uint8_t>(bits_);
      if (blockLen_ == 255) Flush();
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // The last partial byte, the last block and the terminator.
  void Finish() {
    if (count_ > 0) block_[blockLen_++] = static_cast<uint8_t>(bits_);
    bits_ = 0;
    count_ = 0;
    if (blockLen_ > 0) Flush();
    out_.push_back('\0');
  }

 private:
  void Flush() {
    out_.push_back(static_cast<char>(blockLen_));
    out_.append(reinterpret_cast<const char*>(block_), size_t(blockLen_));
    blockLen_ = 0;
  }

  std::string& out_;
  uint64_t bits_ = 0;
  int count_ = 0;
  uint8_t block_[255];
  int blockLen_ = 0;
};

}  // namespace

thashtable::thashtable() : slots_(new uint32_t[kSlots]) { Clear(); }

void thashtable::Clear() { std::memset(slots_.get(), 0xFF, sizeof(uint32_t) * kSlots); }

bool thashtable::Add(uint32_t key, int code) {
  int s = FirstSlot(key);
  for (int probes = 0; probes < kSlots; ++probes, s = NextSlot(s)) {
    if (slots_[s] >= kEmptyFrom) {
      slots_[s] = (key << 12) | (uint32_t(code) & 0xFFF);
      return true;
    }
  }
  return false;
}

int thashtable::Find(uint32_t key) const {
  int s = FirstSlot(key);
  for (int probes = 0; probes < kSlots; ++probes, s = NextSlot(s)) {
    uint32_t v = slots_[s];
    if (v >= kEmptyFrom) return -1;
    if ((v >> 12) == key) return static_cast<int>(v & 0xFFF);
  }
  return -1;
}

bool LzwEncode(std::string_view indices, std::string& coded, std::string& error) {
  coded.clear();
  error = "Unexpected error";
  if (indices.size() < 3) return false;
  try {
    coded.reserve(indices.size() / 2 + 64);
    coded.push_back('\x08');
    thashtable table;
    CodeWriter writer(coded);
    int width = 9;
    int nextFree = kFirstFree;
    // After each code but a clear code the width grows once the next free code needs it.
    const auto widen = [&] {
      if (width < 12 && nextFree > (1 << width) - 1) ++width;
    };
    writer.Put(kClear, width);
    widen();
    int prefix = static_cast<uint8_t>(indices[0]);
    for (size_t i = 1; i < indices.size(); ++i) {
      int c = static_cast<uint8_t>(indices[i]);
      uint32_t key = (uint32_t(prefix) << 8) | uint32_t(c);
      // A key not yet held takes the next free code, unless the dictionary is full: then it
      // is cleared instead (and the key just stored goes with it).
      int found = table.FindOrAdd(key, nextFree);
      if (found >= 0) {
        prefix = found;
        continue;
      }
      writer.Put(prefix, width);
      widen();
      prefix = c;
      if (nextFree >= kLastFree) {
        writer.Put(kClear, width);
        width = 9;
        table.Clear();
        nextFree = kFirstFree;
      } else {
        ++nextFree;
      }
    }
    writer.Put(prefix, width);
    widen();
    writer.Put(kEnd, width);
    writer.Finish();
  } catch (const std::bad_alloc&) {
    coded.clear();
    error = "Out of memory";
    return false;
  }
  error.clear();
  return true;
}

size_t LzwDecode(int minimumCodeSize, std::string_view codes, size_t pixels,
                 std::vector<uint8_t>& out) {
  if (minimumCodeSize < 1 || minimumCodeSize > 8 || pixels == 0) return 0;
  // The output grows with what the codes really give, not with what the frame claims.
  out.resize(std::min(pixels, size_t(1) << 16));
  uint16_t prefix[kMaxCodes];
  uint8_t suffix[kMaxCodes];
  uint8_t first[kMaxCodes];
  uint16_t length[kMaxCodes];
  const int clear = 1 << minimumCodeSize;
  const int end = clear + 1;
  for (int c = 0; c < clear; ++c) {
    prefix[c] = 0;
    suffix[c] = first[c] = static_cast<uint8_t>(c);
    length[c] = 1;
  }
  int width = minimumCodeSize + 1;
  int nextFree = clear + 2;
  int prev = -1;
  size_t pos = 0;
  uint32_t bits = 0;
  int count = 0;
  size_t in = 0;
  uint8_t* dst = out.data();

  // Writes the string of a code at pos, cut at the pixel count.
  auto emit = [&](int code) {
    size_t len = length[code];
    size_t need = std::min(pos + len, pixels);
    if (need > out.size()) {
      out.resize(std::min(pixels, std::max(need, out.size() * 2)));
      dst = out.data();
    }
    size_t at = pos + len;
    for (int c = code;; c = prefix[c]) {
      --at;
      if (at < pixels) dst[at] = suffix[c];
      if (at == pos) break;
    }
    pos = pos + len < pixels ? pos + len : pixels;
  };

  while (pos < pixels) {
    while (count < width && in < codes.size()) {
      bits |= uint32_t(static_cast<uint8_t>(codes[in++])) << count;
      count += 8;
    }
    if (count < width) break;
    int code = static_cast<int>(bits & ((1u << width) - 1));
    bits >>= width;
    count -= width;

    if (code == clear) {
      width = minimumCodeSize + 1;
      nextFree = clear + 2;
      prev = -1;
      continue;
    }
    if (code == end) break;
    if (prev < 0) {
      if (code >= clear) break;
      emit(code);
      prev = code;
      continue;
    }
    if (code < nextFree) {
      if (nextFree < kMaxCodes) {
        prefix[nextFree] = static_cast<uint16_t>(prev);
        suffix[nextFree] = first[code];
        first[nextFree] = first[prev];
        length[nextFree] = static_cast<uint16_t>(length[prev] + 1);
        ++nextFree;
      }
    } else if (code == nextFree && nextFree < kMaxCodes) {
      prefix[nextFree] = static_cast<uint16_t>(prev);
      suffix[nextFree] = first[prev];
      first[nextFree] = first[prev];
      length[nextFree] = static_cast<uint16_t>(length[prev] + 1);
      ++nextFree;
    } else {
      break;  // a code the dictionary cannot hold yet
    }
    emit(code);
    prev = code;
    if (nextFree >= (1 << width) && width < 12) ++width;
  }
  return pos;
}
