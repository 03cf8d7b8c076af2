// The pages the harness vorantis-pages knows, each with what it needs to stand on its own in a
// window: a caption, the descriptor text, the first of its settings (far above the program's
// own) and the window's size, and how the window holds the page. The layout checks walk the
// same list.
#pragma once

#include <cstdint>

#include "toolkit/control.h"

struct HarnessPage {
  const char* kind;
  const char* caption;
  const char* extra;
  int32_t index;
  int32_t width, height;
};

inline constexpr HarnessPage kHarnessPages[] = {
    {"ALERTAUDIO2", "Alert", "\nindex: beep2\n", 3000, 760, 240},
    {"ANIMATIONVIEWER", "Pictures", "", 3010, 600, 480},
    {"TILE", "Background", "", 3020, 520, 360},
    {"PATH", "Folder", "", 3030, 520, 160},
    {"FILE", "Sound", "Sounds (*.wav)|*.wav|", 3040, 520, 160},
    {"MANAGEDSERVER22", "Server", "|port: 8080", 3100, 560, 520},
    {"PANELSERVER", "Server", "", -1, 520, 260},
    {"SECURITYFILTER", "Filter", "", 3130, 520, 240},
    {"FILELIST", "files", "", -1, 520, 360},
    {"CONTACTS", "", "", -1, 560, 400},
};

// The page is all the window holds: it takes the window's whole height, whatever its own
// height would be (the server page's is seventeen rows). A page that fits its children keeps
// its own height, or its stretchable last control would stand as tall as the window.
inline void FillHarnessWindow(tvirtualcontrol* page) {
  if (page && page->GetHeightMode() != HeightMode::FitChildren) page->Placement().fill = 1;
}
