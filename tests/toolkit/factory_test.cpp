// The control factory: the kind table (header or not, class, caption cleared, binding made),
// links and glyphs on the current title, the system kinds, the font lists, the colour and
// cursor groups, the settings page, and what becomes of a kind nobody knows.
#include <gtest/gtest.h>

#include "factory_fixture.h"
#include "foundation/hooks.h"
#include "foundation/storage.h"
#include "imaging/tep.h"
#include "toolkit/droplist.h"
#include "toolkit/factory.h"
#include "toolkit/fontmap.h"
#include "toolkit/hooks.h"
#include "toolkit/systemactions.h"
#include "toolkit/pages.h"
#include "toolkit/pagescroll.h"
#include "toolkit/scrollbar.h"
#include "toolkit/widgets.h"
#include "toolkit_fixture.h"

namespace {

// This encodes a 6x6 black bitmap as tep text. The tests pass that text as a control's extra text
// to give the control a glyph.
std::string SmallPicture() {
  platform::Bitmap24 picture(6, 6, platform::kBlack);
  std::string text, error;
  tep::Encode(picture, 1, 0, text, error);
  return text;
}

// TearDown clears every hook slot these tests set, so no handler that captured a finished test's
// locals is left installed.
class FactoryTest : public ToolkitTest {
 protected:
  void TearDown() override {
    ToolkitHooksSlots().MakeUnknownControl.Set(nullptr);
    ToolkitHooksSlots().ShowError.Set(nullptr);
    ToolkitHooksSlots().CreateControl.Set(nullptr);
    ToolkitHooksSlots().MakeLink.Set(nullptr);
    ToolkitTest::TearDown();
  }
  // This builds one control on the form with no parent, an integer setting type and the given
  // settings index (-1 by default).
  tvirtualcontrol* Make(const std::string& kind, const std::string& caption, const std::string& extra = "",
                        ControlAlignment alignment = ControlAlignment::Row, int32_t index = -1) {
    ControlRequest request;
    request.kind = kind;
    request.caption = caption;
    request.extra = extra;
    request.alignment = alignment;
    request.settingsIndex = index;
    request.settingType = SettingInteger;
    return CreateControl(form.get(), request);
  }
};

// Each row builds one kind under a fresh page. Header kinds put a bold label before the control,
// some kinds build nothing, and kind names match in any case.
TEST_F(FactoryTest, KindTable) {
  const std::string picture = SmallPicture();
  struct Row {
    const char* kind;
    std::string extra;
    bool header;
    const char* className;  // "" when nothing is built
    const char* caption;    // what the control shows
  } rows[] = {
      {"page", "", true, "tvirtualpage", ""},
      {"PAGESCROLL", "", true, "tvirtualpagescroll", ""},
      {"pagevsplit", "", true, "tvirtualpagevsplit", ""},
      {"PAGEHSPLIT", "", true, "tvirtualpagevsplit", ""},
      {"GRID", "", true, "tvirtualgrid", ""},
      {"CONTROL", "", true, "tvirtualcontrol", ""},
      {"SCROLLBAR", "", true, "tvirtualscrollbar", "Go"},
      {"*", "", true, "", ""},
      {"HIDDEN", "", false, "", ""},
      {"label", "", false, "tvirtuallabelb", "Go"},
      {"LABELSMALL", picture, false, "tvirtuallabel", "Go"},
      {"LABELLINK", "", false, "tvirtuallink", "Go"},
      {"title", "", false, "tvirtualtitleb", "Go"},
      {"TITLE", picture, false, "tvirtualtitle", "Go"},
      {"TITLESMALL", "", false, "tvirtualtitleb", "Go"},
      {"TITLEGRID", "", false, "tvirtualgrid", "Go"},
      {"button", "", false, "tvirtualbutton", "Go"},
      {"TOOLBUT", picture, false, "tvirtualbutton", "Go"},
      {"tick", "", false, "tvirtualtick", "Go"},
      {"PANEL", "", true, "tvirtualpanel", ""},
      {"FLASH", "", true, "tvirtualflash", ""},
      {"GLYPH", picture, true, "tvirtualglyph", "Go"},
      {"SEP", "", false, "tvirtualsep", "Go"},
      {"LINK", picture, false, "tvirtuallink", "Go"},
      {"FONTS", "", true, "tvirtualdroplist", ""},
      {"FONTSIZE", "", true, "tvirtualdroplist", ""},
      {"CURSOR", "", true, "tvirtualmousecursor", ""},
      {"SB-APPLY", picture, false, "tvirtualsystembutton", "&Apply"},
      {"SL-DEFAULTS", "", false, "tvirtualsystemlink", "Defa&ults"},
  };
  // Settings indexes start at 3100 and advance per row, so each kind binds a setting of its own.
  int32_t index = 3100;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    // Clearing the current title keeps LINK and GLYPH rows from joining a title an earlier row
    // made.
    form->SetCurrentTitle(nullptr);
    tvirtualcontrol* page = Add<tvirtualpage>();
    ControlRequest request;
    request.kind = r.kind;
    request.caption = "Go";
    request.extra = r.extra;
    request.hint = "help";
    request.parent = page;
    request.alignment = ControlAlignment::Row;
    request.settingsIndex = index;
    request.settingType = SettingInteger;
    request.defaultText = "5";
    tvirtualcontrol* c = CreateControl(form.get(), request);
    const bool builds = *r.className != 0;
    EXPECT_EQ(c != nullptr, builds);
    // The child count is the header plus the control. SCROLLBAR gives 2, HIDDEN gives 0, and *
    // gives only its header.
    EXPECT_EQ(page->Children().Count(), int(r.header) + int(builds));
    if (r.header) {
      EXPECT_EQ(page->Children().Item(0)->ClassName(), "tvirtuallabelb");
      EXPECT_EQ(page->Children().Item(0)->GetCaption(), "Go");
      EXPECT_EQ(page->Children().Item(0)->Placement().topGap, 3);
      EXPECT_EQ(page->Children().Item(0)->Behaviour().helpLine2, "help");
    }
    if (c) {
      EXPECT_EQ(c->ClassName(), r.className);
      EXPECT_EQ(c->Parent(), page);
      EXPECT_EQ(c->GetCaption(), r.caption);
      EXPECT_EQ(c->Behaviour().helpLine2, "help");
      EXPECT_EQ(c->SettingsIndex(), index);
      EXPECT_TRUE(c->Visible());
      EXPECT_FALSE(c->Held());
      // A button kind given a picture in extra must show it as a glyph.
      if (auto* b = dynamic_cast<tvirtualbutton*>(c); b && !r.extra.empty()) {
        EXPECT_TRUE(b->HasGlyph());
      }
    }
    // The setting is defined even where no control is built.
    EXPECT_EQ(GetStorage()->GetDefaultText(index), "5");
    ++index;
  }
}

