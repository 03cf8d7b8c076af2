// Whole-file reads and writes of the codec object: ranges, errors, locks held by another
// process, retries, failed saves, extraction of containers, snippets and file ages.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>

#include "codec_fixtures.h"
#include "foundation/datafolders.h"
#include "foundation/io.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/testenv.h"

using namespace codecfix;

namespace {

void Put(const std::string& path, const std::string& data) {
  // Writes in binary, replacing any earlier content.
  std::ofstream(path, std::ios::binary) << data;
}

std::string Get(const std::string& path) {
  // A missing file reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A clock whose sleeps are instant and counted; a test may act on a given sleep.
class SleepCounter : public platform::ClockSource {
 public:
  // Each call moves the time on by one, so loops that watch the clock advance without real
  // waiting.
  uint64_t NowMs() override { return now_ += 1; }
  // Sleeps advance the clock by the requested time, count themselves and call onSleep with the new
  // count.
  void SleepMs(uint32_t ms) override {
    now_ += ms;
    ++sleeps;
    if (onSleep) onSleep(sleeps);
  }
  int sleeps = 0;
  std::function<void(int)> onSleep;

 private:
  uint64_t now_ = 5000000;
};

// A child process that holds an exclusive lock on a file until told to let go.
class LockHolder {
 public:
  // Forks a child that takes the lock, reports 'L' (or 'F') through a pipe, waits for a byte,
  // releases the lock and reports 'R'. The parent keeps only its own pipe ends and blocks until
  // the lock is held.
  explicit LockHolder(const std::string& path) {
    int toChild[2], toParent[2];
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(toParent), 0);
    pid_ = fork();
    if (pid_ == 0) {
      platform::FileLock lock;
      char c = lock.Acquire(path, true, false) == platform::FileStatus::Ok ? 'L' : 'F';
      (void)!write(toParent[1], &c, 1);
      (void)!read(toChild[0], &c, 1);
      lock.Release();
      c = 'R';
      (void)!write(toParent[1], &c, 1);
      // _exit ends the child without running the parent's exit handlers or test teardown.
      _exit(0);
    }
    toChild_ = toChild[1];
    fromChild_ = toParent[0];
    close(toChild[0]);
    close(toParent[1]);
    char c = 0;
    EXPECT_EQ(read(fromChild_, &c, 1), 1);
    EXPECT_EQ(c, 'L');
  }
  // Calling it twice is harmless. It waits for the child's 'R', so the lock is gone before it
  // returns.
  void Release() {
    if (released_) return;
    released_ = true;
    char c = 'x';
    EXPECT_EQ(write(toChild_, &c, 1), 1);
    EXPECT_EQ(read(fromChild_, &c, 1), 1);
  }
  // Releases the lock if the test has not, then reaps the child before closing the pipes.
  ~LockHolder() {
    Release();
    int status = 0;
    waitpid(pid_, &status, 0);
    close(toChild_);
    close(fromChild_);
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
  bool released_ = false;
};

TEST(FileRead, RangeCases) {
  testenv::TempDir dir;
  const std::string path = dir / "five.bin";
  Put(path, "abcde");
  struct Case {
    int32_t start, length;
    bool ok;
    std::string data;
    int32_t startAfter;
  };
  // Start is a 0-based offset, and a negative one counts as 0. A length of -1 reads to the end and
  // longer lengths are cut at the end. Start then moves past the bytes read, so {3, 5} reads "de"
  // and ends at 5. A start at or past the end reads nothing and succeeds.
  const Case cases[] = {
      {10, -1, true, "", 10}, {5, -1, true, "", 5},    {2, -1, true, "cde", 5},
      {-3, 2, true, "ab", 2}, {0, 100, true, "abcde", 5}, {3, 5, true, "de", 5},
      {0, 0, true, "", 0},    {4, 1, true, "e", 5},
  };
  tio io;
  for (const auto& c : cases) {
    std::string data = "stale", error;
    double date = 0;
    int32_t start = c.start, size = -1;
    EXPECT_EQ(io.LoadFromFileCore(path, data, date, c.length, start, size, error), c.ok)
        << c.start << "," << c.length;
    EXPECT_EQ(data, c.data) << c.start << "," << c.length;
    EXPECT_EQ(start, c.startAfter) << c.start << "," << c.length;
    // Size always reports the whole file, whatever range is read.
    EXPECT_EQ(size, 5);
    EXPECT_GT(date, 40000.0);  // a date of this century, in days since 1899-12-30
  }
}

TEST(FileRead, MissingFoldersAndEmptyFiles) {
  testenv::TempDir dir;
  tio io;
  std::string data, error;
  // A folder counts as "File not found", like a missing file.
  EXPECT_FALSE(io.LoadFromFile(dir.path(), data, error));
  EXPECT_EQ(error, "File not found");
  EXPECT_FALSE(io.LoadFromFile(dir / "absent", data, error));
  EXPECT_EQ(error, "File not found");
  Put(dir / "empty", "");
  EXPECT_TRUE(io.LoadFromFile(dir / "empty", data, error));
  EXPECT_EQ(data, "");
  Put(dir / "MixedCase.TXT", "found");
  // Lookup ignores case: "mixedcase.txt" finds "MixedCase.TXT".
  EXPECT_TRUE(io.LoadFromFile(dir / "mixedcase.txt", data, error));
  EXPECT_EQ(data, "found");
}

TEST(FileWrite, SavesAppendsAndEmptyData) {
  testenv::TempDir dir;
  tio io;
  std::string error;
  const std::string path = dir / "out.txt";
  // Saving empty data still creates the file.
  ASSERT_TRUE(io.SaveToFile(path, "", error));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Get(path), "");
  ASSERT_TRUE(io.SaveToFile(path, "first", error));
  ASSERT_TRUE(io.AppendToFile(path, " second", error));
  EXPECT_EQ(Get(path), "first second");
  // Appending to a missing file creates it.
  ASSERT_TRUE(io.AppendToFile(dir / "new.log", "line", error));
  EXPECT_EQ(Get(dir / "new.log"), "line");

  // Saving over a read-only file must still replace its content.
  chmod(path.c_str(), 0444);
  ASSERT_TRUE(io.SaveToFile(path, "over a read-only file", error));
  EXPECT_EQ(Get(path), "over a read-only file");

  // A missing folder is reported as "File in use".
  EXPECT_FALSE(io.SaveToFile(dir / "no/such/folder/x", "data", error));
  EXPECT_EQ(error, "File in use");
}

// A save the system refuses says why: a read-only file system, or no right to write there.
// A save that succeeds afterwards leaves no text behind.
TEST(FileWrite, RefusedSavesSayWhyAndASuccessLeavesNoText) {
  testenv::TempDir dir;
  const std::string stick = dir / "stick";
  // Runs in a child whose exit code comes back; kChildSkipped means the read-only mount could not
  // be set up. Both the replaced and the new file must report "Read Only", and the old file must
  // be unchanged.
  const int readOnly = testenv::InChild([&] {
    if (!testenv::MountReadOnly(stick, [&] { std::ofstream(stick + "/old") << "old"; })) return testenv::kChildSkipped;
    tio io;
    std::string replaced, created;
    io.SaveToFile(stick + "/old", "new", replaced);
    io.SaveToFile(stick + "/new", "new", created);
    return replaced == "Read Only" && created == "Read Only" && Get(stick + "/old") == "old" ? 0 : 1;
  });
  if (readOnly != testenv::kChildSkipped) {
    EXPECT_EQ(readOnly, 0) << "a read-only file system";
  }

  const std::string locked = dir / "locked";
  std::filesystem::create_directories(locked);
  chmod(locked.c_str(), 0555);
  const int denied = testenv::InChild([&] {
    // The folder's owner may write anywhere when it is root: the save runs as nobody then.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return testenv::kChildSkipped;
    tio io;
    std::string error;
    return !io.SaveToFile(locked + "/x", "data", error) && error == "Access Denied" ? 0 : 1;
  });
  if (denied != testenv::kChildSkipped) {
    EXPECT_EQ(denied, 0) << "no right to write";
  }

  // Back in this process, a successful save or append must clear the error text left by the failed
  // one.
  tio io;
  std::string error;
  EXPECT_FALSE(io.SaveToFile(dir / "no/such/folder/x", "data", error));
  EXPECT_EQ(error, "File in use");
  EXPECT_TRUE(io.SaveToFile(dir / "x", "data", error));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(io.AppendToFile(dir / "x", "more", error));
  EXPECT_EQ(error, "");
}

TEST(FileWrite, LargeWriteAndReadRoundTrip) {
  testenv::TempDir dir;
  tio io;
  std::mt19937 rng(5);
  const std::string data = RandomBytes(rng, 300000);
  std::string back, error;
  // 300000 random bytes must round-trip exactly.
  ASSERT_TRUE(io.SaveToFile(dir / "big", data, error));
  ASSERT_TRUE(io.LoadFromFile(dir / "big", back, error));
  EXPECT_EQ(back, data);
}

TEST(FileRetry, TryCounts) {
  testenv::TempDir dir;
  SleepCounter clock;
  platform::ScopedClock scoped(clock);
  tio io;
  std::string error, data;
  struct Case {
    int32_t extra;
    int sleeps;
  };
  // Extra tries of 20 and 2 sleep that many times, -1 sleeps 5 times, and 0 not at all. Each try
  // fails as "File in use" because the folder is missing.
  for (const Case c : {Case{20, 20}, Case{-1, 5}, Case{0, 0}, Case{2, 2}}) {
    clock.sleeps = 0;
    EXPECT_FALSE(io.SaveToFileRetry(dir / "missing/x", "d", c.extra, error));
    EXPECT_EQ(error, "File in use");
    EXPECT_EQ(clock.sleeps, c.sleeps) << c.extra;
  }
  clock.sleeps = 0;
  // A missing file is not retried: no sleeps at all.
  EXPECT_FALSE(io.LoadFromFileRetry(dir / "absent", data, 20, error));
  EXPECT_EQ(error, "File not found");
  EXPECT_EQ(clock.sleeps, 0);
}

TEST(FileLocking, AFileAnotherProcessHoldsIsInUse) {
  testenv::TempDir dir;
  const std::string path = dir / "held.txt";
  Put(path, "old");
  tio io;
  std::string data, error;
  {
    // While another process holds the lock, load, save and append all fail as "File in use", and
    // the file is unchanged.
    LockHolder holder(path);
    EXPECT_FALSE(io.LoadFromFile(path, data, error));
    EXPECT_EQ(error, "File in use");
    EXPECT_FALSE(io.SaveToFile(path, "new", error));
    EXPECT_EQ(error, "File in use");
    EXPECT_FALSE(io.AppendToFile(path, "more", error));
    EXPECT_EQ(error, "File in use");
    EXPECT_EQ(Get(path), "old");
  }
  // Leaving the block destroys the holder, which releases the lock, so the load then succeeds.
  EXPECT_TRUE(io.LoadFromFile(path, data, error));
  EXPECT_EQ(data, "old");
}

TEST(FileLocking, RetriesSucceedOnceTheHolderLetsGo) {
  testenv::TempDir dir;
  const std::string path = dir / "held.txt";
  Put(path, "old");
  tio io;
  std::string data, error;
  LockHolder holder(path);
  SleepCounter clock;
  // The lock goes on the second sleep, so the save succeeds on its third try after exactly two
  // sleeps.
  clock.onSleep = [&](int n) {
    if (n == 2) holder.Release();
  };
  platform::ScopedClock scoped(clock);
  ASSERT_TRUE(io.SaveToFileRetry(path, "new", 20, error));
  EXPECT_EQ(clock.sleeps, 2);
  EXPECT_EQ(Get(path), "new");
  clock.sleeps = 0;
  ASSERT_TRUE(io.LoadFromFileRetry(path, data, 20, error));
  EXPECT_EQ(data, "new");
  EXPECT_EQ(clock.sleeps, 0);
}

// A save that runs out of room keeps the old file. The child process caps its file size
// (RLIMIT_FSIZE), which makes every write past the cap fail as a full disk would; running as
// root, mode bits would not stop the write.
TEST(FileWrite, ASaveThatRunsOutOfRoomKeepsTheOldFile) {
  testenv::TempDir dir;
  const std::string path = dir / "settings.txt";
  Put(path, "old content");
  const pid_t pid = fork();
  if (pid == 0) {
    // With SIGXFSZ ignored, a write past the cap returns an error instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    tio io;
    std::string error;
    const bool ok = io.SaveToFile(path, std::string(4096, 'n'), error);
    // The child's exit code carries the result, 0 if the save failed with "Out of disk space".
    _exit(!ok && error == "Out of disk space" ? 0 : 1);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Get(path), "old content");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  // Only the original file remains in the folder.
  EXPECT_EQ(entries, 1);  // no temporary file is left behind
}

TEST(FileAge, PackedDosTimesAndRealExistence) {
  testenv::TempDir dir;
  // With TZ at UTC0, local time equals UTC, so the packed value is the same on any machine.
  testenv::ScopedEnv tz("TZ", "UTC0");
  tzset();
  const std::string path = dir / "dated";
  Put(path, "x");
  // 2020-01-02 03:04:07 UTC; the packed form keeps even seconds.
  ASSERT_TRUE(platform::SetFileTime(path, platform::FileTime{1577934247, 0}));
  // Packed fields: years since 1980, month, day, hour and minute, and the seconds halved, so 7
  // seconds are stored as 3.
  const uint32_t expected = (2020u - 1980) << 25 | 1u << 21 | 2u << 16 | 3u << 11 | 4u << 5 | 3u;
  EXPECT_EQ(FileAgeDos(path), static_cast<int32_t>(expected));
  EXPECT_TRUE(FileExistsDos(path));

  // Dated 1970: beyond the packed range, yet the file is there.
  ASSERT_TRUE(platform::SetFileTime(path, platform::FileTime{0, 0}));
  EXPECT_EQ(FileAgeDos(path), -1);
  EXPECT_TRUE(FileExistsDos(path));

  EXPECT_EQ(FileAgeDos(dir.path()), -1);
  // A folder has no packed age and does not count as an existing file; a missing file's size is
  // -1.
  EXPECT_FALSE(FileExistsDos(dir.path()));
  EXPECT_EQ(FileSizeOf(path), 1);
  EXPECT_EQ(FileSizeOf(dir / "absent"), -1);
  tzset();
}

TEST(Snippets, LiveInTheSnippetFolder) {
  testenv::ScopedHome home;
  tio io;
  // The snippet lands in a fixed folder under the scoped home, named after its key.
  io.SaveSnippet("ver", "2.00.655");
  const std::string expected =
      home.path() + "/.local/share/Kestrum/System/Critical/Snippet/Vorantis-ver.snippet";
  EXPECT_EQ(tio::SnippetFileName("ver"), expected);
  EXPECT_EQ(Get(expected), "2.00.655");
  std::string text;
  io.LoadSnippet("ver", text);
  EXPECT_EQ(text, "2.00.655");
  // A missing snippet loads as empty text.
  io.LoadSnippet("absent", text);
  EXPECT_EQ(text, "");
}

// ------------------------------------------------------------------------------ extraction

std::string Packed(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Builds an "EAT!" container of the entries and wraps it in a zlib layer.
  return "C!1" + Zlib(Container("EAT!", entries));
}

TEST(Extraction, IntoTypeFoldersLeavesExistingFilesAlone) {
  testenv::ScopedHome home;
  const std::string root = home.path() + "/.local/share/Kestrum/";
  std::filesystem::create_directories(root + "Files/Music");
  Put(root + "Files/Music/song.mid", "kept");
  const std::string data = Packed({
      {"C:\\data\\LOGO.GIF", "C!1" + Zlib("gif bytes")},
      {"c:\\docs\\read me.txt", "C!0text"},
      {"|attributes", "C!0ignored"},
      {"C:\\music\\Song.mid", "C!0replacement"},
  });
  tio io;
  std::string error;
  int32_t entries = -1, done = -1;
  // With flags 14, entries go to folders chosen by file type with title-cased names. The
  // "|attributes" entry is not counted, so 3 of the 4 entries count. song.mid is kept because no
  // overwrite flag is set.
  ASSERT_TRUE(io.ExtractContainer(data, "", error, 14, entries, done)) << error;
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(done, 3);
  EXPECT_EQ(Get(root + "Files/Animations/Logo.gif"), "gif bytes");
  EXPECT_EQ(Get(root + "Files/Documents/Read Me.txt"), "text");
  EXPECT_EQ(Get(root + "Files/Music/song.mid"), "kept");
  EXPECT_FALSE(std::filesystem::exists(root + "Files/Music/Song.mid"));
  EXPECT_FALSE(std::filesystem::exists(root + "Files/Unknown/|attributes"));
}

TEST(Extraction, IntoAGivenFolder) {
  testenv::TempDir dir;
  const std::string target = dir / "Out/Deep";
  tio io;
  std::string error;
  int32_t entries = 0, done = 0;
  // Drive and folder parts are dropped and names lowercased, so "..\\..\\Climb.txt" lands inside
  // the target, not above it.
  const std::string data = Packed({{"x:\\A.TXT", "C!0new"}, {"..\\..\\Climb.txt", "C!0c"}});
  ASSERT_TRUE(io.ExtractContainer(data, target, error, 0, entries, done));
  EXPECT_EQ(Get(target + "/a.txt"), "new");
  EXPECT_EQ(Get(target + "/climb.txt"), "c");
  EXPECT_FALSE(std::filesystem::exists(dir / "climb.txt"));

  Put(target + "/a.txt", "old");
  // Without ExtractOverwrite an existing file is left alone; with it the file is replaced.
  ASSERT_TRUE(io.ExtractContainer(data, target, error, 0, entries, done));
  EXPECT_EQ(Get(target + "/a.txt"), "old");
  ASSERT_TRUE(io.ExtractContainer(data, target, error, ExtractOverwrite, entries, done));
  EXPECT_EQ(Get(target + "/a.txt"), "new");
}

TEST(Extraction, RefusedEntries) {
  testenv::TempDir dir;
  tio io;
  std::string error;
  int32_t entries = 0, done = 0;
  // A name whose file part climbs out is refused; with flag 4 the walk goes on.
  const std::string climbing = Packed({{"c:\\..", "C!0x"}, {"ok.txt", "C!0fine"}});
  EXPECT_FALSE(io.ExtractContainer(climbing, dir.path(), error, 0, entries, done));
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(io.ExtractContainer(climbing, dir.path(), error, ExtractGoOn, entries, done));
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Get(dir / "ok.txt"), "fine");

