// Animated cursors (a RIFF "ACON" list of cursor images) read as strip animations, so that a
// picture browser can show them; the program never writes one.
#pragma once

#include <string>
#include <string_view>

#include "imaging/bitmap.h"

// The frames side by side in cells of the largest frame's size, each centred in its cell. A
// frame shown longer than the shortest is repeated, so the strip's one delay keeps the
// animation's timing. Pixels at least half transparent become white (the key) and real white
// FE,FE,FE. "Data corrupt" for an animation that does not parse.
bool ReadAni(TBitmap* picture, std::string_view data, std::string& error);
