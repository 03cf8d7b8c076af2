// The help strip's marquee, the percentage bar's repaints, the chart's points and pixels, the
// rows table, the colour swatch picking from a virtual screen, the web query box and the list
// of control references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/keyinput.h"
#include "platform/keys.h"
#include "platform/process.h"
#include "toolkit/colorswatch.h"
#include "toolkit/commondialogs.h"
#include "toolkit/displayhooks.h"
#include "toolkit/edit.h"
#include "toolkit/factory.h"
#include "toolkit/hooks.h"
#include "toolkit/infobars.h"
#include "toolkit/systemactions.h"
#include "foundation/hooks.h"
#include "platform/hook.h"
#include "toolkit/button.h"
#include "toolkit/pixelart.h"
#include "toolkit/webedit.h"

namespace {

// Adds a clock that the tests move forward themselves and a helper that places a control at given
// bounds.
class InfoBars : public FormTest {
 protected:
  // Milliseconds since T0. Each Advance adds to it, so the times within a test add up.
  uint64_t now = 0;
  void Advance(uint64_t ms) {
    now += ms;
    driver->AdvanceTo(T0 + now);
  }
  template <class T>
  T* Make(tvirtualform& form, platform::Rect r) {
    // The control is placed with no alignment and a fixed height, so the bounds set here stay. The
    // Rect's right and bottom carry width and height: {10, 40, 200, 20} gives a bar 200 wide and
    // 20 high at (10, 40).
    T* c = NewControl<T>(&form);
    c->Attach(form.RootPage(), ControlAlignment::None);
    c->SetHeightMode(HeightMode::Fixed);
    c->SetBounds(r.left, r.top, r.right, r.bottom);
    return c;
  }
};

// Counts each time the control paints its content, then paints as T does.
template <class T>
class Counting : public T {
 public:
  int paints = 0;
  void PaintContent(platform::Canvas& canvas) override {
    ++paints;
    T::PaintContent(canvas);
  }
};

TEST_F(InfoBars, HelpStripJoinsLinesAndDefaultsOnEmptyText) {
  tvirtualform form;
  auto* help = Make<tvirtualhelp>(form, {0, 20, 300, 20});
  EXPECT_EQ(help->DisplayText(), tvirtualhelp::kDefaultHelp);
  // Empty lines are dropped and the rest are joined with "  |  ". Text made of line breaks alone
  // falls back to the default.
  help->SetText("Saves the scheme\r\n\r\nCtrl+S");
  EXPECT_EQ(help->DisplayText(), "Saves the scheme  |  Ctrl+S");
  help->SetText("\r\n");
  EXPECT_EQ(help->DisplayText(), tvirtualhelp::kDefaultHelp);
}

// The strip's link shows nothing and does nothing: Tab passes it by, as every stop it
// makes shows the focus.
TEST_F(InfoBars, TabPassesTheHelpStripsLinkBy) {
  // The hook makes a link control for the strip, so Link() is not null.
  platform::ScopedHook makeLink(ToolkitHooksSlots().MakeLink, [](tformlink* f, const std::string&) -> tvirtualcontrol* {
    return NewControl<tvirtuallink>(f);
  });
  auto form = MakeForm(10, 10, 300, 100);
  auto* help = Make<tvirtualhelp>(*form, {0, 40, 290, 20});
  ASSERT_NE(help->Link(), nullptr);
  auto* button = Make<tvirtualbutton>(*form, {10, 70, 80, 20});
  form->RefreshAll();
  platform::KeyStroke tab{platform::CodeOf(platform::Key::Tab), "\t"};
  // From the first Tab on, every Tab lands on the button, so the link is never a stop.
  for (int i = 0; i < 4; ++i) {
    display.Key(tab);
    EXPECT_EQ(form->FocusControl(), button) << "Tab " << i + 1;
  }
}

TEST_F(InfoBars, MarqueeSteppsThreeCharactersAndRestsAtTheStart) {
  auto form = MakeForm(0, 30, 400, 200);
  auto* help = Make<tvirtualhelp>(*form, {0, 20, 300, 20});
  help->SetText("0123456789");
  std::vector<int32_t> seen;
  // Sampled every 250 ms for 4 s: rest 2 s at 1, then 4 and 7 half a second apart, back to 1.
  for (int i = 0; i < 16; ++i) {
    Advance(250);
    if (seen.empty() || seen.back() != help->MarqueePosition()) seen.push_back(help->MarqueePosition());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 4, 7, 1}));
  // At 5 s it still rests at 1. Had the repeated SetText restarted the rest, 6.5 s would still
  // show 1.
  Advance(1000);
  help->SetText("0123456789");
  EXPECT_EQ(help->MarqueePosition(), 1);
  Advance(1500);
  EXPECT_NE(help->MarqueePosition(), 1) << "the same text again does not restart the marquee";
}

