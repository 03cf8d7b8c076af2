/*
 * Checks where the platform folder functions point under a scoped home directory: the XDG
 * base-directory defaults and their overrides, a numeric special-folder table, the user-dirs.dirs
 * file, a temporary folder that gets created, a private work folder, and a standalone mode chosen
 * from the executable's file name. Every non-empty path expected here ends in a slash. The last
 * test runs a separate probe program, so the module sees a real executable path.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/testenv.h"

using namespace platform;

TEST(Folders, XdgDefaultsLieUnderHome) {
  testenv::ScopedHome home;
  std::string h = home.path() + "/";
  // ProgramsFolder, WindowsFolder and AppDataFolder follow the XDG data, state and config homes.
  // TempFolder stays outside the home.
  EXPECT_EQ(ProgramsFolder(), h + ".local/share/");
  EXPECT_EQ(WindowsFolder(), h + ".local/state/");
  EXPECT_EQ(AppDataFolder(), h + ".config/");
  EXPECT_EQ(StartupFolder(), h + ".config/autostart/");
  EXPECT_EQ(DesktopFolder(), h + "Desktop/");
  EXPECT_EQ(DocumentsFolder(), h + "Documents/");
  EXPECT_EQ(PicturesFolder(), h + "Pictures/");
  EXPECT_EQ(MusicFolder(), h + "Music/");
  EXPECT_EQ(TempFolder(), "/tmp/");
}

// Numbers with no mapping, such as 6, 8 and 99, give an empty string. Some numbers, such as 0 and
// 25, share one folder, and 23 and 24 point to system-wide folders outside the home.
TEST(Folders, SpecialFolderNumbers) {
  testenv::ScopedHome home;
  std::string h = home.path() + "/";
  struct Case {
    int csidl;
    std::string folder;
  } cases[] = {
      {0, h + "Desktop/"},      {25, h + "Desktop/"},
      {2, h + ".local/share/"}, {7, h + ".config/autostart/"},
      {11, h + ".local/share/applications/"}, {20, h + ".local/share/fonts/"},
      {23, "/usr/share/applications/"},       {24, "/etc/xdg/autostart/"},
      {26, h + ".config/"},     {6, ""}, {8, ""}, {99, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SpecialFolder(c.csidl), c.folder) << c.csidl;
}

TEST(Folders, XdgVariablesWinWhenAbsolute) {
  testenv::ScopedHome home;
  // A value with a trailing slash keeps a single slash (s/ gives s/), and one without gets a slash
  // added (c gives c/). StartupFolder follows the config home.
  testenv::ScopedEnv state("XDG_STATE_HOME", home.path() + "/s/");
  testenv::ScopedEnv config("XDG_CONFIG_HOME", home.path() + "/c");
  testenv::ScopedEnv relative("XDG_DATA_HOME", std::string("relative/path"));
  EXPECT_EQ(ProgramsFolder(), home.path() + "/.local/share/");  // a relative value is ignored
  // Only this absolute XDG_DATA_HOME replaces the default.
  testenv::ScopedEnv absolute("XDG_DATA_HOME", home.path() + "/d");
  EXPECT_EQ(ProgramsFolder(), home.path() + "/d/");
  EXPECT_EQ(WindowsFolder(), home.path() + "/s/");
  EXPECT_EQ(AppDataFolder(), home.path() + "/c/");
  EXPECT_EQ(StartupFolder(), home.path() + "/c/autostart/");
}

TEST(Folders, UserDirsFileNamesTheUserFolders) {
  testenv::ScopedHome home;
  std::filesystem::create_directories(home.path() + "/.config");
  // $HOME is expanded, an escaped quote inside a value becomes a plain quote, and the leading
  // comment line is skipped.
  std::ofstream(home.path() + "/.config/user-dirs.dirs")
      << "# written by the desktop\n"
      << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      << "XDG_MUSIC_DIR=\"/srv/M\\\"usik\"\n"
      << "XDG_PICTURES_DIR=\"relative\"\n"
      << "XDG_DOCUMENTS_DIR=\"$HOME/Doc\xC3\xBCments\"\n";
  EXPECT_EQ(DesktopFolder(), home.path() + "/Schreibtisch/");
  EXPECT_EQ(MusicFolder(), "/srv/M\"usik/");
  EXPECT_EQ(PicturesFolder(), home.path() + "/Pictures/");  // invalid entry: the default
  EXPECT_EQ(DocumentsFolder(), home.path() + "/Doc\xFCments/");  // returned as program text
}

TEST(Folders, TempFolderFollowsTmpdirAndIsCreated) {
  testenv::ScopedHome home;
  // Neither level of the TMPDIR path exists beforehand. TempFolder creates both and appends the
  // slash.
  testenv::ScopedEnv tmp("TMPDIR", home.path() + "/t/mp");
  EXPECT_EQ(TempFolder(), home.path() + "/t/mp/");
  EXPECT_TRUE(std::filesystem::is_directory(home.path() + "/t/mp"));
}

TEST(Folders, PrivateWorkFolderIsOursAlone) {
  std::string work = PrivateWorkFolder();
  ASSERT_FALSE(work.empty());
  EXPECT_EQ(work.back(), '/');
  // A second call gives the same folder, not a new one. The mode 0700 lets only the owner read,
  // write or enter it.
  EXPECT_EQ(PrivateWorkFolder(), work);
  struct stat st;
  ASSERT_EQ(stat(work.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A forked child that ends through its exit handlers leaves the folder to its parent.
  EXPECT_EQ(testenv::InChild([] {
              // The return after exit is never reached; it only gives the lambda an int result.
              std::exit(0);
              return 0;
            }),
            0);
  EXPECT_TRUE(std::filesystem::is_directory(work));
}

// A tilde at the start or end of the executable's own file name selects standalone mode, in which
// the data root is the executable's folder. A tilde in a directory name does not count.
TEST(Folders, StandaloneModeLooksAtTheFileNameOnly) {
  testenv::ScopedHome home;
  struct Case {
    const char* exe;
    bool standalone;
  } cases[] = {
      {"/opt/app/tool~", true},
      {"/opt/app/~tool", true},
      {"/opt/a~b/tool", false},
      {"/opt/app/tool", false},
  };
  for (const auto& c : cases) {
    SetExecutablePathForFolders(c.exe);
    EXPECT_EQ(IsStandalone(), c.standalone) << c.exe;
    EXPECT_EQ(DataRootFolder(), c.standalone ? std::string("/opt/app/") : home.path() + "/.local/share/")
        << c.exe;
  }
  SetExecutablePathForFolders("/opt/Caf\xC3\xA9/x~");
  // The two-byte sequence in the executable path comes back as one byte, so the root is given in
  // the program's text encoding, not as the raw path bytes.
  EXPECT_EQ(StandaloneRoot(), "/opt/Caf\xE9/");
  SetExecutablePathForFolders("");
}

namespace {
// Copies the probe program under name into folder, runs it, and returns its output.
std::string RunProbeAs(const std::string& folder, const std::string& name) {
  std::string copy = folder + "/" + name;
  std::filesystem::copy_file(VORANTIS_FOLDER_PROBE, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  std::string out;
  // The path is single-quoted for the shell, so a temporary folder with spaces stays one word. If
  // popen fails, the empty output makes the caller's comparison fail.
  if (FILE* p = popen(("'" + copy + "'").c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}
}  // namespace

TEST(Folders, ARealProgramWithTildeInItsNameRunsStandalone) {
  testenv::ScopedHome home;
  testenv::TempDir dir;
  // The folder is made canonical so it matches the resolved path that the probe prints.
  std::string folder = std::filesystem::canonical(dir.path()).string();
  EXPECT_EQ(RunProbeAs(folder, "tool~"), folder + "/\n1\n");
  std::filesystem::create_directories(folder + "/sub~dir");
  // Here the tilde is only in the folder name, so the probe falls back to the home's data folder
  // and prints 0.
  EXPECT_EQ(RunProbeAs(folder + "/sub~dir", "tool"), home.path() + "/.local/share/\n0\n");
}
