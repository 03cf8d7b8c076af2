// Buttons and the small widgets: automatic sizes per picture layout with the pinned font,
// where the picture and the press offset put pixels, the tick's pictures and binding, the
// contrast repair, the flash phases on the test clock, the separator and the cursor chooser.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "../platform/cursorfile_fixtures.h"
#include "appearance_keeper.h"
#include "foundation/general.h"
#include "foundation/storage.h"
#include "form_fixture.h"
#include "imaging/tep.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "toolkit/fontmap.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"
#include "toolkit/textpaint.h"
#include "toolkit/widgets.h"

namespace {

// A text-coded picture of a black square of the side.
std::string Square(int side) {
  // The square is drawn as a solid bitmap and then text-encoded, so SetGlyph takes it like any
  // stored picture; a failed encoding is reported with its error.
  platform::Bitmap24 picture(side, side, platform::kBlack);
  std::string text, error;
  EXPECT_TRUE(tep::Encode(picture, 1, 0, text, error)) << error;
  return text;
}

// The smallest rectangle holding every pixel of the colour inside r.
platform::Rect BoxOf(const platform::Bitmap24& shown, platform::Rect r, platform::Colour colour) {
  // The box starts inverted, its left and top at r's right and bottom, so the first matching pixel
  // sets it; with no match it stays inverted and can equal no real box.
  platform::Rect box{r.right, r.bottom, r.left, r.top};
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (shown.Pixel(x, y) != colour) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
  }
  return box;
}

// Counts the pixels in r that match the colour exactly; r is half-open, as in BoxOf.
int CountOf(const platform::Bitmap24& shown, platform::Rect r, platform::Colour colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += shown.Pixel(x, y) == colour;
  }
  return n;
}

// Tests change colour sets and options freely, since the appearance base puts them back after each
// test.
class Buttons : public KeepAppearance, public FormTest {
 protected:
  std::unique_ptr<tvirtualform> form;
  // The form is made after the base set-up and released in TearDown before FormTest::TearDown
  // runs.
  void SetUp() override {
    FormTest::SetUp();
    form = MakeForm(10, 10, 300, 200);
  }
  void TearDown() override {
    form.reset();
    FormTest::TearDown();
  }
  // The control's client area in the window.
  platform::Rect ClientInWindow(const tvirtualcontrol* c) const {
    // Adds the control's position and border width to a fixed 5-pixel offset, giving its client's
    // top-left in window pixels.
    const int x = 5 + c->Left() + c->BorderWidth(), y = 5 + c->Top() + c->BorderWidth();
    return {x, y, x + c->ClientWidth(), y + c->ClientHeight()};
  }
  template <class T = tvirtualbutton>
  T* Make(const std::string& caption, platform::Rect r = {10, 10, 120, 40}) {
    // Tests that make several buttons at one rectangle delete each before the next, so none
    // overlap.
    T* c = AddChild<T>(*form, nullptr, r, 1);
    c->SetCaption(caption);
    return c;
  }
};

