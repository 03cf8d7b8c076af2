// What the platform asks of the layers above it (the rule is in platform/hook.h).
#pragma once

#include <string>

#include "platform/hook.h"

namespace platform {
class Bitmap24;
}

namespace platform {

struct PlatformHooks {
  // A display's own clipboard. Each empty slot falls back to the in-process clipboard.
  Hook<bool()> ClipboardHasText;
  Hook<bool(std::string& text)> GetClipboardText;
  Hook<bool(const std::string& text)> SetClipboardText;
  // The same for the clipboard's picture.
  Hook<bool()> ClipboardHasPicture;
  Hook<bool(Bitmap24& picture)> GetClipboardPicture;
  Hook<bool(const Bitmap24& picture)> SetClipboardPicture;
};

PlatformHooks& PlatformHooksSlots();

}  // namespace platform