TEST_F(InfoBars, ProgressClampsAndRepaintsOnlyForAChangedPercentage) {
  auto form = MakeForm(0, 30, 400, 200);
  auto* bar = Make<Counting<tvirtualprogress>>(*form, {10, 30, 200, 20});
  EXPECT_EQ(bar->PercentageText(), "0.00%");
  struct Case {
    float set;
    float stored;
    const char* text;
  } cases[] = {{150, 100, "100.00%"}, {-5, 0, "0.00%"}, {12.338f, 12.338f, "12.34%"}};
  // 150 clamps to 100 and -5 to 0. 12.338 is kept as given and shown rounded to two decimals.
  for (const Case& c : cases) {
    bar->SetPosition(c.set);
    EXPECT_FLOAT_EQ(bar->Position(), c.stored);
    EXPECT_EQ(bar->PercentageText(), c.text);
  }
  // The first tick paints the bar, and the count after it becomes the base.
  Advance(100);
  const int paints = bar->paints;
  EXPECT_GT(paints, 0);
  // 12.341 still reads 12.34%, so the text is unchanged and no paint is asked for.
  bar->SetPosition(12.341f);
  EXPECT_FLOAT_EQ(bar->Position(), 12.341f);
  EXPECT_FALSE(bar->TextChanged());
  Advance(300);
  EXPECT_EQ(bar->paints, paints) << "the same percentage text paints nothing";
  // Thirty positions set between two ticks give a single paint at the next tick.
  for (int i = 1; i <= 30; ++i) bar->SetPosition(float(i));
  Advance(100);
  EXPECT_EQ(bar->paints, paints + 1) << "many changes between ticks paint once";
}

TEST_F(InfoBars, ProgressBarCoversItsShareOfTheWidth) {
  auto form = MakeForm(0, 30, 400, 200);
  auto* bar = Make<tvirtualprogress>(*form, {10, 40, 200, 20});
  bar->ShowText = false;
  bar->SetBorderWidth(0);
  const platform::Colour highlight = bar->Colors().highlight;
  // Samples the bar's middle row, x columns in from its left edge, inside the form's border.
  const auto at = [&](int x) { return Shown(*form).Pixel(10 + form->RootPage()->BorderWidth() + x, 40 + 5 + 10); };
  bar->Invalidate();
  EXPECT_NE(at(5), highlight) << "nothing at 0";
  // At 50 the fill covers the first half of the 200 columns, so 90 is filled and 110 is not. At
  // 100 it reaches 199, the last column.
  bar->SetPosition(50);
  bar->Invalidate();
  EXPECT_EQ(at(90), highlight);
  EXPECT_NE(at(110), highlight);
  bar->SetPosition(100);
  bar->Invalidate();
  EXPECT_EQ(at(199), highlight);
}

