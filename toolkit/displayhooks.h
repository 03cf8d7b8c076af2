// Connects the layers below to the display the program opened: the screen size, work area,
// screen reads, pointer position and window shapes that the foundation and the image services
// ask for, and the host windows those layers place, centre and shape. A window they name is a
// host window (tvirtualform) or the platform window of one.
#pragma once

#include "platform/display.h"

// Makes the display current (the clipboard follows it) and serves the lower layers' slots from
// it; nullptr empties them again.
void InstallDisplayHooks(platform::Display* display);