TEST_F(Buttons, AutomaticSizesPerLayout) {
  const tfontmap& map = StandardFontMap();
  // The caption is set as &OK but measured as OK: the ampersand adds no width in the rows below.
  const int32_t c = map.TextWidth("OK");
  auto* probe = Make("&OK");
  // The line height is read from a probe button, which is deleted before the others are made.
  const int32_t line = probe->HeightLine();
  delete probe;
  // A 16-pixel picture takes 18, the Row gap adds its 20, and the caption takes 8 more than its
  // text. If OK were 14 wide, Left with a picture would expect 14+8+18=40 and Above would expect
  // line+18 in height.
  struct Row {
    uint8_t layout;
    bool picture;
    int32_t gap;
    int32_t width, height;
  } rows[] = {
      {tvirtualbutton::Left, false, 0, c + 8, line},
      {tvirtualbutton::Left, true, 0, c + 8 + 18, std::max(line, 18)},
      {tvirtualbutton::Row, true, 20, c + 8 + 18 + 20, std::max(line, 18)},
      // The wider of caption and picture: a picture wider than the caption sets the width.
      {tvirtualbutton::RowWide, true, 0, 2 + std::max(c, 16) + 6, std::max(line, 18)},
      {tvirtualbutton::Above, true, 0, 2 + std::max(c, 16) + 6, line + 18},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.layout));
    auto* b = Make("&OK");
    // Auto height mode lets HeightAuto follow the layout.
    b->SetHeightMode(HeightMode::Auto);
    b->glyphLayout = r.layout;
    b->glyphGap = r.gap;
    if (r.picture) b->SetGlyph(Square(16));
    EXPECT_EQ(b->WidthAuto(), r.width);
    EXPECT_EQ(b->HeightAuto(), r.height);
    delete b;
  }
  // Without a caption the picture alone decides the height above; a glyph is as wide as
  // its picture, and a link without caption or picture keeps a sliver.
  auto* above = Make("");
  above->glyphLayout = tvirtualbutton::Above;
  above->SetGlyph(Square(16));
  // Without a caption, the height is the 16-pixel picture plus 2: 18.
  EXPECT_EQ(above->HeightAuto(), 18);
  auto* glyph = Make<tvirtualglyph>("");
  glyph->SetGlyph(Square(12));
  // The 12-pixel picture plus 2 gives 14.
  EXPECT_EQ(glyph->WidthAuto(), 14);
  EXPECT_EQ(Make<tvirtuallink>("")->WidthAuto(), 2);
}

TEST_F(Buttons, PicturePlacementPerLayoutAndPressOffset) {
  StandardColorSet().font = 0x800000;  // the caption in blue, the picture keeps its black
  const tfontmap& map = StandardFontMap();
  // Caption width and font height enter the expected picture position.
  const int32_t tw = map.TextWidth("OK"), th = map.MaxHeight();
  for (uint8_t layout : {tvirtualbutton::Row, tvirtualbutton::Left, tvirtualbutton::RowWide, tvirtualbutton::Above}) {
    SCOPED_TRACE(int(layout));
    auto* b = Make("OK", {10, 10, 120, 60});
    b->Look().glyphMode = 1;
    b->glyphLayout = layout;
    b->SetGlyph(Square(8));
    b->Repaint(false);
    const platform::Rect client = ClientInWindow(b);
    const int32_t w = b->ClientWidth(), h = b->ClientHeight();
    // Picture 8, gap 2 and caption tw are centred as a group, so with w 100 and tw 14 the picture
    // starts at (100-8-14-2)/2=38; vertically the 8-pixel picture is centred alone.
    int32_t x = (w - 8 - tw - 2) / 2, y = (h - 8) / 2;
    // Left puts the picture 2 pixels from the client's left edge.
    if (layout == tvirtualbutton::Left) x = 2;
    // Above centres the picture alone across and stacks it 2 pixels over the caption, centring
    // that pair vertically.
    if (layout == tvirtualbutton::Above) x = (w - 8) / 2, y = (h - 8 - th - 2) / 2;
    const platform::Rect want{client.left + x, client.top + y, client.left + x + 8, client.top + y + 8};
    // The caption is blue, so only the picture's pixels are black.
    EXPECT_EQ(BoxOf(Shown(*form), client, platform::kBlack), want);
    // Pixels that are neither the button's ground nor black must belong to the caption.
    EXPECT_GT(client.Width() * client.Height() - CountOf(Shown(*form), client, 0xE0E0E0) -
                  CountOf(Shown(*form), client, platform::kBlack),
              0)
        << "the caption is drawn";
    // Shown down with the press offset on, everything moves by 2 pixels.
    b->Look().pressOffset = true;
    b->SetDown(true);
    // The whole box moves by 2 on both axes.
    const platform::Rect moved{want.left + 2, want.top + 2, want.right + 2, want.bottom + 2};
    EXPECT_EQ(BoxOf(Shown(*form), client, platform::kBlack), moved);
    delete b;
  }
}

