// What the platform asks of the layers above it (the rule is in platform/hook.h).
#pragma once

#include <string>
#include <string_view>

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
  // Every text a canvas paints, as it paints it (hot-letter marks taken off): a test reads
  // what the screen shows, to find a text the program shows but never had translated.
  TestSeam<void(std::string_view text)> TextPainted{"PlatformHooks.TextPainted"};
};

PlatformHooks& PlatformHooksSlots();

}  // namespace platform
