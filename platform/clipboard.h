// The clipboard's text. Until a display backend installs its own, the clipboard lives inside
// the process: what one part of the program copies, another can paste, and nothing leaves.
#pragma once

#include <string>

namespace platform {

struct ClipboardBackend {
  bool (*HasText)() = nullptr;
  bool (*GetText)(std::string& text) = nullptr;
  bool (*SetText)(const std::string& text) = nullptr;
};

// A backend with any member empty falls back to the in-process clipboard for it.
void SetClipboardBackend(const ClipboardBackend& backend);

bool ClipboardHasText();
// False when the clipboard holds no text.
bool GetClipboardText(std::string& text);
bool SetClipboardText(const std::string& text);
// Empties the in-process clipboard and removes any backend. For tests.
void ResetClipboard();

}  // namespace platform
