// Applying the scheme: fonts and the font scale, colour sets and their HTML texts, options,
// and the cursor slots with their safe path rules.
#include "foundation/hooks.h"
#include "toolkit/scheme.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/general.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "platform/headless.h"
#include "support/services.h"
#include "support/testenv.h"
#include "toolkit/colorsets.h"
#include "toolkit/displayhooks.h"
#include "toolkit/fontmap.h"
#include "toolkit/hooks.h"
#include "translation/multilingual.h"

namespace {

// Each test gets its own home folder. Services and program state are freed and reset at both ends,
// so scheme globals do not carry over between tests; settings storage must exist before any test
// writes to it.
class SchemeTest : public ::testing::Test {
 protected:
  testenv::ScopedHome home;
  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    ASSERT_NE(GetStorage(), nullptr);
  }
  void TearDown() override {
    FreeRegisteredServices();
    ResetRegistry();
    ResetProgramState();
  }
  // Settings are written through this accessor by numeric index before ApplyScheme reads them.
  tvirtualstorage& S() { return *GetStorage(); }
};

// A minimal cursor file: one 2 x 2 entry of 24 bits with the hot spot at (1, 0).
std::string TinyCursor(uint16_t type = 2) {
  // le16 appends the low byte first; le32 appends two le16 halves, so every field is
  // little-endian.
  auto le16 = [](std::string& s, uint16_t v) { s += char(v & 255), s += char(v >> 8); };
  auto le32 = [&](std::string& s, uint32_t v) { le16(s, uint16_t(v)), le16(s, uint16_t(v >> 16)); };
  std::string dib;
  // Header size 40, width 2, height 4 (the colour and mask halves of a 2 x 2 image stacked), 1
  // plane, 24 bits, then six zero fields.
  le32(dib, 40), le32(dib, 2), le32(dib, 4), le16(dib, 1), le16(dib, 24);
  for (int i = 0; i < 6; ++i) le32(dib, 0);
  // Colour rows bottom-up, 8 bytes each (padded): blue, green, red per pixel.
  dib += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
  dib += std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
  // Two 4-byte mask rows of zero bits.
  le32(dib, 0), le32(dib, 0);  // the mask: everything shown
  std::string f;
  // Directory header: reserved 0, the type (2 by default), one entry. Then the entry: 2 x 2, no
  // palette, reserved 0, hot spot (1, 0), the image size, and offset 22, which is the 6-byte
  // header plus the 16-byte entry.
  le16(f, 0), le16(f, type), le16(f, 1);
  f += char(2), f += char(2), f += char(0), f += char(0);
  le16(f, 1), le16(f, 0), le32(f, uint32_t(dib.size())), le32(f, 22);
  return f + dib;
}

}  // namespace

TEST_F(SchemeTest, DefaultAndTitleSetsGiveTheirHtmlTexts) {
  ApplyScheme();
  const ColorSetHtml& s = StandardColorSetHtml();
  const ColorSetHtml& t = TitleColorSetHtml();
  // Standard: the white font highlight is too close to the pale background, so the highlight
  // is the active link colour.
  EXPECT_EQ(s.style,
            "<style><!--body {font-family:MS Sans Serif,Tahoma,Arial,sans-serif;color:#000000;"
            "background-color:#EFF0DE;} a {color:#000000; text-decoration: none}a:visited {color:#000000;}"
            "a:active {color:#5EA3FF;}a:hover {color:#5EA3FF;}a.name {color: #000000;} --></style>");
  EXPECT_EQ(s.body, "<body bgcolor=#EFF0DE text=#000000 link=#000000 vlink=#000000 alink=#5EA3FF>");
  // Title: the font highlight stands out from the blue background and is taken.
  EXPECT_EQ(t.style,
            "<style><!--body {font-family:MS Sans Serif,Tahoma,Arial,sans-serif;color:#FFF7FF;"
            "background-color:#006EFF;} a {color:#FFF7FF; text-decoration: none}a:visited {color:#FFF7FF;}"
            "a:active {color:#EEEFDD;}a:hover {color:#EEEFDD;}a.name {color: #FFF7FF;} --></style>");
  EXPECT_EQ(t.body, "<body bgcolor=#006EFF text=#FFF7FF link=#FFF7FF vlink=#FFF7FF alink=#EEEFDD>");
  EXPECT_EQ(HtmlPageEnd(), "</body>\r\n</html>\r\n");
  // Each colour set points at its own font map.
  EXPECT_EQ(StandardColorSet().fontMap, &StandardFontMap());
  EXPECT_EQ(TitleColorSet().fontMap, &TitleFontMap());
}

