// Another X client that takes the CLIPBOARD selection and then never reads its events, as a
// hung program does.
#pragma once

#include <string>

namespace displaytest {

class SilentClipboardOwner {
 public:
  explicit SilentClipboardOwner(const std::string& display);
  ~SilentClipboardOwner();
  SilentClipboardOwner(const SilentClipboardOwner&) = delete;
  SilentClipboardOwner& operator=(const SilentClipboardOwner&) = delete;
  bool Owns() const;

 private:
  void* dpy_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace displaytest
