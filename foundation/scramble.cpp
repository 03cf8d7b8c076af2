// The key-stream cipher and the string scrambler built on it.
#include "foundation/scramble.h"

#include <cstdint>
#include <new>
#include <random>

namespace {

constexpr int kControlCodes = 14;  // the codes 0..13 that the safe modes keep bytes away from

// The safe modes as first written turned a data byte of 0..13 into a byte that the opposite
// mode could not bring back (a line break in a hidden text came back as a letter). Such bytes
// now turn within 0..13 instead, which leaves every other byte exactly as before and makes the
// two modes exact inverses. A key byte above 242 wraps the upper bytes into 0..13 itself; none
// of the built-in keys or alphabets holds one, and those keys keep the original arithmetic.
constexpr bool KeepsControlCodes(uint8_t k) { return k <= 255 - kControlCodes + 1; }

uint8_t AddSafe(uint8_t d, uint8_t k) {
  if (d < kControlCodes && KeepsControlCodes(k)) return static_cast<uint8_t>((d + k) % kControlCodes);
  int s = d + k;
  if (s >= 256) s += kControlCodes;
  return static_cast<uint8_t>(s & 0xFF);
}

uint8_t SubtractSafe(uint8_t d, uint8_t k) {
  if (d < kControlCodes && KeepsControlCodes(k)) {
    int r = (d - k % kControlCodes) % kControlCodes;
    return static_cast<uint8_t>(r < 0 ? r + kControlCodes : r);
  }
  int t = d - k;
  if (t < kControlCodes) t -= kControlCodes;
  return static_cast<uint8_t>(t & 0xFF);
}

uint8_t Combine(int mode, uint8_t d, uint8_t k) {
  switch (mode) {
    case kCipherAdd: return static_cast<uint8_t>(d + k);
    case kCipherSubtract: return static_cast<uint8_t>(d - k);
    case kCipherAddSafe: return AddSafe(d, k);
    default: return SubtractSafe(d, k);
  }
}

std::mt19937& Generator() {
  thread_local std::mt19937 gen{std::random_device{}()};
  return gen;
}

struct VariantModes {
  int textScramble, textUnscramble, keyScramble, keyUnscramble;
  bool doubleQuotes;
};

constexpr VariantModes kVariants[2] = {
    {kCipherAddSafe, kCipherSubtractSafe, kCipherSubtractSafe, kCipherAddSafe, true},
    {kCipherAdd, kCipherSubtract, kCipherSubtract, kCipherAdd, false},
};

std::string DoubleQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (char c : s) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string UndoubleQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == '\'' && i + 1 < s.size() && s[i + 1] == '\'') ++i;
  }
  return out;
}

}  // namespace

void KeyStreamCipher(std::string_view data, std::string_view key, int mode, std::string& result) {
  if (key.empty() || mode < kCipherAdd || mode > kCipherSubtractSafe) return;
  std::string out(data.size(), '\0');
  const size_t n = key.size();
  for (size_t i = 0, j = 0; i < data.size(); ++i) {
    out[i] = static_cast<char>(
        Combine(mode, static_cast<uint8_t>(data[i]), static_cast<uint8_t>(key[j])));
    if (++j == n) j = 0;
  }
  result = std::move(out);
}

void RandomTextKey(std::string& key) {
  std::uniform_int_distribution<int> extra(0, 40), pick(0, 49);
  auto& gen = Generator();
  const int length = 10 + extra(gen);
  key.clear();
  for (int i = 0; i < length; ++i) key += scramblekeys::kKeyAlphabet[pick(gen)];
}

void ScrambleTextCore(std::string_view text, int direction, int variant, std::string& result) {
  result.clear();
  if (text.empty() || variant < 0 || variant > 1) return;
  try {
    const VariantModes& v = kVariants[variant];
    if (direction == 1) {
      std::string key, lockedKey, body;
      RandomTextKey(key);
      KeyStreamCipher(text, key, v.textScramble, body);
      KeyStreamCipher(key, scramblekeys::kMasterKey, v.keyScramble, lockedKey);
      std::string whole;
      whole.reserve(1 + lockedKey.size() + body.size());
      whole += static_cast<char>(key.size() + kControlCodes);
      whole += lockedKey;
      whole += body;
      result = v.doubleQuotes ? DoubleQuotes(whole) : std::move(whole);
      return;
    }
    if (direction != 0) return;
    const std::string plain = v.doubleQuotes ? UndoubleQuotes(text) : std::string(text);
    const int n = static_cast<uint8_t>(plain[0]) - kControlCodes;
    if (n <= 0) return;
    const std::string_view rest = std::string_view(plain).substr(1);
    const std::string_view lockedKey = rest.substr(0, static_cast<size_t>(n));
    const std::string_view body = rest.substr(lockedKey.size());
    std::string key;
    KeyStreamCipher(lockedKey, scramblekeys::kMasterKey, v.keyUnscramble, key);
    KeyStreamCipher(body, key, v.textUnscramble, result);
  } catch (const std::bad_alloc&) {
    result.clear();
  }
}

void ScrambleText(std::string_view text, int direction, std::string& result) {
  ScrambleTextCore(text, direction, 0, result);
}
