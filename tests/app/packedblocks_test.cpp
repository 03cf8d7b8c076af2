#include "app/packedblocks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "app/programfiles.h"
#include "app/viewers.h"
#include "foundation/io.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "foundation/storage.h"
#include "imaging/bitmapenhanced.h"
#include "imaging/dispatch.h"
#include "imaging/tep.h"
#include "platform/bitmap24.h"
#include "platform/cursorfile.h"
#include "platform/files.h"
#include "support/services.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// The program's start-up with the blocks it carries, in a home of its own.
struct CarriedBlocks : ::testing::Test {
  testenv::ScopedHome home;
  std::string data() const { return home.path() + "/.local/share/Kestrum/"; }
  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    for (int n = 1; n <= kPackedBlockCount; ++n) PackedBlock(n) = tpackedblock();
    InstallPackedBlocks();
    GlobalStartup();
  }
  void TearDown() override {
    for (int n = 1; n <= kPackedBlockCount; ++n) PackedBlock(n) = tpackedblock();
    // The start-up made the scheduler and the store: they go, not just their registry entries,
    // or their timers and heartbeat outlive the test.
    testenv::FreeServices();
    ResetProgramState();
  }
};

}  // namespace

TEST_F(CarriedBlocks, TheHelpAndLicenceAreTheContentTextsWithTheirLineEnds) {
  const std::string content = std::string(VORANTIS_TEST_DATA) + "/../../content/help/";
  const std::string help = PackedBlock(7).Data();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help.rfind("<programname> Help\r\n", 0), 0u);
  EXPECT_EQ(help.find("\n\n"), std::string::npos);
  for (const char* mark : {"<programname>", "<programstartbutton>", "<programclassification>", "<programdownload>",
                           "<programinformationpage>", "<programlink>", "<programeula>", "<programnetworkcodes>"})
    EXPECT_NE(help.find(mark), std::string::npos) << mark;
  EXPECT_EQ(PackedBlock(6).Data().rfind("Licence agreement\r\n", 0), 0u);
  const std::string page = BuildHelp(help, true);
  EXPECT_EQ(page.find("<program"), std::string::npos);
  EXPECT_NE(page.find("Licence agreement"), std::string::npos);

  // The viewer skips the header up to its blank line, ends a topic at two blank lines and
  // drops one whose title line is blank: every title of the built help reaches its list, and
  // a fill that ends in a line end costs no topic.
  const std::string plain = BuildHelp(help, false);
  EXPECT_EQ(plain.find("\r\n\r\n\r\n\r\n"), std::string::npos) << "three blank lines in a row";
  std::vector<std::string> titles;
  const auto titleAt = [&](size_t start) { titles.push_back(plain.substr(start, plain.find("\r\n", start) - start)); };
  titleAt(plain.find("\r\n\r\n") + 4);
  for (size_t at = plain.find("\r\n\r\n\r\n"); at != std::string::npos; at = plain.find("\r\n\r\n\r\n", at + 1))
    titleAt(at + 6);
  EXPECT_GE(titles.size(), 5u);
  EXPECT_EQ(SplitTopicText(plain, true).titles, titles);
  EXPECT_EQ(SplitTopicText(BuildHelp("Head\r\n\r\nOne\r\nx\r\n\r\n\r\n\r\n\r\nTwo\r\ny\r\n", false), false).titles,
            (std::vector<std::string>{"One", "Two"}));
  // Blocks without content stay empty.
  for (int n : {2, 4, 5, 8}) EXPECT_TRUE(PackedBlock(n).Empty()) << n;
}

