// What the translation layer asks of the layers above it (see platform/hook.h for the rule).
#pragma once

#include <string>

#include "platform/hook.h"

struct TranslationHooks {
  // Whether a picture text may stand in a work text's "[TEP]>" line: the imaging layer's
  // format detection takes a text-coded picture or an animation text. Empty: every text is
  // refused.
  platform::Required<bool(const std::string& text)> IsPictureText{"TranslationHooks.IsPictureText"};
};

TranslationHooks& TranslationHooksSlots();
