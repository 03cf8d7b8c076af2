#include "foundation/shell.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

struct RecordingSpawner {
  std::string program;
  std::vector<std::string> args;
  RecordingSpawner() {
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
  EXPECT_TRUE(RunFile("/tmp/a b;rm -rf x.txt", ""));
  EXPECT_EQ(rec.program, "xdg-open");
  EXPECT_EQ(rec.args, std::vector<std::string>{"/tmp/a b;rm -rf x.txt"});
  EXPECT_TRUE(RunFile("/opt/tool", "\"/my docs/f.txt\" -x"));
  EXPECT_EQ(rec.program, "/opt/tool");
  EXPECT_EQ(rec.args, (std::vector<std::string>{"/my docs/f.txt", "-x"}));
  EXPECT_FALSE(RunFile("", ""));
}

TEST(Shell, RunFileReportsAFailedStart) {
  platform::SetSpawner([](const std::string&, const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(RunFile("/nowhere", ""));
  platform::SetSpawner(nullptr);
}

}  // namespace
