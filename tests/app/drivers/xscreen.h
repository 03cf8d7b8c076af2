// The X server's side of a walk through the program: its mapped top-level windows, pictures of
// a window or of the whole screen, and the close request a window manager sends. Kept apart
// from the program's code because the X headers' macros clash with the toolkit's names.
#pragma once

#include <string>
#include <vector>

#include "xwindowshot.h"

namespace xshot {

struct TopWindow {
  unsigned long id = 0;
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
  bool overrideRedirect = false;  // pop-ups and tooltips; dialogs and main windows are managed
  std::string type;               // the name of its _NET_WM_WINDOW_TYPE, when it has one
};

// Every mapped child of the root window, bottom first.
std::vector<TopWindow> MappedTopWindows();
bool ShootWindowId(unsigned long id, Picture& picture);
bool ShootScreen(Picture& picture);
// The window that holds the keyboard focus (0: none, or the root's pointer rule).
unsigned long FocusWindow();
// WM_PROTOCOLS / WM_DELETE_WINDOW, as a window manager asks a window to close.
bool SendCloseRequest(unsigned long id);
// Destroys the window from a connection of its own, as a window manager that crashed or a
// session manager may.
bool DestroyWindow(unsigned long id);

}  // namespace xshot
