// The tooltip on a private Xvfb: it maps above its window as an override-redirect tooltip that
// leaves the focus where it was and holds no grab of the pointer or the keyboard.
#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "platform/x11peer.h"
#include "toolkit/tooltip.h"
#include "toolkit/x11display_fixture.h"

namespace {

using TooltipX11 = X11DisplayTest;

// The window a tooltip tells about, shown under the pointer (which starts mid-screen).
std::unique_ptr<platform::Window> ShowOwner(platform::Display& display) {
  auto owner = display.CreateWindow(platform::WindowKind::Normal, nullptr);
  owner->SetTitle("tooltip owner");
  owner->SetBounds({50, 50, 750, 550});
  owner->Show(true);
  return owner;
}

TEST_F(TooltipX11, MapsWithoutTakingTheFocusOrAGrab) {
  auto owner = ShowOwner(*display);
  owner->Activate();
  display->Sync();
  const unsigned long focus = x11peer::FocusWindow(server.Name());
  ASSERT_NE(focus, 0u);

  ttooltip* tip = GetTooltip();
  tip->SetHint(owner.get(), "Saves the scheme", 0);
  tip->Step();
  display->Sync();
  ASSERT_TRUE(tip->Showing());
  int tooltips = 0;
  unsigned long id = 0;
  for (const x11peer::TopLevel& t : x11peer::TopLevels(server.Name())) {
    if (t.type != "_NET_WM_WINDOW_TYPE_TOOLTIP" || !t.viewable) continue;
    ++tooltips;
    id = t.id;
    EXPECT_TRUE(t.overrideRedirect);
  }
  EXPECT_EQ(tooltips, 1);
  EXPECT_NE(id, focus);
  EXPECT_EQ(x11peer::FocusWindow(server.Name()), focus);
  EXPECT_TRUE(x11peer::PointerAndKeyboardFree(server.Name()));

  tip->Cancel();
  display->Sync();
  for (const x11peer::TopLevel& t : x11peer::TopLevels(server.Name()))
    EXPECT_FALSE(t.type == "_NET_WM_WINDOW_TYPE_TOOLTIP" && t.viewable);
  tip->Forget(owner.get());
}

// The tooltip carries its picture to the X server with its map: whatever comes before the
// program's own pixels (the moment between the map and the put, a window that covered it and
// went while the program was busy), the screen shows the tooltip's text on its colour, never
// an unpainted box.
TEST_F(TooltipX11, ShowsItsPictureFromItsMapOnWithoutTheProgramsHelp) {
  auto owner = ShowOwner(*display);
  display->Sync();
  ttooltip* tip = GetTooltip();
  tip->SetHint(owner.get(), "Saves the scheme", 0);
  tip->Step();
  display->Sync();
  ASSERT_TRUE(tip->Showing());
  const platform::Rect b = tip->TipWindow()->Bounds();
  const auto background = [&] {
    platform::Bitmap24 shot;
    if (!display->GrabScreen({b.left + 1, b.top + 1, b.left + 2, b.top + 2}, shot)) return platform::kNoColour;
    return shot.Pixel(0, 0);
  };
  ASSERT_TRUE(Serve(2000, [&] { return background() == ttooltip::kBackground; })) << "the tooltip never showed";
  // No event of the display is served from here on: only the server paints.
  ASSERT_TRUE(x11peer::CoverAndUncover(server.Name(), b.left - 5, b.top - 5, b.Width() + 10, b.Height() + 10, 0xFF0000));
  EXPECT_EQ(background(), ttooltip::kBackground);
  tip->Forget(owner.get());
}

}  // namespace
