// What the toolkit's core asks of the controls, dialogs and tab controls built on top of it,
// and of the program object and the server above it. Each slot stays empty (and does
// nothing) until the program's wiring fills it (see platform/hook.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/hook.h"

class tformlink;
struct ControlRequest;
class tvirtualcontrol;
struct PopupListRequest;

struct ToolkitHooks {
  template <class Signature>
  using Required = platform::Required<Signature>;

  // The information and error messages of the dialogs.
  Required<void(const std::string& text)> ShowInformation{"ToolkitHooks.ShowInformation"};
  Required<void(const std::string& text)> ShowError{"ToolkitHooks.ShowError"};
  // A new, unattached link control of the form showing the text-coded glyph (may be empty).
  Required<tvirtualcontrol*(tformlink* form, const std::string& glyph)> MakeLink{"ToolkitHooks.MakeLink"};
  // The network server's factory: builds a kind the toolkit does not know into result (the
  // request's caption and settings index it may change); whether it knew the kind.
  Required<bool(tformlink* form, ControlRequest& request, tvirtualcontrol*& result)> MakeUnknownControl{
      "ToolkitHooks.MakeUnknownControl"};
  // A new, unattached tab control of the form, and its set-up once attached.
  Required<tvirtualcontrol*(tformlink* form)> MakeTabs{"ToolkitHooks.MakeTabs"};
  Required<void(tvirtualcontrol* tabs)> InitTabs{"ToolkitHooks.InitTabs"};
  // The program object's options from the applied scheme.
  Required<void(bool autoStart, bool trayIcon, bool stayOnTop, bool startMinimised, bool splash)>
      ApplyProgramOptions{"ToolkitHooks.ApplyProgramOptions"};
  // The shared edit menu at the pointer for the control, the commands whose bit (1 << id) is
  // set enabled; the chosen command id, 0 for none.
  Required<int32_t(tvirtualcontrol* owner, uint16_t enabledCommands)> RunEditMenu{"ToolkitHooks.RunEditMenu"};
  // The text editor dialog; true when the user accepted the edited text.
  Required<bool(std::string& text, bool wordWrap, uint8_t sizePreset)> EditTextDialog{"ToolkitHooks.EditTextDialog"};
  // A pop-up list under the owner (see PopupListRequest); true when a row was chosen.
  Required<bool(tvirtualcontrol* owner, PopupListRequest& request)> RunPopupList{"ToolkitHooks.RunPopupList"};
  // The control factory: builds and attaches the control a host window is asked for;
  // nullptr for a kind it does not know.
  Required<tvirtualcontrol*(tformlink* form, const ControlRequest& request)> CreateControl{"ToolkitHooks.CreateControl"};
  // The program object's help bar, after every input event (also with an empty text).
  Required<void(const std::string& text)> SetHelpBarText{"ToolkitHooks.SetHelpBarText"};
  // The program object's count of modal runs going on: +1 as one starts, -1 as it ends.
  Required<void(int delta)> ModalLevel{"ToolkitHooks.ModalLevel"};
  // A question with Yes and No that answers itself after |seconds| (negative: No); true on Yes.
  Required<bool(const std::string& text, int32_t seconds)> QueryTimed{"ToolkitHooks.QueryTimed"};
  // Whether the existing file may be replaced; true on Yes.
  Required<bool(const std::string& fileName)> QueryReplace{"ToolkitHooks.QueryReplace"};
  // The program object: whether it runs under a clone name, and whether it carries an icon
  // animation (the settings page offers the matching options only then).
  Required<bool()> RunsUnderCloneName{"ToolkitHooks.RunsUnderCloneName"};
  Required<bool()> CarriesIconAnimation{"ToolkitHooks.CarriesIconAnimation"};
  // The program object: the desktop has no tray to take the program's icon (the settings page
  // then offers the tray option disabled).
  Required<bool()> TrayUnavailable{"ToolkitHooks.TrayUnavailable"};
  // The server's tables for the information page: 0 the socket layer's status table, 1 the
  // per-address traffic table, columns split by TAB and lines ended by CR LF. Asking makes the
  // server's service object when it does not exist yet; false when it cannot be made.
  Required<bool(int32_t table, std::string& text)> ServerReport{"ToolkitHooks.ServerReport"};
};

// What a drop list hands its pop-up list, and what it gets back.
struct PopupListRequest {
  std::string title;
  std::string itemsText;
  std::string currentText;
  std::string tabs;
  std::string itemGlyph;
  int32_t savedIndex = -1;
  int32_t rowLimit = 10;
  bool numbered = false;
  // Called on every cursor move inside the pop-up with the row under the cursor.
  std::function<void(int32_t index)> onSelect;
  int32_t chosenIndex = -1;  // the answer
  // Set by the pop-up while it runs: ends the run as cancelled (the owner calls it when it
  // goes away under an open pop-up).
  std::function<void()> cancel;
};

ToolkitHooks& ToolkitHooksSlots();
