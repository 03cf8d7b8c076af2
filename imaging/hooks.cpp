// The imaging layer's hook slots.
#include "imaging/hooks.h"

ImagingHooks& ImagingHooksSlots() {
  static ImagingHooks hooks;
  return hooks;
}
