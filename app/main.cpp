// The process entry: the X display first (the program has nothing to show without one), then
// every hook slot from the program's wiring, then the program itself.
#include <cstdio>
#include <memory>
#include <string>

#include "app/programentry.h"
#include "platform/display.h"
#include "platform/process.h"
#include "wiring/programhooks.h"

int main() {
  platform::TuneAllocator();
  std::string error;
  std::unique_ptr<platform::Display> display = platform::OpenDisplay(error);
  if (!display) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  InstallProgramHooks(display.get());
  const int code = ProgramEntry();
  InstallProgramHooks(nullptr);
  return code;
}
