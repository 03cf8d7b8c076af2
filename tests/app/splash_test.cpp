// The splash and About window on the headless display: where its picture comes from, the name's
// font in the drawn picture, where the lines go, the reveal stepped on the test clock, the hide
// a second after start, and the About window's modal run with Esc, the on-top option and the
// click that opens the maker's portal, and a close that comes while the About or the portal's
// error box runs its loop.
#include "app/splash.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/siblings.h"
#include "foundation/codec_fixtures.h"
#include "foundation/hooks.h"
#include "foundation/programstate.h"
#include "imaging/bitmap.h"
#include "imaging/ccs.h"
#include "imaging/dispatch.h"
#include "platform/loop.h"
#include "platform/process.h"
#include "support/testlanguage.h"
#include "toolkit/form_fixture.h"
#include "translation/multilingual.h"

namespace {

using codecfix::Container;

std::string BmpData(int width, int height, platform::Colour colour) {
  TBitmap b(width, height);
  b.Image().Fill(colour);
  std::string data, error;
  EXPECT_TRUE(imaging::SaveToData(&b, data, error)) << error;
  return data;
}

class SplashTest : public FormTest {
 protected:
  tsplash* splash = nullptr;
  platform::HeadlessWindow* Win() { return static_cast<platform::HeadlessWindow*>(splash->Window()); }

