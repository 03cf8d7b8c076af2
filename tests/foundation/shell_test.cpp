/*
 * Tests the shell helpers. CallNotify calls a handler with its sender and lets neither a throwing
 * handler nor a null one escape. RunFile starts a program through the replaceable platform spawner
 * with an argument list rather than a shell command line. RunFileOrSay also tells the user,
 * through ShowError, when no program opens the target. RecordingSpawner installs a spawner that
 * keeps the last request and removes it when destroyed.
 */
#include "foundation/shell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/hooks.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/process.h"
#include "support/testenv.h"

namespace {

struct RecordingSpawner {
  std::string program;
  std::vector<std::string> args;
  RecordingSpawner() {
    // The lambda captures this, so the recorder must outlive every spawn it sees; the destructor
    // puts back the default spawner.
    platform::SetSpawner([this](const std::string& p, const std::vector<std::string>& a) {
      program = p;
      args = a;
      return true;
    });
  }
  ~RecordingSpawner() { platform::SetSpawner(nullptr); }
};

TEST(Shell, CallNotifySwallowsWhatTheHandlerRaises) {
  void* seen = nullptr;
  int me = 0;
  CallNotify(&me, [&](void* sender) { seen = sender; });
  EXPECT_EQ(seen, &me);
  CallNotify(&me, [](void*) { throw std::runtime_error("handler failed"); });
  CallNotify(&me, nullptr);
}

TEST(Shell, RunFileOpensWithoutAShell) {
  RecordingSpawner rec;
  // With no parameters the file goes to xdg-open as one argument, so the space and semicolon are
  // never interpreted.
  EXPECT_TRUE(RunFile("/tmp/a b;rm -rf x.txt", ""));
  EXPECT_EQ(rec.program, "xdg-open");
  EXPECT_EQ(rec.args, std::vector<std::string>{"/tmp/a b;rm -rf x.txt"});
  // Parameters are split at spaces, and double quotes group a part and are removed.
  EXPECT_TRUE(RunFile("/opt/tool", "\"/my docs/f.txt\" -x"));
  EXPECT_EQ(rec.program, "/opt/tool");
  EXPECT_EQ(rec.args, (std::vector<std::string>{"/my docs/f.txt", "-x"}));
  // An empty file name fails without spawning.
  EXPECT_FALSE(RunFile("", ""));
}

TEST(Shell, RunFileReportsAFailedStart) {
  platform::SetSpawner([](const std::string&, const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(RunFile("/nowhere", ""));
  platform::SetSpawner(nullptr);
}

// What the user is told when nothing opens what was asked for: the desktop's opener is not
// installed, or it ends with a failure because no program takes the file. A folder and a web
// address are named as what they are; an opener that opens says nothing.
TEST(Shell, SaysWhenNoProgramOpensWhatTheUserOpens) {
  testenv::TempDir bin;
  // Writes one opener script that exits with 3 and one that exits with 0, each in its own folder;
  // the "none" folder holds no opener, and PATH picks one folder per case.
  for (const auto& [folder, status] : {std::pair{"fails", 3}, std::pair{"opens", 0}}) {
    platform::CreateFolders(bin / folder);
    const std::string opener = bin / folder + "/xdg-open";
    ASSERT_EQ(platform::ReplaceFile(opener, "#!/bin/sh\nexit " + std::to_string(status) + "\n", 0755),
              platform::FileStatus::Ok);
  }
  platform::CreateFolders(bin / "none");
  platform::Loop loop;
  platform::ScopedMainLoop useLoop(loop);
  std::vector<std::string> said;
  // The hooks are copied so the ShowError hook set below can be undone at the end.
  const FoundationHooks saved = FoundationHooksSlots();
  FoundationHooksSlots().ShowError.Set([&](const std::string& text) { said.push_back(text); });
  const std::string file = "/tmp/Kestrum/System/Help/Vorantis.HTML";
  const struct {
    const char* opener;
    std::string target;
    bool started;
    std::string message;
  } cases[] = {
      {"none", file, false, "No program on this computer opens files of this type\r\n" + file},
      {"fails", file, true, "No program on this computer opens files of this type\r\n" + file},
      {"fails", bin.path(), true, "No program on this computer opens folders\r\n" + bin.path()},
      {"fails", "https://kestrum.example/vor.html", true,
       "No program on this computer opens web addresses\r\nhttps://kestrum.example/vor.html"},
      {"opens", file, true, ""},
  };
  for (const auto& c : cases) {
    testenv::ScopedEnv path("PATH", bin / c.opener);
    said.clear();
    // Only a missing opener makes the start fail; a failing opener still starts, and its message
    // arrives later through the loop.
    EXPECT_EQ(RunFileOrSay(c.target, ""), c.started) << c.opener << " " << c.target;
    // The loop runs until something is said, with a shorter limit when nothing is expected, so the
    // silent case cannot pass just because it stopped too early.
    loop.RunUntil([&] { return !said.empty(); }, c.message.empty() ? 1000 : 3000);
    EXPECT_EQ(said, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.opener << " " << c.target;
  }
  FoundationHooksSlots() = saved;
}

}  // namespace
