// Host windows on the headless display with a working control factory: the factory's own
// kinds, the real list, and plain stand-ins for the small widgets (buttons, glyphs, titles,
// separators) whose looks do not matter here. Scripted input runs inside a window's run
// through posted steps.
#pragma once

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "platform/hook.h"
#include "toolkit/factory.h"
#include "toolkit/hooks.h"
#include "toolkit/list.h"

inline tvirtualcontrol* StandInControl(tformlink* form, const ControlRequest& r) {
  tvirtualcontrol* c = nullptr;
  if (r.kind == "LIST" || r.kind == "list") c = NewControl<tvirtuallist>(form);
  else c = NewControl<tvirtualcontrol>(form);
  if (!c) return nullptr;
  c->Events().OnClick = r.onClick;
  c->Behaviour().hint = r.hint;
  c->SetCaption(r.caption);
  c->Attach(r.parent ? r.parent : form->RootPage(), r.alignment);
  // A separator takes neither the pointer nor the focus.
  if (r.kind == "SEP" || r.kind == "sep") c->SetInteractionFlags(0);
  return c;
}

// The factory of these tests: the registered kinds, the stand-ins for the rest, and the
// title bar only when withHead holds (else the plain caption row).
inline tvirtualcontrol* TestFactory(tformlink* form, const ControlRequest& r, bool withHead) {
  std::string kind = r.kind;
  for (char& ch : kind) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (kind == "HEAD" && !withHead) return nullptr;
  if (FindControlKind(kind) && kind != "LIST") return CreateControl(form, r);
  return StandInControl(form, r);
}

class PopupTest : public FormTest {
 protected:
  bool withHead = false;
  platform::ScopedHook<decltype(ToolkitHooks::CreateControl)> factory{
      ToolkitHooksSlots().CreateControl,
      [this](tformlink* form, const ControlRequest& r) { return TestFactory(form, r, withHead); }};
  Steps later;
};
