// Inside the platform layer only: the pieces the sound files share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sound.h"

namespace platform::internal {

// A standard MIDI file, or one wrapped in RIFF "RMID".
bool IsMidiData(std::string_view data);
std::unique_ptr<SoundDecoder> OpenMidiData(std::string data, std::string& error);

// SDL's audio subsystem, started once; false when no driver is available.
bool SoundOutputReady();
// An output stream in the sound format, playing; 0 when none could be opened.
uint32_t OpenSoundOutput();
void CloseSoundOutput(uint32_t device);

// The sound libraries (sound_libs.h), by the part of sound each carries.
enum class SoundLibrary { Output, Decoding, Midi };
// Test seam: the file a library is loaded from in place of its installed name; only before
// the first sound that needs it. A name that cannot be loaded stands for a machine without it.
void SetSoundLibraryFile(SoundLibrary library, std::string file);

}  // namespace platform::internal
