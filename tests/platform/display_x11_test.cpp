// The X11 display against a private Xvfb: a shaped window painted and read back, input typed
// and clicked by xdotool, and text through the CLIPBOARD selection with xclip.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "display_events.h"
#include "platform/canvas.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "support/testenv.h"
#include "silent_owner.h"
#include "xserver.h"

using namespace platform;
using displaytest::PrivateXServer;
using displaytest::Recorder;
using Events = std::vector<std::string>;

namespace {

class X11Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Running()) GTEST_SKIP() << "Xvfb is not installed: the X11 display is not tested";
    std::string error;
    display_ = OpenX11Display(server_.Name(), error);
    ASSERT_TRUE(display_) << error;
  }
  void TearDown() override {
    window_.reset();
    display_.reset();
  }

  // A window at (50, 40), 200 x 150, shown and focused, once the server has exposed it; its
  // events go to the recorder (rec_ unless another is given).
  Window& OpenWindow(bool shaped = false, Recorder* handler = nullptr) {
    Recorder& to = handler ? *handler : rec_;
    window_ = display_->CreateWindow(WindowKind::Normal, &to);
    window_->SetBounds({50, 40, 250, 190});
    if (shaped) window_->SetShape(Region::RoundedShape({0, 0, 200, 150}, 10, 13));
    window_->Show(true);
    EXPECT_TRUE(loop_.RunUntil([&] { return to.exposes > 0; }, 5000)) << "never exposed";
    window_->Activate();
    display_->Flush();
    return *window_;
  }
  // A second window beside the first, shown (not focused) once the server has exposed it.
  std::unique_ptr<Window> OpenBeside(Recorder& next) {
    std::unique_ptr<Window> w = display_->CreateWindow(WindowKind::Normal, &next);
    w->SetBounds({300, 40, 500, 190});
    w->Show(true);
    EXPECT_TRUE(Eventually([&] { return next.exposes > 0; })) << "never exposed";
    return w;
  }

  // Serves the display until done() holds, looking at it at least every 20 ms.
  bool Eventually(const std::function<bool()>& done, int timeoutMs = 5000) {
    for (int waited = 0; waited < timeoutMs; waited += 20)
      if (loop_.RunUntil(done, 20)) return true;
    return done();
  }

  // Runs a command in the background while the loop keeps serving the display.
  bool RunWhileServing(const std::string& command, int timeoutMs = 5000) {
    const std::string done = tmp_ / "done";
    std::remove(done.c_str());
    server_.Run("sh -c '" + command + "; touch " + done + "' &");
    return Eventually([&] { return std::ifstream(done).good(); }, timeoutMs);
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  Loop loop_;
  ScopedMainLoop scope_{loop_};
  PrivateXServer server_;
  testenv::TempDir tmp_;
  std::unique_ptr<Display> display_;
  Recorder rec_;
  std::unique_ptr<Window> window_;
};

}  // namespace

TEST_F(X11Screen, ShapedWindowShowsItsBackBufferOnTheScreen) {
  Window& w = OpenWindow(true);
  EXPECT_EQ(w.Bounds(), (Rect{50, 40, 250, 190}));
  {
    PaintScope paint(w, w.BackBuffer().Bounds());
    Canvas c(w.BackBuffer());
    c.brush.colour = 0x0000FF;
    c.FillRect({0, 0, 200, 150});
    c.brush.colour = 0x00FF00;
    c.FillRect({100, 0, 200, 150});
  }
  Bitmap24 shot;
  ASSERT_TRUE(display_->GrabScreen({40, 30, 260, 200}, shot));
  EXPECT_EQ(shot.Pixel(60, 60), Colour(0x0000FF));   // left half, red
  EXPECT_EQ(shot.Pixel(160, 60), Colour(0x00FF00));  // right half, green
  EXPECT_EQ(shot.Pixel(10, 10), kBlack);             // the cut corner shows the root
  EXPECT_EQ(shot.Pixel(10, 80), Colour(0x0000FF));   // the left edge between the corners
  EXPECT_EQ(shot.Pixel(5, 5), kBlack);               // beside the window
  EXPECT_EQ(display_->ScreenSize(), (Size{800, 600}));
  EXPECT_EQ(display_->WorkArea(), (Rect{0, 0, 800, 600}));  // no panels without a desktop
}

