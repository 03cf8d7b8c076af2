// The support folders and system services of tmisc.
#include "foundation/misc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/datafolders.h"
#include "support/testenv.h"

namespace {

// Writes data to path, creating or truncating the file; the stream closes at the end of the
// statement.
void Put(const std::string& path, const std::string& data) { std::ofstream(path) << data; }

// Reads the whole file into a string; a missing file yields an empty string.
std::string Get(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SupportFolders, Table) {
  tmisc misc;
  std::string key, description, path;
  ASSERT_TRUE(misc.SupportFolderInfo(0, key, description, path));
  EXPECT_EQ(key, "animations");
  EXPECT_EQ(path, "Files/Animations/");
  EXPECT_EQ(description, "Support Folder (library). Storage/sharing animations");
  ASSERT_TRUE(misc.SupportFolderInfo(8, key, description, path));
  EXPECT_EQ(key, "TextBrushes");
  EXPECT_EQ(path, "Files/TextBrushs/");
  ASSERT_TRUE(misc.SupportFolderInfo(9, key, description, path));
  EXPECT_EQ(path, "Files/Miscellaneous/");
  // Indexes past either end of the table return false and clear all three outputs.
  for (int n : {10, -1}) {
    EXPECT_FALSE(misc.SupportFolderInfo(n, key, description, path));
    EXPECT_EQ(key + description + path, "");
  }
  EXPECT_EQ(tmisc::SupportFolderCount(), 10);
}

// Files present on only one side are copied across; a name present on both keeps each side's own
// content.
TEST(FolderSync, CopiesMissingFilesBothWaysAndNeverOverwrites) {
  testenv::TempDir a, b;
  Put(a / "only-a.txt", "A");
  Put(a / "both.txt", "from a");
  Put(b / "both.txt", "from b");
  Put(b / "only-b.txt", "B");
  tmisc misc;
  std::string error;
  int32_t failures = -1, copied = -1;
  ASSERT_TRUE(misc.FolderSync(a.path() + "/", b.path() + "/", error, failures, copied));
  EXPECT_EQ(copied, 2);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Get(b / "only-a.txt"), "A");
  EXPECT_EQ(Get(a / "only-b.txt"), "B");
  EXPECT_EQ(Get(a / "both.txt"), "from a");
  EXPECT_EQ(Get(b / "both.txt"), "from b");

  // A second run has nothing left to copy. Pairing with the root folder returns true but copies
  // nothing, and FolderPairValid rejects both the root and a folder that does not exist.
  ASSERT_TRUE(misc.FolderSync(a.path() + "/", b.path() + "/", error, failures, copied));
  EXPECT_EQ(copied, 0);
  ASSERT_TRUE(misc.FolderSync(a.path() + "/", "/", error, failures, copied));
  EXPECT_EQ(copied, 0);
  EXPECT_FALSE(tmisc::FolderPairValid(a.path() + "/", "/"));
  EXPECT_FALSE(tmisc::FolderPairValid(a.path() + "/", a / "absent/"));
  EXPECT_TRUE(tmisc::FolderPairValid(a.path() + "/", b.path() + "/"));
}

TEST(RotatedNames, FirstCandidateBelowTheLimit) {
  testenv::TempDir dir;
  const std::string log = dir / "access.log";
  // A missing file is returned as is, whatever the limit.
  EXPECT_EQ(tmisc::RotatedFileName(log, 0), log);
  Put(log, "12345");
  EXPECT_EQ(tmisc::RotatedFileName(log, 10), log);
  // A size equal to the limit counts as full, so the 5-byte file at limit 5 moves on to "[001]",
  // inserted before the extension.
  EXPECT_EQ(tmisc::RotatedFileName(log, 5), dir / "access[001].log");
  Put(dir / "access[001].log", "123456");
  EXPECT_EQ(tmisc::RotatedFileName(log, 5), dir / "access[002].log");
  for (int i = 2; i <= 100; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "access[%03d].log", i);
    Put(dir / name, "123456");
  }
  // When every numbered name from 001 to 100 is full, the base name is returned again.
  EXPECT_EQ(tmisc::RotatedFileName(log, 5), log);
  EXPECT_EQ(tmisc::RotatedFileName(dir / "noext", -5), dir / "noext");
  Put(dir / "noext", "x");
  // Without an extension the counter still ends with a dot, giving "noext[001].".
  EXPECT_EQ(tmisc::RotatedFileName(dir / "noext", 1), dir / "noext[001].");
}

