// The walk's pictures and window lists are taken through connections of their own while the
// program's display is open in the same process, with its error handler in place.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

#include "drivers/xscreen.h"
#include "support/testenv.h"
#include "toolkit/x11display_fixture.h"

namespace {

class XScreen : public X11DisplayTest {};

// A window another client destroyed after it was listed is no picture and no fault: Xlib's
// default handler, behind the program's, ended the walk for it.
TEST_F(XScreen, AWindowGoneBeforeItsPictureIsNoPictureAndTheProcessGoesOn) {
  // For this test only: a later one would find a display that has gone (and the sound
  // library's bus would try to start a session there).
  testenv::ScopedEnv useDisplay("DISPLAY", server.Name());
  Display* other = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(other, nullptr);
  const Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 40, 30, 0, 0, 0);
  XMapWindow(other, w);
  XSync(other, False);
  XDestroyWindow(other, w);
  XSync(other, False);

  xshot::Picture picture;
  EXPECT_FALSE(xshot::ShootWindowId(w, picture));
  for (const xshot::TopWindow& top : xshot::MappedTopWindows()) EXPECT_NE(top.id, w);
  XCloseDisplay(other);
}

}  // namespace
