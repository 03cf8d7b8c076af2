// The sound libraries, loaded on the first sound that needs one (internal/sound_libs.h).
#include "platform/internal/sound_libs.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/internal/sound.h"

namespace platform::internal {
namespace {

// By soname, so that the library loaded has the interface the headers describe.
std::string libraryFiles[] = {"libSDL2-2.0.so.0", "libsndfile.so.1", "libfluidsynth.so.3"};

template <class Function>
bool Find(void* library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  return slot != nullptr;
}

// Each member is looked up by its own name, so a table cannot bind a function to the wrong slot.
#define VORANTIS_FIND(member) Find(library, #member, table.member)

bool Fill(void* library, SdlLibrary& table) {
  return VORANTIS_FIND(SDL_SetHint) && VORANTIS_FIND(SDL_InitSubSystem) && VORANTIS_FIND(SDL_OpenAudioDevice) &&
         VORANTIS_FIND(SDL_PauseAudioDevice) && VORANTIS_FIND(SDL_MixAudioFormat) &&
         VORANTIS_FIND(SDL_CloseAudioDevice);
}

bool Fill(void* library, SndfileLibrary& table) {
  return VORANTIS_FIND(sf_open) && VORANTIS_FIND(sf_open_virtual) && VORANTIS_FIND(sf_command) &&
         VORANTIS_FIND(sf_readf_short) && VORANTIS_FIND(sf_error) && VORANTIS_FIND(sf_close);
}

bool Fill(void* library, FluidSynthLibrary& table) {
  return VORANTIS_FIND(fluid_set_log_function) && VORANTIS_FIND(new_fluid_settings) &&
         VORANTIS_FIND(delete_fluid_settings) && VORANTIS_FIND(fluid_settings_setnum) &&
         VORANTIS_FIND(fluid_settings_setstr) && VORANTIS_FIND(fluid_settings_setint) &&
         VORANTIS_FIND(new_fluid_synth) && VORANTIS_FIND(delete_fluid_synth) && VORANTIS_FIND(fluid_synth_sfload) &&
         VORANTIS_FIND(fluid_synth_system_reset) && VORANTIS_FIND(fluid_synth_write_s16) &&
         VORANTIS_FIND(new_fluid_player) && VORANTIS_FIND(delete_fluid_player) &&
         VORANTIS_FIND(fluid_player_add_mem) && VORANTIS_FIND(fluid_player_play) &&
         VORANTIS_FIND(fluid_player_get_status);
}

#undef VORANTIS_FIND

// One table per library type, tried once; a failed load is not retried, so a machine without
// the library pays for the search only once.
template <class Table>
const Table* Load(SoundLibrary which) {
  static std::once_flag once;
  static Table table{};
  static bool found = false;
  std::call_once(once, [which] {
    // Local: the library's symbols stay out of the lookup of everything loaded later.
    void* library = dlopen(libraryFiles[int(which)].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    found = Fill(library, table);
    // Nothing of a library lacking a function was called: it goes again.
    if (!found) dlclose(library);
  });
  return found ? &table : nullptr;
}

}  // namespace

void SetSoundLibraryFile(SoundLibrary library, std::string file) { libraryFiles[int(library)] = std::move(file); }

const SdlLibrary* Sdl() { return Load<SdlLibrary>(SoundLibrary::Output); }
const SndfileLibrary* Sndfile() { return Load<SndfileLibrary>(SoundLibrary::Decoding); }
const FluidSynthLibrary* FluidSynth() { return Load<FluidSynthLibrary>(SoundLibrary::Midi); }

}  // namespace platform::internal
