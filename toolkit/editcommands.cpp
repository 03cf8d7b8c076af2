// The edit commands' shared reporting and the clipboard as they use it.
#include "toolkit/editcommands.h"

#include "platform/clipboard.h"
#include "toolkit/hooks.h"
#include "translation/multilingual.h"

void ReportTaskFailed() { ToolkitHooksSlots().ShowError(Translate("Task failed")); }

void RunSharedEditMenu(tvirtualcontrol* owner, std::initializer_list<EditMenuOffer> offers, bool& menuOpen,
                       const std::function<bool(int32_t id)>& run) {
  uint16_t enabled = 0;
  for (const EditMenuOffer& offer : offers)
    if (offer.enabled) enabled |= EditMenuBit(offer.id);
  menuOpen = true;
  const int32_t chosen = ToolkitHooksSlots().RunEditMenu(owner, enabled);
  menuOpen = false;
  if (chosen != 0 && !run(chosen)) ReportTaskFailed();
}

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
