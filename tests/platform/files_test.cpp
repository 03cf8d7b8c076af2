/*
 * Tests of the platform file functions, each in its own temporary folder: whole and ranged reads,
 * whole-file replacement that leaves either the old or the new content, appends, deletes, copies,
 * masked listings and locks. Existing names are found whatever their case, so many checks write
 * under one spelling and read under another. Locks and killed saves need a second process, so a
 * forked child plays the other party while the test process checks what is left. Tests that switch
 * to named temporaries switch back to unnamed ones at their end, so the next test starts with the
 * default.
 */
#include "platform/files.h"

#include "platform/internal/file_handle.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <fstream>

#include "support/testenv.h"

using namespace platform;

namespace {

// Writes with a plain binary ofstream rather than the code under test, so fixtures do not depend
// on ReplaceFile and bytes such as NUL and 0xFF pass unchanged.
void Write(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// Goes through ReadWholeFile and fails the test on any status but Ok, naming the path, so callers
// can compare the content directly.
std::string Read(const std::string& path) {
  std::string data;
  EXPECT_EQ(ReadWholeFile(path, data), FileStatus::Ok) << path;
  return data;
}

// Runs body in a child process and returns its exit code: locks are per open file, so only
// another process shows what a second holder sees.
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  // _exit, not exit, so the child copy does not run the parent's atexit handlers or static
  // destructors.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports -1, which never equals a test's expected 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Files, WholeReadOfFilesAndNonFiles) {
  testenv::TempDir dir;
  Write(dir / "empty", "");
  // Built with an explicit length of 4 so the embedded NUL is kept; a plain literal would stop
  // there.
  Write(dir / "data", std::string("a\0b\xFF", 4));
  std::string data = "stale";
  EXPECT_EQ(ReadWholeFile(dir / "empty", data), FileStatus::Ok);
  EXPECT_EQ(data, "");
  EXPECT_EQ(Read(dir / "data"), std::string("a\0b\xFF", 4));
  data = "stale";
  EXPECT_EQ(ReadWholeFile(dir / "missing", data), FileStatus::NotFound);
  // A missing file clears the stale content rather than leaving it.
  EXPECT_EQ(data, "");
  EXPECT_EQ(ReadWholeFile(dir.path(), data), FileStatus::NotFound);  // a folder is no file
}

TEST(Files, RangeReadEdges) {
  testenv::TempDir dir;
  Write(dir / "f", "01234");
  // Length -1 reads to the end, a length past the end is trimmed ({2, 100} gives bytes 2 to 4,
  // "234"), a negative offset starts at 0 ({-3, 2} gives "01"), and an offset at or past the end
  // gives empty text with status Ok.
  struct Case {
    int64_t offset, length;
    std::string expected;
  } cases[] = {
      {0, -1, "01234"}, {2, -1, "234"}, {2, 2, "23"}, {2, 100, "234"}, {-3, 2, "01"},
      {5, -1, ""},      {10, 3, ""},    {0, 0, ""},   {4, 1, "4"},
  };
  for (const auto& c : cases) {
    std::string data = "stale";
    EXPECT_EQ(ReadFileRange(dir / "f", c.offset, c.length, data), FileStatus::Ok);
    EXPECT_EQ(data, c.expected) << c.offset << "," << c.length;
  }
}

TEST(Files, ReplaceWritesNewAndOverwritesReadOnlyFiles) {
  testenv::TempDir dir;
  EXPECT_EQ(ReplaceFile(dir / "new.txt", "one"), FileStatus::Ok);
  EXPECT_EQ(Read(dir / "new.txt"), "one");
  // With mode 0444 the replace below must still succeed and empty the file.
  chmod((dir / "new.txt").c_str(), 0444);
  EXPECT_EQ(ReplaceFile(dir / "new.txt", ""), FileStatus::Ok);
  EXPECT_EQ(Read(dir / "new.txt"), "");
  // No temporary file is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Saves killed with SIGKILL at random moments keep the old or the new file whole, and after
// the next save nothing else stands beside it, with unnamed temporaries and with named ones.
TEST(Files, KilledSavesLeaveNothingBehindTheNextSave) {
  // A fixed seed makes the kill moments the same on every run.
  std::mt19937 rng(5);
  for (bool unnamed : {true, false}) {
    platform::internal::SetUnnamedTemporaries(unnamed);
    testenv::TempDir dir;
    // 4 << 20 bytes, 4 MiB each, so a save takes long enough for kills to land partway through it.
    const std::string path = dir / "big.dat", old(4 << 20, 'o'), fresh(4 << 20, 'n');
    ASSERT_EQ(ReplaceFile(path, old), FileStatus::Ok);
    for (int round = 0; round < 8; ++round) {
      pid_t pid = fork();
      if (pid == 0) {
        // The child saves forever; only the SIGKILL below ends it, so none of ReplaceFile's own
        // cleanup gets to run.
        for (;;) ReplaceFile(path, fresh);
      }
      // Waits 2000 plus up to 29999 microseconds, about 2 to 32 ms.
      usleep(2000 + rng() % 30000);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      const std::string now = Read(path);
      // A file mixing 'o' and 'n', or cut short, fails here.
      ASSERT_TRUE(now == old || now == fresh) << "round " << round;
    }
    // This save must sweep whatever the killed saves left, so only the target remains.
    EXPECT_EQ(ReplaceFile(path, "last"), FileStatus::Ok);
    EXPECT_EQ(Read(path), "last");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << (unnamed ? "unnamed" : "named");
  }
  platform::internal::SetUnnamedTemporaries(true);
}

// The temporary's name does not grow with the target's: a name at the system's limit saves,
// and a held save's temporary of another target is not swept.
TEST(Files, LongNamesSaveAndOtherTargetsTemporariesStay) {
  testenv::TempDir dir;
  const std::string longName = dir / std::string(246, 'L');
  EXPECT_EQ(ReplaceFile(longName, "x"), FileStatus::Ok);
  EXPECT_EQ(Read(longName), "x");
  platform::internal::SetUnnamedTemporaries(false);
  // held keeps a named temporary for a.txt open across the two saves below.
  FileReplacer held;
  ASSERT_EQ(held.Begin(dir / "a.txt"), FileStatus::Ok);
  ASSERT_EQ(held.Write("held"), FileStatus::Ok);
  EXPECT_EQ(ReplaceFile(dir / "a.txt", "other"), FileStatus::Ok);  // a live save's temporary stays
  EXPECT_EQ(ReplaceFile(dir / "b.txt", "b"), FileStatus::Ok);
  // held commits last, so its content replaces the "other" saved in between.
  EXPECT_EQ(held.Commit(), FileStatus::Ok);
  platform::internal::SetUnnamedTemporaries(true);
  EXPECT_EQ(Read(dir / "a.txt"), "held");
  // The long name, a.txt and b.txt: no temporary is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(Files, ReplaceGivesTheRequestedModeForSecrets) {
  testenv::TempDir dir;
  ASSERT_EQ(ReplaceFile(dir / "secret", "pw", kPrivateFileMode), FileStatus::Ok);
  struct stat st;
  ASSERT_EQ(stat((dir / "secret").c_str(), &st), 0);
  // Masking with 0777 drops the file-type bits, leaving only the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Files, ReplaceIntoMissingFolderFailsAndLeavesNothing) {
  testenv::TempDir dir;
  EXPECT_EQ(ReplaceFile(dir / "no/such/file", "x"), FileStatus::NotFound);
  // A failed save creates none of the missing parent folders.
  EXPECT_FALSE(PathExists(dir / "no"));
}

TEST(Files, PieceByPieceReplaceCommitsOrLeavesTheOldFile) {
  testenv::TempDir dir;
  std::string path = dir / "target";
  Write(path, "old");
  {
    FileReplacer cancelled;
    ASSERT_EQ(cancelled.Begin(path, 1000), FileStatus::Ok);
    EXPECT_EQ(cancelled.Write("partial"), FileStatus::Ok);
  }  // dropped without Commit
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  FileReplacer writer;
  // 1000 bytes are hinted but 11 written, and the result is exactly those 11.
  ASSERT_EQ(writer.Begin(path, 1000), FileStatus::Ok);  // a generous size hint is trimmed
  EXPECT_EQ(writer.Write("new "), FileStatus::Ok);
  EXPECT_EQ(writer.Write("content"), FileStatus::Ok);
  std::string data;
  EXPECT_EQ(ReadWholeFile(path, data), FileStatus::InUse);  // the old file is held meanwhile
  ASSERT_EQ(writer.Commit(), FileStatus::Ok);
  EXPECT_EQ(Read(path), "new content");
  // Once committed, the replacer takes no more writes.
  EXPECT_EQ(writer.Write("late"), FileStatus::Failed);
}

TEST(Files, WriteFailureMidwayKeepsTheOldFile) {
  testenv::TempDir dir;
  std::string path = dir / "keep";
  Write(path, "old");
  // A file-size limit makes the write fail after it has begun, as a full disk would.
  EXPECT_EQ(InChild([&] {
              // Ignoring SIGXFSZ makes the over-limit write return an error instead of killing the
              // child.
              signal(SIGXFSZ, SIG_IGN);
              // An 8-byte limit against 100 bytes written: the write starts, then fails, and must
              // report NoSpace.
              rlimit limit{8, 8};
              setrlimit(RLIMIT_FSIZE, &limit);
              return ReplaceFile(path, std::string(100, 'n')) == FileStatus::NoSpace ? 0 : 1;
            }),
            0);
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(ListFolder(dir.path(), "*", ListKind::All).size(), 1u);
  // directory_iterator sees dot-files too, so no hidden temporary is left either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, ReplaceUsesTheExistingNameWhateverItsCase) {
  testenv::TempDir dir;
  Write(dir / "vorantis.scheme", "old");
  // The existing lowercase name is kept rather than replaced by the new spelling.
  EXPECT_EQ(ReplaceFile(dir / "Vorantis.SCHEME", "new"), FileStatus::Ok);
  EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"vorantis.scheme"});
  EXPECT_EQ(Read(dir / "VORANTIS.scheme"), "new");
}

