// The GIF flavour of LZW: thashtable, the coder's dictionary, and the coder and decoder of
// image data (the minimum code size byte, the codes in data sub-blocks, the block terminator).
//
//   std::string coded, error;
//   LzwEncode(indices, coded, error);          // one palette index per byte, 8-bit codes
//   LzwDecode(8, codes, pixels, out);         // at most `pixels` indices, never more
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An open-addressing table of 8009 slots from (prefix code << 8 | next index) to a code.
// A slot holds key << 12 | code; values from FFFFF000 up are empty. The probe after slot s
// is 2s mod 8009 (and slot 8008 after slot 0); doubling has order 4004 modulo 8009, more
// than the 3837 codes one coding run can add, so a run always finds a free slot.
class thashtable {
 public:
  static constexpr int kSlots = 8009;

  thashtable();
  void Clear();
  // False when the key's probe sequence holds no free slot (never within one coding run).
  bool Add(uint32_t key, int code);
  // The code stored for the key, -1 when there is none.
  int Find(uint32_t key) const;
  // Find and Add in one walk for the key (prefix << 8) | next, prefix below 4096 and next
  // below 256: the code stored for the key, or -1 after storing the new code in the first
  // free slot (where Add would have put it).
  // Kept inline: the coder asks once a pixel, and each question waits for the answer before.
  int FindOrAdd(uint32_t prefix, uint32_t next, int code) {
    const uint32_t key = (prefix << 8) | next;
    int s = FirstSlotOf(prefix, next);
    uint32_t v = slots_[s];
    for (int probes = 1; v < kEmptyFrom; ++probes) {
      if ((v >> 12) == key) return static_cast<int>(v & 0xFFF);
      if (probes == kSlots) return -1;
      s = NextSlot(s);
      v = slots_[s];
    }
    slots_[s] = (key << 12) | (uint32_t(code) & 0xFFF);
    return -1;
  }

 private:
  static int FirstSlot(uint32_t key) { return static_cast<int>((key ^ (key >> 4)) % kSlots); }
  // The same slot as FirstSlot((prefix << 8) | next) with less to wait for once the prefix is
  // known: key ^ (key >> 4) is the sum of ((prefix ^ (prefix >> 4)) << 8), whose remainder
  // comes from a table by prefix, and ((prefix & 15) << 4) ^ next ^ (next >> 4), below 256.
  static int FirstSlotOf(uint32_t prefix, uint32_t next) {
    const int s = kPrefixSlots[prefix] + static_cast<int>(((prefix & 15) << 4) ^ next ^ (next >> 4));
    return s >= kSlots ? s - kSlots : s;
  }
  static constexpr std::array<uint16_t, 4096> kPrefixSlots = [] {
    std::array<uint16_t, 4096> t{};
    for (uint32_t prefix = 0; prefix < 4096; ++prefix)
      t[prefix] = static_cast<uint16_t>(((prefix ^ (prefix >> 4)) << 8) % kSlots);
    return t;
  }();
  static int NextSlot(int s) {
    if (s == 0) return kSlots - 1;
    int n = s - (kSlots - s);
    return n < 0 ? n + kSlots : n;
  }
  static constexpr uint32_t kEmptyFrom = 0xFFFFF000u;
  std::unique_ptr<uint32_t[]> slots_;
};

// Codes the indices with a minimum code size of 8. Fewer than 3 indices fail with
// "Unexpected error" (the writer never makes a picture that small).
bool LzwEncode(std::string_view indices, std::string& coded, std::string& error);

// Decodes the codes of one frame: `codes` is the frame's sub-blocks joined, without their
// length bytes. The decoder is bounded by its input and by the frame's pixel count: codes cut
// short, a code the dictionary does not hold yet or the end code end the frame; a full
// dictionary without a clear code keeps its codes. A minimum code size outside 1..8 decodes
// nothing. Returns the count of indices written to the front of `out`, which grows as the codes
// give output, up to `pixels`.
size_t LzwDecode(int minimumCodeSize, std::string_view codes, size_t pixels,
                 std::vector<uint8_t>& out);