TEST_F(CarriedBlocks, TheSupportPackageInstallsSchemesShadesGlyphsAndCursorsThatLoad) {
  ASSERT_TRUE(VersionDiffers());
  std::string error;
  ASSERT_TRUE(InstallPackage(error)) << error;
  EXPECT_FALSE(VersionDiffers());
  EXPECT_EQ(Names(data() + "Files/Schemes"), (std::set<std::string>{"Forest.scheme", "Graphite.scheme", "Midnight.scheme",
                                                                    "Ocean.scheme", "Rose.scheme", "Sand.scheme"}));
  EXPECT_EQ(Names(data() + "Files/Cursors"),
            (std::set<std::string>{"Arrow.cur", "Beam.cur", "Busy.ani", "Hand.cur", "Hourglass.cur", "Sizing.cur",
                                   "Spinner.ani"}));
  EXPECT_EQ(Names(data() + "Files/Shades").size(), 4u);
  EXPECT_EQ(Read(data() + "Files/Shades/Dusk.shd"),
            Read(std::string(VORANTIS_TEST_DATA) + "/../../content/shades/Dusk.txt"));

  // Every scheme is a settings block the store takes whole; Ocean's page colour is #E8F0F4,
  // stored blue-green-red.
  tvirtualstorage* store = GetStorage();
  ASSERT_NE(store, nullptr);
  for (const std::string& scheme : Names(data() + "Files/Schemes")) {
    store->RestoreDefaults(false, true);
    const int32_t before = store->GetInteger(200);
    EXPECT_TRUE(store->LoadFromFile(data() + "Files/Schemes/" + scheme, true, error)) << scheme << ": " << error;
    EXPECT_NE(store->GetInteger(200), before) << scheme;
    EXPECT_EQ(store->GetInteger(kSettingSchemeVersion), kCurrentSchemeVersion) << scheme;
  }
  EXPECT_TRUE(store->LoadFromFile(data() + "Files/Schemes/Ocean.scheme", true, error));
  EXPECT_EQ(store->GetInteger(0), 0xF4F0E8);

  // Every glyph is a picture in the program's text format.
  const auto glyphs = Names(data() + "Files/Pictures");
  EXPECT_EQ(glyphs.size(), 7u);
  EXPECT_TRUE(glyphs.count("Folder.tep"));
  for (const std::string& glyph : glyphs) {
    platform::Bitmap24 picture(1, 1);
    EXPECT_TRUE(tep::Decode(Read(data() + "Files/Pictures/" + glyph), picture, error)) << glyph << error;
    EXPECT_GE(picture.Width(), 9) << glyph;
  }

  // Every cursor parses, with its hot spot where its picture says.
  const std::map<std::string, platform::Point> hotspots = {{"Arrow.cur", {0, 0}},     {"Beam.cur", {3, 8}},
                                                           {"Hand.cur", {5, 0}},      {"Hourglass.cur", {6, 8}},
                                                           {"Sizing.cur", {8, 8}}};
  for (const auto& [name, hotspot] : hotspots) {
    platform::CursorAnimation cursor;
    ASSERT_TRUE(platform::ParseCursorFile(Read(data() + "Files/Cursors/" + name), cursor, error)) << name << error;
    ASSERT_EQ(cursor.frames.size(), 1u);
    EXPECT_EQ(cursor.frames[0].hotspot.x, hotspot.x) << name;
    EXPECT_EQ(cursor.frames[0].hotspot.y, hotspot.y) << name;
    // The hot spot's pixel is drawn, and the far corner is clear.
    const auto& f = cursor.frames[0];
    EXPECT_NE(f.argb[size_t(hotspot.y * f.width + hotspot.x)] >> 24, 0u) << name;
    EXPECT_EQ(f.argb.back() >> 24, 0u) << name;
  }
  // The animated ones step through frames that differ, at their rate, the hot spot kept.
  const struct {
    const char* name;
    size_t frames;
    uint32_t delayMs;
    platform::Point hotspot;
  } animated[] = {{"Busy.ani", 4, 250, {6, 8}}, {"Spinner.ani", 4, 133, {7, 7}}};
  for (const auto& a : animated) {
    SCOPED_TRACE(a.name);
    platform::CursorAnimation cursor;
    ASSERT_TRUE(platform::ParseCursorFile(Read(data() + "Files/Cursors/" + a.name), cursor, error)) << error;
    ASSERT_EQ(cursor.frames.size(), a.frames);
    EXPECT_EQ(cursor.delaysMs, std::vector<uint32_t>(a.frames, a.delayMs));
    std::set<std::vector<uint32_t>> distinct;
    for (const auto& f : cursor.frames) {
      distinct.insert(f.argb);
      EXPECT_EQ(f.hotspot.x, a.hotspot.x);
      EXPECT_EQ(f.hotspot.y, a.hotspot.y);
    }
    EXPECT_EQ(distinct.size(), a.frames);
  }
  // And each is a picture the picture browser shows, the animated ones a strip of their frames.
  for (const std::string& name : Names(data() + "Files/Cursors")) {
    tbitmapenhanced picture;
    std::string bytes = Read(data() + "Files/Cursors/" + name);
    EXPECT_TRUE(imaging::LoadFromData(&picture, bytes, error)) << name << ": " << error;
    EXPECT_EQ(picture.Info.CellCount, name.ends_with(".ani") ? 4 : 1) << name;
  }
}

// The removal helper waits until the program that started it has ended, removes the file it
// was given and the folder left empty, and then itself with its private folder.
TEST_F(CarriedBlocks, TheRemovalHelperRemovesTheFileOnceItsStarterHasEnded) {
  const std::string helperFolder = home.path() + "/private";
  const std::string helper = helperFolder + "/KESTRUMDEL.EXE";
  fs::create_directories(helperFolder);
  ASSERT_EQ(platform::ReplaceFile(helper, PackedBlock(9).Data(), 0700), platform::FileStatus::Ok);
  const std::string target = home.path() + "/system folder/Vorantis";
  const std::string keep = home.path() + "/kept/Vorantis";
  for (const std::string& f : {target, keep}) {
    fs::create_directories(fs::path(f).parent_path());
    std::ofstream(f) << "program";
  }
  // The starter: a shell that lives until its input closes.
  const std::string command = "'" + helper + "' '" + target + "' & read line";
  FILE* starter = popen(command.c_str(), "w");
  ASSERT_NE(starter, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(fs::exists(target));
  pclose(starter);
  for (int i = 0; i < 400 && fs::exists(helperFolder); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(fs::path(target).parent_path()));
  EXPECT_FALSE(fs::exists(helperFolder));
  EXPECT_TRUE(fs::exists(keep));
}