TEST(DriveLetters, StoredPathsAreUsableWhenTheyExist) {
  testenv::TempDir dir;
  Put(dir / "sound.wav", "x");
  tmisc misc;
  std::string result;
  // A drive-letter path whose file exists is rewritten with the letter removed and backslashes
  // turned into slashes, and the call returns true.
  EXPECT_TRUE(misc.FixDriveLetterCore("C:" + dir.path() + "\\sound.wav", result));
  EXPECT_EQ(result, dir.path() + "/sound.wav");
  // When nothing is converted, the result is the input unchanged and the call returns false, even
  // for an existing file without a drive letter.
  EXPECT_FALSE(misc.FixDriveLetterCore("C:\\no\\such\\sound.wav", result));
  EXPECT_EQ(result, "C:\\no\\such\\sound.wav");
  EXPECT_FALSE(misc.FixDriveLetterCore(dir / "sound.wav", result));
  EXPECT_EQ(result, dir / "sound.wav");
  EXPECT_EQ(misc.FixDriveLetter("D:\\missing.wav"), "D:\\missing.wav");
}

TEST(SmallServices, WebAddressesAlignmentAndWords) {
  const std::pair<std::string, bool> web[] = {
      {"mailto:someone@example.com", false}, {"example.com/contact", true},
      {"a@b@c", true},                       {"HTTP://MAILTO:x@y.z", false},
      {"example.com", true},                 {"http://x@y.z\\path", true},
  };
  for (const auto& [text, isWeb] : web) EXPECT_EQ(tmisc::IsWebAddress(text), isWeb) << text;
  // For total 10 and size 3 from start 0, a first argument of 2 centres to (10-3)/2 = 3 and 1
  // right-aligns to 10-3 = 7. From start 4, both 0 and an unknown 7 keep the start. A size larger
  // than the total gives (2-7)/2 = -2.
  EXPECT_EQ(tmisc::AlignOffset(2, 0, 10, 3), 3);
  EXPECT_EQ(tmisc::AlignOffset(1, 0, 10, 3), 7);
  EXPECT_EQ(tmisc::AlignOffset(0, 4, 10, 3), 4);
  EXPECT_EQ(tmisc::AlignOffset(7, 4, 10, 3), 4);
  EXPECT_EQ(tmisc::AlignOffset(2, 0, 2, 7), -2);
  EXPECT_EQ(tmisc::YesNoText(true), "Yes");
  EXPECT_EQ(tmisc::YesNoText(false), "No");
  EXPECT_EQ(tmisc::TextWidthFont(nullptr, "text"), 0);
}

TEST(SmallServices, CursorFolderAndTestMidi) {
  // ScopedHome redirects the home folder, so Create places the cursor folder under the per-user
  // data share.
  testenv::ScopedHome home;
  tmisc misc;
  misc.Create();
  const std::string root = home.path() + "/.local/share/Kestrum/";
  EXPECT_EQ(misc.CursorFolder(), root + "Files/Cursors/");
  // A separator is appended to a folder that is set without one.
  misc.SetCursorFolder("/somewhere");
  EXPECT_EQ(misc.CursorFolder(), "/somewhere/");
  const std::string midi = GetDataFolder("System\\Critical\\Temp\\") + "Test-Midi.mid";
  Put(midi, "MThd");
  // DeleteTestMidi removes Test-Midi.mid from the critical temp data folder.
  misc.DeleteTestMidi();
  EXPECT_FALSE(std::filesystem::exists(midi));
}

}  // namespace
