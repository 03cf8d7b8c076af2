/*
 * Tests small helpers: path and extension splitting, ASCII case, byte packing, colour arithmetic,
 * guarded callbacks, launching files through a replaceable spawner, and screen queries answered by
 * hook slots. Without hooks, the screen helpers return zeros; ScopedHook installs a hook only for
 * its scope.
 */
#include "foundation/utils.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/hooks.h"
#include "platform/process.h"

namespace {

TEST(Utils, PathSplitting) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {{"c:\\data\\a.txt", "c:\\data\\", "a.txt"},
               {"/home/u/b.gif", "/home/u/", "b.gif"},
               {"c:x", "c:", "x"},
               {"plain", "", "plain"},
               {"dir/", "dir/", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(ExtractFileNamePart(c.path), c.name) << c.path;
  }
  // LastDelimiter gives a 1-based position: the last "." in "a.b.c" is the fourth character, and 0
  // means not found.
  EXPECT_EQ(LastDelimiter(".", "a.b.c"), 4);
  EXPECT_EQ(LastDelimiter(".", "abc"), 0);
}

TEST(Utils, ExtractExt) {
  struct Case {
    const char* name;
    bool upper;
    const char* ext;
  } cases[] = {{"a.dir\\file", false, ""}, {"page.htm?x=1", false, "htm"}, {"Photo.Jpg", true, "JPG"},
               {"noext", false, ""},       {"a.b/c.d", false, "d"},        {"x.y?a.b?c", false, "b"},
               {"trail.", false, ""}};
  // The extension is cut at the last '?', and a dot before a path delimiter does not count:
  // "x.y?a.b?c" gives "b", and "a.dir\\file" gives nothing.
  for (const auto& c : cases) EXPECT_EQ(ExtractExt(c.name, c.upper), c.ext) << c.name;
}

TEST(Utils, SplitAtLastStopsAtTheStopCharacters) {
  std::string after, before;
  EXPECT_TRUE(SplitAtLast("dir\\name.tar.gz", '.', '\\', after, before, '/'));
  EXPECT_EQ(before, "dir\\name.tar");
  EXPECT_EQ(after, "gz");
  // A dot found only before the stop character fails the split, and both outputs are cleared.
  EXPECT_FALSE(SplitAtLast("a.dir\\file", '.', '\\', after, before, '/'));
  EXPECT_EQ(after, "");
  EXPECT_EQ(before, "");
}

TEST(Utils, CaseAndSmallTexts) {
  // Only ASCII letters change; the bytes 0xE9 and 0xC9 pass through.
  EXPECT_EQ(UpperCaseAscii("abz\xE9!"), "ABZ\xE9!");
  EXPECT_EQ(LowerCaseAscii("ABZ\xC9!"), "abz\xC9!");
  // With true, the query after '?' is dropped as well, and the mailto: prefix matches in any case.
  EXPECT_EQ(StripMailtoHttp("MAILTO:http://a@b?subject=x", true), "a@b");
  EXPECT_EQ(StripMailtoHttp("http://x?y", false), "x?y");
  const char text[] = "abc";
  EXPECT_EQ(StrScanChar(text, 'b'), text + 1);
  EXPECT_EQ(StrScanChar(text, '\0'), text + 3);
  EXPECT_EQ(StrScanChar(text, 'z'), nullptr);
  EXPECT_TRUE(StrIsOne("1"));
  EXPECT_FALSE(StrIsOne("01"));
}

TEST(Utils, IntegerHelpers) {
  // When the low bound is above the high one, IntClamp returns the low bound and Clamp64 returns
  // the high one.
  EXPECT_EQ(IntClamp(5, 10, 0), 10);
  EXPECT_EQ(Clamp64(5, 10, 0), 0);
  EXPECT_EQ(IntClamp(-3, 0, 9), 0);
  EXPECT_EQ(IntMax(2, -3), 2);
  EXPECT_EQ(IntMin(2, -3), -3);
  int32_t a = 1, b = 2;
  SwapInt(a, b);
  EXPECT_EQ(a * 10 + b, 21);
}

TEST(Utils, BytePacking) {
  // "\xFF\xFF" reads 65535 with 0 and -1 with 1, and a one-byte text gives 0. Bytes are
  // little-endian, as WordToBin2(0x0201) giving "\x01\x02" shows.
  EXPECT_EQ(Bin2ToWord("\xFF\xFF", 0), 65535);
  EXPECT_EQ(Bin2ToWord("\xFF\xFF", 1), -1);
  EXPECT_EQ(Bin2ToWord("\x01", 0), 0);
  EXPECT_EQ(Bin2ToWord("\x01\x02", 2), 0);
  EXPECT_EQ(WordToBin2(0x0201), "\x01\x02");
  EXPECT_EQ(Bin4ToInt(IntToBin4(-123456789)), -123456789);
  EXPECT_EQ(IntToBin4(0x04030201), "\x01\x02\x03\x04");
  EXPECT_EQ(Bin4ToInt("abc"), 0);
}

TEST(Utils, Colours) {
  EXPECT_EQ(ContrastColor(0x00008080, 1), 0x00FFFFFFu);  // largest channel 128
  EXPECT_EQ(ContrastColor(0x00000000, 1), 0x00FFFFFFu);  // black, by inversion
  EXPECT_EQ(ContrastColor(0x000000FF, 1), 0x00FFFF00u);  // red gives cyan
  // Mode 0 inverts the low three bytes and keeps the top byte; mode 7 returns the colour
  // unchanged.
  EXPECT_EQ(ContrastColor(0x12345678, 0), 0x12CBA987u);
  EXPECT_EQ(ContrastColor(0x00123456, 7), 0x00123456u);
  EXPECT_EQ(MaxChannelOf(0x00102030), 0x30);
  EXPECT_EQ(BlendColoursPercent(100, 0x000000FF, 0x00FF0000), 0x000000FFu);
  // Half of 255 rounds down to 0x7F in each mixed channel.
  EXPECT_EQ(BlendColoursPercent(50, 0x000000FF, 0x00FF0000), 0x007F007Fu);
  // Percentages over 100 blend toward white: 200 gives white and 150 gives the halfway grey.
  EXPECT_EQ(BlendColoursPercent(200, 0x00000000, 0), 0x00FFFFFFu);
  EXPECT_EQ(BlendColoursPercent(150, 0x00000000, 0), 0x007F7F7Fu);
  EXPECT_EQ(BlendColoursPercent(-50, 0x00FFFFFF, 0x00FFFFFF), 0x007F7F7Fu);  // only 100 - p is clamped
}

TEST(Utils, CallNotifySwallowsWhatTheHandlerRaises) {
  void* seen = nullptr;
  int me = 0;
  CallNotify(&me, [&](void* sender) { seen = sender; });
  EXPECT_EQ(seen, &me);
  // A throwing handler and a null handler both return to the caller without effect.
  CallNotify(&me, [](void*) { throw std::runtime_error("handler failed"); });
  CallNotify(&me, nullptr);
}

// Replaces the process spawner with one that records the program and arguments and reports
// success; the destructor restores the default.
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

TEST(Utils, RunFileOpensWithoutAShell) {
  RecordingSpawner rec;
  // Without parameters, the file goes to xdg-open as one argument, spaces and ';' included, with
  // no shell to split it.
  EXPECT_TRUE(RunFile("/tmp/a b;rm -rf x.txt", ""));
  EXPECT_EQ(rec.program, "xdg-open");
  EXPECT_EQ(rec.args, std::vector<std::string>{"/tmp/a b;rm -rf x.txt"});
  EXPECT_TRUE(RunFile("/opt/tool", "\"/my docs/f.txt\" -x"));
  EXPECT_EQ(rec.program, "/opt/tool");
  // Parameters are split on spaces, with double quotes keeping "/my docs/f.txt" whole.
  EXPECT_EQ(rec.args, (std::vector<std::string>{"/my docs/f.txt", "-x"}));
  EXPECT_FALSE(RunFile("", ""));
}

TEST(Utils, RunFileReportsAFailedStart) {
  platform::SetSpawner([](const std::string&, const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(RunFile("/nowhere", ""));
  platform::SetSpawner(nullptr);
}

TEST(Utils, ScreenRoutinesWithAndWithoutADisplay) {
  // With no hooks set, the sizes are 0 and the work area is emptied.
  EXPECT_EQ(ScreenWidth(), 0);
  TRect r{1, 2, 3, 4};
  GetWorkArea(r);
  EXPECT_EQ(r, TRect{});
  std::vector<void*> calls;
  int dummy;
  FoundationHooks& slots = FoundationHooksSlots();
  platform::ScopedHook size(slots.ScreenSize, [](int32_t& w, int32_t& h) {
    w = 1024;
    h = 768;
    return true;
  });
  platform::ScopedHook area(slots.WorkArea, [](platform::Rect& a) {
    a = platform::Rect{0, 24, 1024, 768};
    return true;
  });
  platform::ScopedHook capture(slots.Capture, [&](void* w) { calls.push_back(w); });
  EXPECT_EQ(ScreenWidth(), 1024);
  EXPECT_EQ(ScreenHeight(), 768);
  GetWorkArea(r);
  EXPECT_EQ(r, (TRect{0, 24, 1024, 768}));
  SetMouseCapture(&dummy);
  // SetMouseCapture passes nullptr to the hook before passing the new window.
  EXPECT_EQ(calls, (std::vector<void*>{nullptr, &dummy}));
  EXPECT_EQ(MouseCaptureWindow(), &dummy);
  SetMouseCapture(nullptr);
  EXPECT_EQ(MouseCaptureWindow(), nullptr);
}

}  // namespace
