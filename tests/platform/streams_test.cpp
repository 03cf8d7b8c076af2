/*
 * Tests for the in-memory stream and the file stream, checked through positions, sizes, reads and
 * writes, and the exceptions that buffer calls, copies and opens throw. The memory tests follow
 * one buffer through seeks, writes past the end and truncation. The file tests reopen one path
 * with different modes in turn, and use forked children to check which modes are let in while the
 * file is held.
 */
#include "platform/streams.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/testenv.h"

using namespace platform;

TEST(MemoryStream, ReadWriteSeekAndGrowth) {
  TMemoryStream m;
  m.WriteString("hello");
  EXPECT_EQ(m.Position(), 5);
  EXPECT_EQ(m.Size(), 5);
  // Seeking -2 from the end of a 5-byte stream lands at 3, so the next read gets the last two
  // bytes and the read after it returns 0.
  EXPECT_EQ(m.Seek(-2, SeekOrigin::End), 3);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "lo");
  EXPECT_EQ(m.Read(buf, 8), 0);
  m.SetPosition(7);  // writing past the end leaves zeros in the gap
  m.WriteString("!");
  EXPECT_EQ(m.View(), std::string("hello\0\0!", 8));
  // Shrinking to 2 pulls the position, which was 8 after the write, back to the new end.
  m.SetSize(2);
  EXPECT_EQ(m.Position(), 2);
  EXPECT_EQ(m.View(), "he");
  // At a negative position a plain read or write moves nothing and does not throw.
  m.SetPosition(-1);
  EXPECT_EQ(m.Read(buf, 1), 0);
  EXPECT_EQ(m.Write("x", 1), 0);
}

TEST(MemoryStream, BufferCallsRaiseOnShortTransfers) {
  TMemoryStream m;
  m.WriteString("abc");
  m.SetPosition(1);
  char buf[4];
  // From position 1 only two of the three requested bytes remain, so ReadBuffer throws; a
  // zero-byte ReadBuffer never throws.
  EXPECT_THROW(m.ReadBuffer(buf, 3), EReadError);
  m.SetPosition(0);
  EXPECT_NO_THROW(m.ReadBuffer(buf, 3));
  EXPECT_NO_THROW(m.ReadBuffer(buf, 0));
  m.SetPosition(-5);
  EXPECT_THROW(m.WriteBuffer("x", 1), EWriteError);
}

TEST(MemoryStream, CopyFromWholeSourceOrCount) {
  TMemoryStream src, dst;
  std::string big(150000, 'z');
  big[0] = 'a';
  src.WriteString(big);
  EXPECT_EQ(dst.CopyFrom(src, 0), 150000);  // 0: the whole source from its start
  EXPECT_EQ(dst.View(), big);
  // Ten bytes remain here, so a count of 10 copies them all, and any further count, negative too,
  // throws EReadError.
  src.SetPosition(149990);
  TMemoryStream part;
  EXPECT_EQ(part.CopyFrom(src, 10), 10);
  EXPECT_THROW(part.CopyFrom(src, 1), EReadError);
  EXPECT_THROW(part.CopyFrom(src, -1), EReadError);
}

TEST(MemoryStream, FilesAndStreams) {
  testenv::TempDir dir;
  TMemoryStream m;
  m.WriteString(std::string("bin\0ary", 7));
  m.SaveToFile(dir / "m.bin");
  TMemoryStream back;
  // The load names the file in a different case from the save and still finds it, and it leaves
  // the position at 0.
  back.LoadFromFile(dir / "M.BIN");
  EXPECT_EQ(back.View(), std::string("bin\0ary", 7));
  EXPECT_EQ(back.Position(), 0);
  EXPECT_THROW(back.LoadFromFile(dir / "missing"), EFOpenError);
  EXPECT_THROW(back.SaveToFile(dir / "no/folder/x"), EFOpenError);
  TMemoryStream copy;
  copy.LoadFromStream(back);
  EXPECT_EQ(copy.View(), back.View());
}

TEST(FileStream, CreateWriteReopenRead) {
  testenv::TempDir dir;
  std::string path = dir / "f.dat";
  {
    TFileStream f(path, fmCreate);
    f.WriteString("0123456789");
    EXPECT_EQ(f.Size(), 10);
    f.SetSize(4);
    EXPECT_EQ(f.Position(), 4);
  }
  {
    // Reopened for reading with sharing, the file holds the 4 bytes SetSize left; at the end Read
    // returns 0 while ReadBuffer throws.
    TFileStream f(dir / "F.DAT", fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(f.Size(), 4);
    EXPECT_EQ(f.Seek(-1, SeekOrigin::End), 3);
    char c;
    f.ReadBuffer(&c, 1);
    EXPECT_EQ(c, '3');
    EXPECT_EQ(f.Read(&c, 1), 0);
    EXPECT_THROW(f.ReadBuffer(&c, 1), EReadError);
  }
  {
    TFileStream f(path, fmOpenReadWrite);
    f.Seek(0, SeekOrigin::End);
    f.WriteString("x");
    EXPECT_EQ(f.Size(), 5);
    // The time set on the path is read back through the stream that still holds the file open.
    ASSERT_TRUE(SetFileTime(path, FileTime{1234567890, 0}));
    FileTime t;
    ASSERT_TRUE(f.GetModificationTime(t));
    EXPECT_EQ(t.seconds, 1234567890);
  }
  {
    TFileStream f(path, fmCreate);  // an existing file is emptied
    EXPECT_EQ(f.Size(), 0);
  }
}

TEST(FileStream, OpenFailuresRaiseWithTheirCause) {
  testenv::TempDir dir;
  try {
    TFileStream f(dir / "missing", fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.status, FileStatus::NotFound);
  }
  EXPECT_THROW(TFileStream(dir / "no/dir/file", fmCreate), EFOpenError);
  EXPECT_THROW(TFileStream(dir.path(), fmOpenRead), EFOpenError);
}

TEST(FileStream, WriterKeepsOtherProcessesOutReadersShare) {
  testenv::TempDir dir;
  std::string path = dir / "held";
  // The child exits 0 when the open succeeds, 1 when it is refused as in use and 2 on any other
  // open error; the parent returns that code.
  auto childStatus = [&](unsigned mode) {
    pid_t pid = fork();
    if (pid == 0) {
      try {
        TFileStream f(path, mode);
        _exit(0);
      } catch (const EFOpenError& e) {
        _exit(e.status == FileStatus::InUse ? 1 : 2);
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
  };
  {
    TFileStream writer(path, fmCreate);
    writer.WriteString("keep");
    // While the writer holds the file, both a sharing reader and a second create are refused as in
    // use.
    EXPECT_EQ(childStatus(fmOpenRead | fmShareDenyNone), 1);
    EXPECT_EQ(childStatus(fmCreate), 1);
  }
  std::string data;
  ReadWholeFile(path, data);
  EXPECT_EQ(data, "keep");  // the refused create did not empty it
  // Once the writer is closed, a sharing reader lets another reader in but still refuses a writer.
  TFileStream reader(path, fmOpenRead | fmShareDenyNone);
  EXPECT_EQ(childStatus(fmOpenRead | fmShareDenyNone), 0);
  EXPECT_EQ(childStatus(fmOpenWrite), 1);
}
