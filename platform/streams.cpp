// The stream base operations, the memory stream and the file stream over a POSIX descriptor.
#include "platform/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/internal/file_handle.h"
#include "platform/paths.h"

namespace platform {

// Seeks to the end to learn the size, then back to the saved position; at position 10 of a 50-byte
// stream it returns 50 and leaves the position at 10.
int64_t TStream::Size() {
  int64_t position = Seek(0, SeekOrigin::Current);
  int64_t size = Seek(0, SeekOrigin::End);
  Seek(position, SeekOrigin::Beginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  // A count of 0 succeeds without calling Read, so the buffer is never touched.
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // A negative count raises before either stream moves.
  if (count < 0) throw EReadError("Stream read error");
  if (count == 0) {
    // Count 0 rewinds the source and takes its full size: a 100-byte source at position 40 copies
    // all 100 bytes.
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr int64_t kBlock = 1 << 16;
  // The buffer is only as large as the copy needs, at most 64 KiB; an empty source makes an empty
  // buffer and skips the loop.
  std::string buffer(static_cast<size_t>(std::min(count, kBlock)), '\0');
  int64_t left = count;
  while (left > 0) {
    int64_t n = std::min(left, kBlock);
    // A short read or write raises mid-copy, so blocks already written stay in this stream.
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  int64_t size = Size();
  // A position past the end or below 0 reads nothing.
  if (count <= 0 || position_ < 0 || position_ >= size) return 0;
  int64_t n = std::min(count, size - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  // Refuses a count whose end would overflow int64.
  if (count <= 0 || position_ < 0 || count > INT64_MAX - position_) return 0;
  int64_t end = position_ + count;
  // Writing beyond the end zero-fills the gap: size 4, position 10, writing 2 bytes gives size 12
  // with bytes 4..9 zero.
  if (end > Size()) data_.resize(static_cast<size_t>(end), '\0');
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  switch (origin) {
    // No clamping here; Read and Write check the position instead.
    case SeekOrigin::Beginning: position_ = offset; break;
    case SeekOrigin::Current: position_ += offset; break;
    case SeekOrigin::End: position_ = Size() + offset; break;
  }
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0) size = 0;
  data_.resize(static_cast<size_t>(size), '\0');
  // The position is pulled back to a shrunken end but never moved forward.
  if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
  data_.clear();
  // Also asks the string to release its storage, not just empty it.
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  // Reads from the source's start whatever its position; a source yielding fewer bytes than its
  // Size raises after data_ has already been resized.
  source.SetPosition(0);
  int64_t size = source.Size();
  SetSize(size);
  if (size > 0) source.ReadBuffer(data_.data(), size);
  position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& target) const {
  // Writes the whole block regardless of position_.
  target.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  std::string data;
  // Reads into a local first, so a failed read leaves contents and position untouched.
  FileStatus status = ReadWholeFile(path, data);
  if (status != FileStatus::Ok) throw EFOpenError("Cannot open file \"" + path + "\"", status);
  data_ = std::move(data);
  position_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& path) const {
  FileStatus status = ReplaceFile(path, data_);
  if (status != FileStatus::Ok) throw EFOpenError("Cannot create file \"" + path + "\"", status);
}

TFileStream::TFileStream(const std::string& path, unsigned mode, unsigned fileMode) : fileName_(path) {
  // Every bit of fmCreate must be set; creating then forces read-write and ignores the low access
  // bits.
  bool create = (mode & fmCreate) == fmCreate;
  unsigned access = create ? fmOpenReadWrite : (mode & 0x3);
  unsigned share = mode & 0xF0;
  bool writes = access != fmOpenRead;
  // Read-only shares unless fmShareExclusive is asked; any write locks exclusively unless
  // fmShareDenyNone: fmOpenWrite|fmShareDenyWrite is exclusive, fmOpenReadWrite|fmShareDenyNone
  // shared.
  bool exclusive = create || share == fmShareExclusive || (writes && share != fmShareDenyNone);
  // Access bits of 3, neither read nor write alone, open read-write.
  int flags = access == fmOpenRead ? O_RDONLY : access == fmOpenWrite ? O_WRONLY : O_RDWR;
  if (create) flags |= O_CREAT;
  FileStatus status = internal::OpenLocked(NativePath(path), flags, fileMode, exclusive, fd_);
  // Emptying waits for the lock, so that a file in use elsewhere is never cut short.
  if (status == FileStatus::Ok && create && ftruncate(fd_, 0) != 0) {
    // errno is taken before close, which could change it.
    status = internal::StatusFromErrno(errno);
    ::close(fd_);
    fd_ = -1;
  }
  if (status != FileStatus::Ok) {
    throw EFOpenError(std::string(create ? "Cannot create file \"" : "Cannot open file \"") + path + "\"",
                      status);
  }
}

FileHandle TFileStream::Handle() const { return internal::FileHandleAccess::Make(fd_); }

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  char* out = static_cast<char*>(buffer);
  // Retries EINTR and stops at end of file or an error, returning the bytes read so far; a count
  // of 0 or less returns 0.
  while (done < count) {
    ssize_t n = ::read(fd_, out + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int err = 0;
  const char* in = static_cast<const char*>(buffer);
  // When WriteAll fails, the partial count is how far the file position moved: from 100 to 130
  // reports 30.
  int64_t before = Position();
  if (internal::WriteAll(fd_, in, static_cast<size_t>(count), err)) return count;
  int64_t after = Position();
  return after > before ? after - before : 0;
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin) {
  int whence = origin == SeekOrigin::Beginning ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  // Returns lseek's result unchanged, -1 on failure.
  return static_cast<int64_t>(lseek(fd_, static_cast<off_t>(offset), whence));
}

void TFileStream::SetSize(int64_t size) {
  // A negative size or a failed truncate raises; a position past the new end is pulled back to it.
  if (size < 0 || ftruncate(fd_, static_cast<off_t>(size)) != 0) throw EWriteError("Stream write error");
  if (Position() > size) SetPosition(size);
}

int64_t TFileStream::Size() {
  struct stat st;
  // -1 when fstat fails.
  return fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool TFileStream::GetModificationTime(FileTime& time) const {
  struct stat st;
  if (fstat(fd_, &st) != 0) return false;
  time.seconds = st.st_mtim.tv_sec;
  time.nanoseconds = static_cast<int32_t>(st.st_mtim.tv_nsec);
  return true;
}

}  // namespace platform
