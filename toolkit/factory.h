// The control factory: every control and page is built from an upper-case kind name. The
// kinds live in a registry, so each control's own code adds its kind where it is built:
//
//   RegisterControlKind("SCROLLBAR", {.make = [](FactoryCall& call) -> tvirtualcontrol* {
//     return NewControl<tvirtualscrollbar>(call.form);
//   }});
//   tvirtualcontrol* bar = AddControl(&form, "scrollbar", "", "", "", ControlAlignment::Row);
//
// CreateControl adds the bold header label above captioned container kinds, attaches the
// control, gives it its caption, tab stops and help line 2, and binds it to its setting.
// A kind nobody registered goes to the network hook; unknown there too, it is an error and
// the program is asked to close.
#pragma once

#include <functional>
#include <string>

#include "toolkit/control.h"
#include "toolkit/formlink.h"

// One factory call as a kind's maker sees it. The maker may change the request (the GLYPH
// kind moves to the current title) and may finish the call itself (a LINK on the current
// title): then the factory neither attaches nor binds the control.
struct FactoryCall {
  tformlink* form = nullptr;
  ControlRequest& request;
  tvirtualcontrol* parent = nullptr;  // the request's parent, or the root page
  bool finished = false;
};

struct ControlKind {
  // The new control, unattached; nullptr when the kind builds nothing ("*", "HIDDEN") or failed.
  std::function<tvirtualcontrol*(FactoryCall& call)> make;
  bool clearsCaption = false;  // the caption goes to the header label only
  bool setsNoCaption = false;  // the caption is not even set on the control
};

// Kinds are upper-cased; registering a kind again replaces it. A kind ending in "-" stands
// for every kind that starts with it and is not registered itself ("SB-" for "SB-APPLY").
void RegisterControlKind(const std::string& kind, ControlKind entry);
void UnregisterControlKind(const std::string& kind);
const ControlKind* FindControlKind(const std::string& kind);
// Whether a captioned control of the kind gets a bold header label above it.
bool KindHasHeader(const std::string& kind);

tvirtualcontrol* CreateControl(tformlink* form, ControlRequest request);
tvirtualcontrol* AddControl(tformlink* form, const std::string& kind, const std::string& caption,
                            const std::string& extra, const std::string& hint, ControlAlignment alignment,
                            tvirtualcontrol* parent = nullptr, ControlEvent onClick = {});
tvirtualcontrol* AddLink(tformlink* form, const std::string& caption, const std::string& glyph, ControlEvent onClick,
                         const std::string& hint);

// Fills the toolkit's CreateControl and MakeLink slots with this factory (at start-up).
void InstallFactoryHooks();
