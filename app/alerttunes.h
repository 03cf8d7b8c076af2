// The alert sounds' built-in tunes: short standard MIDI files, base64-encoded, generated at
// build time by tools/maketunes.cpp.
#pragma once

inline constexpr int kAlertTuneCount = 106;
extern const char* const kAlertTunes[kAlertTuneCount];
