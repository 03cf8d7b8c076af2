// The application's hook slots.
#include "app/hooks.h"

AppHooks& AppHooksSlots() {
  static AppHooks hooks;
  return hooks;
}
