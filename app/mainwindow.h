// The program's one main window: the carried language catalogue decoded, a host window with
// the tabbed pages (the language page first, the settings page after it), sized to 580 x 450
// within the work area, centred and shown. It is the loop's main window: the program runs
// while it lives and its close runs the program's close protocol.
#pragma once

#include <cstdint>

class tvirtualform;

// The smallest main window whose pages stay usable: every tab shows its controls whole, in
// every carried language. The page harness keeps its windows to it too.
inline constexpr int32_t kMainWindowMinimumWidth = 400;
inline constexpr int32_t kMainWindowMinimumHeight = 360;

// Builds and shows the main window once. Any failure is "Out of memory" and a fatal stop.
void CreateMainWindow();
// The main window; nullptr before it is built and once it is freed.
tvirtualform* MainWindow();
// Frees the main window (the shutdown's step).
void FreeMainWindow();

// The program object's two start-up phases around the pages. Until the program object serves
// them the window is sized within the work area, centred, shown and its first page selected.
void StartProgramObject();
void CompleteProgramStart(int32_t width, int32_t height);

// Fills the foundation's and the toolkit's slots for the main window: the factory, the
// builder, the main-form reference, its kind and its freeing, and the stand-in control kinds.
void InstallMainWindowHooks();
