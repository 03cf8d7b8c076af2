// The program's stay-on-top windows.
#include "platform/topmost.h"

#include <algorithm>
#include <vector>

#include "platform/display.h"

namespace platform {

namespace {

// aside is a stack with one level per NormaliseTopMosts not yet restored, pushed even when empty
// so that each restore pops its own.
struct State {
  std::vector<Window*> onTop;                 // the windows asked to stay on top
  std::vector<std::vector<Window*>> aside;    // per running normalise, what it put aside
};

State& TopMosts() {
  static State state;
  return state;
}

}  // namespace

void NoteStayOnTop(Window* window, bool onTop) {
  std::vector<Window*>& list = TopMosts().onTop;
  // Erasing first keeps each window listed once however often it is noted; a null window is never
  // added.
  std::erase(list, window);
  if (onTop && window) list.push_back(window);
}

void ForgetTopMost(const Window* window) {
  State& s = TopMosts();
  std::erase(s.onTop, window);
  // Pending levels drop it too, so no restore calls a window that has gone.
  for (std::vector<Window*>& level : s.aside) std::erase(level, window);
}

bool StaysOnTop(const Window* window) {
  const std::vector<Window*>& list = TopMosts().onTop;
  return std::find(list.begin(), list.end(), window) != list.end();
}

void NormaliseTopMosts(const Window* except) {
  State& s = TopMosts();
  std::vector<Window*> stepped;
  // Walks a copy, as SetStayOnTop may edit onTop through NoteStayOnTop; the excepted and hidden
  // windows are left alone and are never restored.
  for (Window* w : std::vector<Window*>(s.onTop)) {
    if (w == except || !w->Visible()) continue;
    stepped.push_back(w);
    w->SetStayOnTop(false);
  }
  s.aside.push_back(std::move(stepped));
}

void RestoreTopMosts() {
  State& s = TopMosts();
  if (s.aside.empty()) return;
  const std::vector<Window*> stepped = std::move(s.aside.back());
  s.aside.pop_back();
  for (Window* w : stepped) w->SetStayOnTop(true);
}

}  // namespace platform