// The kind and the presence of a picture choose the layout. A plain button lays out in a row with
// gap 20, a picture moves it to the left with gap 6, a tool button puts it above, and a system
// button keeps the row with gap 6 and an after gap of 5.
TEST_F(FactoryTest, ButtonsTakeTheirLayoutFromTheKind) {
  auto* plain = dynamic_cast<tvirtualbutton*>(Make("button", "OK"));
  auto* pictured = dynamic_cast<tvirtualbutton*>(Make("button", "OK", SmallPicture()));
  auto* tool = dynamic_cast<tvirtualbutton*>(Make("toolbut", "Tool", SmallPicture()));
  auto* system = dynamic_cast<tvirtualbutton*>(Make("sb-apply", "Apply", SmallPicture()));
  ASSERT_TRUE(plain && pictured && tool && system);
  EXPECT_EQ(plain->glyphLayout, tvirtualbutton::Row);
  EXPECT_EQ(plain->glyphGap, 20);
  EXPECT_EQ(pictured->glyphLayout, tvirtualbutton::Left);
  EXPECT_EQ(pictured->glyphGap, 6);
  EXPECT_EQ(tool->glyphLayout, tvirtualbutton::Above);
  EXPECT_EQ(system->glyphLayout, tvirtualbutton::Row);
  EXPECT_EQ(system->glyphGap, 6);
  EXPECT_EQ(system->Placement().afterGap, 5);
  // titlesmall builds a title whose height mode is Line.
  EXPECT_EQ(dynamic_cast<tvirtualtitle*>(Make("titlesmall", "T"))->GetHeightMode(), HeightMode::Line);
}

