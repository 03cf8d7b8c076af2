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
