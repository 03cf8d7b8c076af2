// The data root in normal and standalone mode, special and file-type folders, folder creation
// and forced deletion.
#include "foundation/datafolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/programstate.h"
#include "support/testenv.h"

namespace {

// Standalone mode for the length of a scope.
class ScopedStandalone {
 public:
  // Keeps the previous StandaloneRoot so the destructor can put back whatever mode was in force,
  // even an outer standalone root.
  explicit ScopedStandalone(const std::string& root) : old_(StandaloneRoot) { StandaloneRoot = root; }
  ~ScopedStandalone() { StandaloneRoot = old_; }

 private:
  std::string old_;
};

TEST(DataFolders, NormalModeLivesInTheUsersDataFolder) {
  // ScopedHome points the home folder at a scratch folder for the test, so every expected path is
  // built from home.path().
  testenv::ScopedHome home;
  const std::string expected = home.path() + "/.local/share/Kestrum/System/Critical/Settings/";
  // Backslashes in the request become forward slashes and the trailing separator stays; the call
  // also creates the folder, which the next check confirms.
  EXPECT_EQ(GetDataFolder("System\\Critical\\Settings\\"), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
  // Passing false returns the path without creating it, as the exists check shows; the missing
  // trailing separator is still added.
  EXPECT_EQ(GetDataFolderEx("Files/Logs", false), home.path() + "/.local/share/Kestrum/Files/Logs/");
  EXPECT_FALSE(std::filesystem::exists(home.path() + "/.local/share/Kestrum/Files/Logs"));
  EXPECT_EQ(GetSystemDataFolder(), home.path() + "/.local/share/Kestrum/System/");
  // An empty sub-folder yields the data root itself.
  EXPECT_EQ(GetStartMenuMakerFolderEx("", false), home.path() + "/.local/share/Kestrum/");

  testenv::TempDir data;
  // With XDG_DATA_HOME set, the data root moves under that folder instead of home/.local/share.
  testenv::ScopedEnv xdg("XDG_DATA_HOME", data.path());
  EXPECT_EQ(GetDataFolder("System"), data.path() + "/Kestrum/System/");
}

TEST(DataFolders, StandaloneModeLivesBesideTheExecutable) {
  testenv::ScopedHome home;
  testenv::TempDir exeDir;
  // The root is given with its trailing slash; the data folders then sit in a Kestrum folder below
  // it, while GetSystemDataFolder returns the root itself.
  ScopedStandalone standalone(exeDir.path() + "/");
  EXPECT_EQ(GetDataFolder("System\\Critical\\Settings\\"),
            exeDir.path() + "/Kestrum/System/Critical/Settings/");
  EXPECT_TRUE(std::filesystem::is_directory(exeDir.path() + "/Kestrum/System/Critical/Settings"));
  EXPECT_EQ(GetSystemDataFolder(), exeDir.path() + "/");
  std::string folder;
  // In standalone mode an .EAT file maps to a folder on the user's desktop, not below the
  // standalone root.
  ASSERT_TRUE(FileTypeFolderEx("pack.EAT", false, folder));
  EXPECT_EQ(folder, home.path() + "/Desktop/EAT Files/");
}

TEST(DataFolders, SpecialFolders) {
  testenv::ScopedHome home;
  const std::string h = home.path();
  const std::pair<int, std::string> cases[] = {
      {CsidlPrograms, h + "/.local/share/"}, {CsidlAppData, h + "/.config/"},
      {CsidlStartup, h + "/.config/autostart/"}, {CsidlDesktop, h + "/Desktop/"},
  };
  for (const auto& [csidl, path] : cases) EXPECT_EQ(GetSpecialFolder(csidl), path) << csidl;
  std::string folder = "stale";
  // An unknown identifier returns false and clears the output rather than leaving the old value.
  EXPECT_FALSE(GetSpecialFolder(99, folder));
  EXPECT_EQ(folder, "");
  EXPECT_EQ(GetAppDataFolder(), h + "/.config/");
  EXPECT_EQ(GetStartupFolder(), h + "/.config/autostart/");
  EXPECT_EQ(GetWindowsFolder(), h + "/.local/state/");
  // true asks for the folder to be created; the backslash in the sub-path becomes a separator.
  ASSERT_TRUE(GetSpecialSubFolder(CsidlAppData, "Kestrum\\Settings", true, folder));
  EXPECT_EQ(folder, h + "/.config/Kestrum/Settings/");
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  testenv::TempDir tmp;
  // TMPDIR names a folder that does not exist yet; GetTempFolder creates it and returns it with a
  // trailing slash.
  testenv::ScopedEnv tmpdir("TMPDIR", tmp / "made/here");
  EXPECT_EQ(GetTempFolder(), tmp / "made/here/");
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "made/here"));
}