TEST_F(Buttons, PicturesAreAsTransparentAsTheControlSays) {
  // A white picture with a black dot: its white is left out only while the control takes its
  // pictures as transparent.
  platform::Bitmap24 dotted(6, 6, platform::kWhite);
  dotted.SetPixel(2, 2, platform::kBlack);
  std::string picture, error;
  ASSERT_TRUE(tep::Encode(dotted, 1, 0, picture, error)) << error;
  // Each setting runs on a fresh button; the 6x6 picture has 35 white pixels and one black.
  for (const bool transparent : {true, false}) {
    SCOPED_TRACE(transparent);
    auto* b = Make("", {10, 10, 40, 30});
    b->Look().glyphMode = 1;
    b->Look().transparentPictures = transparent;
    b->SetGlyph(picture);
    ASSERT_TRUE(b->HasGlyph());
    // The setting is made before SetGlyph, and the loaded picture carries it as its Transparent
    // flag.
    EXPECT_EQ(b->Glyph()->Info().Transparent, transparent ? 1 : 0);
    b->Repaint(false);
    const platform::Rect client = ClientInWindow(b);
    EXPECT_EQ(CountOf(Shown(*form), client, platform::kWhite), transparent ? 0 : 35);
    EXPECT_EQ(CountOf(Shown(*form), client, platform::kBlack), 1);
    // A text that fails to decode clears the old picture, and the repaint removes its black dot.
    b->SetGlyph("no picture at all");
    EXPECT_FALSE(b->HasGlyph()) << "a text that is no picture leaves none";
    EXPECT_EQ(CountOf(Shown(*form), client, platform::kBlack), 0);
    delete b;
  }
}

TEST_F(Buttons, DownButtonsShowTheirState) {
  auto* plain = Make("OK", {10, 10, 60, 24});
  plain->SetDown(true);
  const platform::Rect client = ClientInWindow(plain);
  // The pixel just inside the client's corner shows the background, so it tells the state colour.
  EXPECT_EQ(Shown(*form).Pixel(client.left + 1, client.top + 1), 0xC0C000u) << "the hover colour while down";
  plain->SetDown(false);
  EXPECT_EQ(Shown(*form).Pixel(client.left + 1, client.top + 1), 0xE0E0E0u);

  // A tab shows down by its caption: underlined, in the font highlight colour.
  StandardColorSet().fontHighlight = 0x00C000;
  auto* tab = Make("Tab", {10, 40, 60, 24});
  // Tab style also moves the button to right alignment and drops its border.
  tab->SetTabStyle(true);
  EXPECT_EQ(tab->Placement().alignment, ControlAlignment::Right);
  EXPECT_EQ(tab->BorderWidth(), 0);
  // Counts clearly green pixels, green above red and blue by more than 60 each; red is the low
  // byte and blue the high one, so 0x00C000 counts and greys do not.
  auto greenPixels = [&] {
    const platform::Rect r = ClientInWindow(tab);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const platform::Colour p = Shown(*form).Pixel(x, y);
        const int red = p & 0xFF, green = (p >> 8) & 0xFF, blue = (p >> 16) & 0xFF;
        n += green > red + 60 && green > blue + 60;
      }
    }
    return n;
  };
  tab->Repaint(false);
  // Not yet down, the caption is in the normal font colour, so nothing is green.
  EXPECT_EQ(greenPixels(), 0);
  tab->SetDown(true);
  EXPECT_GT(greenPixels(), 0);
  EXPECT_EQ(Shown(*form).Pixel(ClientInWindow(tab).left + 1, ClientInWindow(tab).top + 1), 0xE0E0E0u)
      << "no state background on a tab";
}

