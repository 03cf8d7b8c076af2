// Whole-file reads, range reads, saves and appends of the codec object, their retrying forms,
// snippet files and the file age and size routines.
//
// "File in use" means another holder keeps an advisory lock on the file: readers take a shared
// lock, writers an exclusive one, so a reader never sees a half-written file and a writer
// never replaces a file someone is reading.
#include <algorithm>
#include <new>
#include <random>

#include "foundation/datafolders.h"
#include "foundation/dates.h"
#include "foundation/io.h"
#include "foundation/programstate.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/streams.h"
#include "platform/wallclock.h"

namespace {

constexpr int64_t kBlock = 32768;
constexpr int64_t kMaxLength = 0x7FFFFFFF;

// A file's last-write time in local time, to the 2 seconds a packed DOS time keeps.
bool LocalWriteTime(const std::string& fileName, platform::CivilTime& t) {
  platform::FileTime ft;
  if (!platform::FileExists(fileName) || !platform::GetFileTime(fileName, ft)) return false;
  if (!platform::LocalTimeOf(ft.seconds * 1000, t)) return false;
  t.second -= t.second % 2;
  t.millisecond = 0;
  return true;
}


int32_t RetrySleepMs() {
  static std::mt19937 rng{std::random_device{}()};
  return 50 + static_cast<int32_t>(rng() % 150);
}

// The frame of a save or an append: the size cap, and the one progress report before the file
// is touched, so that a watcher's cancel leaves the file as it was.
template <typename Write>
bool WriteWhole(tio& io, std::string_view data, std::string& error, Write&& write) {
  error = "Out of memory";
  bool ok = false;
  try {
    if (data.size() > static_cast<size_t>(kMaxLength)) return false;
    const auto len = static_cast<int32_t>(data.size());
    io.ProgressReset(len, 0, IoKindWriteFile, 0);
    if (!io.NoMessagePump) io.ProgressReport(len, len, 0);
    if (!io.Cancel) ok = write();
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    ok = false;
  }
  io.CancelText(error);
  ok = ok && !io.Cancel;
  // A success leaves no text behind from the stages it passed.
  if (ok) error.clear();
  return ok;
}

}  // namespace

std::string FileStatusText(platform::FileStatus status, std::string_view otherwise) {
  switch (status) {
    case platform::FileStatus::Ok: return {};
    case platform::FileStatus::InUse: return "File in use";
    case platform::FileStatus::Denied: return "Access Denied";
    case platform::FileStatus::ReadOnly: return "Read Only";
    case platform::FileStatus::NoSpace: return "Out of disk space";
    case platform::FileStatus::NoMemory: return "Out of memory";
    default: return std::string(otherwise);
  }
}

