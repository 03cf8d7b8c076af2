// The title bar's state tables.
#include "toolkit/headstate.h"
#include "platform/keys.h"

#include <cmath>

// Each entry is {enabled, visible}. Visibility follows `hidden` for every tool except close, which
// always shows, and the column, which shows while the glyph or grip does. Enabling needs appState
// 0 and then the display state: maximised and running gives hide and floating enabled, full screen
// and the grip disabled.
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
  // Shift moves by 1, otherwise by 10.
  const int32_t step = shift ? 1 : 10;
  // Enter works in any display state: normal becomes maximised, while maximised or minimised
  // becomes normal.
  if (platform::KeyOf(key) == platform::Key::Enter) {
    a.kind = HeadKeyAction::SetDisplayState;
    a.displayState = displayState == DisplayNormal ? DisplayMaximised : DisplayNormal;
    return a;
  }
  // Every other key moves only a normal window; otherwise the action stays None.
  if (displayState != DisplayNormal) return a;
  // With step 10 PageUp and PageDown move 50; with Shift they move 1, like the arrows.
  const int32_t page = step > 1 ? 5 * step : step;
  a.kind = HeadKeyAction::Move;
  switch (platform::KeyOf(key)) {
    case platform::Key::PageUp: a.delta = {0, -page}; break;
    case platform::Key::PageDown: a.delta = {0, page}; break;
    // Centre carries no delta; it stays zero.
    case platform::Key::Home: a.kind = HeadKeyAction::Centre; break;
    case platform::Key::Left: a.delta = {-step, 0}; break;
    case platform::Key::Up: a.delta = {0, -step}; break;
    case platform::Key::Right: a.delta = {step, 0}; break;
    case platform::Key::Down: a.delta = {0, step}; break;
    default: a.kind = HeadKeyAction::None; break;
  }
  return a;
}
