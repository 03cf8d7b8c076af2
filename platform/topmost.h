// The program's windows that stay on top, as their backends report them, so that a pop-up can
// have them step aside while it runs: a pop-up is itself on top, and another on-top window of
// the program would otherwise stay above it.
//
//   NormaliseTopMosts(popup);   // the others stop staying on top
//   ...                         // the pop-up's run
//   RestoreTopMosts();          // the ones that stepped aside stay on top again
//
// Runs nest: each restore puts back what its own normalise put aside. Main thread only.
#pragma once

namespace platform {

class Window;

// Backends: the window was asked to stay on top or not; the window is going.
void NoteStayOnTop(Window* window, bool onTop);
void ForgetTopMost(const Window* window);

void NormaliseTopMosts(const Window* except);
void RestoreTopMosts();
// Whether the window was last asked to stay on top.
bool StaysOnTop(const Window* window);

}  // namespace platform
