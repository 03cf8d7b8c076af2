// The program's wiring: the one place where every hook slot of the layers below is filled,
// for every entry point alike (the program, the page harness, the test drivers). It is the
// only code that sees the application and the server together.
//
//   std::unique_ptr<platform::Display> display = platform::OpenDisplay(error);
//   InstallProgramHooks(display.get());
//   ... a caller that stands in for a step sets that slot afterwards ...
//   const int code = ProgramEntry();
//   InstallProgramHooks(nullptr);           // before the display goes
//
// After it ran, no slot marked Required (platform/hook.h) is empty while a display is given.
#pragma once

namespace platform {
class Display;
}

// Fills every slot the program serves; the display's own slots (screen, windows, clipboard)
// from this display. nullptr: the same without a display, whose slots are emptied again.
// Running it again refills the slots, undoing what a caller set in between.
void InstallProgramHooks(platform::Display* display);
