// The title bar's state tables.
#include "toolkit/headstate.h"

#include <cmath>

HeadButtonTable HeadButtons(uint8_t appState, uint8_t displayState, bool hidden, bool defaultAppearanceEnabled) {
  const bool running = appState == 0;
  const bool shown = !hidden;
  HeadButtonTable t;
  t.categoryGlyph = {running, shown};
  t.resizeGrip = {running && displayState == DisplayNormal, shown};
  t.toolColumn = {true, t.categoryGlyph.visible || t.resizeGrip.visible};
  t.defaultAppearance = {defaultAppearanceEnabled, shown};
  t.hide = {running && displayState != DisplayMinimised, shown};
  t.floating = {running && displayState != DisplayNormal, shown};
  t.fullScreen = {running && displayState != DisplayMaximised, shown};
  t.close = {running, true};
  return t;
}

HeadKeyAction HeadKeyMove(uint16_t key, bool shift, uint8_t displayState) {
  HeadKeyAction a;
  const int32_t step = shift ? 1 : 10;
  if (key == 13) {
    a.kind = HeadKeyAction::SetDisplayState;
    a.displayState = displayState == DisplayNormal ? DisplayMaximised : DisplayNormal;
    return a;
  }
  if (displayState != DisplayNormal) return a;
  const int32_t page = step > 1 ? 5 * step : step;
  a.kind = HeadKeyAction::Move;
  switch (key) {
    case 33: a.delta = {0, -page}; break;
    case 34: a.delta = {0, page}; break;
    case 36: a.kind = HeadKeyAction::Centre; break;
    case 37: a.delta = {-step, 0}; break;
    case 38: a.delta = {0, -step}; break;
    case 39: a.delta = {step, 0}; break;
    case 40: a.delta = {0, step}; break;
    default: a.kind = HeadKeyAction::None; break;
  }
  return a;
}
