/*
 * Checks the title bar's state tables without any window. HeadButtons maps the program state, the
 * display state, the hidden-tools flag and one more flag to whether each tool shows and works.
 * HeadKeyMove maps a key and Shift to a move, a centring, a display change or nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/headstate.h"

namespace {

// One letter per control: E enabled and visible, e enabled and hidden, D disabled and
// visible, d disabled and hidden. Order: category, grip, column, default, hide, floating,
// full screen, close.
std::string Code(const HeadButtonTable& t) {
  std::string s;
  for (const HeadToolState& c : {t.categoryGlyph, t.resizeGrip, t.toolColumn, t.defaultAppearance, t.hide,
                                 t.floating, t.fullScreen, t.close})
    s += c.enabled ? (c.visible ? 'E' : 'e') : (c.visible ? 'D' : 'd');
  return s;
}

TEST(HeadButtons, TableOverProgramDisplayAndHiddenFlag) {
  struct Case { uint8_t app, display; bool hidden; const char* want; };
  // In a normal window only floating is off. Minimised disables the grip and hide; maximised
  // disables the grip and full screen. Program states 1 and 3 leave only the tool column and
  // default appearance working. With tools hidden, only close shows, disabled when the program
  // state is 1.
  const Case cases[] = {
      {0, DisplayNormal, false, "EEEEEDEE"},
      {0, DisplayMinimised, false, "EDEEDEEE"},
      {0, DisplayMaximised, false, "EDEEEEDE"},
      {1, DisplayNormal, false, "DDEEDDDD"},
      {3, DisplayMaximised, false, "DDEEDDDD"},
      // A dialog: only the close button shows.
      {0, DisplayNormal, true, "eeeeede" "E"},
      {1, DisplayNormal, true, "ddeedddD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Code(HeadButtons(c.app, c.display, c.hidden, true)), c.want)
        << int(c.app) << "/" << int(c.display) << "/" << c.hidden;
  // With the last argument false, only the default appearance button changes, to disabled.
  EXPECT_EQ(Code(HeadButtons(0, DisplayNormal, false, false)), "EEEDEDEE");
}

TEST(HeadKeys, MovesAsDeltas) {
  struct Case { uint16_t key; bool shift; uint8_t display; HeadKeyAction::Kind kind; int dx, dy; uint8_t state; };
  // Keys 37 to 40 move 10 pixels along one axis, or 1 with Shift. Keys 33 and 34 move 50, with
  // Shift bringing that down to 1. Key 36 centres. Return maximises a normal window and returns
  // either other state to normal.
  const Case cases[] = {
      {39, true, DisplayNormal, HeadKeyAction::Move, 1, 0, 0},
      {39, false, DisplayNormal, HeadKeyAction::Move, 10, 0, 0},
      {37, false, DisplayNormal, HeadKeyAction::Move, -10, 0, 0},
      {38, true, DisplayNormal, HeadKeyAction::Move, 0, -1, 0},
      {40, false, DisplayNormal, HeadKeyAction::Move, 0, 10, 0},
      {34, false, DisplayNormal, HeadKeyAction::Move, 0, 50, 0},
      {33, false, DisplayNormal, HeadKeyAction::Move, 0, -50, 0},
      {34, true, DisplayNormal, HeadKeyAction::Move, 0, 1, 0},
      {36, false, DisplayNormal, HeadKeyAction::Centre, 0, 0, 0},
      {13, false, DisplayNormal, HeadKeyAction::SetDisplayState, 0, 0, DisplayMaximised},
      {13, false, DisplayMaximised, HeadKeyAction::SetDisplayState, 0, 0, DisplayNormal},
      {13, false, DisplayMinimised, HeadKeyAction::SetDisplayState, 0, 0, DisplayNormal},
      // A maximised window does not move.
      {39, false, DisplayMaximised, HeadKeyAction::None, 0, 0, 0},
      {65, false, DisplayNormal, HeadKeyAction::None, 0, 0, 0},
  };
  for (const Case& c : cases) {
    HeadKeyAction a = HeadKeyMove(c.key, c.shift, c.display);
    EXPECT_EQ(a.kind, c.kind) << c.key;
    EXPECT_EQ(a.delta, (platform::Point{c.dx, c.dy})) << c.key;
    // The new state is checked only when the action sets one.
    if (c.kind == HeadKeyAction::SetDisplayState) {
      EXPECT_EQ(a.displayState, c.state) << c.key;
    }
  }
}

}  // namespace