int32_t FileAgeDos(const std::string& fileName) {
  try {
    platform::CivilTime t;
    if (!LocalWriteTime(fileName, t) || t.year < 1980 || t.year > 2107) return -1;
    const uint32_t packed = uint32_t(t.year - 1980) << 25 | uint32_t(t.month) << 21 |
                            uint32_t(t.day) << 16 | uint32_t(t.hour) << 11 |
                            uint32_t(t.minute) << 5 | uint32_t(t.second / 2);
    return static_cast<int32_t>(packed);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// The file's real status decides, not whether its date fits the packed DOS range: a file
// dated before 1980 exists all the same.
bool FileExistsDos(const std::string& fileName) { return !fileName.empty() && platform::FileExists(fileName); }

int32_t FileSizeOf(const std::string& fileName) {
  try {
    platform::TFileStream file(fileName, platform::fmOpenRead | platform::fmShareDenyNone);
    return static_cast<int32_t>(std::min(file.Size(), kMaxLength));
  } catch (const platform::EFOpenError&) {
    return -1;
  }
}

bool tio::LoadFromFileCore(const std::string& fileName, std::string& data, double& date,
                           int32_t length, int32_t& start, int32_t& size, std::string& error) {
  error = "Out of memory";
  bool ok = false;
  try {
    date = DateTimeNow();
    size = 0;
    data.clear();
    error = "File not found";
    if (!FileExistsDos(fileName)) return false;
    error = "File in use";
    std::unique_ptr<platform::TFileStream> file;
    try {
      file = std::make_unique<platform::TFileStream>(
          fileName, platform::fmOpenRead | platform::fmShareDenyNone);
    } catch (const platform::EFOpenError&) {
      CancelText(error);
      return false;
    }
    platform::CivilTime t;
    if (LocalWriteTime(fileName, t)) date = CivilToDateTime(t);
    const int64_t fileSize = file->Size();
    error = "Out of memory";
    if (fileSize > kMaxLength) {
      CancelText(error);
      return false;
    }
    size = static_cast<int32_t>(fileSize);
    ProgressReset(size, 0, IoKindReadFile, 0);
    if (start < 0) start = 0;
    if (start >= size) {
      CancelText(error);
      return !Cancel;
    }
    file->SetPosition(start);
    if (length == 0) {
      CancelText(error);
      return !Cancel;
    }
    if (length < 0 || length > size) length = size;
    data.resize(static_cast<size_t>(length));
    int64_t copied = 0;
    ok = true;
    while (copied < length) {
      const int64_t got = file->Read(data.data() + copied, std::min(kBlock, length - copied));
      copied += got;
      if (!NoMessagePump && !ReportIfDue(static_cast<int32_t>(copied), 0, 0, got <= 0)) {
        ok = false;
        break;
      }
      if (got <= 0) break;
    }
    start += static_cast<int32_t>(copied);
    data.resize(static_cast<size_t>(copied));
    if (ok) ok = copied > 0;
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    ok = false;
  }
  if (Cancel) ok = false;
  if (!ok) data.clear();
  CancelText(error);
  return ok;
}

bool tio::LoadFromFile(const std::string& fileName, std::string& data, std::string& error) {
  double date = 0;
  int32_t start = 0, size = 0;
  return LoadFromFileCore(fileName, data, date, -1, start, size, error);
}

bool tio::SaveToFile(const std::string& fileName, std::string_view data, std::string& error,
                     unsigned mode, platform::AtLink atLink) {
  return WriteWhole(*this, data, error, [&] {
    error = "File in use";
    const platform::FileStatus status = platform::ReplaceFile(fileName, data, mode, atLink);
    if (status == platform::FileStatus::Ok) return true;
    error = FileStatusText(status, "File in use");
    return false;
  });
}

bool tio::AppendToFile(const std::string& fileName, std::string_view data, std::string& error) {
  return WriteWhole(*this, data, error, [&] {
    const bool existed = FileExistsDos(fileName);
    const platform::FileStatus status = platform::AppendToFile(fileName, data);
    if (status == platform::FileStatus::Ok) return true;
    // A file that was not there cannot have been in use: its folder refused the new one.
    const bool refusedNew = !existed && status == platform::FileStatus::InUse;
    error = FileStatusText(refusedNew ? platform::FileStatus::Failed : status, "Out of disk space");
    return false;
  });
}

bool tio::LoadFromFileRetry(const std::string& fileName, std::string& data, int32_t extraTries,
                            std::string& error) {
  if (extraTries < 0) extraTries = 5;
  for (int32_t tries = 0;; ++tries) {
    const bool ok = LoadFromFile(fileName, data, error);
    if (ok || error != "File in use" || tries >= extraTries) return ok;
    platform::SleepMs(static_cast<uint32_t>(RetrySleepMs()));
  }
}

bool tio::SaveToFileRetry(const std::string& fileName, std::string_view data,
                          int32_t extraTries, std::string& error, unsigned mode) {
  if (extraTries < 0) extraTries = 5;
  for (int32_t tries = 0;; ++tries) {
    const bool ok = SaveToFile(fileName, data, error, mode);
    if (ok || error != "File in use" || tries >= extraTries) return ok;
    platform::SleepMs(static_cast<uint32_t>(RetrySleepMs()));
  }
}

std::string tio::SnippetFileName(const std::string& name) {
  // Before the start-up has named the product, the built-in name stands for it.
  const std::string& product = ProductName.empty() ? std::string(ProductNameConst) : ProductName;
  return GetDataFolder("System\\Critical\\Snippet\\") + product + "-" + name + ".snippet";
}

void tio::LoadSnippet(const std::string& name, std::string& text) {
  std::string error;
  LoadFromFile(SnippetFileName(name), text, error);
}

void tio::SaveSnippet(const std::string& name, const std::string& text) {
  std::string error;
  SaveToFile(SnippetFileName(name), text, error);
}
