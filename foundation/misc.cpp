// tmisc, the support folders and system services: its life. Its routines are kept by theme:
// support folders and folder sync in misc_folders.cpp, stored paths and names in
// misc_paths.cpp, texts in misc_texts.cpp and property streams in misc_tpf.cpp.
#include "foundation/misc.h"

#include <new>

tmisc::tmisc() = default;

tmisc::~tmisc() {
  try {
    DeleteTestMidi();
  } catch (const std::bad_alloc&) {
  }
}

void tmisc::Create() {
  trootobject::Create();
  SetCursorFolder("");
}
