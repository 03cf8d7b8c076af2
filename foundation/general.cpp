// The general helpers service.
#include "foundation/general.h"

tgeneral::tgeneral() = default;
tgeneral::~tgeneral() = default;

void tgeneral::Create() {
  trootobject::Create();
  pacingStamp_ = TickTime();
}

bool tgeneral::ThrottleDue() {
  Fixed4 now = TickTime();
  if (now - pacingStamp_ < Fixed4::Ms(100)) return false;
  pacingStamp_ = now;
  return true;
}
