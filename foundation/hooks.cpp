/*
 * Keeps the one FoundationHooks object that every FoundationHooksSlots call returns, built on the
 * first call.
 */
#include "foundation/hooks.h"

FoundationHooks& FoundationHooksSlots() {
  static FoundationHooks slots;
  return slots;
}