TEST_F(InfoBars, ChartPointsGridCursorsAndSideBar) {
  Appearance().borders = true;  // lines in the border colour
  auto form = MakeForm(0, 30, 400, 300);
  auto* chart = Make<tvirtualchart>(*form, {10, 30, 200, 100});
  chart->SetBorderWidth(0);
  chart->ChartFlags = 15;
  chart->Invalidate();
  const auto& p = chart->Points();
  // The points are stored after one leading point, so point(k) is p[k + 1] and point(-1) is that
  // leading point, the bottom-left corner {-1, 100}.
  const auto point = [&](int k) { return p[size_t(k + 1)]; };
  EXPECT_EQ(point(0).x, -1) << "direction 0 starts one pixel left";
  // Points 0 to 59 run from x = -1 to 200, across the 200-wide chart.
  EXPECT_EQ(point(59).x, 200);
  EXPECT_EQ(point(30).y, 100) << "a new chart lies flat on the bottom";
  EXPECT_EQ(point(-1), (platform::Point{-1, 100}));
  // Pixels: the grid lines at h/2, h/4 and 3h/4 and the two cursor lines at points 0 and 30.
  const platform::Bitmap24& shown = Shown(*form);
  const int ox = chart->FormRect().left, oy = chart->FormRect().top;
  // The pen colour is read from the middle grid line at h/2 = 50. The lines at 25 and 75 match it;
  // row 60 does not.
  const platform::Colour pen = shown.Pixel(ox + 100, oy + 50);
  EXPECT_EQ(shown.Pixel(ox + 100, oy + 25), pen);
  EXPECT_EQ(shown.Pixel(ox + 100, oy + 75), pen);
  EXPECT_NE(shown.Pixel(ox + 100, oy + 60), pen);
  EXPECT_EQ(shown.Pixel(ox + point(30).x, oy + 10), pen) << "second cursor line at point 30";

  chart->Cursor = 40;
  chart->Invalidate();
  EXPECT_EQ(shown.Pixel(ox + point(11).x, oy + 10), pen) << "with the cursor at 40 the second line is at 11";

  // With the side bar the points end at 184 and the separator is drawn there. With CurrentValue 50
  // the bar is filled at row 80 and empty at row 20.
  chart->ChartFlags = 15 | tvirtualchart::SideBar;
  chart->CurrentValue = 50;
  chart->Invalidate();
  EXPECT_EQ(point(0).x, -1);
  EXPECT_EQ(point(59).x, 184);
  EXPECT_EQ(shown.Pixel(ox + 184, oy + 10), pen) << "the separator";
  EXPECT_EQ(shown.Pixel(ox + 190, oy + 80), pen) << "the bar up to the level";
  EXPECT_NE(shown.Pixel(ox + 190, oy + 20), pen) << "nothing above the level";
}

TEST_F(InfoBars, RowsCountAndHeight) {
  tvirtualform form;
  auto* rows = NewControl<tvirtualrows>(&form);
  rows->Attach(form.RootPage(), ControlAlignment::Row);
  // A count below 1 is raised to 1.
  rows->SetRowCount(0);
  EXPECT_EQ(rows->RowCount(), 1);
  rows->SetRowCount(3);
  // The automatic height is one row height per row, plus the border above and below.
  EXPECT_EQ(rows->HeightAuto(), 3 * rows->RowHeight() + 2 * rows->BorderWidth());
  std::vector<int32_t> painted;
  rows->OnPaintRow = [&](tvirtualrows*, platform::Canvas&, int32_t i, const platform::Rect&) { painted.push_back(i); };
  rows->Lines().SetText("a\r\nb\r\nc\r\nd\r\n");
  platform::Bitmap24 target(100, 100);
  platform::Canvas canvas(target);
  rows->PaintContent(canvas);
  EXPECT_EQ(painted, (std::vector<int32_t>{0, 1, 2})) << "only as many lines as rows";
}

