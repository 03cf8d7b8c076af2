// tzof: whole-string zlib compression (level 1) and decompression for the picture codecs.
// The data keeps zlib's own stream format; no extra header, progress or cancel. A thin call
// into the program's one zlib wrapper (foundation/zlibstream.h).
#pragma once

#include <cstddef>
#include <string>

class tzof {
 public:
  // Inflated output beyond this fails, so a few bytes of crafted data cannot claim memory
  // without bound.
  static constexpr size_t kMaxOutput = size_t{256} << 20;

  explicit tzof(size_t outputLimit = kMaxOutput);
  virtual ~tzof();
  tzof(const tzof&) = delete;
  tzof& operator=(const tzof&) = delete;

  // Compresses (compress true) or inflates data in place. On failure data is cleared, error
  // is "Out of memory" and the result is false.
  bool Convert(std::string& data, std::string& error, bool compress);

  // A stream is open only within Convert, so between calls this is always false.
  bool Active() const { return false; }

 private:
  size_t limit_;
};