  // A layer digit other than 0 or 1 fails the entry as "Unknown format".
  EXPECT_FALSE(io.ExtractContainer(Packed({{"bad.txt", "C!9"}}), dir.path(), error, 0, entries,
                                   done));
  EXPECT_EQ(error, "Unknown format");
  // Empty data fails with "Unexpected error", while data with no container layer fails as "Unknown
  // format".
  EXPECT_FALSE(io.ExtractContainer("", dir.path(), error, 0, entries, done));
  EXPECT_EQ(error, "Unexpected error");
  EXPECT_FALSE(io.ExtractContainer("garbage", dir.path(), error, 0, entries, done));
  EXPECT_EQ(error, "Unknown format");
}

// Links planted in the target folder are never followed out of it: with overwrite the link
// itself is replaced by the entry's file; without, the entry is left uncounted.
TEST(Extraction, PlantedLinksAreReplacedNeverFollowed) {
  testenv::ScopedHome home;
  testenv::TempDir dir;
  const std::string outside = dir / "outside.txt", target = dir / "deep/er/target";
  std::filesystem::create_directories(target);
  Put(outside, "precious");
  std::filesystem::create_symlink(outside, target + "/link.txt");
  std::filesystem::create_symlink(outside, target + "/UPPER.TXT");
  std::filesystem::create_symlink("../../../outside.txt", target + "/climb.txt");
  const std::string data =
      Packed({{"link.txt", "C!0one"}, {"upper.txt", "C!0two"}, {"climb.txt", "C!0three"}});
  tio io;
  std::string error;
  int32_t entries = 0, done = 0;
  EXPECT_FALSE(io.ExtractContainer(data, target, error, 0, entries, done));
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(done, 0);  // skipped for the links standing there, so not extracted
  EXPECT_EQ(Get(outside), "precious");
  // With overwrite, each link itself is replaced by a plain file, and the file it pointed to keeps
  // its content.
  ASSERT_TRUE(io.ExtractContainer(data, target, error, ExtractOverwrite, entries, done)) << error;
  EXPECT_EQ(done, 3);
  EXPECT_EQ(Get(outside), "precious");
  for (const char* name : {"link.txt", "UPPER.TXT", "climb.txt"}) {
    EXPECT_FALSE(std::filesystem::is_symlink(target + "/" + name)) << name;
  }
  EXPECT_EQ(Get(target + "/link.txt"), "one");
  EXPECT_EQ(Get(target + "/UPPER.TXT"), "two");
  EXPECT_EQ(Get(target + "/climb.txt"), "three");

  // Type folders: a link inside one is replaced; a type folder that is itself a link (to a
  // folder outside the data folder) is refused.
  const std::string root = home.path() + "/.local/share/Kestrum/Files/";
  std::filesystem::create_directories(root + "Documents");
  std::filesystem::create_symlink(outside, root + "Documents/note.txt");
  std::filesystem::create_symlink(dir.path(), root + "Pictures");
  // With go-on, note.txt replaces the link inside Documents. pic.bmp is refused because Pictures
  // is a link, which leaves "Data corrupt" and one entry done.
  const int32_t flags = ExtractTypeFolders | ExtractOverwrite | ExtractGoOn;
  EXPECT_FALSE(io.ExtractContainer(Packed({{"note.txt", "C!0four"}, {"pic.bmp", "C!0five"}}), "",
                                   error, flags, entries, done));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(error, "Data corrupt");
  EXPECT_EQ(Get(root + "Documents/note.txt"), "four");
  EXPECT_FALSE(std::filesystem::is_symlink(root + "Documents/note.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pic.bmp"));
  EXPECT_EQ(Get(outside), "precious");
}

