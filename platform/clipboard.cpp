// The in-process clipboard and the switch to a display's own.
#include "platform/clipboard.h"

#include <optional>

namespace platform {

namespace {

ClipboardBackend backend;
std::optional<std::string> localText;

}  // namespace

void SetClipboardBackend(const ClipboardBackend& b) { backend = b; }

bool ClipboardHasText() {
  if (backend.HasText) return backend.HasText();
  return localText.has_value();
}

bool GetClipboardText(std::string& text) {
  if (backend.GetText) return backend.GetText(text);
  if (!localText) return false;
  text = *localText;
  return true;
}

bool SetClipboardText(const std::string& text) {
  if (backend.SetText) return backend.SetText(text);
  try {
    localText = text;
  } catch (...) {
    return false;
  }
  return true;
}

void ResetClipboard() {
  backend = ClipboardBackend();
  localText.reset();
}

}  // namespace platform
