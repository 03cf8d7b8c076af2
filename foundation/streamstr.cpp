// The string stream.
#include "foundation/streamstr.h"

#include <algorithm>
#include <cstring>
#include <new>

// A negative size counts as 0; a size past max_size or a failed allocation leaves the string as it
// was. Otherwise the position is pulled back to the new length if it lay beyond it.
void tstreamstr::SetSize(int64_t size) {
  if (!text_) return;
  const auto wanted = static_cast<uint64_t>(std::max<int64_t>(size, 0));
  if (wanted > text_->max_size()) return;
  try {
    text_->resize(static_cast<size_t>(wanted));
  } catch (const std::bad_alloc&) {
    return;
  }
  position_ = std::min(position_, static_cast<int64_t>(text_->size()));
}

int64_t tstreamstr::Read(void* buffer, int64_t count) {
  if (!text_ || !buffer || count < 1) return 0;
  const int64_t length = static_cast<int64_t>(text_->size());
  const int64_t n = std::min(count, length - position_);
  if (n <= 0) return 0;
  std::memcpy(buffer, text_->data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

// The string is resized to exactly position + count before copying, so it ends where the write
// ends: at length 10, position 4, writing 3 characters leaves length 7. A null buffer still grows
// the string by count zero characters and moves the position.
int64_t tstreamstr::Write(const void* buffer, int64_t count) {
  if (!text_ || count < 1) return 0;
  // The count asked for is reported even when the string cannot grow to hold it; it then
  // holds what could be made.
  if (static_cast<uint64_t>(count) > text_->max_size() - static_cast<uint64_t>(position_)) return count;
  try {
    text_->resize(static_cast<size_t>(position_ + count));
    if (buffer) std::memcpy(text_->data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
  } catch (const std::bad_alloc&) {
  }
  return count;
}

int64_t tstreamstr::Seek(int64_t offset, platform::SeekOrigin origin) {
  if (!text_) return 0;
  const int64_t length = static_cast<int64_t>(text_->size());
  int64_t p = position_;
  switch (origin) {
    case platform::SeekOrigin::Beginning: p = offset; break;
    case platform::SeekOrigin::Current: p = position_ + offset; break;
    case platform::SeekOrigin::End: p = length - offset; break;
  }
  // For End, length 10 and offset 3 give 7, and offset -2 gives 12, clamped here to 10.
  position_ = std::clamp<int64_t>(p, 0, length);
  return position_;
}
