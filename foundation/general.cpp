// The general helpers service: its life. Its routines are kept by theme: text in
// general_text.cpp, mask lists in general_masks.cpp, numbers and colours in
// general_numbers.cpp, files in general_files.cpp, windows and timing in general_system.cpp,
// status codes and result messages in status.cpp.
#include "foundation/general.h"

tgeneral::tgeneral() = default;
tgeneral::~tgeneral() = default;

void tgeneral::Create() {
  trootobject::Create();
  pacingStamp_ = TickTime();
}
