// What the toolkit's core asks of the controls, dialogs and tab controls built on top of it.
// Each slot stays empty (and does nothing) until the code that serves it fills it at
// start-up.
#pragma once

#include <string>

#include "platform/hook.h"

class tformlink;
class tvirtualcontrol;
struct ControlRequest;

struct ToolkitHooks {
  // The information and error messages of the dialogs.
  platform::Hook<void(const std::string& text)> ShowInformation;
  platform::Hook<void(const std::string& text)> ShowError;
  // A new, unattached link control of the form showing the text-coded glyph (may be empty).
  platform::Hook<tvirtualcontrol*(tformlink* form, const std::string& glyph)> MakeLink;
  // A new, unattached tab control of the form, and its set-up once attached.
  platform::Hook<tvirtualcontrol*(tformlink* form)> MakeTabs;
  platform::Hook<void(tvirtualcontrol* tabs)> InitTabs;
  // The program object's options from the applied scheme.
  platform::Hook<void(bool autoStart, bool trayIcon, bool stayOnTop, bool startMinimised, bool splash)>
      ApplyProgramOptions;
  // The control factory: builds and attaches the control a host window is asked for;
  // nullptr for a kind it does not know.
  platform::Hook<tvirtualcontrol*(tformlink* form, const ControlRequest& request)> CreateControl;
  // The program object's help bar, after every input event (also with an empty text).
  platform::Hook<void(const std::string& text)> SetHelpBarText;
  // The program object's count of modal runs going on: +1 as one starts, -1 as it ends.
  platform::Hook<void(int delta)> ModalLevel;
};

ToolkitHooks& ToolkitHooksSlots();
