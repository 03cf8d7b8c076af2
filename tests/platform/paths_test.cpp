/*
 * Checks the path helpers on plain strings and the case-folding lookup against a real temporary
 * folder. NormalizePath turns backslashes into slashes and drops a drive-letter prefix. The part
 * and join helpers accept either separator. The Resolve fixture creates a small tree, and its
 * tests show that ResolvePath matches each component exactly first, falls back to a
 * case-insensitive match that folds only ASCII letters, and keeps any missing tail as spelled.
 * NativePath converts program text to the bytes stored on disk.
 */
#include "platform/paths.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/testenv.h"

using namespace platform;

TEST(Paths, NormalizeConvertsBackslashesAndDropsDriveLetter) {
  EXPECT_EQ(NormalizePath("C:\\Kestrum\\System\\"), "/Kestrum/System/");
  // A drive letter without a following separator is dropped along with its colon.
  EXPECT_EQ(NormalizePath("d:file.txt"), "file.txt");
  EXPECT_EQ(NormalizePath("System\\Critical\\Settings\\"), "System/Critical/Settings/");
  EXPECT_EQ(NormalizePath("/already/native"), "/already/native");
  // Only a letter before the colon counts as a drive.
  EXPECT_EQ(NormalizePath("1:not-a-drive"), "1:not-a-drive");
  EXPECT_EQ(NormalizePath(""), "");
}

TEST(Paths, PartsAndSeparators) {
  EXPECT_EQ(AddTrailingSeparator("a"), "a/");
  EXPECT_EQ(AddTrailingSeparator("a/"), "a/");
  // A trailing backslash already counts as a separator, so nothing is added.
  EXPECT_EQ(AddTrailingSeparator("a\\"), "a\\");
  // An empty path becomes the root separator.
  EXPECT_EQ(AddTrailingSeparator(""), "/");
  EXPECT_EQ(RemoveTrailingSeparator("a/b/"), "a/b");
  // The root keeps its only separator.
  EXPECT_EQ(RemoveTrailingSeparator("/"), "/");
  EXPECT_EQ(FileNamePart("a/b\\c.txt"), "c.txt");
  EXPECT_EQ(FileNamePart("plain"), "plain");
  EXPECT_EQ(FileNamePart("folder/"), "");
  // The folder part keeps its trailing separator, whichever kind it is.
  EXPECT_EQ(FolderPart("a/b\\c.txt"), "a/b\\");
  EXPECT_EQ(FolderPart("plain"), "");
  // A dot inside a folder name is not taken as the file's extension.
  EXPECT_EQ(ExtensionPart("a.dir/file"), "");
  EXPECT_EQ(ExtensionPart("x/archive.tar.GZ"), "GZ");
  EXPECT_EQ(ExtensionPart("name."), "");
  EXPECT_EQ(JoinPath("a", "b"), "a/b");
  // A separator on both sides of the join gives a single one.
  EXPECT_EQ(JoinPath("a/", "/b"), "a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(JoinPath("a", ""), "a");
}

class Resolve : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "Kestrum/System");
    std::ofstream(dir / "Kestrum/System/vorantis.scheme") << "x";
  }
  // Constructed before SetUp runs, so the tree is built inside a folder that already exists.
  testenv::TempDir dir;
};

TEST_F(Resolve, ExistingPathComesBackAsSpelled) {
  std::string p = dir / "Kestrum/System/vorantis.scheme";
  EXPECT_EQ(ResolvePath(p), p);
}

TEST_F(Resolve, EachComponentFallsBackToACaseInsensitiveMatch) {
  EXPECT_EQ(ResolvePath(dir / "KESTRUM\\system\\Vorantis.SCHEME"), dir / "Kestrum/System/vorantis.scheme");
}

TEST_F(Resolve, MissingTailIsKeptAsSpelledUnderTheResolvedFolder) {
  EXPECT_EQ(ResolvePath(dir / "kestrum/SYSTEM/New/File.TXT"), dir / "Kestrum/System/New/File.TXT");
}

// With both spellings on disk, "Kestrum" wins because 'K' (0x4B) sorts before 'k' (0x6B).
TEST_F(Resolve, SeveralCaseVariantsResolveToTheLowestInByteOrder) {
  std::filesystem::create_directories(dir / "kestrum");
  EXPECT_EQ(ResolvePath(dir / "KESTRUM"), dir / "Kestrum");
}

TEST_F(Resolve, NonAsciiNamesMatchExactlyAfterConversion) {
  std::filesystem::create_directories(dir / "Caf\xC3\xA9");  // UTF-8 on disk
  EXPECT_EQ(ResolvePath(dir / "CAF\xE9"), dir / "Caf\xE9");    // program text in and out
  EXPECT_EQ(NativePath(dir / "caf\xE9"), dir / "Caf\xC3\xA9");
  EXPECT_EQ(ResolvePath(dir / "CAF\xC9"), dir / "CAF\xC9");    // only ASCII letters fold
}

TEST_F(Resolve, NamesTheCodePageCannotHoldKeepTheirOwnBytesBothWays) {
  const std::string raw = "\xD0\xB4\xD0\xB0";  // Cyrillic, UTF-8 on disk
  const std::string onDisk = dir / raw + "/Caf\xC3\xA9/" + raw + ".gif";
  std::filesystem::create_directories(dir / raw + "/Caf\xC3\xA9");
  std::ofstream(onDisk) << "x";
  const std::string program = dir / raw + "/caf\xE9/" + raw + ".GIF";  // the raw bytes beside code-page text
  EXPECT_EQ(NativePath(program), onDisk);
  EXPECT_EQ(ResolvePath(program), dir / raw + "/Caf\xE9/" + raw + ".gif");
  EXPECT_EQ(ResolvePath(ResolvePath(program)), ResolvePath(program));
  std::string text;
  EXPECT_EQ(ReadWholeFile(program, text), FileStatus::Ok);
  EXPECT_EQ(text, "x");
  // A name that the code page can hold is never taken in its raw spelling: "\xC3\xA9" is two
  // code-page characters, not the folder "\xC3\xA9" on disk.
  EXPECT_EQ(NativePath(dir / raw + "/Caf\xC3\xA9"), dir / raw + "/Caf\xC3\x83\xC2\xA9");
}
