// What a window manager does to a host window, done from a connection of its own: the close
// button's WM_DELETE_WINDOW request. Kept apart because the X headers' macros clash with the
// toolkit's names.
#pragma once

#include <string>

namespace formx11 {

// Sends WM_DELETE_WINDOW to the top-level window titled `title` on the display; false when
// there is no such window.
bool SendDeleteWindow(const std::string& display, const std::string& title);
// Whether a mapped top-level window titled `title` exists on the display.
bool WindowMapped(const std::string& display, const std::string& title);

}  // namespace formx11