// Without a folder to write to, every entry is refused with "Path not found" and nothing is
// written anywhere: not when the data folder cannot be made (its root lies below a plain
// file), and not when no folder is given and type folders are not asked for (an empty folder
// never means the root of the file system).
TEST(Extraction, NoFolderToBeHadRefusesEveryEntry) {
  testenv::ScopedHome home;
  Put(home.path() + "/blocker", "a file");
  // The data folder would lie below a plain file, so it cannot be created.
  testenv::ScopedEnv share("XDG_DATA_HOME", home.path() + "/blocker/share");
  const std::string names[] = {"Vorantis-Refused-Note.txt", "Vorantis-Refused-Picture.bmp"};
  const std::string data = Packed({{"c:\\docs\\" + names[0], "C!0one"}, {names[1], "C!0two"}});
  tio io;
  std::string error;
  int32_t entries = 0, done = 0;
  for (const uint8_t flags : {ExtractTypeFolders | ExtractGoOn | ExtractTitleCase, ExtractTypeFolders | ExtractTitleCase}) {
    EXPECT_FALSE(io.ExtractContainer(data, "", error, flags, entries, done));
    EXPECT_EQ(done, 0);
    // With go-on both entries are tried; without it the walk stops at the first.
    EXPECT_EQ(entries, flags & ExtractGoOn ? 2 : 1);
    ASSERT_EQ(error, "Path not found") << int(flags);
  }

  // No folder and no type-folder flag: an empty folder is refused, not treated as any folder.
  for (const uint8_t flags : {0, ExtractGoOn | ExtractTitleCase | ExtractOverwrite}) {
    EXPECT_FALSE(io.ExtractContainer(data, "", error, flags, entries, done));
    EXPECT_EQ(done, 0);
    EXPECT_EQ(error, "Path not found") << int(flags);
  }
  for (const std::string& name : names) {
    // Nothing may appear at the root or in the working folder, under either the given or the
    // lowercased name.
    for (const std::string& folder : {std::string("/"), std::filesystem::current_path().string() + "/"}) {
      EXPECT_FALSE(std::filesystem::exists(folder + name)) << folder + name;
      EXPECT_FALSE(std::filesystem::exists(folder + platform::AsciiLowerCase(name))) << folder + name;
    }
  }
  // The scoped home holds only the blocking file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 1);
}

TEST(Extraction, EntryFileNames) {
  // Drive and folders are dropped. Flag 0 lowercases the name; flag 8 capitalises after spaces,
  // apostrophes and hyphens and leaves the extension lowercase. A drive without a backslash is
  // dropped too.
  EXPECT_EQ(tio::ContainerEntryFileName("C:\\Pics\\MY LOGO.GIF", 0), "my logo.gif");
  EXPECT_EQ(tio::ContainerEntryFileName("C:\\Pics\\MY LOGO.GIF", 8), "My Logo.gif");
  EXPECT_EQ(tio::ContainerEntryFileName("d:o'neil-smith.txt", 8), "O'Neil-Smith.txt");
}

}  // namespace
