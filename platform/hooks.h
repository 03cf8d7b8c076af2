// What the platform asks of the layers above it (the rule is in platform/hook.h).
#pragma once

#include <string>

#include "platform/hook.h"

namespace platform {
class Bitmap24;
}

namespace platform {

struct PlatformHooks {
  // A display's own clipboard, filled as the display becomes the current one (so required
  // once the wiring has a display). Each empty slot falls back to the in-process clipboard.
  Required<bool()> ClipboardHasText{"PlatformHooks.ClipboardHasText"};
  Required<bool(std::string& text)> GetClipboardText{"PlatformHooks.GetClipboardText"};
  Required<bool(const std::string& text)> SetClipboardText{"PlatformHooks.SetClipboardText"};
  // The same for the clipboard's picture.
  Required<bool()> ClipboardHasPicture{"PlatformHooks.ClipboardHasPicture"};
  Required<bool(Bitmap24& picture)> GetClipboardPicture{"PlatformHooks.GetClipboardPicture"};
  Required<bool(const Bitmap24& picture)> SetClipboardPicture{"PlatformHooks.SetClipboardPicture"};
};

PlatformHooks& PlatformHooksSlots();

}  // namespace platform
