// Base64 (the standard alphabet, "=" padding, optional CR LF line breaks) and the
// length-prefixed chunks, plain or holding a bare zlib stream.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "foundation/io.h"
#include "platform/byteorder.h"

namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Bytes outside the alphabet, such as CR and LF, decode to kSkip and are passed over; "=" decodes
// to kEnd and stops decoding.
constexpr uint8_t kSkip = 0xFF;
constexpr uint8_t kEnd = 0xFE;
// Work between two looks at the progress clock.
constexpr size_t kGroupsPerPiece = 16384;

// Two symbols for every 12-bit value, so a group of three bytes is two table reads.
struct PairTable {
  std::array<uint16_t, 4096> pairs{};
  // Entry v holds the symbols of its high and low six bits, so 0 gives "AA" and 0xFFF gives "//";
  // the characters are copied in as bytes, so copying them out writes them in the same order on
  // any byte order.
  PairTable() {
    for (int v = 0; v < 4096; ++v) {
      char two[2] = {kAlphabet[v >> 6], kAlphabet[v & 63]};
      std::memcpy(&pairs[v], two, 2);
    }
  }
};

struct DecodeTable {
  std::array<uint8_t, 256> value{};
  DecodeTable() {
    // Every byte starts as kSkip, and only the 64 alphabet characters and "=" get other values.
    value.fill(kSkip);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = uint8_t(i);
    value['='] = kEnd;
  }
};

// Each table is built once, on first use, as a function-local static.
const PairTable& Pairs() {
  static const PairTable table;
  return table;
}

const DecodeTable& Symbols() {
  static const DecodeTable table;
  return table;
}

int32_t ToInt32(size_t v) { return static_cast<int32_t>(std::min<size_t>(v, 0x7FFFFFFF)); }

}  // namespace

void tio::Base64Encode(std::string_view data, int32_t lineLength, std::string& result) {
  std::string error;
  Base64EncodeCore(data, result, error, lineLength);
}

bool tio::Base64EncodeCore(std::string_view data, std::string& result, std::string& error,
                           int32_t lineLength) {
  error = "Out of memory";
  result.clear();
  // A negative line length means no line breaks.
  if (lineLength < 0) lineLength = 0;
  return Guarded(result, error, [&] {
    // Empty input fails, and Guarded leaves the result empty.
    if (data.empty()) return false;
    const size_t len = data.size();
    ProgressReset(ToInt32(len), 0, IoKindBase64Encode, 0);
    // Each three input bytes make one group of four symbols, so 10 bytes give 4 groups.
    const size_t groups = (len + 2) / 3;
    // The break follows the group that brings a line to lineLength symbols or more.
    const size_t perLine = lineLength > 0 ? (size_t(lineLength) + 3) / 4 : 0;
    // Only full lines are followed by a break, so 38 groups with 19 per line give two breaks, the
    // last at the very end of the text.
    const size_t breaks = perLine ? groups / perLine : 0;
    const size_t outSize = groups * 4 + breaks * 2;
    if (int64_t(outSize) > OutputLimit) return false;
    result.resize(outSize);
    const auto* in = reinterpret_cast<const uint8_t*>(data.data());
    char* out = result.data();
    const uint16_t* pairs = Pairs().pairs.data();
    const size_t fullGroups = len / 3;
    size_t g = 0;
    size_t sinceCheck = 0;
    while (g < groups) {
      const size_t lineEnd = perLine ? std::min(groups, (g / perLine + 1) * perLine) : groups;
      // A piece stops at the end of the line, after kGroupsPerPiece groups or before a partial
      // last group, which is written separately.
      const size_t pieceEnd = std::min({lineEnd, g + kGroupsPerPiece, fullGroups});
      for (; g < pieceEnd; ++g) {
        const uint8_t* p = in + g * 3;
        const uint32_t v = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        std::memcpy(out, &pairs[v >> 12], 2);
        std::memcpy(out + 2, &pairs[v & 0xFFF], 2);
        out += 4;
      }
      // The last group, when the input length is not a multiple of three, is padded: one byte left
      // gives two symbols and "==" ("M" becomes "TQ=="), two bytes give three symbols and "=".
      if (g == fullGroups && g < groups && g < lineEnd) {
        const uint8_t* p = in + g * 3;
        const size_t left = len - g * 3;
        const uint32_t v = uint32_t{p[0]} << 16 | (left > 1 ? uint32_t{p[1]} << 8 : 0);
        out[0] = kAlphabet[v >> 18];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = left > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out[3] = '=';
        out += 4;
        ++g;
      }
      // CR LF follows only a completed line, never a shorter last line.
      if (perLine && g == lineEnd && g % perLine == 0) {
        out[0] = '\r';
        out[1] = '\n';
        out += 2;
      }
      // A line end counts as perLine groups toward the next check, and any other piece end counts
      // as a full piece, so it always leads to a check.
      sinceCheck += g == lineEnd ? perLine : kGroupsPerPiece;
      if (sinceCheck >= kGroupsPerPiece) {
        sinceCheck = 0;
        // The last group can reach past the input, so the position is capped at its length.
        if (!ReportIfDue(ToInt32(std::min(g * 3, len)), ToInt32(out - result.data()), 0)) {
          return false;
        }
      }
    }
    return !Cancel;
  });
}

void tio::Base64Decode(std::string_view text, std::string& result) {
  std::string error;
  Base64DecodeCore(text, result, error);
}

