// TByteStream: random-access bytes over a platform stream through one 2048-byte window, for
// the text-coded picture codecs that read and write a character at a time at any position;
// with line, decimal-number and hex-byte parsing. Positions are 0-based. Every read is
// bounded by the data: a position before 0 or past the end gives false, never a stale byte.
// One stream is either read or written through a TByteStream, not both at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/streams.h"

// Out-parameters of the parsers: fixed room, the count in use.
struct TNumberList {
  static constexpr int kCapacity = 2048;
  std::array<uint16_t, kCapacity> Values{};
  int Count = 0;
};
struct TByteBuffer {
  static constexpr int kCapacity = 2048;
  std::array<uint8_t, kCapacity> Bytes{};
  int Count = 0;
  // False when full.
  bool Append(uint8_t b) {
    if (Count >= kCapacity) return false;
    Bytes[Count++] = b;
    return true;
  }
};

class TByteStream {
 public:
  static constexpr int kWindowSize = 2048;
  // Where a reload puts the window: starting at the position, ending at it, or around it.
  static constexpr int kModeStart = 0, kModeEnd = 1, kModeCentre = 2;

  TByteStream() = default;
  ~TByteStream();  // writes the window back
  TByteStream(const TByteStream&) = delete;
  TByteStream& operator=(const TByteStream&) = delete;

  // Writes the window back, then works on the stream (not owned); nullptr detaches.
  void Attach(platform::TStream* stream);
  void SetMode(int mode);
  int64_t Size() const { return size_; }

  bool ReadByte(int64_t position, uint8_t& value);
  bool WriteByte(int64_t position, uint8_t value);
  // Writes the text from position on; position ends past the last byte written.
  bool WriteText(int64_t& position, std::string_view text);
  // Writes a dirty window back; true when nothing was left unwritten.
  bool Flush();

  // First position in from..to (inclusive) holding the byte, or -1.
  int64_t FindByte(uint8_t value, int64_t from, int64_t to);
  // Bytes from..to, fewer at the end of the data.
  std::string ReadText(int64_t from, int64_t to);

  // One line from position up to end (an end below 0: the last byte). The line is
  // lineStart..lineEnd (empty when lineEnd < lineStart); markPosition is the first byte equal
  // to mark in it or -1; position moves past the run of CR and LF that ends the line, or to
  // end + 1. False when position already lies past end.
  bool ReadLine(int64_t& position, int64_t end, uint8_t mark, int64_t& markPosition, int64_t& lineStart,
                int64_t& lineEnd);

  // The decimal numbers of from..to (at most 2048 bytes are looked at), each of its run's last
  // five digits and capped at maximum (negative or 65536 and more: 65535), appended last
  // first. True when one was added.
  bool ReadNumbers(int64_t from, int64_t to, TNumberList& list, int32_t maximum);
  // Takes the list's last value: successive calls give the numbers in reading order.
  static bool TakeNumber(TNumberList& list, uint16_t& value);
  // For every "x" or "X" in from..to, the byte of the two hex digits after it (a digit that
  // is not hex counts as 0). True when one was appended.
  bool ReadHexBytes(int64_t from, int64_t to, TByteBuffer& buffer);
  // "0x" and two lower-case hex digits.
  static void AppendHex(TByteBuffer& buffer, uint8_t value);

 private:
  bool InWindow(int64_t position) const {
    return windowStart_ >= 0 && position >= windowStart_ && position - windowStart_ < windowCount_;
  }
  void Load(int64_t position);
  bool StoreWindow();
  void DropWindow();

  platform::TStream* stream_ = nullptr;
  std::array<uint8_t, kWindowSize> window_{};
  int64_t windowStart_ = -1;
  int windowCount_ = 0;
  bool dirty_ = false;
  int64_t size_ = 0;
  int mode_ = kModeStart;
};
