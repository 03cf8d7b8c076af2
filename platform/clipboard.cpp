// The in-process clipboard and the switch to a display's own.
#include "platform/clipboard.h"

#include <optional>

#include "platform/hooks.h"
#include "platform/nothrow.h"

namespace platform {

namespace {

std::optional<std::string> localText;

}  // namespace

bool ClipboardHasText() {
  if (PlatformHooksSlots().ClipboardHasText) return PlatformHooksSlots().ClipboardHasText();
  return localText.has_value();
}

bool GetClipboardText(std::string& text) {
  if (PlatformHooksSlots().GetClipboardText) return PlatformHooksSlots().GetClipboardText(text);
  if (!localText) return false;
  text = *localText;
  return true;
}

bool SetClipboardText(const std::string& text) {
  if (PlatformHooksSlots().SetClipboardText) return PlatformHooksSlots().SetClipboardText(text);
  return NoThrow([&] { localText = text; });
}

void ResetClipboard() {
  PlatformHooks& slots = PlatformHooksSlots();
  slots.ClipboardHasText.Clear();
  slots.GetClipboardText.Clear();
  slots.SetClipboardText.Clear();
  localText.reset();
}

}  // namespace platform