TEST_F(SchemeTest, ActiveLinkColourFallsThroughItsCandidates) {
  // Each case rewrites the colour settings and applies the scheme again. The active link colour is
  // taken from the first usable candidate: font highlight, then highlight, then hover, then a
  // colour for the border. A candidate equal to the font, or too close to the white background, is
  // passed over.
  struct Case {
    const char* what;
    int fontHighlight, highlight, hover;
    const char* active;
  } cases[] = {
      {"font highlight equal to the font: the highlight", 0x000000, 0x0000FF, 0x00FF00, "#FF0000"},
      {"font highlight differing: taken", 0x008000, 0x0000FF, 0x00FF00, "#008000"},
      {"highlight too pale: the hover", 0x000000, 0xE0E0E0, 0x00FF00, "#00FF00"},
      {"all too pale: contrast of the border", 0x000000, 0xE0E0E0, 0xE0E0E0, "#000080"},
  };
  for (const Case& c : cases) {
    S().SetInteger(0, 0xFFFFFF);  // background white
    S().SetInteger(1, 0x800000);  // border navy
    S().SetInteger(3, 0x000000);  // font black
    S().SetInteger(4, c.fontHighlight);
    S().SetInteger(2, c.highlight);
    S().SetInteger(11, c.hover);
    ApplyScheme();
    EXPECT_EQ(StandardColorSetHtml().active, c.active) << c.what;
  }
}

TEST_F(SchemeTest, ContrastRulesKeepTextReadable) {
  // Font and background are given the same grey. Applying the scheme changes the font colour and
  // keeps the background.
  S().SetInteger(0, 0x808080);
  S().SetInteger(3, 0x808080);  // font on its own background
  ApplyScheme();
  EXPECT_NE(StandardColorSet().font, platform::Colour(0x808080));
  EXPECT_EQ(StandardColorSet().background, platform::Colour(0x808080));
}

TEST_F(SchemeTest, HtmlFamilyKeepsOnlyNameCharacters) {
  // As the cases show, letters, digits, spaces, underscores, hyphens and high bytes are kept,
  // while quotes, brackets, colons, semicolons, slashes and commas are dropped.
  EXPECT_EQ(HtmlFontFamily("DejaVu Sans"), "DejaVu Sans");
  EXPECT_EQ(HtmlFontFamily("Caf\xE9_Mono-2"), "Caf\xE9_Mono-2");
  // Neither quotes and brackets nor the characters of a further rule survive.
  EXPECT_EQ(HtmlFontFamily("x;}body{background:url(http://h/)}<\"'>,"), "xbodybackgroundurlhttph");
}

TEST_F(SchemeTest, FontsGiveLineHeightAndAClampedScale) {
  // Size 8 gives a scale of exactly 1.0 and size 6 lies between 0.6 and 0.9. Sizes 30 and 72 both
  // clamp to 2.3, and rawFontScale keeps the unclamped value above 2.3. The line height is always
  // the larger maximum height of the two font maps.
  struct Case {
    int size;
    double low, high;  // the font scale lies in [low, high]
    bool clamped;
  } cases[] = {{8, 1.0, 1.0, false}, {6, 0.6, 0.9, false}, {72, 2.3, 2.3, true}, {30, 2.3, 2.3, true}};
  for (const Case& c : cases) {
    S().SetText(130, "DejaVu Sans");
    S().SetText(330, "DejaVu Sans");
    S().SetInteger(16, c.size);
    ApplyScheme();
    const AppearanceOptions& a = Appearance();
    EXPECT_GE(a.fontScale, c.low) << c.size;
    EXPECT_LE(a.fontScale, c.high) << c.size;
    EXPECT_EQ(a.rawFontScale > 2.3, c.clamped) << c.size;
    EXPECT_EQ(StandardFontMap().Font().Size(), c.size);
    EXPECT_EQ(a.lineFontHeight, std::max(StandardFontMap().MaxHeight(), TitleFontMap().MaxHeight()));
  }
  S().SetInteger(16, 8);
  ApplyScheme();
  // DejaVu Sans from the loop is still set, so size 8 gives a line height of 13.
  EXPECT_EQ(Appearance().lineFontHeight, 13);
}