  void SetUp() override {
    FormTest::SetUp();
    splash = GetSplash();
    ASSERT_NE(splash, nullptr);
  }
  void TearDown() override {
    platform::SetSpawner(nullptr);
    FormTest::TearDown();
  }
};

TEST_F(SplashTest, PictureComesFromTheRegistryThenTheContainerElseItIsDrawnFromTheName) {
  const std::string red = BmpData(40, 30, 0x0000FF), green = BmpData(24, 12, 0x00FF00);
  struct Case {
    const char* name;
    std::string data;
    bool loaded;
    platform::Size size;
    platform::Colour colour;
  };
  const Case cases[] = {
      {"a picture of a known format", red, true, {40, 30}, 0x0000FF},
      {"the first bmp entry of a container, names starting with | left out, bmp before tep",
       Container("EAT!", {{"|hiddena.bmp", red}, {"logoa.tep", "x"}, {"logo.gif", red}, {"framea.bmp", green}}),
       true, {24, 12}, 0x00FF00},
      {"a jpg entry when no bmp entry matches",
       Container("EAT!", {{"picture.bmp", red}, {"splasha.jpg", green}}), true, {24, 12}, 0x00FF00},
      {"a matching entry that is no picture", Container("EAT!", {{"splasha.bmp", "not a picture"}}), false, {}, 0},
      {"a container without a matching entry", Container("EAT!", {{"splash.bmp", red}}), false, {}, 0},
      {"data of no format", "just some text", false, {}, 0},
      {"no data", "", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error = "stale";
    EXPECT_EQ(splash->SetPictureData(c.data, error), c.loaded);
    if (c.loaded) {
      ASSERT_EQ(splash->Picture().Width(), c.size.width);
      ASSERT_EQ(splash->Picture().Height(), c.size.height);
      EXPECT_EQ(splash->Picture().Pixel(1, 1), c.colour);
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_NE(error, "stale");
      // Nothing loaded: the picture drawn from the product name shows, not a blank one.
      splash->MakePictureWhenNeeded();
      EXPECT_EQ(splash->Picture().Width(), tsplash::kGeneratedWidth);
      EXPECT_EQ(splash->Picture().Height(), tsplash::kGeneratedHeight);
    }
  }
  std::string error;
  EXPECT_FALSE(splash->SetPictureData("", error));
  EXPECT_EQ(error, "Unexpected error");
}

TEST_F(SplashTest, DrawnPictureHasTheNameInsideAFrameOnTheGradient) {
  splash->SetStyle("", 0xFF6E00, 10, 10, true, 8, platform::kWhite);
  splash->MakePictureWhenNeeded();
  const platform::Bitmap24& p = splash->Picture();
  ASSERT_EQ(p.Width(), 450);
  const platform::Colour frame = tccs::BlendColour(0xFF6E00, platform::kBlack, 70);
  EXPECT_EQ(p.Pixel(0, 0), frame);
  EXPECT_EQ(p.Pixel(449, 249), frame);
  EXPECT_EQ(p.Pixel(225, 0), frame);
  // Lighter at the top than at the bottom.
  EXPECT_GT(platform::BlueOf(p.Pixel(5, 5)) + platform::GreenOf(p.Pixel(5, 5)),
            platform::BlueOf(p.Pixel(5, 244)) + platform::GreenOf(p.Pixel(5, 244)));
  // The white name crosses the middle row, and stays off the sides.
  int white = 0;
  for (int x = 0; x < 450; ++x) white += p.Pixel(x, 125) == platform::kWhite;
  EXPECT_GT(white, 5);
  for (int y = 1; y < 249; ++y) EXPECT_NE(p.Pixel(2, y), platform::kWhite);
}

TEST_F(SplashTest, NameFontShrinksBy2PointsUntilItFitsAndNotBelow12) {
  platform::Bitmap24 scratch(1, 1);
  platform::Canvas canvas(scratch);
  canvas.font.name = "arial";
  canvas.font.bold = true;
  const std::string names[] = {"V", "Vorantis", "A product name far too long to fit in any splash picture at all"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const int32_t size = tsplash::NameFontSize(canvas, name, 450, 250);
    EXPECT_LE(size, 72);
    EXPECT_GE(size, 12);
    EXPECT_EQ(size % 2, 0);
    canvas.font.SetSize(size);
    const platform::Size at = canvas.TextExtent(name);
    const bool fits = at.width * 100 < 450 * 80 && at.height * 100 < 250 * 60;
    if (size > 12) {
      EXPECT_TRUE(fits);
    }
    if (size < 72) {
      canvas.font.SetSize(size + 2);
      const platform::Size larger = canvas.TextExtent(name);
      EXPECT_FALSE(larger.width * 100 < 450 * 80 && larger.height * 100 < 250 * 60);
    }
  }
  EXPECT_EQ(tsplash::NameFontSize(canvas, "V", 450, 250), 72);
  EXPECT_EQ(tsplash::NameFontSize(canvas, names[2], 450, 250), 12);
}

TEST_F(SplashTest, RevealGrowsTheWindowThenSlidesTheTextInOnTheClock) {
  std::string error;
  ASSERT_TRUE(splash->SetPictureData(BmpData(200, 100, 0x404040), error));
  std::vector<std::tuple<int, int, uint64_t, int>> steps;  // height %, text %, time, window height
  splash->OnPainted = [&](const tsplash& s) {
    steps.emplace_back(s.HeightPercent(), s.TextPercent(), clock.NowMs(), s.Window() ? s.Window()->Bounds().Height() : -1);
  };
  int shown = 0;
  splash->OnShow = [&](tsplash* s) { shown += s == splash; };
  const uint64_t shownAt = clock.NowMs();
  splash->ShowSplash();
  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(splash->Visible());
  EXPECT_EQ(splash->Window()->Kind(), platform::WindowKind::Splash);
  EXPECT_TRUE(Win()->Title().empty());
  // The start goes on while the splash reveals itself on the clock.
  EXPECT_EQ(clock.NowMs(), shownAt);
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_TRUE(splash->Revealing());
  // A new timer is first seen by the scheduler's next tick (within 200 ms).
  driver->Advance(600);
  EXPECT_FALSE(splash->Revealing());
  ASSERT_EQ(steps.size(), 13u);  // the first paint, six growing, six sliding
  EXPECT_EQ(std::get<0>(steps[0]), 0);
  EXPECT_EQ(std::get<1>(steps[0]), 100);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const auto& grow = steps[size_t(1 + i)];
    EXPECT_EQ(std::get<0>(grow), 20 * i);
    EXPECT_EQ(std::get<1>(grow), 100);
    EXPECT_EQ(std::get<3>(grow), 100 * 20 * i / 100);
    const auto& slide = steps[size_t(7 + i)];
    EXPECT_EQ(std::get<0>(slide), 100);
    EXPECT_EQ(std::get<1>(slide), 100 - 20 * i);
    if (i > 0) {
      EXPECT_GE(std::get<2>(grow) - std::get<2>(steps[size_t(i)]), 15u);
      EXPECT_LE(std::get<2>(grow) - std::get<2>(steps[size_t(i)]), 17u);
      EXPECT_GE(std::get<2>(slide) - std::get<2>(steps[size_t(6 + i)]), 25u);
      EXPECT_LE(std::get<2>(slide) - std::get<2>(steps[size_t(6 + i)]), 27u);
    }
  }
  // Centred on the work area at full size.
  const platform::Rect b = splash->Window()->Bounds();
  EXPECT_EQ(b, (platform::Rect{300, 250, 500, 350}));

  // Hidden about a second after the start ends, without holding the start up meanwhile.
  const uint64_t before = clock.NowMs();
  splash->HideAfterStart();
  EXPECT_EQ(clock.NowMs(), before);
  driver->Advance(900);
  EXPECT_TRUE(splash->Visible());
  driver->Advance(250);
  EXPECT_FALSE(splash->Visible());
  EXPECT_FALSE(splash->HidePending());
  // Not shown: nothing to wait for.
  splash->HideAfterStart();
  EXPECT_FALSE(splash->HidePending());
  // Shown again before a pending hide: the new show stays.
  splash->ShowSplash();
  splash->HideAfterStart();
  splash->ShowSplash();
  driver->Advance(1500);
  EXPECT_TRUE(splash->Visible());
  // Closed halfway through its reveal: no step comes after it.
  splash->ShowSplash();
  driver->Advance(40);
  EXPECT_TRUE(splash->Revealing());
  splash->Close();
  const size_t painted = steps.size();
  driver->Advance(600);
  EXPECT_EQ(steps.size(), painted);
  EXPECT_FALSE(splash->Revealing());
}

TEST_F(SplashTest, LinesGoFromTheBottomUpAtTheMarginsAndTheTextPosition) {
  std::string error;
  ASSERT_TRUE(splash->SetPictureData(BmpData(300, 160, 0x000000), error));
  splash->SetStyle("", platform::kNoColour, 10, 12, true, 8, platform::kNoColour);
  EXPECT_EQ(splash->TextFont().colour, platform::kWhite);  // kept
  for (bool withName : {false, true}) {
    SCOPED_TRACE(withName);
    splash->SetShowName(withName);
    std::vector<std::vector<tsplash::PlacedLine>> atSixty;
    splash->OnPainted = [&](const tsplash& s) {
      if (s.HeightPercent() == 100 && s.TextPercent() == 60) atSixty.push_back(s.PlacedLines());
    };
    splash->ShowSplash();
    driver->Advance(600);
    const std::vector<tsplash::PlacedLine>& lines = splash->PlacedLines();
    ASSERT_EQ(lines.size(), withName ? 4u : 3u);
    if (withName) {
      EXPECT_EQ(lines[0].text, " Vorantis ");
    }
    EXPECT_EQ(lines[withName ? 1 : 0].text, " Version: 2.00.655 ");
    platform::Canvas canvas(splash->Window()->BackBuffer());
    canvas.font = splash->TextFont();
    int32_t bottom = 160 - 10;
    for (size_t i = lines.size(); i-- > 0;) {
      bottom -= canvas.TextHeight(lines[i].text);
      EXPECT_EQ(lines[i].at, (platform::Point{12, bottom}));
    }
    ASSERT_EQ(atSixty.size(), 1u);
    EXPECT_EQ(atSixty[0].back().at.x, 180 + 12);
    // The white text is on the black picture at its place.
    const platform::Bitmap24& shown = Win()->Screen();
    int white = 0;
    for (int x = 12; x < 300; ++x)
      for (int y = lines.back().at.y; y < 150; ++y) white += shown.Pixel(x, y) == platform::kWhite;
    EXPECT_GT(white, 20);
    splash->Close();
    EXPECT_FALSE(splash->Visible());
  }
}

TEST_F(SplashTest, AboutRunsModallyUntilEscOnTopAsTheOptionSaysAndAClickOpensThePortal) {
  std::vector<std::vector<std::string>> spawned;
  platform::SetSpawner([&](const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    spawned.push_back(call);
    return true;
  });
  struct Counting : FormChild {
    int inputs = 0;
    void HandleInput(tformlink* form) override {
      ++inputs;
      FormChild::HandleInput(form);
    }
  };
  auto owner = MakeForm(10, 30, 400, 300);
  auto* child = AddChild<Counting>(*owner, nullptr, {20, 40, 100, 40});
  owner->RefreshAll();
  const platform::Point onChild{owner->ScreenOrigin().x + child->FormRect().left + 5,
                                owner->ScreenOrigin().y + child->FormRect().top + 5};
  for (bool onTop : {false, true}) {
    SCOPED_TRACE(onTop);
    Appearance().onTop = onTop;
    spawned.clear();
    Steps later;
    bool wasRunning = false, wasOnTop = false;
    std::string title;
    later.steps = {[&] {
                     if (splash->HeightPercent() < 100 || splash->TextPercent() > 0) {
                       later.Post(0);  // the window is still revealing itself
                       return;
                     }
                     wasRunning = splash->ModalRunning();
                     wasOnTop = Win()->OnTop();
                     title = Win()->Title();
                     // The host windows take no input meanwhile.
                     display.Click(onChild);
                     const platform::Rect b = splash->Window()->Bounds();
                     display.Click({b.left + 20, b.top + 20});
                     platform::KeyStroke letter;
                     letter.key = 65;
                     display.Key(letter);  // keys other than Esc leave it open
                     later.Post(1);
                   },
                   [&] {
                     platform::KeyStroke esc;
                     esc.key = 27;
                     esc.text = "\x1b";
                     display.Key(esc);
                     later.Post(2);
                   },
                   [&] {
                     if (!splash->ModalRunning()) return;
                     ADD_FAILURE() << "Esc left the About window open";
                     splash->Close();
                   }};
    later.Post(0);
    splash->ShowAbout();
    EXPECT_TRUE(wasRunning);
    EXPECT_FALSE(splash->ModalRunning());
    EXPECT_FALSE(splash->Visible());
    EXPECT_EQ(splash->Mode(), 1);
    EXPECT_EQ(splash->Window()->Kind(), platform::WindowKind::Dialog);
    EXPECT_EQ(wasOnTop, onTop);
    EXPECT_EQ(title, "About Vorantis");
    EXPECT_EQ(Win()->Owner(), owner->Window());
    EXPECT_EQ(child->inputs, 0);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", WebAddress(1)}));
    loop.Pump();
  }
  display.Click(onChild);
  EXPECT_GT(child->inputs, 0);
}

// The window manager's close request comes while the About window reveals itself (its pauses
// pump the loop) or while the error box its portal shows (no web browser) runs its loop, and
// the scheduler's tick follows. The shutdown that frees the splash waits until those loops
// returned; the About ends first.
struct CloseCase {
  const char* name;
  bool about;       // the About window, else the splash
  bool closeInBox;  // the close comes while the error box runs, else while the About reveals itself
};

class SplashCloseTest : public SplashTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SplashCloseTest, ACloseWhileTheAboutOrAPortalsErrorBoxRunsShutsDownOnlyAfterTheyReturned) {
  const CloseCase& c = GetParam();
  platform::SetSpawner([](const std::string&, const std::vector<std::string>&) { return false; });
  ASSERT_NE(GetMt(), nullptr);  // the scheduler, whose tick shuts the program down
  bool closeRequested = false, shutDownInside = true, revealing = false;
  // What reaches the scheduler: the close message, then its tick on the clock.
  auto closeAndTick = [&] {
    revealing = splash->HeightPercent() < 100 || splash->TextPercent() > 0;
    platform::Post(platform::AppWindow().Id(), platform::WM_CLOSE);
    driver->Advance(300);
    closeRequested = AppState == AppCloseRequested;
    shutDownInside = AppState == AppShutDown;
  };
  std::vector<std::string> errors;
  // The error box runs a loop of its own until it is answered, as the message window does.
  FoundationHooksSlots().ShowError.Set([&](const std::string& text) {
    errors.push_back(text);
    bool answered = false;
    Steps box;
    box.steps = {[&] {
      if (c.closeInBox) closeAndTick();
      answered = true;
    }};
    box.Post(0);
    platform::MainLoop().RunUntil([&] { return answered; });
  });
  auto clickSplash = [&] {
    const platform::Rect b = splash->Window()->Bounds();
    display.Click({b.left + 20, b.top + 20});
  };
  if (c.about) {
    Steps later;
    later.steps = {[&] {
      if (!c.closeInBox) {
        closeAndTick();
      } else if (splash->HeightPercent() < 100 || splash->TextPercent() > 0) {
        later.Post(0);  // the window is still revealing itself
      } else {
        clickSplash();
      }
    }};
    later.Post(0);
    splash->ShowAbout();
    EXPECT_FALSE(splash->ModalRunning());
    EXPECT_FALSE(splash->Visible());
  } else {
    splash->ShowSplash();
    driver->Advance(600);  // revealed
    clickSplash();
  }
  EXPECT_TRUE(closeRequested);
  EXPECT_EQ(revealing, !c.closeInBox);
  EXPECT_FALSE(shutDownInside);
  ASSERT_EQ(errors.size(), c.closeInBox ? 1u : 0u);
  if (c.closeInBox) {
    EXPECT_NE(errors[0].find(WebAddress(1)), std::string::npos) << errors[0];
  }
  // Nothing holds the shutdown off any more: the next tick does it.
  EXPECT_EQ(SplashSlot.Get(), splash);
  driver->Advance(300);
  EXPECT_EQ(AppState, AppShutDown);
  EXPECT_EQ(SplashSlot.Get(), nullptr);
  EXPECT_EQ(MtSlot.Get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashCloseTest,
                         ::testing::Values(CloseCase{"WhileTheAboutRevealsItself", true, false},
                                           CloseCase{"InTheErrorBoxOfTheAboutsPortal", true, true},
                                           CloseCase{"InTheErrorBoxOfTheSplashsPortal", false, true}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The About window's title reads as one phrase with a capital in every language; a language
// file made before the phrase puts the program's name after its word for "about".
TEST_F(SplashTest, TheAboutTitleIsOnePhraseWithACapital) {
  const struct {
    const char* name;
    testlanguage::Pairs table;
    const char* title;
  } cases[] = {
      {"Swedish", {{"about", "om"}, {"About *", "Om *"}}, "Om Vorantis"},
      {"French", {{"about", "\xC0 propos"}, {"About *", "\xC0 propos de *"}}, "\xC0 propos de Vorantis"},
      {"Spanish, made before the phrase", {{"about", "acerca de"}}, "Acerca de Vorantis"},
      {"English", {}, "About Vorantis"},
  };
  InstallTranslationHooks();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testlanguage::Speak(c.table));
    Steps later;
    std::string title;
    later.steps = {[&] {
      title = Win()->Title();
      splash->Close();
    }};
    later.Post(0);
    splash->ShowAbout();
    EXPECT_EQ(title, c.title);
  }
}

}  // namespace
