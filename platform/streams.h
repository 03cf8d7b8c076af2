// platform::TStream and its memory and file streams, standing for the class library's
// streams. They raise where the class library raises (short ReadBuffer or WriteBuffer, a file
// that cannot be opened); the callers catch. Positions and counts are 64-bit.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/filehandle.h"
#include "platform/files.h"

namespace platform {

class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
// A file that could not be opened or created; status tells why (InUse for a held lock).
class EFOpenError : public EStreamError {
 public:
  EFOpenError(const std::string& what, FileStatus status) : EStreamError(what), status(status) {}
  FileStatus status;
};

enum class SeekOrigin { Beginning = 0, Current = 1, End = 2 };

class TStream {
 public:
  virtual ~TStream() = default;
  // The count actually moved; 0 for a count below 1.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  virtual void SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(int64_t position) { Seek(position, SeekOrigin::Beginning); }
  virtual int64_t Size();  // by seeking to the end and back

  // Raise EReadError or EWriteError unless exactly count bytes moved.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  void WriteString(std::string_view bytes) { WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); }

  // Copies count bytes from source's position; a count of 0 copies the whole source from its
  // start. Returns the count; a short source raises EReadError.
  int64_t CopyFrom(TStream& source, int64_t count);
};

// A growable block of memory. Writing past the end grows it; the gap reads as zeros.
// A position before 0 reads and writes nothing.
class TMemoryStream : public TStream {
 public:
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;  // End: size + offset
  void SetSize(int64_t size) override;                       // the position stays within
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }

  char* Memory() { return data_.data(); }
  const char* Memory() const { return data_.data(); }
  std::string_view View() const { return data_; }
  void Clear();

  void LoadFromStream(TStream& source);  // the whole source, position 0 afterwards
  void SaveToStream(TStream& target) const;
  void LoadFromFile(const std::string& path);  // raises EFOpenError
  void SaveToFile(const std::string& path) const;  // atomic replace; raises EFOpenError

 private:
  std::string data_;
  int64_t position_ = 0;
};

// File open modes and sharing, as the class library names them. Sharing is honoured between
// holders through advisory locks: a stream that writes without sharing (or asks for
// exclusive use) locks exclusively, any other a shared lock; a conflicting open raises
// EFOpenError with status InUse.
enum FileMode : unsigned {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,  // create anew or empty an existing file; read and write; exclusive
};

class TFileStream : public TStream {
 public:
  TFileStream(const std::string& path, unsigned mode, unsigned fileMode = kDefaultFileMode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;  // End: size + offset
  void SetSize(int64_t size) override;                       // raises EWriteError on failure
  int64_t Size() override;
  bool GetModificationTime(FileTime& time) const;
  const std::string& FileName() const { return fileName_; }
  // The open file, for the platform routines that take one.
  FileHandle Handle() const;

 private:
  std::string fileName_;
  int fd_ = -1;
};

}  // namespace platform
