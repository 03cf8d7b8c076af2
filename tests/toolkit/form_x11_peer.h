// What a window manager does to a host window, done from a connection of its own: the close
// button's WM_DELETE_WINDOW request. Kept apart because the X headers' macros clash with the
// toolkit's names.
#pragma once

#include <memory>
#include <string>

namespace formx11 {

// Sends WM_DELETE_WINDOW to the top-level window titled `title` on the display; false when
// there is no such window.
bool SendDeleteWindow(const std::string& display, const std::string& title);
// Whether a mapped top-level window titled `title` exists on the display.
bool WindowMapped(const std::string& display, const std::string& title);
// The window that has the keyboard's focus; 0 for none, 1 for whatever window the pointer is
// over (the focus given back to the root).
unsigned long FocusWindow(const std::string& display);
// Where the pop-up menu or list on the screen stands; false when none shows.
struct Place {
  int x = 0, y = 0, width = 0, height = 0;
};
bool PopupShowing(const std::string& display, Place& place);

// A window manager slow to let windows show: from its making it takes every window's map
// request and holds it until Release maps the windows (and places them as they asked).
class HeldMaps {
 public:
  explicit HeldMaps(const std::string& display);
  ~HeldMaps();
  HeldMaps(const HeldMaps&) = delete;
  HeldMaps& operator=(const HeldMaps&) = delete;
  // How many map requests came in so far; they stay held.
  int Requests();
  // Maps every window whose request came so far; how many.
  int Release();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace formx11