TEST_F(InfoBars, SwatchPicksTheScreenColourWhenDraggedOutAndOpensTheColourDialogOnAClick) {
  platform::Bitmap24 screen(800, 600);
  platform::Canvas paint(screen);
  // The virtual screen gets a square of colour (10, 200, 30) from (600, 400) to (700, 500), and
  // the display hooks let the swatch read that screen.
  paint.brush.colour = platform::MakeColour(10, 200, 30);
  paint.FillRect({600, 400, 700, 500});
  display.SetBackground(screen);
  InstallDisplayHooks(&display);
  platform::ScriptedDialogs dialogs;
  platform::ScopedDialogs useDialogs(dialogs);
  auto form = MakeForm(0, 30, 300, 200);
  auto* swatch = Make<tvirtualcolor>(*form, {10, 30, 100, 40});
  int before = 0;
  swatch->OnBeforeColorChange = [&](tvirtualcontrol*) { ++before; };
  const platform::Rect r = swatch->FormRect();
  // A screen point 20 across and 10 down inside the swatch.
  const platform::Point inside{form->Bounds().left + r.left + 20, form->Bounds().top + r.top + 10};
  display.MouseDown(inside, platform::MouseButton::Left);
  // Dragging from the swatch to (650, 450), inside the square, picks that colour while the button
  // is held.
  display.MouseMove({650, 450});
  EXPECT_TRUE(swatch->Picking());
  EXPECT_EQ(swatch->Color(), platform::MakeColour(10, 200, 30));
  // Each channel is written as three digits followed by its letter.
  EXPECT_EQ(swatch->ValueText(), "010r, 200g, 030b");
  display.MouseMove(inside);
  display.MouseUp(inside, platform::MouseButton::Left);
  EXPECT_TRUE(dialogs.requests.empty()) << "releasing after a pick opens nothing";
  EXPECT_EQ(before, 0) << "picking changes the colour without the before-change event";

  // The click opens the program's colour dialog, which keeps the custom colours in their file.
  platform::ScriptedDialogs::Answer answer = platform::ScriptedDialogs::ChosenColour(platform::MakeColour(1, 2, 3));
  answer.changeCustom = true;
  // The scripted answer picks (1, 2, 3) and changes the custom colours: the first becomes 0x123456
  // and the rest white.
  answer.custom.fill(platform::kWhite);
  answer.custom[0] = platform::MakeColour(0x12, 0x34, 0x56);
  dialogs.script.push_back(answer);
  display.Click(inside);
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].colour, platform::MakeColour(10, 200, 30)) << "starts from the swatch's colour";
  EXPECT_EQ(swatch->Color(), platform::MakeColour(1, 2, 3));
  EXPECT_EQ(before, 1);
  std::string saved;
  ASSERT_EQ(platform::ReadWholeFile(CustomColorsFileName(), saved), platform::FileStatus::Ok);
  // Each colour is saved as #RRGGBB followed by \r\n, 9 characters, so the first 18 characters
  // hold the first two custom colours.
  EXPECT_EQ(saved.substr(0, 18), "#123456\r\n#FFFFFF\r\n");

  // The next click starts from the kept custom colours; a disabled swatch opens nothing.
  display.Click(inside);
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[1].custom[0], platform::MakeColour(0x12, 0x34, 0x56));
  EXPECT_EQ(swatch->Color(), platform::MakeColour(1, 2, 3)) << "cancelled";
  swatch->SetEnabled(false);
  // Click on a disabled swatch asks for no dialog, so the request count stays at 2.
  swatch->Click();
  EXPECT_EQ(dialogs.requests.size(), 2u);
  InstallDisplayHooks(nullptr);
}

TEST_F(InfoBars, WebEditOpensTheTemplateWithTheEncodedQuery) {
  std::vector<std::vector<std::string>> opened;
  platform::SetSpawner([&](const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    opened.push_back(call);
    return true;
  });
  tvirtualform form;
  auto* web = NewControl<tvirtualwebedit>(&form);
  web->Attach(form.RootPage(), ControlAlignment::Row);
  ASSERT_NE(web->Edit(), nullptr);
  web->Edit()->SetText("a b");
  // The edit submits, but with an empty template nothing is opened.
  web->Submit(web->Edit());
  EXPECT_TRUE(opened.empty()) << "an empty template does nothing";
  web->AddressTemplate = "https://example.org/?q=<text>&again=<text>";
  web->Submit(web);
  EXPECT_TRUE(opened.empty()) << "only the button and the edit submit";
  web->Submit(web->Edit());
  ASSERT_EQ(opened.size(), 1u);
  // Every <text> is replaced, with the space encoded as +.
  EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", "https://example.org/?q=a+b&again=a+b"}));
  // The word goes in the code the site reads: UTF-8.
  web->Edit()->SetText("m\xE9t\xE9o");
  web->Button()->Click();
  ASSERT_EQ(opened.size(), 2u);
  // The source gives é as the single byte \xE9; the address carries its two UTF-8 bytes as %C3%A9.
  EXPECT_EQ(opened[1].back(), "https://example.org/?q=m%C3%A9t%C3%A9o&again=m%C3%A9t%C3%A9o");
  platform::SetSpawner(nullptr);
}