TEST_F(Buttons, FontTooCloseToTheBackgroundIsShiftedAway) {
  StandardColorSet().font = 0xD0D0D0;  // background E0E0E0
  auto* b = Make("OK");
  b->Repaint(false);
  // The repair shifts the font colour by 90 through the same helper, so the test expects exactly
  // its result and no pixel in the first colour.
  const platform::Colour shifted = tgeneral::ShiftColour(0xD0D0D0, 90);
  EXPECT_GT(CountOf(Shown(*form), ClientInWindow(b), shifted), 0);
  EXPECT_EQ(CountOf(Shown(*form), ClientInWindow(b), 0xD0D0D0), 0);
}

TEST_F(Buttons, TickTogglesItsPictureFiresOnCheckAndFollowsItsSetting) {
  auto* tick = Make<tvirtualtick>("Tick", {10, 10, 120, 24});
  int checks = 0;
  tick->OnCheck = [&](tvirtualcontrol*) { ++checks; };
  tick->Repaint(false);
  const platform::Rect client = ClientInWindow(tick);
  // The left 14 pixels of the client hold the tick's box picture.
  const platform::Rect pictureArea{client.left, client.top, client.left + 14, client.bottom};
  // Black pixels of the empty box, the baseline that checked and unchecked pictures are compared
  // with.
  const int empty = CountOf(Shown(*form), pictureArea, platform::kBlack);
  EXPECT_GT(empty, 0) << "the empty box is drawn";
  tick->Click();
  EXPECT_TRUE(tick->Checked());
  EXPECT_GT(CountOf(Shown(*form), pictureArea, platform::kBlack), empty) << "the tick mark is drawn";
  tick->Click();
  EXPECT_FALSE(tick->Checked());
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(CountOf(Shown(*form), pictureArea, platform::kBlack), empty);

  // While disabled, the click neither checks nor fires OnCheck; the count stays 2.
  tick->SetEnabled(false);
  tick->Click();
  EXPECT_FALSE(tick->Checked()) << "a disabled tick refuses the click";
  tick->SetEnabled(true);

  tvirtualstorage* store = GetStorage();
  // Setting 3200 is defined as Boolean before the tick is bound to it.
  store->Define(3200, SettingBoolean);
  tick->SetSettingsIndex(3200);
  // SetChecked here and the load below each change the state and fire OnCheck, taking the count
  // from 2 to 4.
  tick->SetChecked(true);
  tick->StorageEvent(StorageEventSave);
  EXPECT_TRUE(store->GetBoolean(3200));
  store->SetBoolean(3200, false);
  tick->StorageEvent(StorageEventLoad);
  EXPECT_FALSE(tick->Checked());
  EXPECT_EQ(checks, 4);
}

TEST_F(Buttons, FlashAlternatesOnItsTimerAndStopsInItsNormalColours) {
  driver->Settle();
  auto* flash = AddChild<tvirtualflash>(*form, nullptr, {10, 10, 60, 20}, 0);
  const platform::Rect client = ClientInWindow(flash);
  const platform::Point probe{client.left + 5, client.top + 5};
  flash->Repaint(false);
  EXPECT_EQ(Shown(*form).Pixel(probe.x, probe.y), 0xE0E0E0u);
  flash->SetTimer(100);
  std::vector<platform::Colour> seen;
  // Ticks fall at T0+100, +200, +300 and +400; each sample is taken 1 after its tick, so that tick
  // has run.
  for (uint64_t t = 100; t <= 400; t += 100) {
    driver->AdvanceTo(T0 + t + 1);
    seen.push_back(Shown(*form).Pixel(probe.x, probe.y));
  }
  // Each tick swaps the phase: flash colour, normal ground, flash colour, ground.
  EXPECT_EQ(seen, (std::vector<platform::Colour>{0x0000C0, 0xE0E0E0, 0x0000C0, 0xE0E0E0}));
  driver->AdvanceTo(T0 + 501);
  // The fifth tick, at 500, leaves the flash phase on.
  EXPECT_TRUE(flash->Phase());
  // Stopping the timer clears the phase and repaints the normal colours.
  flash->SetTimer(0);
  EXPECT_FALSE(flash->Phase());
  EXPECT_EQ(Shown(*form).Pixel(probe.x, probe.y), 0xE0E0E0u);
}