TEST(Files, AppendCreatesThenExtends) {
  testenv::TempDir dir;
  EXPECT_EQ(AppendToFile(dir / "log", "a"), FileStatus::Ok);
  // "LOG" finds the existing "log" and extends it.
  EXPECT_EQ(AppendToFile(dir / "LOG", "bc"), FileStatus::Ok);
  EXPECT_EQ(Read(dir / "log"), "abc");
  EXPECT_EQ(AppendToFile(dir / "none/log", "x"), FileStatus::NotFound);
}

TEST(Files, DeleteRemovesReadOnlyFilesButNotFolders) {
  testenv::TempDir dir;
  Write(dir / "ro", "x");
  chmod((dir / "ro").c_str(), 0444);
  EXPECT_TRUE(DeleteFile(dir / "RO"));
  EXPECT_FALSE(PathExists(dir / "ro"));
  // A file that is not there counts as deleted.
  EXPECT_TRUE(DeleteFile(dir / "never-there"));
  std::filesystem::create_directories(dir / "sub");
  // A folder is refused and left in place.
  EXPECT_FALSE(DeleteFile(dir / "sub"));
  EXPECT_TRUE(FolderExists(dir / "sub"));
}

TEST(Files, CopyKeepsContentModeAndTime) {
  testenv::TempDir dir;
  std::string big(200000, 'q');
  Write(dir / "src", big);
  chmod((dir / "src").c_str(), 0640);
  // Nanoseconds are set as well, so the copy must carry the full time.
  ASSERT_TRUE(SetFileTime(dir / "src", FileTime{1000000000, 500}));
  Write(dir / "dst", "old");
  ASSERT_EQ(CopyFile(dir / "src", dir / "dst"), FileStatus::Ok);
  EXPECT_EQ(Read(dir / "dst"), big);
  FileTime t;
  ASSERT_TRUE(GetFileTime(dir / "dst", t));
  EXPECT_EQ(t.seconds, 1000000000);
  EXPECT_EQ(t.nanoseconds, 500);
  struct stat st;
  stat((dir / "dst").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A failed copy leaves the destination as it was.
  EXPECT_EQ(CopyFile(dir / "missing", dir / "dst"), FileStatus::NotFound);
  EXPECT_EQ(Read(dir / "dst"), big);
}

TEST(Files, SameContentComparesEveryByte) {
  testenv::TempDir dir;
  std::string big(200000, 'q');
  Write(dir / "a", big);
  Write(dir / "b", big);
  EXPECT_TRUE(SameContent(dir / "a", dir / "b"));
  big[150000] = 'r';  // past the first read block
  Write(dir / "b", big);
  EXPECT_FALSE(SameContent(dir / "a", dir / "b"));
  // One byte shorter: the sizes differ.
  Write(dir / "b", big.substr(1));
  EXPECT_FALSE(SameContent(dir / "a", dir / "b"));
  Write(dir / "e", "");
  Write(dir / "f", "");
  EXPECT_TRUE(SameContent(dir / "e", dir / "f"));
  EXPECT_FALSE(SameContent(dir / "a", dir / "missing"));
  // A folder never matches, not even itself.
  EXPECT_FALSE(SameContent(dir.path(), dir.path()));
}

TEST(Files, CopyOntoItselfIsRefusedAndLosesNothing) {
  testenv::TempDir dir;
  Write(dir / "same.txt", "content");
  // Two spellings of one file are the same file: the copy is refused rather than truncating its
  // own source.
  EXPECT_EQ(CopyFile(dir / "same.txt", dir / "SAME.TXT"), FileStatus::InUse);
  EXPECT_EQ(Read(dir / "same.txt"), "content");
  EXPECT_EQ(ListFolder(dir.path(), "*", ListKind::All), std::vector<std::string>{"same.txt"});
}

TEST(Files, RemoveFolderTakesOnlyEmptyFolders) {
  testenv::TempDir dir;
  std::filesystem::create_directories(dir / "full/inner");
  EXPECT_FALSE(RemoveFolder(dir / "full"));
  // "FULL/Inner" finds full/inner whatever its case.
  EXPECT_TRUE(RemoveFolder(dir / "FULL/Inner"));
  EXPECT_TRUE(RemoveFolder(dir / "full"));
  EXPECT_FALSE(PathExists(dir / "full"));
}

TEST(Files, StatQueries) {
  testenv::TempDir dir;
  Write(dir / "f", "12345");
  EXPECT_TRUE(FileExists(dir / "F"));
  EXPECT_FALSE(FolderExists(dir / "f"));
  EXPECT_TRUE(FolderExists(dir.path()));
  EXPECT_FALSE(FileExists(dir.path()));
  EXPECT_EQ(FileSize(dir / "f"), 5);
  // -1 stands for both a folder and a missing path.
  EXPECT_EQ(FileSize(dir.path()), -1);
  EXPECT_EQ(FileSize(dir / "missing"), -1);
  FileTime t;
  EXPECT_FALSE(GetFileTime(dir / "missing", t));
}

TEST(Files, CreateFoldersMakesEveryLevel) {
  testenv::TempDir dir;
  // Backslashes separate levels like slashes, and a trailing one is accepted.
  EXPECT_TRUE(CreateFolders(dir / "a\\b\\c\\"));
  EXPECT_TRUE(FolderExists(dir / "a/b/c"));
  EXPECT_TRUE(CreateFolders(dir / "A/B/d"));  // existing levels found whatever their case
  EXPECT_TRUE(FolderExists(dir / "a/b/d"));
  Write(dir / "file", "");
  // A level that is a file stops the creation.
  EXPECT_FALSE(CreateFolders(dir / "file/sub"));
  EXPECT_FALSE(CreateFolders(""));
}

TEST(Files, MaskMatching) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"readme", "*.*", true},      {"a.TXT", "*.txt", true},    {"a.txt.bak", "*.txt", false},
      {"a.b.txt", "*.txt", true},   {"abc", "a?c", true},        {"ac", "a?c", false},
      {"abc", "", true},            {"Music.MP3", "m*.mp?", true}, {"x", "*", true},
      {"abcabd", "*abd", true},     {"ab", "ab*", true},         {"ab", "abc*", false},
      // A star in the name is an ordinary character; the mask's star still backtracks.
      {"*xb", "*b", true},          {"*", "*", true},            {"a*", "?*", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskMatches(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(Files, ListingFiltersKindHiddenAndMaskAndSorts) {
  testenv::TempDir dir;
  for (const char* n : {"b.TXT", "A.txt", "c.bmp", ".hidden.txt", "noext"}) Write(dir / n, "");
  std::filesystem::create_directories(dir / "folder.txt");
  std::filesystem::create_symlink(dir / "c.bmp", dir / "link.txt");
  using V = std::vector<std::string>;
  // The dot-file and the folder are left out, the link to a file is listed, and the order ignores
  // case.
  EXPECT_EQ(ListFolder(dir.path(), "*.txt"), (V{"A.txt", "b.TXT", "link.txt"}));
  EXPECT_EQ(ListFolder(dir.path(), "*.*"), (V{"A.txt", "b.TXT", "c.bmp", "link.txt", "noext"}));
  EXPECT_EQ(ListFolder(dir.path(), "*", ListKind::Folders), (V{"folder.txt"}));
  EXPECT_EQ(ListFolder(dir / "NO-SUCH"), V{});
}

TEST(Files, ExclusiveLockMakesOtherProcessesSeeInUse) {
  testenv::TempDir dir;
  std::string path = dir / "held";
  Write(path, "data");
  FileLock lock;
  // Acquire with only a path takes the lock exclusively; the shared test below passes false.
  ASSERT_EQ(lock.Acquire(path), FileStatus::Ok);
  EXPECT_EQ(InChild([&] {
              std::string data;
              FileStatus r = ReadWholeFile(path, data);
              FileStatus w = ReplaceFile(path, "other");
              FileStatus a = AppendToFile(path, "more");
              FileLock second;
              FileStatus l = second.Acquire(path);
              // Reads, replaces, appends and a second lock must all report InUse.
              return (r == FileStatus::InUse && w == FileStatus::InUse && a == FileStatus::InUse &&
                      l == FileStatus::InUse) ? 0 : 1;
            }),
            0);
  lock.Release();
  // Once released, another process can replace the file.
  EXPECT_EQ(InChild([&] { return ReplaceFile(path, "other") == FileStatus::Ok ? 0 : 1; }), 0);
  EXPECT_EQ(Read(path), "other");
}

TEST(Files, SharedLocksLetReadersInAndKeepWritersOut) {
  testenv::TempDir dir;
  std::string path = dir / "shared";
  Write(path, "data");
  FileLock reader;
  ASSERT_EQ(reader.Acquire(path, false), FileStatus::Ok);
  EXPECT_EQ(InChild([&] {
              std::string data;
              bool readOk = ReadWholeFile(path, data) == FileStatus::Ok && data == "data";
              bool writeRefused = ReplaceFile(path, "x") == FileStatus::InUse;
              return readOk && writeRefused ? 0 : 1;
            }),
            0);
}

TEST(Files, LockFileIsCreatedOnceAndKept) {
  testenv::TempDir dir;
  {
    FileLock lock;
    // The third argument lets Acquire create the file; with it false, a missing file gives
    // NotFound.
    ASSERT_EQ(lock.Acquire(dir / "instance.lock", true, true, kPrivateFileMode), FileStatus::Ok);
    EXPECT_TRUE(lock.Held());
  }
  // The lock file stays after the lock is released at the end of the scope.
  EXPECT_TRUE(FileExists(dir / "instance.lock"));
  FileLock none;
  EXPECT_EQ(none.Acquire(dir / "absent.lock", true, false), FileStatus::NotFound);
  EXPECT_FALSE(none.Held());
}
