// tmisc's texts: the built-in hidden texts, yes and no, web addresses against e-mail
// addresses, and the placement and width of a text.
#include "foundation/misc.h"

#include <algorithm>
#include <new>

#include "foundation/hooks.h"
#include "foundation/labels.h"
#include "foundation/pathtext.h"
#include "foundation/programstate.h"
#include "foundation/scramble.h"
#include "platform/fonts.h"
#include "platform/nothrow.h"

void tmisc::HiddenText(const std::string& scrambled, std::string& plain) {
  plain.clear();
  try {
    if (!scrambled.empty()) ScrambleText(scrambled, 0, plain);
  } catch (const std::bad_alloc&) {
    plain.clear();
  }
  if (!plain.empty()) return;
  // The stop must come whatever the message window does.
  platform::NoThrow([] { FoundationHooksSlots().ShowError(TranslateText("Unexpected error")); });
  StopProgramFatally();
}

std::string tmisc::YesNoTextTranslated(bool flag) { return SharedLabel(flag ? "yes" : "no"); }

bool tmisc::IsWebAddress(std::string_view text) {
  const std::string rest = StripMailtoHttp(text, false);
  if (rest.find_first_of("/\\") != std::string::npos) return true;
  return std::count(rest.begin(), rest.end(), '@') != 1;
}

int32_t tmisc::AlignOffset(int32_t alignment, int32_t start, int32_t end, int32_t size) {
  switch (alignment) {
    case 1: return end - size;
    case 2: return start + (end - start - size) / 2;
    default: return start;
  }
}

int32_t tmisc::TextWidthFont(const platform::Font* font, std::string_view text) {
  try {
    return font ? platform::FontFace::Get(*font)->TextWidth(text) : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