TEST_F(Buttons, ATitleCaptionEndsBeforeTheLinksOnItsRow) {
  // Forty Ws are far wider than the room left of the links.
  auto* title = Make<tvirtualtitleb>(std::string(40, 'W'), {10, 10, 260, 22});
  std::vector<platform::Rect> links;
  for (const char* caption : {"Log", "All"}) {
    auto* link = AddChild<tvirtuallink>(*form, title, {0, 0, 10, 18}, 0);
    link->SetCaption(caption);
    link->Placement().alignment = ControlAlignment::Right;
    link->Placement().afterGap = 8;  // the caption would show between them
  }
  // Realigning places the right-aligned links before their rectangles are read.
  title->Realign();
  form->RefreshAll();
  for (int32_t i = 0; i < title->Children().Count(); ++i) links.push_back(title->Children().Item(i)->FormRect());
  int leftmost = ClientInWindow(title).right;
  for (const platform::Rect& r : links) leftmost = std::min(leftmost, r.left);
  int beside = 0, before = 0;
  const platform::Rect client = ClientInWindow(title);
  // The client's top-left pixel is taken as the ground colour.
  const platform::Colour background = Shown(*form).Pixel(client.left, client.top);
  for (int y = client.top; y < client.bottom; ++y)
    for (int x = client.left; x < client.right; ++x) {
      bool onLink = false;
      // Columns covered by any link are skipped whole, on every row.
      for (const platform::Rect& r : links) onLink = onLink || (x >= r.left && x < r.right);
      if (onLink || Shown(*form).Pixel(x, y) == background) continue;
      // Other ink counts as before when left of the leftmost link, and as beside otherwise.
      ++(x < leftmost ? before : beside);
    }
  EXPECT_GT(before, 0) << "the caption shows up to its room";
  EXPECT_EQ(beside, 0) << "and not beside or between the links";
}

// A title too narrow for its caption keeps the font of its line, as the headings beside it do,
// and ends the caption with "..." inside its edge; a caption that fits is drawn whole.
TEST_F(Buttons, ATitleTooNarrowForItsCaptionKeepsItsFontAndEndsItWithAnEllipsis) {
  for (const bool picture : {false, true}) {
    SCOPED_TRACE(picture ? "with a picture" : "without a picture");
    // tvirtualtitle takes the picture case and tvirtualtitleb the plain one; both are then used
    // through the base type.
    tvirtualtitle* title = picture ? static_cast<tvirtualtitle*>(Make<tvirtualtitle>("W", {10, 10, 200, 22}))
                                   : Make<tvirtualtitleb>("W", {10, 10, 200, 22});
    if (picture) title->SetGlyph(Square(8));
    // The caption font's expected height: the line's client height less 2.
    const int32_t line = title->LineClientHeight() - 2;
    const std::string tooLong(60, 'W');
    std::set<std::string> shortened;
    // Records only the texts this title drew shortened.
    SetShortenedTextListener([&](const tvirtualcontrol& c, std::string_view text, int32_t, int32_t) {
      if (&c == title) shortened.emplace(text);
    });
    for (const std::string& caption : {std::string("Wide"), tooLong}) {
      title->SetCaption(caption);
      // The long caption keeps the same font height instead of shrinking to fit.
      EXPECT_EQ(title->CaptionFont().height, line) << caption;
      form->RefreshAll();
    }
    // Cleared before the checks and the next pass, since the listener refers to this pass's set
    // and title.
    SetShortenedTextListener(nullptr);
    // Only the 60-W caption was shortened; Wide fits and is drawn whole.
    EXPECT_EQ(shortened, std::set<std::string>{tooLong});
    delete title;
  }
}