TEST_F(SchemeTest, OptionsAndProgramOptionsFollowTheSettings) {
  // The five booleans handed to the program options hook are captured in order and compared as one
  // vector.
  bool options[5] = {};
  platform::ScopedHook hook(ToolkitHooksSlots().ApplyProgramOptions, [&](bool a, bool b, bool c, bool d, bool e) {
    options[0] = a, options[1] = b, options[2] = c, options[3] = d, options[4] = e;
  });
  S().SetBoolean(90, false);
  S().SetBoolean(115, true);
  S().SetBoolean(97, true);
  S().SetInteger(6, 21);
  S().SetBoolean(96, true);
  ApplyScheme();
  const AppearanceOptions& a = Appearance();
  EXPECT_FALSE(a.rounded);
  EXPECT_TRUE(a.flickerFree);
  EXPECT_TRUE(a.onTop);
  EXPECT_EQ(a.pageScrollBarSize, 21);
  EXPECT_EQ((std::vector<bool>(options, options + 5)), (std::vector<bool>{false, true, true, false, true}));
}

TEST_F(SchemeTest, NothingChangesOnceShutdownBegan) {
  S().SetInteger(16, 8);
  ApplyScheme();
  const int32_t built = StandardFontMap().RebuildCount();
  S().SetInteger(16, 20);
  S().SetInteger(0, 0x123456);
  // With AppState at 2, ApplyScheme changes nothing: the font map is not rebuilt and the new
  // background is not taken. AppState is global, so it is set back to 0.
  AppState = 2;
  ApplyScheme();
  EXPECT_EQ(StandardFontMap().RebuildCount(), built);
  EXPECT_NE(StandardColorSet().background, platform::Colour(0x123456));
  AppState = 0;
}

TEST_F(SchemeTest, CursorSettingsAndNames) {
  // Kinds 0 to 4 map to settings 400 to 404; anything outside that range gives -1, and an unknown
  // kind's name is "?".
  EXPECT_EQ(CursorSettingId(0), 400);
  EXPECT_EQ(CursorSettingId(4), 404);
  EXPECT_EQ(CursorSettingId(5), -1);
  EXPECT_EQ(CursorSettingId(-1), -1);
  EXPECT_EQ(CursorKindName(1), "Link");
  EXPECT_EQ(CursorKindName(3), "Busy");
  EXPECT_EQ(CursorKindName(7), "?");
}

// The sizing cursor is named for what it does, not by the program's size beside it; a language
// file made before its own name shows the size's word.
TEST_F(SchemeTest, TheSizingCursorHasANameOfItsOwn) {
  tmultilingual* table = GetMultilingual();
  ASSERT_NE(table, nullptr);
  // With only the "size" entry set, kind 4 shows that word. Once "sizing cursor" is set,
  // ClearCache is needed before the new entry is looked up.
  table->SetText("size", "Gr\xF6\xDF" "e");
  EXPECT_EQ(CursorKindName(4), "Gr\xF6\xDF" "e");
  table->SetText("sizing cursor", "Gr\xF6\xDF" "e \xE4" "ndern");
  table->ClearCache();
  EXPECT_EQ(CursorKindName(4), "Gr\xF6\xDF" "e \xC4" "ndern");
}

