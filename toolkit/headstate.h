// What the title bar shows and does over the program's and the window's state: which tool
// buttons are enabled and visible, and how a key held on the bar moves the window.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/geometry.h"

// The window's display state.
enum : uint8_t { DisplayNormal = 0, DisplayMinimised = 1, DisplayMaximised = 2 };

struct HeadToolState {
  bool enabled = true;
  bool visible = true;
};

struct HeadButtonTable {
  HeadToolState categoryGlyph, resizeGrip, toolColumn, defaultAppearance, hide, floating, fullScreen, close;
};

// appState: the program's state byte (0 running); hidden: the window's tool-buttons-hidden
// flag. The default-appearance button keeps its enabled flag, passed in.
HeadButtonTable HeadButtons(uint8_t appState, uint8_t displayState, bool hidden, bool defaultAppearanceEnabled);

// What a key pressed on the title bar asks of the window.
struct HeadKeyAction {
  enum Kind : uint8_t { None, Move, Centre, SetDisplayState } kind = None;
  platform::Point delta;     // Move
  uint8_t displayState = 0;  // SetDisplayState
};

HeadKeyAction HeadKeyMove(uint16_t key, bool shift, uint8_t displayState);