// With no program to open web addresses the query says so, as every other link to a web page
// does, whether it went by Return in the box or by the button.
TEST_F(InfoBars, WebEditSaysWhenNoProgramOpensTheAddress) {
  // Every spawn fails, and each ShowError text is recorded instead of shown.
  platform::SetSpawner([](const std::string&, const std::vector<std::string>&) { return false; });
  std::vector<std::string> said;
  platform::ScopedHook<decltype(FoundationHooks::ShowError)> errors{
      FoundationHooksSlots().ShowError, [&](const std::string& text) { said.push_back(text); }};
  tvirtualform form;
  auto* web = NewControl<tvirtualwebedit>(&form);
  web->Attach(form.RootPage(), ControlAlignment::Row);
  web->AddressTemplate = "https://example.org/?q=<text>";
  web->Edit()->SetText("rain");
  web->Submit(web->Edit());
  web->Button()->Click();
  platform::SetSpawner(nullptr);
  // The message is a fixed sentence, then \r\n, then the address with the query filled in. One
  // message comes from each of the two submits.
  const std::string message = "No program on this computer opens web addresses\r\nhttps://example.org/?q=rain";
  EXPECT_EQ(said, (std::vector<std::string>{message, message}));
}

// The search button is a picture alone: the keyboard's focus on it is the dotted ring the
// other picture stops show, and its picture keeps its colours (a greyed picture reads as a
// button that cannot be used). Tab reaches the box before the button, as they read.
TEST_F(InfoBars, WebEditsButtonShowsTheFocusAsARingAndFollowsItsBox) {
  auto form = MakeForm(0, 20, 400, 200);
  auto* web = NewControl<tvirtualwebedit>(form.get());
  web->Attach(form->RootPage(), ControlAlignment::Row);
  form->RefreshAll();
  tvirtualcontrol* button = web->Button();
  ASSERT_TRUE(button && button->CanFocus());
  const platform::Rect r = button->FormRect();
  const auto picture = [&] {
    const platform::Bitmap24& shown = Shown(*form);
    std::vector<platform::Colour> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(shown.Pixel(x, y));
    return pixels;
  };
  // The button's pixels are read before and after it takes the focus.
  const std::vector<platform::Colour> plain = picture();
  form->SetFocusControl(button);
  form->RefreshAll();
  const std::vector<platform::Colour> focused = picture();
  int ring = 0, inside = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const size_t i = size_t((y - r.top) * r.Width() + (x - r.left));
      if (plain[i] == focused[i]) continue;
      // The ring is the frame one pixel in from each edge, and every changed pixel must lie on it.
      const bool onRing = x == r.left + 1 || x == r.right - 2 || y == r.top + 1 || y == r.bottom - 2;
      (onRing ? ring : inside) += 1;
    }
  EXPECT_GT(ring, 4) << "the focus shows as a ring";
  EXPECT_EQ(inside, 0) << "the picture keeps its colours";

  // Starting with no focus, Tab reaches the edit first and the button next.
  form->SetFocusControl(nullptr);
  platform::KeyStroke tab{platform::CodeOf(platform::Key::Tab), "\t"};
  display.Key(tab);
  EXPECT_EQ(form->FocusControl(), web->Edit());
  display.Key(tab);
  EXPECT_EQ(form->FocusControl(), button);
}

