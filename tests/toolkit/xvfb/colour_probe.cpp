// Opens the colour window on the X display and prints what it returns: "#RRGGBB" on OK,
// "cancelled" otherwise. The Xvfb test types into it with xdotool.
#include <cstdio>

#include "foundation/general.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "toolkit/displayhooks.h"
#include "toolkit/dlg.h"
#include "toolkit/dlgfiles.h"
#include "toolkit/scheme.h"

int main() {
  std::string error;
  std::unique_ptr<platform::Display> display = platform::OpenDisplay(error);
  if (!display) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  InstallDisplayHooks(display.get());
  InstallSchemeHooks();
  ApplyScheme();
  SetDialogFontsReady(true);
  platform::Colour colour = platform::kWhite;
  std::array<platform::Colour, 16> custom{};
  const bool chosen = RunColourWindow(colour, custom);
  std::printf("%s\n", chosen ? tgeneral::ColourToHexCore(colour, true, true).c_str() : "cancelled");
  std::fflush(stdout);
  InstallDisplayHooks(nullptr);
  return 0;
}
