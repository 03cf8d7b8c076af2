// The plain message window that stands in while no host window can be built (at start-up
// before the fonts exist, and while the program closes): a window of its own on the current
// display with the text and an OK button. The headless display only records it.
//
//   ShowMessageBox("Error!", "File not found", MessageIcon::Error);   // waits for OK
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class MessageIcon : uint8_t { Error = 0, Information = 1 };

struct MessageBoxEntry {
  std::string caption;
  std::string text;
  MessageIcon icon = MessageIcon::Error;
};

// Shows the text (Windows-1252) in a plain window with an OK button and waits until it is
// dismissed (OK, Enter, Escape or the window manager's close). Without a display, or on the
// headless one, the message is only recorded. Every message is recorded.
void ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon);
const std::vector<MessageBoxEntry>& MessageBoxLog();
void ClearMessageBoxLog();

}  // namespace platform
