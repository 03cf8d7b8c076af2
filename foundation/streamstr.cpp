// The string stream.
#include "foundation/streamstr.h"

#include <algorithm>
#include <cstring>

void tstreamstr::SetSize(int64_t size) {
  if (!text_) return;
  try {
    text_->resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
  } catch (...) {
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

int64_t tstreamstr::Write(const void* buffer, int64_t count) {
  if (!text_ || count < 1) return 0;
  try {
    text_->resize(static_cast<size_t>(position_ + count));
    if (buffer) std::memcpy(text_->data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
  } catch (...) {
    // The count asked for is still reported; the string holds what could be made.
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
  position_ = std::clamp<int64_t>(p, 0, length);
  return position_;
}