TEST_F(SchemeTest, CursorSlotsFallBackToTheirShapes) {
  platform::HeadlessDisplay display;
  // Cursors are made by the current display, so a headless one is installed here and removed at
  // the end.
  platform::SetCurrentDisplay(&display);
  const std::string file = home.path() + "/pointer.cur";
  std::ofstream(file, std::ios::binary) << TinyCursor();
  const std::string notCursor = home.path() + "/pointer.txt";
  std::ofstream(notCursor, std::ios::binary) << TinyCursor();
  // Turns a path under the home folder into the "C:\..." form with backslashes that a stored
  // setting holds.
  auto drivePath = [](std::string p) {
    for (char& c : p)
      if (c == '/') c = '\\';
    return "C:" + p;
  };
  using SC = platform::SystemCursor;
  // A successful load leaves a display cursor made from the data. Any failure leaves a system
  // cursor of the slot's own shape; kind 4's shape is the hand.
  struct Case {
    const char* what;
    int32_t kind;
    std::string setting;
    bool loaded;
    SC fallback;
  } cases[] = {
      {"empty arrow", 0, "", false, SC::Arrow},
      {"empty link: the hand", 1, "", false, SC::Hand},
      {"empty text: the I-beam", 2, "", false, SC::IBeam},
      {"empty busy: application starting", 3, "", false, SC::AppStarting},
      {"empty size: the hand, not a sizing shape", 4, "", false, SC::Hand},
      {"drive path of a cursor file", 0, drivePath(file), true, SC::Arrow},
      {"stored cursor data", 2, TinyCursor(), true, SC::IBeam},
      {"network path never followed", 1, "\\\\host\\share\\pointer.cur", false, SC::Hand},
      {"a drive path that is no cursor file", 0, drivePath(notCursor), false, SC::Arrow},
      {"a drive path to a device", 3, "C:\\dev\\zero", false, SC::AppStarting},
      {"missing file", 4, "C:\\nowhere\\pointer.cur", false, SC::Hand},
      {"damaged data", 2, TinyCursor().substr(0, 30), false, SC::IBeam},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadSchemeCursor(c.kind, c.setting), c.loaded) << c.what;
    const SchemeCursor& slot = SchemeCursorOf(c.kind);
    auto* shown = dynamic_cast<const platform::HeadlessCursor*>(slot.cursor.get());
    ASSERT_NE(shown, nullptr) << c.what;
    EXPECT_EQ(shown->system, !c.loaded) << c.what;
    // A loaded cursor has one frame with hot spot (1, 0) and a blue top-left pixel.
    if (c.loaded) {
      ASSERT_EQ(shown->frames.frames.size(), 1u);
      EXPECT_EQ(shown->frames.frames[0].hotspot, (platform::Point{1, 0}));
      EXPECT_EQ(shown->frames.frames[0].argb[0], 0xFF0000FFu);  // top-left: blue
    } else {
      EXPECT_EQ(shown->shape, c.fallback) << c.what;
    }
  }
  // Kind 5 lies outside the slots, so valid data still fails to load.
  EXPECT_FALSE(LoadSchemeCursor(5, TinyCursor()));
  // Applying the scheme fills every slot from settings 400..404.
  S().SetText(403, TinyCursor());
  ApplyScheme();
  EXPECT_TRUE(SchemeCursorOf(3).loaded);
  EXPECT_FALSE(SchemeCursorOf(0).loaded);
  platform::SetCurrentDisplay(nullptr);
}

// A cursor is the display's: when the display goes (or another takes its place) the slots
// let go of theirs, and keep their shapes for the next one.
TEST_F(SchemeTest, CursorSlotsLetGoOfTheirCursorsWhenTheDisplayChanges) {
  platform::HeadlessDisplay first;
  // Installing the same display again keeps the slots' cursors. Installing another display
  // releases them while the slot stays marked loaded, and installing none leaves every slot
  // without a cursor.
  InstallDisplayHooks(&first);
  ASSERT_TRUE(LoadSchemeCursor(2, TinyCursor()));
  // A weak_ptr watches the cursor without keeping it alive, so expiry shows that the slot let it
  // go.
  std::weak_ptr<const platform::Cursor> made = SchemeCursorOf(2).cursor;
  ASSERT_FALSE(made.expired());
  InstallDisplayHooks(&first);  // the same display again: kept
  EXPECT_FALSE(made.expired());
  platform::HeadlessDisplay second;
  InstallDisplayHooks(&second);
  EXPECT_TRUE(made.expired()) << "no cursor of the first display outlives it in a slot";
  EXPECT_TRUE(SchemeCursorOf(2).loaded);
  InstallDisplayHooks(nullptr);
  for (int kind = 0; kind < kCursorKinds; ++kind) EXPECT_EQ(SchemeCursorOf(kind).cursor, nullptr) << kind;
}

TEST_F(SchemeTest, TheStoreAppliesTheSchemeThroughItsHook) {
  // Connects the foundation's ApplyScheme hook to the scheme, so calling the hook applies setting
  // 0 as the background.
  InstallSchemeHooks();
  S().SetInteger(0, 0x010203);
  ASSERT_TRUE(FoundationHooksSlots().ApplyScheme);
  FoundationHooksSlots().ApplyScheme();
  EXPECT_EQ(StandardColorSet().background, platform::Colour(0x010203));
}