// The action comes from the text after SB- or SL-, in any case. APPLY gives 1, DEFAULTS 2 and
// DEFAULTAPPEARANCE 3; any other suffix, even a misspelling or none, gives 4. Kinds without that
// prefix give 0.
TEST_F(FactoryTest, SystemKindsNameTheirAction) {
  struct Row {
    const char* kind;
    uint8_t action;
  } rows[] = {{"SB-APPLY", 1}, {"sb-defaults", 2}, {"SB-DEFAULTAPPEARANCE", 3}, {"SB-EXIT", 4},
              {"SB-APLY", 4},  {"SL-APPLY", 1},    {"SL-DEFAULTAPPEARANCE", 3}, {"SL-", 4},
              {"BUTTON", 0},   {"SBX", 0}};
  for (const Row& r : rows) EXPECT_EQ(SystemActionOfKind(r.kind), r.action) << r.kind;
  // Any sb- kind is found in the table, so the prefix is matched as a family, while an unknown
  // prefix is not.
  EXPECT_NE(FindControlKind("sb-anything"), nullptr);
  EXPECT_EQ(FindControlKind("XY-ANYTHING"), nullptr);
}

TEST_F(FactoryTest, LinkAndGlyphJoinTheCurrentTitle) {
  // This is needed for the slot call at the end of the test.
  InstallFactoryHooks();
  tvirtualcontrol* title = Make("title", "Options");
  ASSERT_EQ(form->CurrentTitle(), title);
  // Under a current title, the link ignores the given Row alignment and index and is returned
  // before any setting is bound.
  tvirtualcontrol* link = Make("link", "More", SmallPicture(), ControlAlignment::Row, 3300);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Parent(), title);
  EXPECT_EQ(link->Placement().alignment, ControlAlignment::Right) << "not the given alignment";
  EXPECT_EQ(link->GetCaption(), "More");
  EXPECT_TRUE(dynamic_cast<tvirtuallink*>(link)->HasGlyph());
  EXPECT_EQ(link->SettingsIndex(), -1) << "returned at once, no setting bound";
  EXPECT_FALSE(link->UsesStandardColors()) << "the title's colours";

  tvirtualcontrol* glyph = Make("glyph", "", SmallPicture());
  EXPECT_EQ(glyph->Parent(), title);
  EXPECT_FALSE(glyph->UsesStandardColors());

  // With no current title, llink stays on the root and keeps the alignment given.
  form->SetCurrentTitle(nullptr);
  tvirtualcontrol* alone = Make("llink", "Alone", "", ControlAlignment::Left);
  EXPECT_EQ(alone->Parent(), Root());
  EXPECT_EQ(alone->Placement().alignment, ControlAlignment::Left);
  // The host window's own factory call goes through the slot.
  ControlRequest request;
  request.kind = "tick";
  EXPECT_EQ(ToolkitHooksSlots().CreateControl(form.get(), request)->ClassName(), "tvirtualtick");
}

// Font names come out sorted. The size list is fixed: 6 to 12 in steps of one, even sizes to 28,
// then 36, 48 and 72.
TEST_F(FactoryTest, FontListsHoldTheFontNamesAndTheSizes) {
  tfonts* fonts = GetFonts();
  fonts->ScreenFonts = [] { return std::vector<std::string>{"Beta Sans", "Alpha Serif"}; };
  // With no printer source, only the two screen names appear.
  fonts->PrinterFonts = nullptr;
  fonts->Rebuild();
  auto* names = dynamic_cast<tvirtualdroplist*>(Make("fonts", "Font"));
  auto* sizes = dynamic_cast<tvirtualdroplist*>(Make("fontsize", "Size"));
  ASSERT_TRUE(names && sizes);
  EXPECT_EQ(names->GetItemsText(), "Alpha Serif\r\nBeta Sans\r\n");
  EXPECT_EQ(sizes->GetItemsText(),
            "6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n14\r\n16\r\n18\r\n20\r\n22\r\n24\r\n26\r\n28\r\n36\r\n48\r\n72\r\n");
}

