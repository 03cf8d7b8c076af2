// An open file as the layers above the platform hold it: a handle they only pass back to the
// platform, never a descriptor of the system.
#pragma once

namespace platform {

namespace internal {
struct FileHandleAccess;
}

class FileHandle {
 public:
  FileHandle() = default;  // no file
  bool Valid() const { return value_ >= 0; }

 private:
  friend struct internal::FileHandleAccess;
  explicit FileHandle(int value) : value_(value) {}
  int value_ = -1;
};

}  // namespace platform
