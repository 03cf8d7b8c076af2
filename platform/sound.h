// Sound: decoding sound files to PCM, playing one file at a time with a completion notice,
// and the short tones that stand for the speaker beep and the system sounds.
//
// Everything is interleaved signed 16-bit stereo at kSoundRate. Sampled files (WAV, AU,
// AIFF, Ogg, MP3 and the rest libsndfile reads) are resampled to it; MIDI files (and MIDI
// inside RIFF "RMID") are rendered by FluidSynth with a General MIDI sound font. Every sound
// of the program is mixed into one output stream through SDL's audio subsystem, so an output
// that offers a single stream plays a beep over a tune, and SDL_AUDIODRIVER=dummy or disk
// runs it headless.
//
//   platform::SoundPlayer player;
//   player.SetNotifyTarget(window.Id(), kMyNotice);   // wparam: 1 done, 4 closed, 8 failed
//   if (!player.Open(path, error) || !player.Play(error)) ...
//   player.Close();                                   // never waits for the sound to end
//
// The three libraries are loaded on the first sound that needs one, not at start. No call
// blocks on a device, a library, a decoder or a sound font that is missing: each fails at once
// with "Task failed", and a missing library takes away only its own part.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/loop.h"

namespace platform {
namespace internal {
class SoundVoice;
}

inline constexpr int kSoundRate = 44100;
inline constexpr int kSoundChannels = 2;

// The codes a play's completion notice carries in its wparam.
enum SoundNotice : uintptr_t {
  kSoundNoticeDone = 1,     // played to its end
  kSoundNoticeAborted = 4,  // closed while playing
  kSoundNoticeFailed = 8,   // the decoder failed on the way
};

// A source of PCM frames in the output format.
class SoundDecoder {
 public:
  virtual ~SoundDecoder() = default;
  // Frames written to out (room for `frames` frames); 0 at the end, -1 on a decode error.
  virtual long Read(int16_t* out, long frames) = 0;
};

// Opens sound data by its content (not its name). nullptr with the error text when no
// decoder takes it or the MIDI sound font is missing.
std::unique_ptr<SoundDecoder> OpenSoundFile(const std::string& path, std::string& error);
std::unique_ptr<SoundDecoder> OpenSoundData(std::string data, std::string& error);

// Decodes a whole file into pcm (interleaved frames), at most maxFrames of it. False with the
// error text when it cannot be opened or fails on the way.
bool RenderSoundFile(const std::string& path, std::vector<int16_t>& pcm, std::string& error,
                     size_t maxFrames = size_t(kSoundRate) * 600);

// The General MIDI sound font: VORANTIS_SOUNDFONT when set, else the installed one; empty
// when there is none.
std::string SoundFontPath();

// Plays one sound file, mixed with the program's other sounds. Open decodes the start of the
// file so that a file nothing can play fails before Play, and keeps the output open until
// Close; Play returns at once, and the end of the play is posted to the notify target,
// exactly one notice per play. Main thread only.
class SoundPlayer {
 public:
  SoundPlayer();
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  void SetNotifyTarget(TargetId target, uint32_t message) {
    target_ = target;
    message_ = message;
  }
  bool Open(const std::string& path, std::string& error);
  // Takes a decoder made elsewhere (sound data in memory, or a test's own).
  bool Open(std::unique_ptr<SoundDecoder> decoder, std::string& error);
  bool Play(std::string& error);
  // Stops the sound at once; a play still under way is reported aborted (posted before this
  // returns). Safe at any time, also while nothing is open.
  void Close();
  bool Playing() const { return thread_.joinable(); }

 private:
  void Feed();
  void Notify(uintptr_t code);

  TargetId target_ = 0;
  uint32_t message_ = 0;
  bool holdsOutput_ = false;
  std::unique_ptr<SoundDecoder> decoder_;
  std::shared_ptr<internal::SoundVoice> voice_;  // while playing
  std::atomic<bool> notified_{false};
  std::thread thread_;
};

// The default beep: a short soft tone, heard over a tune that plays. A beep asked for while
// one still sounds starts it again, so a burst of beeps sounds as one longer beep. Returns at
// once; silent without a device.
void SoundBeep();
// How many beeps were asked for since start-up (the tone itself cannot be counted).
uint64_t SoundBeepCount();
// Whether sound can be heard at all: the output stream is open, or it opens now (and closes
// again unless a sound follows). Found out once, so a machine without an audio device, or
// without the output library, answers false at once from then on.
bool SoundOutputPresent();

// The system sounds the alert sounds offer, and the simple beep.
enum class SystemSound { Information, Warning, Error, Question, Default, Beep };
// Plays the desktop sound theme's file for it where installed, else a built-in chime.
// Returns at once.
void PlaySystemSoundOf(SystemSound sound);
// The theme file that sound plays; empty when the theme does not have it.
std::string SystemSoundFile(SystemSound sound);
// The built-in chime for a system sound, as PCM frames.
std::vector<int16_t> SystemChime(SystemSound sound);

}  // namespace platform
