// What the application's own routines ask of the windows and dialogs that are built on top of
// them later: one struct of slots (see platform/hook.h for the rule). An empty slot answers the
// neutral value: a question or a prompt is cancelled, a message is not shown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hook.h"
#include "platform/loop.h"

struct AppHooks {
  // A question with Yes and Cancel; seconds below 0 count down on Cancel. True for Yes.
  platform::Hook<bool(const std::string& caption, const std::string& text, int32_t seconds)> QueryDialog;
  // A prompt for a line of text; true (and text replaced) when confirmed.
  platform::Hook<bool(std::string& text, const std::string& caption, const std::string& label,
                      const std::string& okCaption)>
      InputText;
  platform::Hook<bool(const std::string& text)> Inform;
  // The program object's instance lock file, for the program's own files. Empty: none.
  platform::Hook<std::string()> LockFileName;
  // The program object's start-up phases around the main window's pages: the first (instance
  // lock, help line, splash) and the completion at a width and height (size, centre, show).
  platform::Hook<void()> StartProgramObject;
  platform::Hook<void(int32_t width, int32_t height)> CompleteProgramStart;
  // The program object's hidden window: told when it is made (and with 0 when it goes), and
  // the socket events it receives handed on (message, socket, event and error). Whoever holds
  // the sockets fills these; empty, socket events are dropped.
  platform::Hook<void(platform::TargetId window)> MessageWindowChanged;
  platform::Hook<intptr_t(uint32_t message, uintptr_t socket, intptr_t eventAndError)> SocketMessage;
  // The long-text editor with a caption and a help text above the text; true (and text
  // replaced) when the user accepted the edit.
  platform::Hook<bool(const std::string& caption, const std::string& label, std::string& text)> EditText;
};

AppHooks& AppHooksSlots();
