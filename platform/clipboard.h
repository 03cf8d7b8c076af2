// The clipboard's text. Until a display backend installs its own, the clipboard lives inside
// the process: what one part of the program copies, another can paste, and nothing leaves.
#pragma once

#include <string>

#include "platform/bitmap24.h"

namespace platform {

// A display serves its own clipboard through the three clipboard slots of PlatformHooks
// (platform/hooks.h); each empty slot falls back to the in-process clipboard.
bool ClipboardHasText();
// False when the clipboard holds no text.
bool GetClipboardText(std::string& text);
bool SetClipboardText(const std::string& text);
// The clipboard's picture. Setting one replaces the text, and setting text replaces the
// picture, as the desktop's clipboard holds one thing at a time.
bool ClipboardHasPicture();
// False when the clipboard holds no picture it can read.
bool GetClipboardPicture(Bitmap24& picture);
bool SetClipboardPicture(const Bitmap24& picture);
// Empties the in-process clipboard and empties the display's slots. For tests.
void ResetClipboard();

}  // namespace platform
