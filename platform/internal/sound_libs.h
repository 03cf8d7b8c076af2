// Inside the sound files only: the sound libraries, loaded on the first sound that needs one.
//
// Linking them would map some fifty shared libraries (sound servers, codecs, their toolkits)
// at every start, and most starts play nothing. Each library is its own table: a machine
// without one loses only its part of sound (output, sampled files, or MIDI), the way a machine
// without an audio device already does.
//
//   const internal::SdlLibrary* sdl = internal::Sdl();
//   if (!sdl) return 0;                                // no output, as without a device
//   sdl->SDL_MixAudioFormat(out, in, AUDIO_S16SYS, bytes, SDL_MIX_MAXVOLUME);
//
// A table is filled once, by whichever thread asks first; it is never unloaded, since sounds
// may be asked for while the process ends.
#pragma once

#include <SDL.h>
#include <fluidsynth.h>
#include <sndfile.h>

namespace platform::internal {

// Each member is the library's function of the same name.
struct SdlLibrary {
  decltype(&::SDL_SetHint) SDL_SetHint;
  decltype(&::SDL_InitSubSystem) SDL_InitSubSystem;
  decltype(&::SDL_OpenAudioDevice) SDL_OpenAudioDevice;
  decltype(&::SDL_PauseAudioDevice) SDL_PauseAudioDevice;
  decltype(&::SDL_MixAudioFormat) SDL_MixAudioFormat;
  decltype(&::SDL_CloseAudioDevice) SDL_CloseAudioDevice;
};

struct SndfileLibrary {
  decltype(&::sf_open) sf_open;
  decltype(&::sf_open_virtual) sf_open_virtual;
  decltype(&::sf_command) sf_command;
  decltype(&::sf_readf_short) sf_readf_short;
  decltype(&::sf_error) sf_error;
  decltype(&::sf_close) sf_close;
};

struct FluidSynthLibrary {
  decltype(&::fluid_set_log_function) fluid_set_log_function;
  decltype(&::new_fluid_settings) new_fluid_settings;
  decltype(&::delete_fluid_settings) delete_fluid_settings;
  decltype(&::fluid_settings_setnum) fluid_settings_setnum;
  decltype(&::fluid_settings_setstr) fluid_settings_setstr;
  decltype(&::fluid_settings_setint) fluid_settings_setint;
  decltype(&::new_fluid_synth) new_fluid_synth;
  decltype(&::delete_fluid_synth) delete_fluid_synth;
  decltype(&::fluid_synth_sfload) fluid_synth_sfload;
  decltype(&::fluid_synth_system_reset) fluid_synth_system_reset;
  decltype(&::fluid_synth_write_s16) fluid_synth_write_s16;
  decltype(&::new_fluid_player) new_fluid_player;
  decltype(&::delete_fluid_player) delete_fluid_player;
  decltype(&::fluid_player_add_mem) fluid_player_add_mem;
  decltype(&::fluid_player_play) fluid_player_play;
  decltype(&::fluid_player_get_status) fluid_player_get_status;
};

// The loaded library with every function found; nullptr when it or one of them is missing.
const SdlLibrary* Sdl();
const SndfileLibrary* Sndfile();
const FluidSynthLibrary* FluidSynth();

}  // namespace platform::internal
