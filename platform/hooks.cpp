/*
 * Gives every caller the one PlatformHooks, made on first use.
 */
#include "platform/hooks.h"

namespace platform {

PlatformHooks& PlatformHooksSlots() {
  static PlatformHooks slots;
  return slots;
}

}  // namespace platform