// A large paint goes through shared memory, small ones through the connection with no round
// trip between them: each lands where it was painted, over what the large one left.
TEST_F(X11Screen, SmallPaintsAfterALargeOneEachShowWhereTheyWerePainted) {
  Window& w = OpenWindow();
  auto paint = [&](const Rect& r, Colour colour) {
    PaintScope scope(w, r);
    Canvas c(w.BackBuffer());
    c.brush.colour = colour;
    c.FillRect(r);
  };
  paint({0, 0, 200, 150}, 0xFF0000);
  paint({10, 10, 30, 20}, 0x0000FF);
  paint({150, 120, 190, 140}, 0x00FF00);
  paint({20, 15, 40, 25}, 0x00FFFF);
  Bitmap24 shot;
  ASSERT_TRUE(display_->GrabScreen({50, 40, 250, 190}, shot));
  EXPECT_EQ(shot.Pixel(12, 12), Colour(0x0000FF));
  EXPECT_EQ(shot.Pixel(25, 18), Colour(0x00FFFF)) << "the later paint over the earlier";
  EXPECT_EQ(shot.Pixel(160, 130), Colour(0x00FF00));
  EXPECT_EQ(shot.Pixel(100, 80), Colour(0xFF0000));
  EXPECT_EQ(shot.Pixel(189, 139), Colour(0x00FF00));
  EXPECT_EQ(shot.Pixel(190, 140), Colour(0xFF0000));
}

