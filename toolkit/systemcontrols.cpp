// The system buttons and links.
#include "toolkit/systemcontrols.h"

#include "toolkit/systemactions.h"

void tvirtualsystembutton::SetType(uint8_t action) {
  if (action == action_) return;
  action_ = action;
  SetCaption(SystemActionCaption(action));
  const std::string picture = SystemActionGlyph(action);
  if (picture.empty()) return;
  SetGlyph(picture);
  Behaviour().helpLine2 = SystemActionHelp(action);
}

void tvirtualsystembutton::Click() {
  tvirtualbutton::Click();
  RunSystemAction(action_);
}

void tvirtualsystemlink::SetType(uint8_t action) {
  if (action == action_) return;
  action_ = action;
  SetCaption(SystemActionCaption(action));
}

void tvirtualsystemlink::Click() {
  tvirtuallink::Click();
  RunSystemAction(action_);
}
