// What another client sees of the program's windows on an X server, asked over a connection
// of its own: the top-level windows with their kind, who has the focus, and whether the
// pointer and keyboard are free to grab. Kept apart from the tests because the X headers'
// macros clash with the program's names; x11peer_impl.h holds the code, compiled once per test
// program by a peer file.
#pragma once

#include <string>
#include <vector>

namespace x11peer {

struct TopLevel {
  unsigned long id = 0;
  bool viewable = false;
  bool overrideRedirect = false;
  std::string type;  // the freedesktop window type's name, empty for none
  std::string name;  // WM_NAME
};

std::vector<TopLevel> TopLevels(const std::string& display);
// The window holding the focus (0 for none or the root).
unsigned long FocusWindow(const std::string& display);
// Grabs the pointer and the keyboard and lets them go again: false when another client holds
// either.
bool PointerAndKeyboardFree(const std::string& display);
// Maps a window of its own over a rectangle of the screen, filled with colour (0xRRGGBB), and
// takes it away again: what it covered is exposed, and shows whatever the server repaints
// there by itself until its owner paints it.
bool CoverAndUncover(const std::string& display, int x, int y, int width, int height, unsigned long colour);

}  // namespace x11peer
