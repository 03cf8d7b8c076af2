// What the application's own routines ask of the windows and dialogs that are built on top of
// them later: one struct of slots (see platform/hook.h for the rule). An empty slot answers the
// neutral value: a question or a prompt is cancelled, a message is not shown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hook.h"
#include "platform/loop.h"

struct AppHooks {
  template <class Signature>
  using Required = platform::Required<Signature>;

  // A question with Yes and Cancel; seconds below 0 count down on Cancel. True for Yes.
  Required<bool(const std::string& caption, const std::string& text, int32_t seconds)> QueryDialog{
      "AppHooks.QueryDialog"};
  // A prompt for a line of text; true (and text replaced) when confirmed.
  Required<bool(std::string& text, const std::string& caption, const std::string& label,
                const std::string& okCaption)>
      InputText{"AppHooks.InputText"};
  Required<bool(const std::string& text)> Inform{"AppHooks.Inform"};
  // The program object's instance lock file, for the program's own files. Empty: none.
  Required<std::string()> LockFileName{"AppHooks.LockFileName"};
  // The program object's start-up phases around the main window's pages: the first (instance
  // lock, help line, splash) and the completion at a width and height (size, centre, show).
  Required<void()> StartProgramObject{"AppHooks.StartProgramObject"};
  Required<void(int32_t width, int32_t height)> CompleteProgramStart{"AppHooks.CompleteProgramStart"};
  // The program object's hidden window: told when it is made (and with 0 when it goes), and
  // the socket events it receives handed on (message, socket, event and error). Whoever holds
  // the sockets fills these; empty, socket events are dropped.
  Required<void(platform::TargetId window)> MessageWindowChanged{"AppHooks.MessageWindowChanged"};
  Required<intptr_t(uint32_t message, uintptr_t socket, intptr_t eventAndError)> SocketMessage{
      "AppHooks.SocketMessage"};
  // The long-text editor with a caption and a help text above the text; true (and text
  // replaced) when the user accepted the edit.
  Required<bool(const std::string& caption, const std::string& label, std::string& text)> EditText{
      "AppHooks.EditText"};
};

AppHooks& AppHooksSlots();
