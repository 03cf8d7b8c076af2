#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/loop.h"
#include "support/testenv.h"

using namespace platform;

TEST(DesktopEntry, ExecQuotesAndEscapesEveryArgument) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string exec;
  } cases[] = {
      {"/opt/app/tool~", {}, "\"/opt/app/tool~\""},
      {"/opt/my app/run", {"--x", ""}, "\"/opt/my app/run\" \"--x\" \"\""},
      {"/a/b", {"$HOME", "`id`", "say \"hi\""}, "\"/a/b\" \"\\\\$HOME\" \"\\\\`id\\\\`\" \"say \\\\\"hi\\\\\"\""},
      {"/a/b", {"50%", "back\\slash"}, "\"/a/b\" \"50%%\" \"back\\\\\\\\slash\""},
      {"/a/b", {"two\nlines"}, "\"/a/b\" \"two\\nlines\""},
      {"/a/caf\xE9", {}, "\"/a/caf\xC3\xA9\""},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopExecLine(c.program, c.args), c.exec) << c.program;
}

TEST(DesktopEntry, WrittenFileNamesProgramAndFolder) {
  testenv::TempDir dir;
  ASSERT_TRUE(WriteDesktopEntry(dir / "Vorantis.desktop",
                                {"Vorantis \x96 settings", dir / "tool~", {}, dir.path()}));
  std::string text;
  ASSERT_EQ(ReadWholeFile(dir / "Vorantis.desktop", text), FileStatus::Ok);
  EXPECT_EQ(text, "[Desktop Entry]\nType=Application\nVersion=1.0\n"
                  "Name=Vorantis \xE2\x80\x93 settings\n"
                  "Exec=\"" + dir.path() + "/tool~\"\n"
                  "Path=" + dir.path() + "\nTerminal=false\n");
  EXPECT_FALSE(WriteDesktopEntry(dir / "missing/x.desktop", {"x", "/bin/true", {}, ""}));
}

// The desktop's opener reads the system's bytes, not the program's code page: an address
// with accents goes in UTF-8, a folder as the system spells its path.
TEST(OpenInShell, HandsTheOpenerTheSystemsSpelling) {
  testenv::TempDir dir;
  ASSERT_TRUE(CreateFolders(dir / "Vid\xE9os"));
  std::vector<std::string> opened;
  SetSpawner([&](const std::string& program, const std::vector<std::string>& args) {
    EXPECT_EQ(program, "xdg-open");
    opened.push_back(args.empty() ? std::string() : args[0]);
    return true;
  });
  const struct {
    std::string target, given;
  } cases[] = {
      {"https://example.org/wiki/M\xFCller?q=m%C3%A9t%C3%A9o", "https://example.org/wiki/M\xC3\xBCller?q=m%C3%A9t%C3%A9o"},
      {"mailto:J\xFCrgen@example.org", "mailto:J\xC3\xBCrgen@example.org"},
      {dir / "Vid\xE9os", dir.path() + "/Vid\xC3\xA9os"},
      {dir.path(), dir.path()},
  };
  for (const auto& c : cases) {
    opened.clear();
    EXPECT_TRUE(OpenInShell(c.target));
    EXPECT_EQ(opened, std::vector<std::string>{c.given}) << c.given;
  }
  SetSpawner(nullptr);
}

// The loop takes the termination signals by blocking them in the main thread; a program
// started from there gets the default mask, or it would outlive the session's end.
TEST(SpawnDetached, TheStartedProgramTakesTheTerminationSignals) {
  testenv::TempDir dir;
  Loop loop;
  ScopedMainLoop use(loop);
  ASSERT_TRUE(loop.HandleSignals());
  // cp copies its own status; a shell would clear the mask itself.
  const std::string status = dir / "status";
  ASSERT_TRUE(SpawnDetached("cp", {"/proc/self/status", status}));
  std::string text, mask;
  for (int tries = 0; tries < 2000 && mask.empty(); ++tries) {
    if (ReadWholeFile(status, text) == FileStatus::Ok) {
      const size_t at = text.find("SigBlk:\t");
      const size_t end = at == std::string::npos ? at : text.find('\n', at);
      if (end != std::string::npos) mask = text.substr(at + 8, end - at - 8);
    }
    if (mask.empty()) usleep(10000);
  }
  EXPECT_EQ(mask, "0000000000000000");
}
