/*
 * Tests how sibling programs are found and started from a temporary home folder, with a recording
 * spawner in place of real process launches. The fixture resets program state around each test,
 * records every launch as the program followed by its arguments, and collects messages sent to the
 * error hook. Its Program helper writes a tiny shell script under the home folder, runnable or
 * not, and returns its full path. Later tests check what was spawned and which errors were shown.
 */
#include "app/siblings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/program.h"
#include "platform/process.h"
#include "support/testenv.h"

namespace {

struct Siblings : ::testing::Test {
  testenv::ScopedHome home;
  std::vector<std::vector<std::string>> started;
  std::vector<std::string> errors;
  void SetUp() override {
    ResetProgramState();
    // The spawner stores the program and its arguments as one call and reports success, so launch
    // tests compare calls without starting any process.
    platform::SetSpawner([this](const std::string& program, const std::vector<std::string>& args) {
      std::vector<std::string> call{program};
      call.insert(call.end(), args.begin(), args.end());
      started.push_back(call);
      return true;
    });
    FoundationHooksSlots().ShowError.Set([this](const std::string& text) { errors.push_back(text); });
  }
  void TearDown() override {
    // Drops the recording spawner, whose lambda captures this fixture, before the fixture goes
    // away.
    platform::SetSpawner(nullptr);
    ResetProgramState();
  }
  std::string Program(const std::string& relative, bool executable = true) {
    const std::string path = home.path() + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    // Mode 0755 makes the script runnable; 0644 leaves it unrunnable, so the lumenpad lookup below
    // fails.
    std::filesystem::permissions(path, executable ? std::filesystem::perms(0755) : std::filesystem::perms(0644));
    return path;
  }
};

}  // namespace

TEST_F(Siblings, FindsPlainThenTildeNamesWhateverTheCase) {
  const std::string data = ".local/share/Kestrum/";
  const std::string tilde = Program(data + "tools/diskory~");
  std::string path;
  // A Windows path in upper case with .EXE still resolves, here to the tilde file because only it
  // exists so far.
  EXPECT_TRUE(FindSiblingProgram("C:\\X\\DISKORY.EXE", path, false));
  EXPECT_EQ(path, tilde);
  const std::string plain = Program(data + "tools/diskory");
  // Once the plain name exists, it wins over the tilde name.
  EXPECT_TRUE(FindSiblingProgram("Diskory", path, false));
  EXPECT_EQ(path, plain);
  // Folders and names spelled in another case on disk.
  const std::string odd = Program(data + "Image Tools/Pixtern");
  EXPECT_TRUE(FindSiblingProgram("pixtern", path, false));
  EXPECT_EQ(path, odd);
  // Not in the table, not runnable, not there.
  Program(data + "tools/unknown");
  // The file exists and is runnable but is not a known sibling, so lookup fails.
  EXPECT_FALSE(FindSiblingProgram("unknown", path, false));
  Program(data + "accessories/lumenpad", false);
  EXPECT_FALSE(FindSiblingProgram("lumenpad", path, false));
  EXPECT_FALSE(FindSiblingProgram("mailwick", path, false));
  EXPECT_EQ(path, "");
}

TEST_F(Siblings, StandaloneLooksBesideItselfFirstAndInTheInstalledFoldersOnRequest) {
  // With a standalone root the search looks beside it, and the installed folders are searched only
  // when the last argument is true.
  StandaloneRoot = home.path() + "/stick/";
  const std::string beside = Program("stick/filemond~");
  const std::string installed = Program(".local/share/Kestrum/communications/mailwick");
  std::string path;
  EXPECT_TRUE(FindSiblingProgram("filemond", path, false));
  EXPECT_EQ(path, beside);
  EXPECT_FALSE(FindSiblingProgram("mailwick", path, false));
  EXPECT_TRUE(FindSiblingProgram("mailwick", path, true));
  EXPECT_EQ(path, installed);
}

TEST_F(Siblings, LaunchPassesTheFileAsOneArgumentAndReportsWhatFails) {
  const std::string program = Program(".local/share/Kestrum/tools/diskory");
  const std::string file = home.path() + "/a \"quoted\" name.txt";
  std::ofstream(file) << "x";
  EXPECT_TRUE(LaunchSiblingProgram("diskory", file, false));
  // A missing file still starts the program, but with no argument, as the second recorded call
  // shows.
  EXPECT_TRUE(LaunchSiblingProgram("diskory", home.path() + "/missing.txt", false));
  EXPECT_FALSE(LaunchSiblingProgram("sysvane", file, false));
  EXPECT_TRUE(LaunchSiblingProgram("My Computer", file, false));
  // A file in a missing folder reports "Path not found" and spawns nothing; the earlier call
  // opened the file's folder with xdg-open.
  EXPECT_FALSE(LaunchSiblingProgram("my computer", home.path() + "/gone/x.txt", false));
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{
                         {program, file}, {program}, {"xdg-open", home.path() + "/"}}));
  EXPECT_EQ(errors, (std::vector<std::string>{"Sysvane Not found", "My Computer Path not found"}));
}

TEST(WebPages, AddressesAreRestoredAndOpened) {
  // rfind at position 0 returns 0 only when the address begins with that prefix.
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(WebAddress(n).rfind("https://www.kestrum.example/", 0), 0u) << n;
  std::vector<std::string> opened;
  // Keeps only the first argument, the address handed to the opener.
  platform::SetSpawner([&](const std::string&, const std::vector<std::string>& args) {
    opened.push_back(args.at(0));
    return true;
  });
  OpenWebLink3();
  OpenProductWebPage();
  platform::SetSpawner(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.kestrum.example/support/",
                                              "https://www.kestrum.example/programs/vor.html"}));
}
