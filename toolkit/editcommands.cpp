// The edit commands' shared reporting and the clipboard as they use it.
#include "toolkit/editcommands.h"

#include "platform/clipboard.h"
#include "toolkit/hooks.h"
#include "translation/multilingual.h"

void ReportTaskFailed() { ToolkitHooksSlots().ShowError(Translate("Task failed")); }

bool ReadClipboardText(std::string& text) {
  text.clear();
  if (!platform::GetClipboardText(text)) {
    text.clear();
    return false;
  }
  return true;
}

bool ClipboardOffersText() { return platform::ClipboardHasText(); }

bool WriteClipboardText(const std::string& text) { return platform::SetClipboardText(text); }
