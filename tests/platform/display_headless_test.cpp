// The key, mouse, activation, shape and screen rules on the display in memory.
#include "platform/headless.h"

#include <gtest/gtest.h>

#include "display_events.h"
#include "platform/canvas.h"
#include "platform/clipboard.h"

using namespace platform;
using displaytest::Recorder;
using Events = std::vector<std::string>;

namespace {

// A normal window shown at {100, 50, 300, 200}, so a screen point reaches its handler shifted by
// (-100, -50): (110, 60) arrives as 10,10.
struct Fixture {
  HeadlessDisplay display;
  Recorder rec;
  std::unique_ptr<Window> w = display.CreateWindow(WindowKind::Normal, &rec);
  Fixture() {
    w->SetBounds({100, 50, 300, 200});
    w->Show(true);
  }
};

KeyStroke Stroke(uint16_t key, std::string text, bool shift = false, bool ctrl = false, bool alt = false,
                 bool altGr = false) {
  return {key, std::move(text), shift, ctrl, alt, altGr};
}

}  // namespace

// Modifier bits read shift 1, Alt 2 and Ctrl 4, while AltGr sets none and still types its
// character. Ctrl with a letter types the letter's control code (A = 1, Z = 26). Text turns into
// one byte of the code page, which puts the euro at 128, or into nothing when the page lacks the
// character.
TEST(HeadlessKeys, EventOrderAndCharacterRules) {
  struct Case {
    const char* what;
    KeyStroke stroke;
    Events expected;
  } cases[] = {
      {"letter", Stroke(65, "a"), {"key 65 0", "char 97", "keyup 65"}},
      {"shifted letter", Stroke(65, "A", true), {"key 65 1", "char 65", "keyup 65"}},
      {"Ctrl+A is 1", Stroke(65, "a", false, true), {"key 65 4", "char 1", "keyup 65"}},
      {"Ctrl+Z is 26", Stroke(90, "z", false, true), {"key 90 4", "char 26", "keyup 90"}},
      {"Ctrl+digit types nothing", Stroke(49, "1", false, true), {"key 49 4", "keyup 49"}},
      {"Alt+letter types nothing", Stroke(70, "f", false, false, true), {"key 70 2", "keyup 70"}},
      {"AltGr+Q is @ and not Ctrl+Alt", Stroke(81, "@", false, false, false, true), {"key 81 0", "char 64", "keyup 81"}},
      {"AltGr+E is the euro sign", Stroke(69, "\xE2\x82\xAC", false, false, false, true), {"key 69 0", "char 128", "keyup 69"}},
      {"Backspace", Stroke(8, ""), {"key 8 0", "char 8", "keyup 8"}},
      {"Tab", Stroke(9, "\t"), {"key 9 0", "char 9", "keyup 9"}},
      {"Enter", Stroke(13, "\r"), {"key 13 0", "char 13", "keyup 13"}},
      {"Esc", Stroke(27, ""), {"key 27 0", "char 27", "keyup 27"}},
      {"arrow", Stroke(37, ""), {"key 37 0", "keyup 37"}},
      {"Delete", Stroke(46, "\x7F"), {"key 46 0", "keyup 46"}},
      {"F5", Stroke(116, ""), {"key 116 0", "keyup 116"}},
      {"a character the code page lacks", Stroke(223, "\xE2\x98\x83"), {"key 223 0", "keyup 223"}},
      {"question mark itself", Stroke(191, "?", true), {"key 191 1", "char 63", "keyup 191"}},
      {"Latin-1 letter", Stroke(222, "\xC3\xA6"), {"key 222 0", "char 230", "keyup 222"}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh display so that the events of one stroke never mix with another's.
    Fixture f;
    f.display.Key(c.stroke);
    EXPECT_EQ(f.rec.events, c.expected) << c.what;
  }
}

TEST(HeadlessKeys, RepeatRepeatsTheDownAndItsCharacter) {
  Fixture f;
  const KeyStroke a = Stroke(65, "a");
  f.display.KeyDown(a);
  // A second KeyDown with no KeyUp between is a repeat: the down and its character come again, and
  // one keyup ends the sequence.
  f.display.KeyDown(a);
  f.display.KeyUp(a);
  EXPECT_EQ(f.rec.events, (Events{"key 65 0", "char 97", "key 65 0", "char 97", "keyup 65"}));
}

TEST(HeadlessMouse, ButtonsWheelAndCaptureWhileHeld) {
  Fixture f;
  HeadlessDisplay& d = f.display;
  Recorder other;
  auto w2 = d.CreateWindow(WindowKind::Normal, &other);
  w2->SetBounds({400, 50, 500, 150});
  w2->Show(true);
  f.w->Activate();
  f.rec.recordMoves = true;
  // State bits read left 8, right 16 and middle 32. A press reports the state with its own button
  // held (24 for right while left is held), and a release reports it without that button.
  d.MouseDown({110, 60}, MouseButton::Left);
  d.MouseMove({450, 60});  // over the other window, but the press holds this one
  d.MouseDown({450, 60}, MouseButton::Right);
  d.MouseUp({450, 60}, MouseButton::Right);
  d.MouseUp({450, 60}, MouseButton::Left);
  // Once every button is up, the pointer goes back to the window under it: the other window gets
  // (450, 61) as 50,11 in lastMove, and no moves are listed for it.
  d.MouseMove({450, 61});  // released: the other window again
  d.Click({150, 100}, MouseButton::Middle);
  // Each wheel notch counts 120, so -2 reaches the handler as -240.
  d.Wheel({150, 100}, -2);
  EXPECT_EQ(f.rec.events, (Events{"down0 10,10 8", "move 350,10 8", "down2 350,10 24", "up2 350,10 8",
                                  "up0 350,10 0", "down1 50,50 32", "up1 50,50 0", "wheel -240"}));
  EXPECT_TRUE(other.events.empty());
  EXPECT_EQ(other.lastMove, (Point{50, 11}));
}

TEST(HeadlessWindows, ShowActivatesAtOnceAndHidingHandsBackToTheOwner) {
  HeadlessDisplay d;
  Recorder a, b;
  a.recordActivation = b.recordActivation = true;
  auto main = d.CreateWindow(WindowKind::Normal, &a);
  auto dialog = d.CreateWindow(WindowKind::Normal, &b);
  dialog->SetOwner(main.get());
  main->Show(true);
  EXPECT_TRUE(main->Active());
  // The owned dialog takes activation when shown, and hiding it hands activation back to its
  // owner, so main sees activate, deactivate, activate.
  dialog->Show(true);
  EXPECT_EQ(d.ActiveWindow(), dialog.get());
  dialog->Show(false);
  EXPECT_EQ(d.ActiveWindow(), main.get());
  EXPECT_EQ(a.events, (Events{"activate", "deactivate", "activate"}));
  EXPECT_EQ(b.events, (Events{"activate", "deactivate"}));
  d.RequestClose(*main);
  EXPECT_EQ(a.events.back(), "close");
  EXPECT_TRUE(main->Visible());  // a close request leaves the window to its owner
}

TEST(HeadlessWindows, PopupIsDismissedByAPressOutside) {
  Fixture f;
  Recorder menu;
  auto popup = f.display.CreateWindow(WindowKind::Popup, &menu);
  popup->SetBounds({120, 60, 180, 120});
  popup->Show(true);
  // The popup lies at {120, 60, 180, 120}: a click inside reaches it at 10,10, and a click outside
  // its bounds dismisses it.
  f.display.Click({130, 70});
  EXPECT_EQ(menu.events, (Events{"down0 10,10 8", "up0 10,10 0"}));
  f.display.Click({250, 150});
  EXPECT_EQ(menu.events.back(), "dismissed");
}

TEST(HeadlessWindows, NestedPaintsPresentOnceAtTheOutermostEnd) {
  Fixture f;
  auto& w = static_cast<HeadlessWindow&>(*f.w);
  {
    PaintScope outer(w, {0, 0, 10, 10});
    {
      PaintScope inner(w, {10, 0, 20, 10});  // touches the first: one piece
      Canvas c(w.BackBuffer());
      c.brush.colour = 0x0000FF;
      c.FillRect({0, 0, 20, 10});
    }
    EXPECT_EQ(w.PresentCount(), 0);
    // A paint far from the others stays a rectangle of its own in the single present made when the
    // outer scope ends.
    PaintScope far(w, {100, 100, 110, 110});
  }
  EXPECT_EQ(w.PresentCount(), 1);
  EXPECT_EQ(w.LastPresented(), (std::vector<Rect>{{0, 0, 20, 10}, {100, 100, 110, 110}}));
  EXPECT_EQ(w.Screen().Pixel(5, 5), Colour(0x0000FF));
}

TEST(HeadlessScreen, GrabSeesShapedWindowsOverTheBackground) {
  Fixture f;
  Bitmap24 background(1024, 768, 0x00FF00);
  f.display.SetBackground(background);
  f.w->BackBuffer().Fill(0xFF0000);
  // The shape rounds the corners of the window's 200 x 150 area. The grab starts at (90, 40), so
  // shot (10, 10) is screen (100, 50), the window's own top-left corner, which the shape cuts
  // away.
  f.w->SetShape(Region::RoundedShape({0, 0, 200, 150}, 10, 13));
  f.w->PresentAll();
  Bitmap24 shot;
  ASSERT_TRUE(f.display.GrabScreen({90, 40, 310, 210}, shot));
  EXPECT_EQ(shot.Pixel(5, 5), Colour(0x00FF00));      // beside the window
  EXPECT_EQ(shot.Pixel(10, 10), Colour(0x00FF00));    // the cut corner
  EXPECT_EQ(shot.Pixel(110, 85), Colour(0xFF0000));   // inside
  EXPECT_EQ(shot.Pixel(10, 80), Colour(0xFF0000));    // the left edge, off the corners
  // Shot (99, 99) is screen (1099, 799), beyond the 1024 x 768 background.
  ASSERT_TRUE(f.display.GrabScreen({1000, 700, 1100, 800}, shot));
  EXPECT_EQ(shot.Pixel(99, 99), kBlack);  // past the screen
  // A press in the cut corner falls through to what lies below.
  f.display.Click({100, 50});
  EXPECT_TRUE(f.rec.events.empty());
}

TEST(HeadlessClipboard, TextGoesOutAsUtf8ThroughTheCurrentDisplay) {
  HeadlessDisplay d;
  SetCurrentDisplay(&d);
  // Text goes in the code page and leaves as UTF-8: 0xE9 becomes C3 A9 and 0x80 becomes the euro
  // sign. Coming back, ï becomes 0xEF, and the snowman, which the page lacks, becomes ?.
  EXPECT_TRUE(SetClipboardText("caf\xE9 \x80"));
  EXPECT_EQ(d.ClipboardUtf8(), "caf\xC3\xA9 \xE2\x82\xAC");
  d.SetForeignClipboard("na\xC3\xAFve \xE2\x98\x83");
  std::string text;
  ASSERT_TRUE(GetClipboardText(text));
  EXPECT_EQ(text, "na\xEFve ?");
  // The current display and the clipboard are reset so that later tests start without this
  // display.
  SetCurrentDisplay(nullptr);
  ResetClipboard();
}

TEST(HeadlessTray, AbsentTrayRefusesAndAClickReachesTheProgram) {
  HeadlessDisplay d;
  int clicks = 0;
  // A right click adds 10 and a left one adds 1, so the count tells which button arrived and how
  // often.
  EXPECT_TRUE(d.ShowTrayIcon(Bitmap24(16, 16), "Vorantis", [&](MouseButton b) { clicks += b == MouseButton::Right ? 10 : 1; }));
  d.ClickTray(MouseButton::Right);
  EXPECT_EQ(clicks, 10);
  d.HideTrayIcon();
  // After HideTrayIcon a click no longer reaches the callback.
  d.ClickTray(MouseButton::Left);
  EXPECT_EQ(clicks, 10);
  d.SetTrayAvailable(false);
  EXPECT_FALSE(d.ShowTrayIcon(Bitmap24(16, 16), "Vorantis", nullptr));
}