bool tio::Base64DecodeCore(std::string_view text, std::string& result, std::string& error) {
  error = "Out of memory";
  result.clear();
  return Guarded(result, error, [&] {
    if (text.empty()) return false;
    const size_t len = text.size();
    ProgressReset(ToInt32(len), 0, IoKindBase64Decode, 0);
    // Four symbols give at most three bytes, and the three extra bytes hold a partial last group,
    // so 10 characters get room for 9 bytes before the result is cut to its real length.
    result.resize(len / 4 * 3 + 3);
    const uint8_t* table = Symbols().value.data();
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    auto* out = reinterpret_cast<uint8_t*>(result.data());
    uint8_t* const begin = out;
    size_t pos = 0;
    size_t nextCheck = 4 * kGroupsPerPiece;
    for (;;) {
      // Four symbols in a row: the common case, one table read each.
      if (pos + 4 <= len) {
        const uint32_t a = table[s[pos]], b = table[s[pos + 1]], c = table[s[pos + 2]],
                       d = table[s[pos + 3]];
        // All four values below 64 means none of them is a skip or an end mark.
        if ((a | b | c | d) < 64) {
          const uint32_t v = a << 18 | b << 12 | c << 6 | d;
          out[0] = uint8_t(v >> 16);
          out[1] = uint8_t(v >> 8);
          out[2] = uint8_t(v);
          out += 3;
          pos += 4;
          // Decoding ends when at most one character is left, so a single trailing character is
          // never decoded.
          if (pos + 1 >= len) break;
          if (pos >= nextCheck) {
            nextCheck = pos + 4 * kGroupsPerPiece;
            if (!ReportIfDue(ToInt32(pos), ToInt32(out - begin), 0)) return false;
          }
          continue;
        }
      }
      // A group broken by other characters, an end mark or the end of the text.
      uint32_t v = 0;
      int have = 0;
      bool ended = false;
      // Up to four symbols are collected, skipping other bytes; "=" stops the collection without
      // being consumed.
      while (have < 4 && pos < len) {
        const uint8_t sym = table[s[pos]];
        if (sym == kEnd) {
          ended = true;
          break;
        }
        ++pos;
        if (sym == kSkip) continue;
        v |= uint32_t{sym} << (18 - 6 * have);
        ++have;
      }
      if (have >= 1) *out++ = uint8_t(v >> 16);
      // Three symbols give two bytes and four give three; two symbols, as in "TQ" before "==",
      // give the one byte "M".
      if (have >= 3) *out++ = uint8_t(v >> 8);
      if (have == 4) *out++ = uint8_t(v);
      // "=" ends decoding, and anything after it is ignored.
      if (ended || pos + 1 >= len) break;
    }
    if (Cancel) return false;
    result.resize(static_cast<size_t>(out - begin));
    return true;
  });
}

// ---------------------------------------------------------------------------------- chunks

bool tio::AppendChunk(std::string& target, std::string_view value) {
  // The length field holds 31 bits, and the target must stay a string the system can index.
  if (value.size() > 0x7FFFFFFF || uint64_t(target.size()) + 4 + value.size() > 0x7FFFFFFF) {
    return false;
  }
  try {
    // The length goes first as four little-endian bytes: "abc" is stored as 03 00 00 00 followed
    // by the three characters.
    platform::AppendLe32(target, static_cast<uint32_t>(value.size()));
    target.append(value);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool tio::ReadChunk(int32_t& position, std::string_view source, std::string& value) {
  value.clear();
  const int64_t len = static_cast<int64_t>(source.size());
  const int64_t p = position;
  // position is 1-based and points at the length field, so the four length bytes need the source
  // to reach p + 3.
  if (p < 1 || len < p + 3) return false;
  const uint32_t n = platform::LoadLe32(source.data() + p - 1);
  // A set top bit is more than the 31 bits a length may use.
  if (n & 0x80000000u) return false;
  if (len < p + int64_t{n} + 3) return false;
  // next is the 1-based position just past the payload: position 1 with a length of 3 reads bytes
  // 4 to 6 and returns 8.
  const int64_t next = p + 4 + int64_t{n};
  if (next > 0x7FFFFFFF) return false;
  try {
    value.assign(source.substr(static_cast<size_t>(p + 3), n));
  } catch (const std::bad_alloc&) {
    value.clear();
    return false;
  }
  // position moves only on success, so a failed read leaves it where it was.
  position = static_cast<int32_t>(next);
  return true;
}

bool CompressChunk(std::string& data, std::string& error, bool noChunk) {
  error = "Out of memory";
  tio* io = GetIo();
  // Compress adds no "C!" header, so the chunk holds a bare zlib stream.
  if (!io->Compress(data, error)) return false;
  if (noChunk) return true;
  std::string chunk;
  // A failed append clears data, so the caller never keeps the stream without its length field.
  if (!tio::AppendChunk(chunk, data)) {
    error = "Out of memory";
    data.clear();
    return false;
  }
  data.swap(chunk);
  return true;
}

bool UncompressChunk(std::string& data, std::string& error, bool noChunk) {
  error = "Out of memory";
  if (!noChunk) {
    error = "Unknown format";
    // The chunk is read from the start of data; a failed read leaves "Unknown format" and empty
    // data.
    int32_t position = 1;
    std::string value;
    if (!tio::ReadChunk(position, data, value)) {
      data.clear();
      return false;
    }
    data.swap(value);
  }
  // The stream is inflated without a header check, matching what CompressChunk writes.
  return GetIo()->Decompress(data, error);
}
