// The pages the harness vorantis-pages knows, each with what it needs to stand on its own in a
// window: a caption, the descriptor text, the first of its settings (far above the program's
// own) with the type the page keeps there, and the window's size, and how the window holds
// the page. The layout checks walk the same list.
#pragma once

#include <cstdint>

#include "app/contacts.h"
#include "foundation/storage.h"
#include "toolkit/control.h"
#include "toolkit/hooks.h"

struct HarnessPage {
  const char* kind;
  const char* caption;
  const char* extra;
  int32_t index;
  // A setting of no type keeps nothing: a page bound to one loses each value it stores at
  // the next load. 0 for the pages that define their settings themselves.
  uint8_t settingType;
  int32_t width, height;
};

inline constexpr HarnessPage kHarnessPages[] = {
    {"ALERTAUDIO2", "Alert", "\nindex: beep2\n", 3000, SettingInteger, 760, 240},
    {"ANIMATIONVIEWER", "Pictures", "", 3010, SettingText, 600, 480},
    {"TILE", "Background", "", 3020, SettingText, 520, 360},
    {"PATH", "Folder", "", 3030, SettingText, 520, 160},
    {"FILE", "Sound", "Sounds (*.wav)|*.wav|", 3040, SettingText, 520, 160},
    {"MANAGEDSERVER22", "Server", "|port: 8080", 3100, 0, 560, 520},
    {"PANELSERVER", "Server", "", -1, 0, 520, 260},
    {"SECURITYFILTER", "Filter", "", 3130, 0, 520, 240},
    {"FILELIST", "files", "", -1, 0, 520, 360},
    {"CONTACTS", "", "", -1, 0, 560, 400},
};

// The page is all the window holds: it takes the window's whole height, whatever its own
// height would be (the server page's is seventeen rows). A page that fits its children keeps
// its own height, or its stretchable last control would stand as tall as the window.
inline void FillHarnessWindow(tvirtualcontrol* page) {
  if (page && page->GetHeightMode() != HeightMode::FitChildren) page->Placement().fill = 1;
}

// The window stands in for the page's owner: the contacts page's connect shows the addresses
// it hands over, where a program of the family would connect to them.
inline void OwnHarnessPage(tvirtualcontrol* page) {
  auto* contacts = dynamic_cast<tvirtualcontacts*>(page);
  if (!contacts) return;
  contacts->OnConnect = [contacts](tvirtualcontrol*) { ToolkitHooksSlots().ShowInformation(contacts->Addresses); };
  contacts->UpdateLinks();
}
