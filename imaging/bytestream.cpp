// The windowed byte stream and its parsers.
#include "imaging/bytestream.h"

#include <algorithm>
#include <cstring>

#include "platform/nothrow.h"
TByteStream::~TByteStream() {
  // A failing write-back cannot escape the destructor, and its bytes are lost.
  platform::NoThrow([&] { Flush(); });
}

void TByteStream::DropWindow() {
  windowStart_ = -1;
  windowCount_ = 0;
  dirty_ = false;
}

void TByteStream::Attach(platform::TStream* stream) {
  // The dirty window goes back to the old stream before the switch, and is dropped so no byte of
  // it is read as the new stream's.
  Flush();
  DropWindow();
  stream_ = stream;
  size_ = 0;
  if (!stream_) {
    mode_ = kModeStart;
    return;
  }
  // The stream is the caller's; one that cannot tell its size is not attached.
  if (!platform::NoThrow([&] { size_ = std::max<int64_t>(stream_->Size(), 0); })) stream_ = nullptr;
}

void TByteStream::SetMode(int mode) { mode_ = std::clamp(mode, kModeStart, kModeCentre); }

void TByteStream::Load(int64_t position) {
  int64_t start = position;
  // For position 5000, End mode starts at 2953 so the position is the window's last byte, and
  // Centre mode starts at 3977 (offset 1023); the start is then clamped to 0.
  if (mode_ == kModeEnd) start = position - (kWindowSize - 1);
  else if (mode_ == kModeCentre) start = position - (kWindowSize / 2 - 1);
  start = std::max<int64_t>(start, 0);
  windowStart_ = start;
  windowCount_ = 0;
  dirty_ = false;
  // At or past the end the window stays empty but placed, which WriteByte relies on to append.
  if (!stream_ || start >= size_) return;
  const bool read = platform::NoThrow([&] {
    if (stream_->Position() != start) stream_->SetPosition(start);
    const int64_t got = stream_->Read(window_.data(), kWindowSize);
    windowCount_ = static_cast<int>(std::clamp<int64_t>(got, 0, kWindowSize));
  });
  // A failed read leaves the window empty, so ReadByte reports false instead of returning old
  // bytes.
  if (!read) windowCount_ = 0;
}

bool TByteStream::ReadByte(int64_t position, uint8_t& value) {
  if (position < 0 || !stream_) return false;
  if (!InWindow(position)) {
    if (position >= size_) return false;
    // Written bytes are stored before the window moves, never dropped.
    if (!StoreWindow()) return false;
    Load(position);
    // A short read can leave the position outside the loaded bytes.
    if (!InWindow(position)) return false;
  }
  value = window_[static_cast<size_t>(position - windowStart_)];
  return true;
}

bool TByteStream::StoreWindow() {
  if (!dirty_ || windowCount_ <= 0 || !stream_) return true;
  int64_t written = 0;
  const bool wrote = platform::NoThrow([&] {
    stream_->SetPosition(windowStart_);
    written = stream_->Write(window_.data(), windowCount_);
  });
  if (!wrote) written = 0;
  // On a short or failed write the window and its changes are dropped.
  if (written != windowCount_) {
    DropWindow();
    windowStart_ = 0;
    return false;
  }
  dirty_ = false;
  return true;
}

bool TByteStream::Flush() { return StoreWindow(); }

bool TByteStream::WriteByte(int64_t position, uint8_t value) {
  if (position < 0 || !stream_) return false;
  // The first pass writes into the current window; otherwise the window is stored, reloaded around
  // the position and tried once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (windowStart_ >= 0 && position >= windowStart_ && position - windowStart_ < kWindowSize) {
      const int offset = static_cast<int>(position - windowStart_);
      if (offset >= windowCount_) {
        // The gap lies past the end of the data: it reads as zeros, as the streams do.
        std::memset(window_.data() + windowCount_, 0, size_t(offset - windowCount_));
        windowCount_ = offset + 1;
        size_ = std::max(size_, windowStart_ + windowCount_);
      }
      window_[size_t(offset)] = value;
      dirty_ = true;
      return true;
    }
    if (!StoreWindow()) return false;
    Load(position);
  }
  return false;
}

bool TByteStream::WriteText(int64_t& position, std::string_view text) {
  for (char c : text) {
    if (!WriteByte(position, static_cast<uint8_t>(c))) return false;
    // On failure the position is left at the byte that was not written.
    ++position;
  }
  return true;
}

int64_t TByteStream::FindByte(uint8_t value, int64_t from, int64_t to) {
  uint8_t b = 0;
  // The scan stops at the first unreadable byte, so a `to` past the end is harmless.
  for (int64_t p = std::max<int64_t>(from, 0); p <= to && ReadByte(p, b); ++p)
    if (b == value) return p;
  return -1;
}

