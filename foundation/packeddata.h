// The nine data blocks the program carries inside itself: each is held as base64 text and
// replaced by its decoded bytes once, during the global start-up. An empty block stays empty.
//
//   1  container with the splash picture          6  the end-user licence agreement text
//   2  animation text of the program icon         7  the built-in help text
//   3  support-folder package (schemes, cursors)  8  (unused)
//   4  second support-folder package              9  the self-delete helper program
//   5  third support-folder package
//
// Readers take the bytes with PackedBlock(n).Data() after the start-up.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class tpackedblock {
 public:
  tpackedblock() = default;
  explicit tpackedblock(std::string_view base64) : data_(base64) {}

  // Replaces the base64 text by what decode makes of it; only the first call decodes, and an
  // empty block stays empty.
  void Decode(const std::function<std::string(const std::string&)>& decode);
  bool Decoded() const { return decoded_; }
  const std::string& Data() const { return data_; }
  bool Empty() const { return data_.empty(); }

 private:
  std::string data_;
  bool decoded_ = false;
};

inline constexpr int kPackedBlockCount = 9;

// Block 1 to 9; any other number gives an empty block.
tpackedblock& PackedBlock(int number);

// The global start-up decodes the blocks, in the order 1 to 9.
