// The page described by a text.
#include "toolkit/managed.h"

#include "foundation/hooks.h"

#include <algorithm>

#include "foundation/general.h"
#include "toolkit/hooks.h"

tmanaged::~tmanaged() {
  Detach();
  FreeDescriptor();
}

bool tmanaged::Create(tformlink* form, std::string_view descriptor, int32_t index) {
  if (!tvirtualpage::Create(form)) return false;
  SetBorderWidth(0);
  SetBoundsNoRepaint(Left(), Top(), Width(), 250);
  SetSettingsIndex(index);
  if (index < 0) {
    std::string text = "Index out of range";
    if (FoundationHooksSlots().Translate) text = FoundationHooksSlots().Translate(text);
    ToolkitHooksSlots().ShowError(tgeneral::TitleCase(text));
  }
  std::string lines(descriptor);
  if (!lines.empty() && lines.front() != '\n') {
    const char separator = lines.front();
    std::replace(lines.begin(), lines.end(), separator, '\n');
  }
  descriptor_ = std::make_unique<tdynamictext>();
  descriptor_->Vars().ReportMissing = true;
  descriptor_->Vars().Caption = ClassName();
  descriptor_->SetText(lines);
  return true;
}
