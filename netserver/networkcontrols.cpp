// The server kinds of the control factory.
#include "netserver/networkcontrols.h"

#include "foundation/storage.h"
#include "netserver/managedserver.h"
#include "netserver/panelserver.h"
#include "netserver/securityfiltertext.h"
#include "platform/text.h"
#include "toolkit/hooks.h"

namespace {

// The factory answers a hook's control as it stands, so the hook places it as the factory
// places its own: attached, shown, captioned, hinted and bound to its setting.
void PlaceLikeFactory(tvirtualcontrol* control, const ControlRequest& request, tvirtualcontrol* parent) {
  control->Attach(parent, request.alignment);
  control->Events().OnClick = request.onClick;
  control->SetCaption(request.caption);
  if (!request.hint.empty()) control->Behaviour().helpLine2 = request.hint;
  if (request.settingsIndex < 0) return;
  if (tvirtualstorage* store = GetStorage()) {
    store->Define(request.settingsIndex, request.settingType);
    if (!request.constraint.empty()) store->SetConstraint(request.settingsIndex, request.constraint);
    if (!request.defaultText.empty()) store->SetDefaultText(request.settingsIndex, request.defaultText);
  }
  control->SetSettingsIndex(request.settingsIndex);
}

tvirtualcontrol* MakeServerPage(tformlink* form, ControlRequest& request, tvirtualcontrol* parent) {
  auto* page = new tmanagedserver;
  if (!page->Create(form, request.extra, request.settingsIndex)) {
    delete page;
    return nullptr;
  }
  // The page took the index as its base and shows no caption.
  request.caption.clear();
  request.settingsIndex = -1;
  PlaceLikeFactory(page, request, parent);
  return page;
}

tvirtualcontrol* MakeFilterText(tformlink* form, ControlRequest& request, tvirtualcontrol* parent) {
  // The caption stands above the rules as a header label alone.
  if (!request.caption.empty()) AddControl(form, "*", request.caption, "", request.hint, ControlAlignment::Row, parent);
  auto* text = NewControl<tvirtualsecurityfilter>(form);
  if (!text) return nullptr;
  request.caption.clear();
  PlaceLikeFactory(text, request, parent);
  return text;
}

}  // namespace

bool CreateNetworkControl(tformlink* form, ControlRequest& request, tvirtualcontrol*& control) {
  control = nullptr;
  if (!form) return false;
  const std::string kind = platform::AsciiUpperCase(request.kind);
  tvirtualcontrol* parent = request.parent ? request.parent : form->RootPage();
  if (kind == "MANAGEDSERVER22") control = MakeServerPage(form, request, parent);
  else if (kind == "SECURITYFILTER") control = MakeFilterText(form, request, parent);
  else return false;
  return true;
}

void InstallNetworkControlHooks() {
  ToolkitHooksSlots().MakeUnknownControl.Set(CreateNetworkControl);
  RegisterControlKind("PANELSERVER", {[](FactoryCall& call) -> tvirtualcontrol* {
                                        auto* panel = new tvirtualpanelserver;
                                        if (panel->Create(call.form, call.request.caption)) return panel;
                                        delete panel;
                                        return nullptr;
                                      },
                                      true, false});
}
