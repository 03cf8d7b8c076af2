// The toolkit's hook slots.
#include "toolkit/hooks.h"

ToolkitHooks& ToolkitHooksSlots() {
  static ToolkitHooks hooks;
  return hooks;
}
