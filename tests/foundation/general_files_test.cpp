/*
 * Tests tgeneral's file helpers inside a temporary folder made by testenv::TempDir: copying with
 * replacement and folder creation, the error texts of a failed copy, size lookup, and listing
 * files by wildcard. Files are written with platform::ReplaceFile and read back with Read.
 */
#include <gtest/gtest.h>

#include "foundation/general.h"
#include "platform/files.h"
#include "support/testenv.h"

namespace {

using G = tgeneral;

// The status of the read is ignored, because the tests compare only the content.
std::string Read(const std::string& path) {
  std::string data;
  platform::ReadWholeFile(path, data);
  return data;
}

TEST(GeneralFiles, CopyReplacesAndMakesTheFolder) {
  testenv::TempDir dir;
  ASSERT_EQ(platform::ReplaceFile(dir / "a.txt", "new"), platform::FileStatus::Ok);
  const std::string target = dir / "sub/deeper/b.txt";
  // The copy creates the two missing folders on the target path.
  EXPECT_TRUE(G::CopyFileReplace(dir / "a.txt", target));
  EXPECT_EQ(Read(target), "new");
  ASSERT_EQ(platform::ReplaceFile(dir / "a.txt", "newer"), platform::FileStatus::Ok);
  // Preset to a non-empty value, to show that a successful copy clears the error text.
  std::string error = "x";
  EXPECT_TRUE(G::CopyFileReport(dir / "a.txt", target, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(Read(target), "newer");
}

TEST(GeneralFiles, CopyErrors) {
  testenv::TempDir dir;
  std::string error;
  EXPECT_FALSE(G::CopyFileReport(dir / "missing", dir / "b", error));
  EXPECT_EQ(error, "File not found");
  EXPECT_FALSE(G::CopyFileReplace(dir / "missing", dir / "b"));
  ASSERT_EQ(platform::ReplaceFile(dir / "a", "x"), platform::FileStatus::Ok);
  ASSERT_EQ(platform::ReplaceFile(dir / "blocker", "x"), platform::FileStatus::Ok);
  // A plain file stands where the target path needs a folder, and the copy reports this as a
  // missing path.
  EXPECT_FALSE(G::CopyFileReport(dir / "a", dir / "blocker/b", error));  // a file where a folder must go
  EXPECT_EQ(error, "Path not found");
}

TEST(GeneralFiles, SizeIfExists) {
  testenv::TempDir dir;
  ASSERT_EQ(platform::ReplaceFile(dir / "f", "12345"), platform::FileStatus::Ok);
  EXPECT_EQ(G::FileSizeIfExists(dir / "f"), 5);
  EXPECT_EQ(G::FileSizeIfExists(dir / "none"), -1);
  EXPECT_EQ(G::FileSizeIfExists(""), -1);
  // A folder is not a file, so its size is also -1.
  EXPECT_EQ(G::FileSizeIfExists(dir.path()), -1);
}

TEST(GeneralFiles, ListFilesLeavesOutFoldersAndHiddenFiles) {
  testenv::TempDir dir;
  for (const char* n : {"b.txt", "A.TXT", "c.doc", ".hidden.txt"})
    ASSERT_EQ(platform::ReplaceFile(dir / n, "x"), platform::FileStatus::Ok);
  ASSERT_TRUE(platform::CreateFolders(dir / "folder.txt"));
  std::string list;
  // Folders that match the mask and files whose names start with a dot are left out. Each name
  // ends with CR LF, and A.TXT comes before b.txt.
  G::ListFiles(dir / "*.txt", false, list);
  EXPECT_EQ(list, "A.TXT\r\nb.txt\r\n");
  // With these arguments the entry is the full path rather than the bare name.
  G::ListFilesSorted(dir / "*.doc", 1, list, true);
  EXPECT_EQ(list, dir / "c.doc" + "\r\n");
  // When nothing matches, the list ends up empty instead of keeping its previous contents.
  G::ListFiles(dir / "nothing*", true, list);
  EXPECT_EQ(list, "");
}

}  // namespace
