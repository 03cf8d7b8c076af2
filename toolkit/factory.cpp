// The control factory and its kind registry.
#include "toolkit/factory.h"

#include <map>
#include <set>

#include "foundation/program.h"
#include "foundation/storage.h"
#include "toolkit/hooks.h"
#include "toolkit/page.h"
#include "toolkit/grid.h"
#include "toolkit/pagescroll.h"
#include "toolkit/pagevsplit.h"
#include "toolkit/scrollbar.h"
#include "toolkit/colorswatch.h"
#include "toolkit/infobars.h"
#include "toolkit/webedit.h"
#include "translation/multilingual.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

template <class T>
ControlKind Plain(bool clearsCaption) {
  return {[](FactoryCall& call) -> tvirtualcontrol* { return NewControl<T>(call.form); }, clearsCaption, false};
}

std::map<std::string, ControlKind> BuiltInKinds() {
  std::map<std::string, ControlKind> kinds;
  kinds["*"] = {};
  kinds["HIDDEN"] = {};
  kinds["CONTROL"] = Plain<tvirtualcontrol>(true);
  kinds["PAGE"] = Plain<tvirtualpage>(true);
  kinds["PAGESCROLL"] = Plain<tvirtualpagescroll>(true);
  kinds["PAGEVSPLIT"] = Plain<tvirtualpagevsplit>(true);
  kinds["PAGEHSPLIT"] = {[](FactoryCall& call) -> tvirtualcontrol* {
                           auto* split = NewControl<tvirtualpagevsplit>(call.form);
                           if (split) split->SetSideBySide(true);
                           return split;
                         },
                         true, false};
  kinds["GRID"] = Plain<tvirtualgrid>(true);
  kinds["SCROLLBAR"] = {[](FactoryCall& call) -> tvirtualcontrol* {
                          auto* bar = NewControl<tvirtualscrollbar>(call.form);
                          if (bar && !call.request.constraint.empty()) {
                            int32_t minimum = 0, maximum = 0;
                            tvirtualstorage::ParseIntRangeConstraint(call.request.constraint, minimum, maximum);
                            bar->SetParams(minimum, bar->Position(), maximum, false);
                          }
                          return bar;
                        },
                        false, false};
  kinds["PROGRESS"] = Plain<tvirtualprogress>(true);
  kinds["CHART"] = Plain<tvirtualchart>(true);
  kinds["ROWS"] = Plain<tvirtualrows>(true);
  kinds["COLOR"] = {[](FactoryCall& call) -> tvirtualcontrol* { return NewControl<tvirtualcolor>(call.form); }, false, false};
  kinds["WEBEDIT"] = {[](FactoryCall& call) -> tvirtualcontrol* {
                        auto* web = NewControl<tvirtualwebedit>(call.form);
                        if (web) web->AddressTemplate = call.request.caption;
                        if (web) web->SetButtonGlyph(call.request.extra);
                        return web;
                      }, true, false};
  return kinds;
}

std::map<std::string, ControlKind>& Registry() {
  static std::map<std::string, ControlKind> kinds = BuiltInKinds();
  return kinds;
}

}  // namespace

void RegisterControlKind(const std::string& kind, ControlKind entry) { Registry()[Upper(kind)] = std::move(entry); }

const ControlKind* FindControlKind(const std::string& kind) {
  const auto it = Registry().find(Upper(kind));
  return it == Registry().end() ? nullptr : &it->second;
}

bool KindHasHeader(const std::string& kind) {
  static const std::set<std::string> kinds = {
      "*",        "PAGEVSPLIT", "PAGEHSPLIT", "PROGRESS", "CHART",    "PAGES",          "PAGE",
      "PAGESCROLL", "PATH",     "FILE",       "PANEL",    "ROWS",     "GRID",           "LIST",
      "LISTB",    "BASELIST",   "DROPLIST",   "DROPLISTSTATIC", "PASSWORD", "EDIT",     "TEXT",
      "TEXTWRAP", "CONTROL",    "FONTS",      "FONTSIZE", "CURSOR",   "CURSORS",        "SCHEMES",
      "COLORS",   "FLASH",      "SCROLLBAR",  "ALERTAUDIO2", "GLYPH"};
  return kinds.count(Upper(kind)) != 0;
}

tvirtualcontrol* CreateControl(tformlink* form, ControlRequest request) {
  if (!form) return nullptr;
  request.kind = Upper(request.kind);
  tvirtualcontrol* parent = request.parent ? request.parent : form->RootPage();
  const ControlKind* kind = FindControlKind(request.kind);
  if (!kind) {
    tvirtualcontrol* result = nullptr;
    if (ToolkitHooksSlots().MakeUnknownControl(form, request, result)) return result;
    ToolkitHooksSlots().ShowError(TranslateTitle("undefined control") + " [" + request.kind + "]");
    RequestProgramClose();
    return nullptr;
  }
  if (!request.caption.empty() && KindHasHeader(request.kind)) {
    // The header is a bold label without picture, standing before the control.
    if (const ControlKind* label = FindControlKind("LABEL"); label && label->make) {
      ControlRequest labelRequest;
      labelRequest.kind = "LABEL";
      labelRequest.caption = request.caption;
      FactoryCall call{form, labelRequest, parent};
      if (tvirtualcontrol* header = label->make(call)) {
        header->Attach(parent, request.alignment);
        header->Placement().topGap = 3;
        header->SetCaption(request.caption);
        header->Behaviour().helpLine2 = request.hint;
      }
    }
  }
  FactoryCall call{form, request, parent};
  tvirtualcontrol* control = kind->make ? kind->make(call) : nullptr;
  if (call.finished) return control;
  if (control) {
    if (!control->Parent()) control->SetParent(call.parent);
    control->Events().OnClick = request.onClick;
    control->Placement().alignment = request.alignment;
    if (!kind->setsNoCaption) control->SetCaption(kind->clearsCaption ? std::string() : request.caption);
    control->SetEnabled(true);
    control->SetHeld(false);
    control->SetVisible(true);
    if (request.extra.rfind("TABS:", 0) == 0) control->SetTabs(request.extra);
    if (!request.hint.empty()) control->Behaviour().helpLine2 = request.hint;
  }
  if (request.settingsIndex >= 0) {
    if (tvirtualstorage* store = GetStorage()) {
      store->Define(request.settingsIndex, request.settingType);
      if (!request.constraint.empty()) store->SetConstraint(request.settingsIndex, request.constraint);
      if (!request.defaultText.empty()) store->SetDefaultText(request.settingsIndex, request.defaultText);
    }
    if (control) control->SetSettingsIndex(request.settingsIndex);
  }
  return control;
}

tvirtualcontrol* AddControl(tformlink* form, const std::string& kind, const std::string& caption,
                            const std::string& extra, const std::string& hint, ControlAlignment alignment,
                            tvirtualcontrol* parent, ControlEvent onClick) {
  ControlRequest request;
  request.kind = kind;
  request.caption = caption;
  request.extra = extra;
  request.hint = hint;
  request.alignment = alignment;
  request.parent = parent;
  request.onClick = std::move(onClick);
  return CreateControl(form, std::move(request));
}

tvirtualcontrol* AddLink(tformlink* form, const std::string& caption, const std::string& glyph, ControlEvent onClick,
                         const std::string& hint) {
  return AddControl(form, "LINK", caption, glyph, hint, ControlAlignment::None, nullptr, std::move(onClick));
}