TEST_F(InfoBars, TheWebEditKindsExtraIsTheButtonsPictureOrTheStartingQuery) {
  tvirtualform form;
  const std::string dot = PixelArtPicture({{"...", ".#.", "..."}});
  const struct {
    std::string extra;
    std::string query;
    int pictureWidth;  // of the search button
  } cases[] = {{"weather today", "weather today", 0}, {dot, "", 3}, {"", "", 0}};
  // Plain text becomes the starting query. A picture becomes the button's 3-wide glyph with an
  // empty query. An empty extra gives neither, and the button keeps a picture of another width.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    ControlRequest request;
    request.kind = "webedit";
    request.caption = "https://example.org/<text>";
    request.extra = c.extra;
    auto* web = dynamic_cast<tvirtualwebedit*>(CreateControl(&form, request));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->Edit()->GetText(), c.query);
    auto* button = dynamic_cast<tvirtualbutton*>(web->Button());
    ASSERT_TRUE(button && button->HasGlyph()) << "the button always has a picture";
    if (c.pictureWidth > 0) EXPECT_EQ(button->GlyphSize().width, c.pictureWidth);
    else EXPECT_NE(button->GlyphSize().width, 3);
  }
}

TEST_F(InfoBars, ControlReferencesGrowOnPut) {
  tvirtualcontrols list;
  tvirtualcontrol marker;
  // A negative index is ignored. Index 5 grows the list to six entries, the first five null.
  list.Put(-1, &marker);
  EXPECT_EQ(list.Count(), 0);
  list.Put(5, &marker);
  EXPECT_EQ(list.Count(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.GetItem(i), nullptr);
  EXPECT_EQ(list.GetItem(5), &marker);
}

TEST_F(InfoBars, FactoryBuildsTheKinds) {
  tvirtualform form;
  const struct {
    const char* kind;
    const char* type;
  } kinds[] = {{"PROGRESS", "tvirtualprogress"}, {"CHART", "tvirtualchart"}, {"ROWS", "tvirtualrows"},
               {"COLOR", "tvirtualcolor"}, {"WEBEDIT", "tvirtualwebedit"}};
  // The kinds are given in capitals here and in lower case in the test above, and both build. The
  // caption becomes a web edit's address template.
  for (const auto& k : kinds) {
    ControlRequest request;
    request.kind = k.kind;
    request.caption = "https://example.org/<text>";
    tvirtualcontrol* c = CreateControl(&form, request);
    ASSERT_NE(c, nullptr) << k.kind;
    EXPECT_EQ(c->ClassName(), k.type);
    if (auto* web = dynamic_cast<tvirtualwebedit*>(c)) {
      EXPECT_EQ(web->AddressTemplate, "https://example.org/<text>");
    }
  }
}

}  // namespace

namespace {

TEST_F(InfoBars, SystemActionKindsCaptionsAndTheExitLatch) {
  const struct {
    const char* kind;
    uint8_t action;
    const char* caption;
  } kinds[] = {{"SB-APPLY", 1, "&Apply"},          {"sl-defaults", 2, "Defa&ults"},
               {"SB-DEFAULTAPPEARANCE", 3, "Default A&ppearance"}, {"SL-QUIT", 4, "Exit"},
               {"BUTTON", 0, ""}};
  // SB- and SL- kinds both map, in either case. An unknown kind gives action 0 with an empty
  // caption.
  for (const auto& k : kinds) {
    EXPECT_EQ(SystemActionOfKind(k.kind), k.action) << k.kind;
    EXPECT_EQ(SystemActionCaption(k.action), k.caption) << k.kind;
  }
  // The scheduler state is reset both before and after, so the latch starts and ends in a known
  // state.
  ResetSchedulerState();
  DialogSoftClose = true;
  int requests = 0;
  platform::ScopedHook hook(FoundationHooksSlots().RequestClose, [&] { ++requests; });
  // Exit asks once for the program to close and leaves DialogSoftClose false; SystemActionNone
  // asks for nothing.
  RunSystemAction(SystemActionExit);
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(DialogSoftClose) << "the close latch was taken first";
  RunSystemAction(SystemActionNone);
  EXPECT_EQ(requests, 1);
  ResetSchedulerState();
}

}  // namespace