// COLOR is registered for this test to build a plain button, so the colours group can be counted.
// The previous entry is restored when swatch goes out of scope.
TEST_F(FactoryTest, ColourGroupsBindEighteenSwatches) {
  ScopedControlKind swatch("COLOR", StandInKind<tvirtualbutton>());
  tvirtualcontrol* page = Add<tvirtualpage>();
  ControlRequest request;
  request.kind = "colors";
  request.parent = page;
  request.alignment = ControlAlignment::Row;
  tvirtualcontrol* last = CreateControl(form.get(), request);
  // There are two sets of a title and a grid, nine swatches each, eighteen in all.
  ASSERT_EQ(page->Children().Count(), 4);  // title, grid, title, grid
  EXPECT_EQ(last, page->Children().Item(3));
  EXPECT_EQ(page->Children().Item(0)->GetCaption(), "Standard Colors");
  EXPECT_EQ(page->Children().Item(2)->GetCaption(), "Title Colors");
  EXPECT_EQ(page->Children().Item(2)->Behaviour().helpLine2,
            "Customise set of display colors for title (important) controls");
  EXPECT_EQ(page->Children().Item(0)->Placement().topGap, 5);
  const char* captions[] = {"Background", "Border",       "Highlight", "Hover",         "Font",
                            "Font Highlight", "Font Disable", "Disable", "Disable Border"};
  // These are the set 0 settings indexes in caption order. Set 1 adds 200, so Background binds 0
  // and 200, and Font Disable binds 14 and 214.
  const int32_t standard[] = {0, 1, 2, 11, 3, 4, 14, 12, 13};
  for (int set = 0; set < 2; ++set) {
    tvirtualcontrol* grid = page->Children().Item(1 + 2 * set);
    ASSERT_EQ(grid->Children().Count(), 9);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(grid->Children().Item(i)->GetCaption(), captions[i]);
      EXPECT_EQ(grid->Children().Item(i)->SettingsIndex(), standard[i] + 200 * set);
      EXPECT_EQ(grid->Children().Item(i)->Placement().alignment, ControlAlignment::Left);
    }
  }
}

// Five cursors bind settings 400 to 404, and a header label carrying Cursors is the root's first
// child. The click handler sits on the grid itself.
TEST_F(FactoryTest, CursorGroupHoldsTheFiveKinds) {
  int clicks = 0;
  ControlRequest request;
  request.kind = "cursors";
  request.alignment = ControlAlignment::Row;
  request.onClick = [&](tvirtualcontrol*) { ++clicks; };
  tvirtualcontrol* grid = CreateControl(form.get(), request);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(Root()->Children().Item(0)->GetCaption(), "Cursors");
  ASSERT_EQ(grid->Children().Count(), 5);
  const char* names[] = {"Arrow", "Link", "Text", "Busy", "Size"};
  for (int kind = 0; kind < 5; ++kind) {
    tvirtualcontrol* c = grid->Children().Item(kind);
    EXPECT_EQ(c->GetCursorKind(), kind);
    EXPECT_EQ(c->SettingsIndex(), 400 + kind);
    EXPECT_EQ(c->GetCaption(), names[kind]);
  }
  grid->Click();
  EXPECT_EQ(clicks, 1) << "the grid carries the click handler";
}

// With no hook, an unknown kind shows an error naming it in upper case and requests one close. A
// MakeUnknownControl hook that returns true supplies the control instead, and no error follows.
TEST_F(FactoryTest, UnknownKindGoesToTheNetworkHookThenIsAnError) {
  std::string error;
  int closes = 0;
  platform::ScopedHook close(FoundationHooksSlots().RequestClose, [&] { ++closes; });
  ToolkitHooksSlots().ShowError.Set([&](const std::string& text) { error = text; });
  EXPECT_EQ(AddControl(form.get(), "nosuch", "", "", "", ControlAlignment::Row), nullptr);
  EXPECT_EQ(error, "Undefined control [NOSUCH]");
  EXPECT_EQ(closes, 1);

  error.clear();
  tvirtualcontrol* served = NewControl<SizedControl>(form.get());
  ToolkitHooksSlots().MakeUnknownControl.Set([&](tformlink*, ControlRequest& r, tvirtualcontrol*& result) {
    // The hook receives the kind already upper-cased, so serverpage arrives as SERVERPAGE.
    if (r.kind != "SERVERPAGE") return false;
    result = served;
    return true;
  });
  EXPECT_EQ(AddControl(form.get(), "serverpage", "", "", "", ControlAlignment::Row), served);
  EXPECT_TRUE(error.empty());
  delete served;
}

// TABS:L10 in the extra text gives one tab stop. The registered kind has no header, and lookup
// ignores case.
TEST_F(FactoryTest, RegisteredKindsAreFoundAndTabsSet) {
  // The entry is registered for this test only; the destructor restores the earlier entry or
  // removes the kind.
  ScopedControlKind tester("tester", StandInKind<SizedControl>());
  tvirtualcontrol* c = AddControl(form.get(), "TESTER", "Cap", "TABS:L10", "", ControlAlignment::Left);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetCaption(), "Cap");
  EXPECT_EQ(c->TabCount(), 1);
  EXPECT_FALSE(KindHasHeader("TESTER"));
  EXPECT_NE(FindControlKind("Tester"), nullptr);
}

}  // namespace
