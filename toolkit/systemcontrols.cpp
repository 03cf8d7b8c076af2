// The system buttons' pictures and help lines.
#include "toolkit/systemcontrols.h"

void tvirtualsystembutton::SetType(uint8_t action) {
  if (!StoreType(action)) return;
  const std::string picture = SystemActionGlyph(action);
  if (picture.empty()) return;
  SetGlyph(picture);
  Behaviour().helpLine2 = SystemActionHelp(action);
}
