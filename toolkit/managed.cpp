// The page described by a text.
#include "toolkit/managed.h"

#include <algorithm>

#include "foundation/programstate.h"
#include "toolkit/hooks.h"

tmanaged::~tmanaged() {
  Detach();
  FreeDescriptor();
}

bool tmanaged::Create(tformlink* form, std::string_view descriptor, int32_t index) {
  // A failed page creation returns false before any setting is touched.
  if (!tvirtualpage::Create(form)) return false;
  SetBorderWidth(0);
  SetBoundsNoRepaint(Left(), Top(), Width(), 250);
  SetSettingsIndex(index);
  if (index < 0) {
    // A negative index shows an error, but creation goes on.
    ToolkitHooksSlots().ShowError(TranslateSentenceText("Index out of range"));
  }
  std::string lines(descriptor);
  // A first character other than a newline is the separator, and each occurrence becomes a
  // newline, so "|a|b" gives "\na\nb".
  if (!lines.empty() && lines.front() != '\n') {
    const char separator = lines.front();
    std::replace(lines.begin(), lines.end(), separator, '\n');
  }
  descriptor_ = std::make_unique<tdynamictext>();
  // Missing variables in the descriptor are reported, and its caption is this page's class name.
  descriptor_->Vars().ReportMissing = true;
  descriptor_->Vars().Caption = ClassName();
  descriptor_->SetText(lines);
  return true;
}
