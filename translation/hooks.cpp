/*
 * Holds the single TranslationHooks table, built on the first call.
 */
#include "translation/hooks.h"

TranslationHooks& TranslationHooksSlots() {
  static TranslationHooks slots;
  return slots;
}