TEST_F(X11Screen, TypedKeysAndClicksArriveAsTheRulesSay) {
  if (!displaytest::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  OpenWindow();
  ASSERT_EQ(server_.Run("xdotool key --delay 20 a shift+a ctrl+b Return Left alt+x"), 0);
  const Events keys{"key 65 0", "char 97", "keyup 65",                               //
                    "key 16 1", "key 65 1", "char 65", "keyup 16", "keyup 65",       //
                    "key 17 4", "key 66 4", "char 2", "keyup 17", "keyup 66",        //
                    "key 13 0", "char 13", "keyup 13",                               //
                    "key 37 0", "keyup 37",                                          //
                    "key 18 2", "key 88 2", "keyup 18", "keyup 88"};  // xdotool lets go of the modifier first
  Eventually([&] { return rec_.events.size() >= keys.size(); });
  EXPECT_EQ(rec_.events, keys);

  rec_.events.clear();
  ASSERT_EQ(server_.Run("xdotool mousemove 60 50 click 1 click 3 click 4 click 5"), 0);
  const Events mouse{"down0 10,10 8", "up0 10,10 0", "down2 10,10 16", "up2 10,10 0", "wheel 120", "wheel -120"};
  Eventually([&] { return rec_.events.size() >= mouse.size(); });
  EXPECT_EQ(rec_.events, mouse);
  EXPECT_EQ(display_->PointerPosition(), (Point{60, 50}));
}

// A dialog run from a click runs a loop of its own inside the click's handler: that loop must
// go on hearing from the server, both for a key already read with the click and for one typed
// later, with nothing else asking the server anything meanwhile.
TEST_F(X11Screen, ALoopRunFromAnEventHandlerGoesOnReceivingEvents) {
  if (!displaytest::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  struct Modal : Recorder {
    Loop* loop = nullptr;
    int runs = 0;
    bool heardKey = false;
    void OnMouseUp(MouseButton b, Point p, uint8_t s) override {
      Recorder::OnMouseUp(b, p, s);
      ++runs;
      heardKey = loop->RunUntil([this] { return !events.empty() && events.back() == "keyup 27"; }, 5000);
    }
  };
  for (const char* input : {"xdotool mousemove 60 50 click 1 key Escape",
                            "sh -c 'xdotool mousemove 60 50 click 1; sleep 0.5; xdotool key Escape' &"}) {
    SCOPED_TRACE(input);
    Modal modal;
    modal.loop = &loop_;
    OpenWindow(false, &modal);
    ASSERT_EQ(server_.Run(input), 0);
    EXPECT_TRUE(Eventually([&] { return modal.runs == 1; }));
    EXPECT_TRUE(modal.heardKey);
    window_.reset();  // before its recorder goes
  }
}

// A question to the server from outside the event handling (here the clipboard's owner, as
// a page asks every second) reads the events that came meanwhile into the client's queue and
// leaves the connection quiet: they are handled all the same, with nothing else arriving.
TEST_F(X11Screen, EventsReadByAQuestionToTheServerAreHandledWithoutFurtherTraffic) {
  if (!displaytest::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  OpenWindow();
  Eventually([] { return false; }, 200);  // the window's first events are handled
  rec_.events.clear();
  ASSERT_EQ(server_.Run("xdotool key Escape"), 0);
  display_->ClipboardHasText();
  EXPECT_TRUE(loop_.RunUntil([&] { return !rec_.events.empty() && rec_.events.back() == "keyup 27"; }, 3000));
}

TEST_F(X11Screen, ClipboardTextRoundTripsThroughAnotherProgram) {
  if (!displaytest::OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  SetCurrentDisplay(display_.get());
  ASSERT_TRUE(display_->SetClipboardText("caf\xE9 \x80"));
  const std::string out = tmp_ / "out";
  ASSERT_TRUE(RunWhileServing("xclip -selection clipboard -o > " + out));
  EXPECT_EQ(Read(out), "caf\xC3\xA9 \xE2\x82\xAC");

  const std::string in = tmp_ / "in";
  std::ofstream(in, std::ios::binary) << "na\xC3\xAFve \xE2\x98\x83";
  ASSERT_EQ(server_.Run("xclip -selection clipboard -i -loops 1 < " + in), 0);
  std::string text;
  // The other program takes the selection a moment after it started.
  // The other program answers one request; the loop may ask the condition more than once.
  bool got = false;
  Eventually([&] { return got = got || (display_->GetClipboardText(text) && text != "caf\xE9 \x80"); });
  EXPECT_EQ(text, "na\xEFve ?");
  SetCurrentDisplay(nullptr);
}

TEST_F(X11Screen, ClipboardOwnerThatNeverAnswersTimesOut) {
  // Another client takes the selection and then never reads its events.
  displaytest::SilentClipboardOwner silent(server_.Name());
  ASSERT_TRUE(silent.Owns());
  display_->SetClipboardTimeout(200);
  EXPECT_TRUE(display_->ClipboardHasText());
  std::string text = "unchanged";
  EXPECT_FALSE(display_->GetClipboardText(text));
  EXPECT_EQ(text, "unchanged");
  // The loop goes on: a posted message still arrives.
  struct Target : MessageTarget {
    bool got = false;
    intptr_t HandleMessage(const Message&) override {
      got = true;
      return 0;
    }
  } target;
  Post(target.Id(), WM_USER + 5);
  EXPECT_TRUE(loop_.RunUntil([&] { return target.got; }, 2000));
}

TEST_F(X11Screen, TrayIconDocksWhereATrayExistsAndReportsClicks) {
  EXPECT_FALSE(display_->ShowTrayIcon(Bitmap24(16, 16, 0x0000FF), "Vorantis", nullptr));  // no tray yet
  if (!displaytest::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  displaytest::FakeTray tray(server_.Name());
  std::vector<MouseButton> clicks;
  ASSERT_TRUE(display_->ShowTrayIcon(Bitmap24(16, 16, 0x0000FF), "Vorantis",
                                     [&](MouseButton b) { clicks.push_back(b); }));
  display_->Flush();
  ASSERT_NE(tray.AcceptDock(300, 300, 3000), 0u);
  ASSERT_EQ(server_.Run("xdotool mousemove 310 310 click 3"), 0);
  Eventually([&] { return !clicks.empty(); });
  EXPECT_EQ(clicks, (std::vector<MouseButton>{MouseButton::Right}));
  display_->HideTrayIcon();
}

// A key held down while the focus moves on (its press closed one window, the next one took
// the focus) keeps repeating at the X server: the repeats and the release belong to the window
// that took the press, and the next window acts only on keys pressed there.
TEST_F(X11Screen, AKeyHeldWhileTheFocusMovesOnActsOnlyInTheWindowThatTookItsPress) {
  if (!displaytest::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  OpenWindow();
  Recorder next;
  std::unique_ptr<Window> b = OpenBeside(next);
  ASSERT_GT(next.exposes, 0);
  server_.Run("sh -c 'xdotool keydown Return; sleep 1.5; xdotool keyup Return; touch " + (tmp_ / "held") + "' &");
  ASSERT_TRUE(Eventually([&] { return !rec_.events.empty(); })) << "the press never came";
  EXPECT_EQ(rec_.events.front(), "key 13 0");
  window_->Show(false);  // the first window goes, the next one takes the focus
  b->Activate();
  display_->Flush();
  ASSERT_TRUE(Eventually([&] { return std::ifstream(tmp_ / "held").good(); }, 10000));
  ASSERT_TRUE(RunWhileServing("xdotool key Escape"));
  EXPECT_TRUE(Eventually([&] { return next.events.size() >= 3; }));
  EXPECT_EQ(next.events, (Events{"key 27 0", "char 27", "keyup 27"}))
      << "the held Return never reached the next window, a key pressed there does";
}

// Without a window manager the focus falls back to the root once the window that took a press
// is gone, and the key's release goes there, unseen. The next press of that key in the next
// window, however soon, is a press of its own.
TEST_F(X11Screen, AKeyReleasedWhereNoWindowOfOursSawItActsAgainInTheNextWindow) {
  if (!displaytest::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  OpenWindow();
  Recorder next;
  std::unique_ptr<Window> b = OpenBeside(next);
  ASSERT_GT(next.exposes, 0);
  window_->Activate();
  display_->Flush();
  ASSERT_TRUE(RunWhileServing("xdotool keydown Escape"));
  ASSERT_TRUE(Eventually([&] { return !rec_.events.empty(); })) << "the press never came";
  window_->Show(false);
  display_->Flush();
  ASSERT_TRUE(RunWhileServing("xdotool keyup Escape"));
  b->Activate();
  display_->Flush();
  ASSERT_TRUE(RunWhileServing("xdotool key Escape"));
  EXPECT_TRUE(Eventually([&] { return next.events.size() >= 3; }));
  EXPECT_EQ(next.events, (Events{"key 27 0", "char 27", "keyup 27"}));
  EXPECT_EQ(rec_.events.front(), "key 27 0");
}

// The foreground and the work area are remembered between asks, so they must follow the focus
// moving between our windows and a window manager changing the root's properties.
// The server's notice of a move that a later move of the window's own has overtaken leaves the
// window where the later one put it: a busy window manager's notices come late, and taken as
// they came they moved a window that the program had just placed back to its old size.
TEST_F(X11Screen, ANoticeOfAnOvertakenMoveLeavesTheWindowWhereTheLatestPutIt) {
  struct BoundsRecorder : Recorder {
    std::vector<Rect> told;
    void OnBoundsChanged(const Rect& r) override { told.push_back(r); }
  } seen;
  Window& w = OpenWindow(false, &seen);
  display_->Sync();
  loop_.Pump();
  seen.told.clear();
  w.SetBounds({100, 80, 400, 330});
  display_->Sync();  // the first move's notice waits in the queue
  w.SetBounds({120, 90, 320, 240});
  display_->Sync();
  loop_.Pump();
  for (const Rect& r : seen.told) EXPECT_EQ(r, (Rect{120, 90, 320, 240}));
  EXPECT_EQ(w.Bounds(), (Rect{120, 90, 320, 240}));
}

TEST_F(X11Screen, ForegroundAndWorkAreaFollowTheFocusAndTheRootProperties) {
  Window& first = OpenWindow();
  const uint64_t firstId = display_->HandleOf(first);
  EXPECT_TRUE(Eventually([&] { return display_->ForegroundWindow() == firstId; }));

  Recorder secondRec;
  std::unique_ptr<Window> second = display_->CreateWindow(WindowKind::Normal, &secondRec);
  second->SetBounds({300, 40, 400, 140});
  second->Show(true);
  ASSERT_TRUE(Eventually([&] { return secondRec.exposes > 0; }));
  second->Activate();
  display_->Flush();
  const uint64_t secondId = display_->HandleOf(*second);
  EXPECT_TRUE(Eventually([&] { return display_->ForegroundWindow() == secondId; }));
  loop_.RunUntil([] { return false; }, 200);  // every focus event is in: the answer is remembered
  ASSERT_EQ(display_->ForegroundWindow(), secondId);

  displaytest::SetActiveWindow(server_.Name(), firstId);
  EXPECT_TRUE(Eventually([&] { return display_->ForegroundWindow() == firstId; }));

  EXPECT_EQ(display_->WorkArea(), (Rect{0, 0, 800, 600}));
  displaytest::SetWorkArea(server_.Name(), 0, 30, 800, 570);  // a panel along the top
  EXPECT_TRUE(Eventually([&] { return display_->WorkArea() == Rect{0, 30, 800, 600}; }));
  displaytest::SetWorkArea(server_.Name(), 0, 0, 2000, 2000);  // never beyond the screen
  EXPECT_TRUE(Eventually([&] { return display_->WorkArea() == Rect{0, 0, 800, 600}; }));
}

// A window manager says it is there with the root's check window, which names itself. One that
// was killed leaves the root naming a window gone with it (or, later, a window of any other
// client that got the same number): the display must not go on leaving the focus to nobody.
// It notices a manager that goes or comes while it runs.
TEST_F(X11Screen, AWindowManagerCountsOnlyWhileItsCheckWindowNamesItself) {
  Window& own = OpenWindow();
  EXPECT_FALSE(display_->HasWindowManager()) << "nothing manages the screen yet";
  {
    displaytest::TestWindowManager manager(server_, VORANTIS_TEST_WM);
    ASSERT_TRUE(manager.Running()) << "the test window manager did not start";
    EXPECT_TRUE(Eventually([&] { return display_->HasWindowManager(); })) << "the running manager";
    const unsigned long check = displaytest::SupportingWmCheck(server_.Name());
    ASSERT_NE(check, 0ul);
    // The root naming a window that is not a check window, and one that never existed.
    for (const unsigned long named : {static_cast<unsigned long>(display_->HandleOf(own)), 0x3ffff0ul}) {
      displaytest::SetSupportingWmCheck(server_.Name(), named);
      EXPECT_TRUE(Eventually([&] { return !display_->HasWindowManager(); })) << "the root names " << named;
      displaytest::SetSupportingWmCheck(server_.Name(), check);
      EXPECT_TRUE(Eventually([&] { return display_->HasWindowManager(); })) << "the root names the manager's again";
    }
    manager.Kill();
    ASSERT_EQ(displaytest::SupportingWmCheck(server_.Name()), check) << "the killed manager left the root as it was";
    EXPECT_TRUE(Eventually([&] { return !display_->HasWindowManager(); })) << "the killed manager";
  }
  displaytest::TestWindowManager again(server_, VORANTIS_TEST_WM);
  ASSERT_TRUE(again.Running());
  EXPECT_TRUE(Eventually([&] { return display_->HasWindowManager(); })) << "a manager started while the display runs";
}
