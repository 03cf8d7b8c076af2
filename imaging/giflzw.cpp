// The LZW dictionary table, the coder and the decoder of GIF image data.
#include "imaging/giflzw.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr int kClear = 256;
constexpr int kEnd = 257;
constexpr int kFirstFree = 258;
constexpr int kLastFree = 4095;  // reaching it clears the dictionary
constexpr int kMaxCodes = 4096;

// Packs codes least significant bit first straight into the output, after what it already
// holds: a code goes above the pending bits and the whole bytes leave with one 8-byte store,
// so nothing branches on how many bytes a code completes. Finish cuts the bytes into
// sub-blocks of up to 255 in place, each with its length before it.
class CodeWriter {
 public:
  CodeWriter(std::string& out, size_t expected) : out_(out), start_(out.size()) {
    out_.resize(start_ + expected + kSlack);
    at_ = out_.data() + start_;
    end_ = out_.data() + out_.size() - kSlack;
  }

  void Put(uint32_t code, int width) {
    bits_ |= uint64_t(code) << count_;
    count_ += width;
    if (at_ >= end_) Grow();
    uint64_t v = bits_;
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(at_, &v, sizeof v);
    at_ += count_ >> 3;
    bits_ >>= count_ & ~7;
    count_ &= 7;
  }
  // The last partial byte, the sub-blocks and the terminator.
  void Finish() {
    if (count_ > 0) *at_++ = static_cast<char>(bits_);
    bits_ = 0;
    count_ = 0;
    const size_t length = size_t(at_ - (out_.data() + start_));
    const size_t blocks = (length + 254) / 255;
    out_.resize(start_ + length + blocks + 1);
    char* base = out_.data() + start_;
    // From the last block back, each moves up by the length bytes before it.
    for (size_t b = blocks; b-- > 0;) {
      const size_t n = std::min<size_t>(255, length - b * 255);
      std::memmove(base + b * 256 + 1, base + b * 255, n);
      base[b * 256] = static_cast<char>(n);
    }
    out_.back() = '\0';
  }

 private:
  // Room for one store past the end.
  static constexpr size_t kSlack = 16;
  void Grow() {
    const size_t used = size_t(at_ - out_.data());
    out_.resize(std::max<size_t>(out_.size() * 2, used + 1024));
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size() - kSlack;
  }

  std::string& out_;
  const size_t start_;
  char* at_ = nullptr;
  char* end_ = nullptr;
  uint64_t bits_ = 0;
  int count_ = 0;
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
    coded.push_back('\x08');
    thashtable table;
    CodeWriter writer(coded, indices.size() / 2 + 64);
    int width = 9;
    int nextFree = kFirstFree;
    // The width grows by a bit once the next free code passes the largest code of the width;
    // at 12 bits the dictionary is cleared instead once it reaches 4095.
    int widenAt = 1 << width;
    writer.Put(kClear, width);
    const auto* in = reinterpret_cast<const uint8_t*>(indices.data());
    uint32_t prefix = in[0];
    for (size_t i = 1; i < indices.size(); ++i) {
      const uint32_t c = in[i];
      // A key not yet held takes the next free code, unless the dictionary is full: then it
      // is cleared instead (and the key just stored goes with it).
      const int found = table.FindOrAdd(prefix, c, nextFree);
      if (found >= 0) {
        prefix = static_cast<uint32_t>(found);
        continue;
      }
      writer.Put(prefix, width);
      prefix = c;
      if (nextFree >= widenAt) {
        if (width < 12) {
          ++width;
          widenAt = width < 12 ? 1 << width : kLastFree;
        }
        if (nextFree >= kLastFree) {
          writer.Put(kClear, width);
          width = 9;
          widenAt = 1 << width;
          table.Clear();
          nextFree = kFirstFree;
          continue;
        }
      }
      ++nextFree;
    }
    writer.Put(prefix, width);
    if (nextFree >= widenAt && width < 12) ++width;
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
