// Applying the scheme: the settings become the process-wide appearance the toolkit reads
// while it lays out and paints (fonts and their width maps, the font scale, option flags,
// colour sets with their HTML texts, the five cursors), and the program object's options.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cursorfile.h"
#include "platform/display.h"

struct AppearanceOptions {
  int32_t lineFontHeight = 13;
  double rawFontScale = 1.0;
  double fontScale = 1.0;
  bool realtimeHelp = false;
  bool balancedResize = false;
  bool fastResizeMove = false;
  bool safeArea = false;
  bool enhanced = false;
  bool compact = false;
  bool flickerFree = false;
  bool onTop = false;
  int32_t controlScrollBarSize = 16;
  int32_t pageScrollBarSize = 16;
  bool rounded = false;
  bool borders = false;
  bool softCloseDialogs = false;
};

AppearanceOptions& Appearance();

// Does nothing once the program is shutting down (AppState 2 or more).
void ApplyScheme();

enum CursorKind : int32_t { CursorArrow = 0, CursorLink = 1, CursorText = 2, CursorBusy = 3, CursorSize = 4 };
inline constexpr int32_t kCursorKinds = 5;

// 400 + kind for the five kinds, else -1.
int32_t CursorSettingId(int32_t kind);
// The title-cased translation of the kind's name; "?" for another kind.
std::string CursorKindName(int32_t kind);

// A cursor slot: where its shape came from, and the display's cursor when one is open.
struct SchemeCursor {
  bool loaded = false;  // from a file or stored data, not the default shape
  platform::SystemCursor fallback = platform::SystemCursor::Arrow;
  platform::CursorAnimation frames;
  std::shared_ptr<const platform::Cursor> cursor;
};

// Fills the kind's slot from a cursor setting: a local cursor file named by a drive path, or
// stored cursor data; the kind's default shape when neither gives a cursor. Only the five
// kinds have slots. True when the setting gave the cursor.
bool LoadSchemeCursor(int32_t slot, const std::string& data);
const SchemeCursor& SchemeCursorOf(int32_t kind);
// Lets go of the display's cursors in every slot (their shapes stay for the next display). A
// cursor belongs to the display it was made on, so this runs whenever the current display
// changes, before the old one closes.
void ReleaseSchemeCursors();

// The largest cursor file read from a path.
inline constexpr int64_t kMaxCursorFileBytes = 1 << 20;
// Whether bytes chosen as a cursor are a cursor file the slots take: within the size above
// and parsed whole as a static or animated cursor.
bool IsCursorFileData(std::string_view data);

// Makes the settings store apply the scheme through ApplyScheme.
void InstallSchemeHooks();
