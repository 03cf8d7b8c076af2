// Bytes waiting to be sent: the text and how far it has gone. A send moves the offset
// instead of deleting from the front, so a long reply sent in many chunks is copied once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Empties the text and gives its memory back unless that is keep bytes or less: a place that
// once carried a large request or reply would otherwise hold that much for every small one
// after it (a short text assigned into it later is copied into the memory it has).
inline void ReleaseText(std::string& text, size_t keep) {
  if (text.capacity() > keep) std::string().swap(text);
  else text.clear();
}

class tsendbuffer {
 public:
  tsendbuffer() = default;
  explicit tsendbuffer(std::string text) : text_(std::move(text)) {}

  std::string_view Pending() const { return std::string_view(text_).substr(offset_); }
  size_t Size() const { return text_.size() - offset_; }
  bool Empty() const { return offset_ >= text_.size(); }
  void Append(std::string_view more) {
    Compact();
    text_.append(more);
  }
  void Assign(std::string text) {
    text_ = std::move(text);
    offset_ = 0;
  }
  void Consume(size_t n) {
    offset_ += n < Size() ? n : Size();
    if (offset_ >= text_.size()) Clear();
  }
  void Clear() {
    text_.clear();
    offset_ = 0;
  }
  // Empties it as ReleaseText does.
  void Release(size_t keep) {
    ReleaseText(text_, keep);
    offset_ = 0;
  }

 private:
  // Drops what was sent once it is the larger part, so appending stays linear.
  void Compact() {
    if (offset_ > 0 && offset_ * 2 >= text_.size()) {
      text_.erase(0, offset_);
      offset_ = 0;
    }
  }
  std::string text_;
  size_t offset_ = 0;
};
