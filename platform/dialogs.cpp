// The current dialogs, the cancelling stand-in and the scripted dialogs of the tests.
#include "platform/dialogs.h"

namespace platform {

namespace {

// Used whenever no dialogs are installed; current does not own what it points at.
CancelledDialogs cancelled;
Dialogs* current = nullptr;

}  // namespace

ScriptedDialogs::Answer ScriptedDialogs::Next() {
  // An exhausted script gives a value-initialised Answer.
  if (script.empty()) return {};
  Answer answer = script.front();
  script.pop_front();
  return answer;
}

bool ScriptedDialogs::ChooseColour(Colour& colour, CustomColours& custom) {
  // Each request is logged with the values passed in, before the answer changes them. custom is
  // replaced only when the answer asks, whether or not it is ok.
  requests.push_back({Request::Colour, colour, custom, {}, {}, {}});
  const Answer answer = Next();
  if (answer.changeCustom) custom = answer.custom;
  if (answer.ok) colour = answer.colour;
  return answer.ok;
}

bool ScriptedDialogs::BrowseFolder(const std::string& title, const std::string& start, std::string& folder) {
  requests.push_back({Request::Folder, 0, {}, title, start, {}});
  const Answer answer = Next();
  if (answer.ok) folder = answer.path;
  return answer.ok;
}

bool ScriptedDialogs::FileDialog(FileDialogRequest& request) {
  requests.push_back({Request::File, 0, {}, request.title, request.initialFolder, request});
  const Answer answer = Next();
  if (!answer.ok) return false;
  request.fileName = answer.path;
  // A filter index of 0 or less keeps the one the request already had.
  if (answer.filterIndex > 0) request.filterIndex = answer.filterIndex;
  return true;
}

Dialogs& CurrentDialogs() { return current ? *current : cancelled; }

void SetCurrentDialogs(Dialogs* dialogs) { current = dialogs; }

// The previous dialogs are saved and put back, so guards nest when they end in reverse order.
ScopedDialogs::ScopedDialogs(Dialogs& dialogs) : saved_(current) { current = &dialogs; }

ScopedDialogs::~ScopedDialogs() { current = saved_; }

}  // namespace platform
