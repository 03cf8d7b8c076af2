// Inside the platform layer only: the pieces the sound files share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound.h"

namespace platform::internal {

// A standard MIDI file, or one wrapped in RIFF "RMID".
bool IsMidiData(std::string_view data);
std::unique_ptr<SoundDecoder> OpenMidiData(std::string data, std::string& error);

// SDL's audio subsystem, started once; false when no driver is available.
bool SoundOutputReady();

// The one output stream every sound of the program plays through: each sound is a voice in
// its mix, so a beep over a tune is heard with it. Some outputs offer a single stream (a
// sound card without a sound server, SDL's dummy driver), so the program never asks for a
// second. The stream opens with the first sound, stays open while a voice sounds or a hold
// is kept, and closes after a few seconds of silence and at exit.
//
//   std::shared_ptr<SoundVoice> voice = StartSoundVoice();   // nullptr: no output
//   voice->Queue(pcm.data(), frames);
//   voice->End();                                             // leaves the mix once played
//
// Voices are safe to use from any thread; the mix itself runs on SDL's audio thread and
// never decodes, so a voice's maker queues frames ahead of it.
class SoundVoice {
 public:
  // Adds frames behind those still to play; nothing once stopped or ended.
  void Queue(const int16_t* pcm, size_t frames);
  // No more frames come: the voice leaves the mix once they have played.
  void End();
  // Takes the voice out of the mix at once and wakes its waits.
  void Stop();
  // Blocks until fewer than `frames` frames wait to play; false once stopped.
  bool WaitForRoom(size_t frames);
  // Blocks until the voice has ended and played to its end (true) or was stopped (false).
  bool WaitUntilPlayed();

 private:
  friend class SoundMix;
  std::vector<int16_t> pcm_;
  size_t next_ = 0;  // the first sample not yet played
  bool ended_ = false;
  bool stopped_ = false;
  // Ended, and nothing more to play: once so, it stays so, as an ended voice takes no frames.
  bool Played() const { return ended_ && next_ == pcm_.size(); }
};

// A voice in the mix, opening the output when it is not open; nullptr when it cannot open.
// With retry false (the beeps, which may come a hundred at a time), an output whose last open
// failed is not tried again.
std::shared_ptr<SoundVoice> StartSoundVoice(bool retry = true);
// Keeps the output open, opening it when need be, until the matching release: a player holds
// it from its open on. False (and nothing to release) when it cannot open.
bool HoldSoundOutput();
void ReleaseSoundOutput();

// For tests: whether the output stream is open now; how long it stays open once silent
// (milliseconds, the old value returned); and a look at each mixed buffer as it goes out, on
// the audio thread (nullptr: none).
bool SoundOutputOpen();
int SetSoundOutputLinger(int ms);
void SetSoundOutputTap(std::function<void(const int16_t* pcm, size_t frames)> tap);

// The sound libraries (sound_libs.h), by the part of sound each carries.
enum class SoundLibrary { Output, Decoding, Midi };
// Test seam: the file a library is loaded from in place of its installed name; only before
// the first sound that needs it. A name that cannot be loaded stands for a machine without it.
void SetSoundLibraryFile(SoundLibrary library, std::string file);

}  // namespace platform::internal