std::string TByteStream::ReadText(int64_t from, int64_t to) {
  std::string text;
  from = std::max<int64_t>(from, 0);
  to = std::min(to, size_ - 1);
  if (to < from) return text;
  text.reserve(static_cast<size_t>(to - from + 1));
  uint8_t b = 0;
  for (int64_t p = from; p <= to && ReadByte(p, b); ++p) text.push_back(static_cast<char>(b));
  return text;
}

bool TByteStream::ReadLine(int64_t& position, int64_t end, uint8_t mark, int64_t& markPosition,
                           int64_t& lineStart, int64_t& lineEnd) {
  position = std::max<int64_t>(position, 0);
  if (end < 0 || end > size_ - 1) end = size_ - 1;
  if (position > end) return false;
  int64_t p = position;
  lineStart = p;
  lineEnd = p - 1;
  markPosition = -1;
  uint8_t b = 0;
  for (; p <= end && ReadByte(p, b); ++p) {
    if (b == '\r' || b == '\n') {
      lineEnd = p - 1;
      while (p <= end && ReadByte(p, b) && (b == '\r' || b == '\n')) ++p;
      position = p;
      return true;
    }
    if (b == mark && markPosition < 0) markPosition = p;
  }
  // Reached at end, at the data's end or at an unreadable byte: the line runs to the last byte
  // read.
  lineEnd = p - 1;
  position = p;
  return true;
}

bool TByteStream::ReadNumbers(int64_t from, int64_t to, TNumberList& list, int32_t maximum) {
  from = std::max<int64_t>(from, 0);
  to = std::min({to, size_ - 1, from + kWindowSize - 1});
  if (to < from) return false;
  std::array<uint8_t, kWindowSize> bytes;
  int n = 0;
  for (int64_t p = from; p <= to && ReadByte(p, bytes[size_t(n)]); ++p) ++n;
  const uint32_t cap = (maximum < 0 || maximum >= 65536) ? 65535u : static_cast<uint32_t>(maximum);
  bool added = false;
  uint32_t value = 0, place = 1;
  int digits = 0;
  auto endRun = [&] {
    // Once the list is full, further numbers are dropped silently.
    if (digits > 0 && list.Count < TNumberList::kCapacity) {
      list.Values[size_t(list.Count++)] = static_cast<uint16_t>(std::min(value, cap));
      added = true;
    }
    value = 0;
    place = 1;
    digits = 0;
  };
  // Scanning backwards builds each value from its lowest digit, and only the run's last five
  // digits count: "1234567" gives 34567 before the cap.
  for (int i = n - 1; i >= 0; --i) {
    const uint8_t b = bytes[size_t(i)];
    if (b >= '0' && b <= '9') {
      if (digits < 5) {
        value += uint32_t(b - '0') * place;
        place *= 10;
      }
      ++digits;
    } else {
      endRun();
    }
  }
  endRun();
  return added;
}

bool TByteStream::TakeNumber(TNumberList& list, uint16_t& value) {
  if (list.Count <= 0) return false;
  // Values were appended last number first, so popping from the end yields them in reading order.
  value = list.Values[size_t(--list.Count)];
  return true;
}

namespace {
int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}
}  // namespace

bool TByteStream::ReadHexBytes(int64_t from, int64_t to, TByteBuffer& buffer) {
  from = std::max<int64_t>(from, 0);
  to = std::min({to, size_ - 1, from + kWindowSize - 1});
  bool added = false;
  uint8_t b = 0;
  for (int64_t p = from; p <= to && ReadByte(p, b);) {
    if (b != 'x' && b != 'X') {
      ++p;
      continue;
    }
    uint8_t hi = 0, lo = 0;
    // The digits may stand past `to`; past the end of the data they count as 0.
    if (!ReadByte(p + 1, hi)) hi = 0;
    if (!ReadByte(p + 2, lo)) lo = 0;
    // A full buffer ends the scan.
    if (!buffer.Append(static_cast<uint8_t>(HexValue(hi) * 16 + HexValue(lo)))) break;
    added = true;
    // The x and its two digits are skipped, so "0x1f,0x2a" gives 0x1f then 0x2a; the leading '0'
    // is skipped as a byte other than x.
    p += 3;
  }
  return added;
}

void TByteStream::AppendHex(TByteBuffer& buffer, uint8_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Without room for all four bytes nothing is appended, so the buffer never ends with part of a
  // hex number.
  if (buffer.Count > TByteBuffer::kCapacity - 4) return;
  buffer.Append('0');
  buffer.Append('x');
  buffer.Append(static_cast<uint8_t>(kDigits[value >> 4]));
  buffer.Append(static_cast<uint8_t>(kDigits[value & 15]));
}
