#include "platform/process.h"

#include <gtest/gtest.h>

#include "platform/files.h"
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