// The contrast of two colours as a reader sees it: the ratio of their relative luminances
// (each plus 0.05), 1 (alike) to 21 (black on white).
double LuminanceContrast(platform::Colour a, platform::Colour b) {
  // Each 0..255 channel is made linear, small values scaled by 1/12.92 and the rest by the 2.4
  // power curve, then weighted with green counting most.
  const auto luminance = [](platform::Colour c) {
    const auto linear = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(platform::RedOf(c)) + 0.7152 * linear(platform::GreenOf(c)) + 0.0722 * linear(platform::BlueOf(c));
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter over the darker keeps the ratio at least 1; black on white gives 1.05/0.05=21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A switch link shown down (the schemes' Group) stands on the highlight colour: its caption
// and picture read there as text does, in the defaults and in every scheme the program
// carries, on either colour set.
TEST_F(Buttons, ASwitchLinkShownDownReadsOnTheHighlightInEveryBuiltInScheme) {
  // The defaults enter with an empty text, so no setting line changes them.
  std::vector<std::pair<std::string, std::string>> schemes{{"the defaults", ""}};
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(VORANTIS_TEST_DATA) + "/../../content/support/schemes")) {
    std::ifstream file(entry.path());
    schemes.push_back({entry.path().stem().string(), std::string(std::istreambuf_iterator<char>(file), {})});
  }
  // The defaults plus at least six scheme files.
  ASSERT_GE(schemes.size(), 7u);
  tvirtualstorage* store = GetStorage();
  for (const auto& [name, text] : schemes) {
    // Each scheme starts from the defaults, so no setting from the one before carries over.
    store->RestoreDefaults(false, true);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      int index = 0;
      unsigned rgb = 0;
      if (std::sscanf(line.c_str(), "%d I #%x", &index, &rgb) == 2)
        store->SetInteger(index, int32_t(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16)));
    }
    ApplyScheme();
    Appearance().rounded = false;  // the window's ground would show in the link's corners
    for (const bool standard : {true, false}) {
      auto* link = Make<tvirtuallink>("Group", {10, 100, 100, 24});
      link->SetStandardColors(standard);
      link->SetGlyph(Square(8));
      link->toggle = true;
      link->SetDown(true);
      form->RefreshAll();
      const platform::Rect client = ClientInWindow(link);
      // The ground is the colour most of the link shows.
      std::map<platform::Colour, int> seen;
      for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x) ++seen[Shown(*form).Pixel(x, y)];
      // The most common colour in the client is taken as the ground.
      const platform::Colour ground =
          std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
      double best = 1;
      for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x) best = std::max(best, LuminanceContrast(Shown(*form).Pixel(x, y), ground));
      // 4.5 is the lowest contrast the test accepts for the caption and picture.
      EXPECT_GE(best, 4.5) << name << ", " << (standard ? "standard" : "title") << " colours, on " << std::hex << ground;
      delete link;
    }
  }
}

TEST_F(Buttons, SeparatorIsOneLineOfTheShiftedBorderColour) {
  auto* sep = AddChild<tvirtualsep>(*form, nullptr, {10, 10, 100, 1}, 0);
  EXPECT_EQ(sep->PreferredHeight(), 1);
  sep->Repaint(false);
  // Window x 55, y 15 lies on the separator's single row, in its middle.
  EXPECT_EQ(Shown(*form).Pixel(5 + 50, 5 + 10), tgeneral::ShiftColour(0x202020, 20));
}

class CursorChooser : public Buttons {
 protected:
  platform::ScriptedDialogs dialogs;
  // Declared after dialogs, so it is built after and destroyed before the scripted dialogs it
  // installs.
  platform::ScopedDialogs useDialogs{dialogs};
};

