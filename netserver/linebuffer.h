// Text collected in blocks: appending never moves what is already there, so a buffer of tens
// of megabytes (the log lines of a busy server between two flushes) grows without copying
// itself, and the loop never waits for such a copy.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class tlinebuffer {
 public:
  void Append(std::string_view text) {
    if (blocks_.empty() || blocks_.back().size() + text.size() > blocks_.back().capacity()) {
      blocks_.emplace_back();
      blocks_.back().reserve(text.size() > kBlock ? text.size() : kBlock);
    }
    blocks_.back().append(text);
    size_ += text.size();
  }
  bool Empty() const { return size_ == 0; }
  size_t Size() const { return size_; }
  // The whole text in one piece.
  std::string Text() const {
    std::string text;
    text.reserve(size_);
    for (const std::string& block : blocks_) text += block;
    return text;
  }
  // The blocks, in order; the buffer is empty afterwards.
  std::vector<std::string> Take() {
    size_ = 0;
    std::vector<std::string> blocks;
    blocks.swap(blocks_);
    return blocks;
  }

 private:
  static constexpr size_t kBlock = 1u << 20;
  std::vector<std::string> blocks_;
  size_t size_ = 0;
};