TEST(DataFolders, FileTypeFolders) {
  testenv::ScopedHome home;
  const std::string root = home.path() + "/.local/share/Kestrum/";
  const std::pair<std::string, std::string> cases[] = {
      {"photo.JpGt", "Files/Pictures/"},     {"noextension", "Files/Unknown/"},
      {"a.sch", "System/Schemes/"},          {"a.scheme", "Files/Schemes/"},
      {"brush.TBH", "Files/TextBrushs/"},    {"c:\\x\\tune.midi", "Files/Music/"},
      {"pack.eat", "Files/Unknown/"},        {"setup.exe", "Files/Miscellaneous/"},
      {"frame.frs", "Files/Frames/"},        {"arrow.ani", "Files/Cursors/"},
      {"dir.gif\\file", "Files/Unknown/"},   {"odd.,", "Files/Unknown/"},
  };
  // Extensions match without regard to case (JpGt, TBH), a leading path is ignored, the extension
  // must belong to the last path part (dir.gif\file has none), and an empty or unknown extension
  // falls back to Files/Unknown; .sch and .scheme go to different roots.
  for (const auto& [name, sub] : cases) EXPECT_EQ(FileTypeFolder(name), root + sub) << name;
  // Looking up a file-type folder also creates it.
  EXPECT_TRUE(std::filesystem::is_directory(root + "Files/Pictures"));
}

TEST(DataFolders, TrailingSeparatorsAndFolderCreation) {
  // An existing slash or backslash is kept; an empty string becomes a lone separator.
  EXPECT_EQ(AddTrailingBackslash("a/"), "a/");
  EXPECT_EQ(AddTrailingBackslash("a\\"), "a\\");
  EXPECT_EQ(AddTrailingBackslash("a"), "a/");
  EXPECT_EQ(AddTrailingBackslash(""), "/");

  testenv::TempDir dir;
  // Mixed separators are accepted and every missing level is created.
  ForceFolders(dir / "one\\two/three\\");
  EXPECT_TRUE(IsDirectory(dir / "one/two/three"));
  EXPECT_FALSE(EnsureFolder(""));
  EXPECT_TRUE(EnsureFolder(dir / "four"));
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(IsDirectory(dir / "file"));
  // EnsureFolder fails both on an empty path and on a path that is an existing file.
  EXPECT_FALSE(EnsureFolder(dir / "file"));
}

TEST(DataFolders, ForcedDeletion) {
  testenv::TempDir dir;
  const std::string path = dir / "ro.txt";
  std::ofstream(path) << "x";
  // Read-only, which DeleteFileForced must get past.
  chmod(path.c_str(), 0444);
  EXPECT_TRUE(DeleteFileForced(path));
  EXPECT_FALSE(std::filesystem::exists(path));
  // Deleting a path that no longer exists still counts as success.
  EXPECT_TRUE(DeleteFileForced(path));
  EXPECT_TRUE(DeleteFileForced(dir.path()));  // a folder is no file: nothing to delete
  EXPECT_TRUE(std::filesystem::exists(dir.path()));
  std::ofstream(path) << "x";
  // Given a limit of 1000, DeleteFileWait removes a file that nothing holds open.
  DeleteFileWait(path, 1000);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DialogResults, Normalised) {
  // Each case is the raw dialog result, its Yes/No/Cancel form and its Ok/Cancel form: 6 becomes 1
  // in both, 7 stays 7 for Yes/No/Cancel but becomes 2 for Ok/Cancel, and 3 and 0 become 2.
  const std::tuple<int, int, int> cases[] = {
      {1, 1, 1}, {6, 1, 1}, {7, 7, 2}, {2, 2, 2}, {3, 2, 2}, {0, 2, 2},
  };
  for (const auto& [in, ync, oc] : cases) {
    EXPECT_EQ(NormaliseYesNoCancel(in), ync) << in;
    EXPECT_EQ(NormaliseOkCancel(in), oc) << in;
  }
  // With no main form set, the result is null.
  EXPECT_EQ(MainVirtualForm(), nullptr);
}

}  // namespace
