// What the toolkit's core asks of the controls, dialogs and tab controls built on top of it.
// Each slot stays empty (and does nothing) until the code that serves it fills it at
// start-up.
#pragma once

#include <string>

#include "platform/hook.h"

class tformlink;
struct ControlRequest;
class tvirtualcontrol;

struct ToolkitHooks {
  // The information and error messages of the dialogs.
  platform::Hook<void(const std::string& text)> ShowInformation;
  platform::Hook<void(const std::string& text)> ShowError;
  // A new, unattached link control of the form showing the text-coded glyph (may be empty).
  platform::Hook<tvirtualcontrol*(tformlink* form, const std::string& glyph)> MakeLink;
  // The network server's factory: builds a kind the toolkit does not know into result (the
  // request's caption and settings index it may change); whether it knew the kind.
  platform::Hook<bool(tformlink* form, ControlRequest& request, tvirtualcontrol*& result)> MakeUnknownControl;
  // A new, unattached tab control of the form, and its set-up once attached.
  platform::Hook<tvirtualcontrol*(tformlink* form)> MakeTabs;
  platform::Hook<void(tvirtualcontrol* tabs)> InitTabs;
  // The program object's options from the applied scheme.
  platform::Hook<void(bool autoStart, bool trayIcon, bool stayOnTop, bool startMinimised, bool splash)>
      ApplyProgramOptions;
};

ToolkitHooks& ToolkitHooksSlots();