TEST_F(CursorChooser, PicksAFileRevertsOnYesAndKeepsItInTheSetting) {
  tvirtualstorage* store = GetStorage();
  auto* chooser = Make<tvirtualmousecursor>("");
  chooser->SetCursorKind(2);
  // Kind 2 binds the chooser to setting 402 and gives it the caption Text.
  EXPECT_EQ(chooser->SettingsIndex(), 402);
  EXPECT_EQ(chooser->GetCaption(), "Text");
  EXPECT_FALSE(chooser->Customised());
  int clicks = 0;
  chooser->Events().OnClick = [&](tvirtualcontrol*) { ++clicks; };

  // A file holding a solid cursor's bytes, which the chooser should take over unchanged.
  const std::string file = home.path() + "/beam.cur", cursor = cursortest::SolidCursor(0x102030);
  ASSERT_EQ(platform::ReplaceFile(file, cursor), platform::FileStatus::Ok);
  // The next file dialog answers with this file.
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(file));
  chooser->Click();
  EXPECT_EQ(chooser->CursorData(), cursor);
  EXPECT_TRUE(chooser->Customised());
  EXPECT_EQ(clicks, 2) << "the click event also tells that the cursor changed";
  ASSERT_EQ(dialogs.requests.size(), 1u);
  // The dialog's filter offers icons, cursors and animated cursors, each alone or all together.
  EXPECT_EQ(dialogs.requests[0].file.filter,
            "Icon (*.ico)|*.ico|Cursor (*.cur)|*.cur|Animated Cursor (*.ani)|*.ani|All Cursors|*.ico;*.cur;*.ani");
  chooser->StorageEvent(StorageEventSave);
  EXPECT_EQ(store->GetText(402), cursor);

  std::string asked;
  // While customised, a click asks whether to revert, passing -60 as the time; answering true
  // reverts without opening a file dialog.
  platform::ScopedHook query(ToolkitHooksSlots().QueryTimed, [&](const std::string& text, int32_t seconds) {
    asked = text + " " + std::to_string(seconds);
    return true;
  });
  chooser->Click();
  EXPECT_EQ(asked, "Revert to default cursor? -60");
  EXPECT_FALSE(chooser->Customised());
  EXPECT_EQ(dialogs.requests.size(), 1u) << "no dialog when reverting";

  std::string error;
  platform::ScopedHook shown(ToolkitHooksSlots().ShowError, [&](const std::string& text) { error = text; });
  // A chosen file that does not exist cannot be read; the chooser reports it and stays on the
  // default.
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(home.path() + "/missing.cur"));
  chooser->Click();
  EXPECT_FALSE(error.empty()) << "an unreadable file is reported";
  EXPECT_FALSE(chooser->Customised());

  // A file named as a cursor that holds none is refused with a message, and nothing changes.
  error.clear();
  const std::string garbage = home.path() + "/garbage.cur";
  ASSERT_EQ(platform::ReplaceFile(garbage, "cursor bytes"), platform::FileStatus::Ok);
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(garbage));
  chooser->Click();
  EXPECT_EQ(error, "Unsupported format");
  EXPECT_FALSE(chooser->Customised());
  // A refused file leaves the setting's default data in place.
  EXPECT_EQ(chooser->CursorData(), store->GetDefaultText(402));

  // A file as large as a scheme cursor may be is read (and refused as no cursor); one byte
  // more is refused unread.
  const std::string largest = home.path() + "/largest.ani";
  const std::string tooLarge = home.path() + "/huge.ani";
  // Files of exactly the limit and one byte over, both filled with the letter a.
  ASSERT_EQ(platform::ReplaceFile(largest, std::string(size_t(kMaxCursorFileBytes), 'a')), platform::FileStatus::Ok);
  ASSERT_EQ(platform::ReplaceFile(tooLarge, std::string(size_t(kMaxCursorFileBytes) + 1, 'a')),
            platform::FileStatus::Ok);
  error.clear();
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(tooLarge));
  chooser->Click();
  EXPECT_EQ(error, "Capacity reached");
  EXPECT_FALSE(chooser->Customised());
  // The oversized file leaves the cursor data empty.
  EXPECT_TRUE(chooser->CursorData().empty());
  error.clear();
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(largest));
  chooser->Click();
  // The file of the largest allowed size is read, then refused because its content is no cursor.
  EXPECT_EQ(error, "Unsupported format");
}

}  // namespace
