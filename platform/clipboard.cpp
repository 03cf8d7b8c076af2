// The in-process clipboard and the switch to a display's own.
#include "platform/clipboard.h"

#include <optional>

#include "platform/hooks.h"
#include "platform/nothrow.h"

namespace platform {

namespace {

// Setting text empties the picture and setting a picture empties the text, so the local clipboard
// holds at most one of them.
std::optional<std::string> localText;
std::optional<Bitmap24> localPicture;

}  // namespace

bool ClipboardHasText() {
  // A set hook slot replaces the local clipboard for this query.
  if (PlatformHooksSlots().ClipboardHasText) return PlatformHooksSlots().ClipboardHasText();
  return localText.has_value();
}

bool GetClipboardText(std::string& text) {
  if (PlatformHooksSlots().GetClipboardText) return PlatformHooksSlots().GetClipboardText(text);
  // With no text, false is returned and text keeps its previous value.
  if (!localText) return false;
  text = *localText;
  return true;
}

bool SetClipboardText(const std::string& text) {
  if (PlatformHooksSlots().SetClipboardText) return PlatformHooksSlots().SetClipboardText(text);
  // The result of NoThrow is returned as the outcome of the store.
  return NoThrow([&] {
    localText = text;
    localPicture.reset();
  });
}

bool ClipboardHasPicture() {
  if (PlatformHooksSlots().ClipboardHasPicture) return PlatformHooksSlots().ClipboardHasPicture();
  return localPicture.has_value();
}

bool GetClipboardPicture(Bitmap24& picture) {
  if (PlatformHooksSlots().GetClipboardPicture) return PlatformHooksSlots().GetClipboardPicture(picture);
  if (!localPicture) return false;
  return NoThrow([&] { picture = *localPicture; });
}

bool SetClipboardPicture(const Bitmap24& picture) {
  if (PlatformHooksSlots().SetClipboardPicture) return PlatformHooksSlots().SetClipboardPicture(picture);
  // An empty picture is refused, leaving the local clipboard as it was.
  if (picture.Empty()) return false;
  return NoThrow([&] {
    localPicture = picture;
    localText.reset();
  });
}

// Clearing every slot makes all six calls use local storage again, which is then emptied.
void ResetClipboard() {
  PlatformHooks& slots = PlatformHooksSlots();
  slots.ClipboardHasText.Clear();
  slots.GetClipboardText.Clear();
  slots.SetClipboardText.Clear();
  slots.ClipboardHasPicture.Clear();
  slots.GetClipboardPicture.Clear();
  slots.SetClipboardPicture.Clear();
  localText.reset();
  localPicture.reset();
}

}  // namespace platform
