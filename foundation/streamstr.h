// tstreamstr: a stream over the caller's string variable, so the stream-based readers and
// writers (pictures, component streaming) can work on strings.
//
// Two things differ from a file stream, and writers must respect them:
//  - Write cuts the string after the written part: seeking back to patch a header destroys
//    what follows it. Write strictly in order.
//  - Seek from the end takes a positive offset backwards: the new position is length - offset.
// Every position is clamped to 0..length.
#pragma once

#include <cstdint>
#include <string>

#include "platform/streams.h"

class tstreamstr : public platform::TStream {
 public:
  // The variable is not owned and must outlive the stream; nullptr makes every operation 0.
  explicit tstreamstr(std::string* variable) : text_(variable) {}

  void SetSize(int64_t size) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, platform::SeekOrigin origin) override;
  int64_t Size() override { return text_ ? static_cast<int64_t>(text_->size()) : 0; }

 private:
  int64_t position_ = 0;
  std::string* text_;
};
