// The one output stream and its mix (internal/sound.h). SDL pulls each buffer through the
// callback, which adds up what every voice has queued with SDL_MixAudioFormat; the makers of
// the voices decode on their own threads, never inside the callback.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/internal/sound.h"
#include "platform/internal/sound_libs.h"

namespace platform {
namespace internal {

class SoundMix {
 public:
  static SoundMix& Get() {
    static SoundMix* mix = new SoundMix;  // lives to the end: sounds may be asked for at exit
    return *mix;
  }

  std::shared_ptr<SoundVoice> Start(bool retry) {
    std::lock_guard opening(deviceMutex_);
    if (!OpenLocked(retry)) return nullptr;
    auto voice = std::make_shared<SoundVoice>();
    std::lock_guard lock(mutex_);
    voices_.push_back(voice);
    changed_.notify_all();
    return voice;
  }

  bool Hold() {
    std::lock_guard opening(deviceMutex_);
    if (!OpenLocked(true)) return false;
    std::lock_guard lock(mutex_);
    ++holds_;
    changed_.notify_all();
    return true;
  }

  void Release() {
    std::lock_guard lock(mutex_);
    if (holds_ > 0) --holds_;
    changed_.notify_all();
  }

  bool Open() {
    std::lock_guard lock(mutex_);
    return device_ != 0;
  }

  int SetLinger(int ms) {
    std::lock_guard lock(mutex_);
    changed_.notify_all();
    return std::exchange(lingerMs_, ms);
  }

  void SetTap(std::function<void(const int16_t*, size_t)> tap) {
    std::lock_guard lock(mutex_);
    tap_ = std::move(tap);
  }

  // The voices' side: each waits on the mix's one condition.
  void Queue(SoundVoice& voice, const int16_t* pcm, size_t frames) {
    std::lock_guard lock(mutex_);
    if (voice.stopped_ || voice.ended_) return;
    // What has played is dropped before the buffer grows, so a long tune needs no more than
    // what it keeps ahead.
    if (voice.next_ > 0 && voice.next_ >= voice.pcm_.size() / 2) {
      voice.pcm_.erase(voice.pcm_.begin(), voice.pcm_.begin() + static_cast<ptrdiff_t>(voice.next_));
      voice.next_ = 0;
    }
    voice.pcm_.insert(voice.pcm_.end(), pcm, pcm + frames * kSoundChannels);
  }

  void End(SoundVoice& voice) {
    std::lock_guard lock(mutex_);
    voice.ended_ = true;
    changed_.notify_all();
  }

  void Stop(SoundVoice& voice) {
    std::lock_guard lock(mutex_);
    voice.stopped_ = true;
    std::erase_if(voices_, [&](const auto& v) { return v.get() == &voice; });
    changed_.notify_all();
  }

  bool WaitForRoom(SoundVoice& voice, size_t frames) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return voice.stopped_ || voice.pcm_.size() - voice.next_ < frames * kSoundChannels; });
    return !voice.stopped_;
  }

  bool WaitUntilPlayed(SoundVoice& voice) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return voice.stopped_ || voice.Played(); });
    return voice.Played();
  }

 private:
  SoundMix() = default;

  // With deviceMutex_ held.
  bool OpenLocked(bool retry) {
    {
      std::lock_guard lock(mutex_);
      if (device_ != 0) return true;
      if (exiting_ || (lastOpenFailed_ && !retry)) return false;
    }
    // The closer of the last stream has closed it and ends without the device lock.
    if (closer_.joinable()) closer_.join();
    const uint32_t device = OpenDevice();
    std::lock_guard lock(mutex_);
    lastOpenFailed_ = device == 0;
    if (device == 0) return false;
    device_ = device;
    if (owner_ == 0) {
      owner_ = getpid();
      std::atexit([] { Get().CloseAtExit(); });
    }
    closer_ = std::thread([this, device] { CloseWhenQuiet(device); });
    return true;
  }

  static uint32_t OpenDevice() {
    if (!SoundOutputReady()) return 0;
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = kSoundChannels;
    want.samples = 1024;
    want.callback = [](void*, Uint8* stream, int bytes) { Get().Mix(stream, bytes); };
    SDL_AudioSpec have{};
    const SdlLibrary* sdl = Sdl();  // there: the subsystem is ready
    // Nothing may change: SDL converts to the device's format, so the mix is in the sound format.
    const SDL_AudioDeviceID device = sdl->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device != 0) sdl->SDL_PauseAudioDevice(device, 0);
    return device;
  }

  // SDL's audio thread, one buffer at a time.
  void Mix(Uint8* stream, int bytes) {
    std::memset(stream, 0, static_cast<size_t>(bytes));  // silence in signed 16-bit
    const SdlLibrary* sdl = Sdl();
    const size_t wanted = static_cast<size_t>(bytes) / sizeof(int16_t);
    std::lock_guard lock(mutex_);
    for (const auto& voice : voices_) {
      const size_t samples = std::min(wanted, voice->pcm_.size() - voice->next_);
      if (samples > 0)
        sdl->SDL_MixAudioFormat(stream, reinterpret_cast<const Uint8*>(voice->pcm_.data() + voice->next_),
                                AUDIO_S16SYS, static_cast<Uint32>(samples * sizeof(int16_t)), SDL_MIX_MAXVOLUME);
      voice->next_ += samples;
    }
    std::erase_if(voices_, [](const auto& v) { return v->Played(); });
    if (tap_) tap_(reinterpret_cast<const int16_t*>(stream), wanted / kSoundChannels);
    changed_.notify_all();
  }

  bool Quiet() const { return voices_.empty() && holds_ == 0; }

  // The closer of one opened stream: once nothing has sounded for the linger time, it closes
  // the stream and ends.
  void CloseWhenQuiet(uint32_t device) {
    std::unique_lock lock(mutex_);
    for (;;) {
      const auto gone = [&] { return exiting_ || device_ != device; };
      changed_.wait(lock, [&] { return gone() || Quiet(); });
      if (gone()) return;
      // The linger is read on every wake, so a shorter one set meanwhile counts at once.
      const auto quietSince = std::chrono::steady_clock::now();
      const auto due = [&] { return quietSince + std::chrono::milliseconds(lingerMs_); };
      while (!gone() && Quiet() && std::chrono::steady_clock::now() < due()) changed_.wait_until(lock, due());
      if (gone()) return;
      if (!Quiet()) continue;
      // Opening and closing keep the order device lock, then mix lock.
      lock.unlock();
      std::lock_guard opening(deviceMutex_);
      lock.lock();
      if (gone()) return;
      if (!Quiet()) continue;
      device_ = 0;
      lock.unlock();
      // Without the mix lock: closing waits for the callback, which takes it.
      Sdl()->SDL_CloseAudioDevice(device);
      return;
    }
  }

  void CloseAtExit() {
    // A child forked after the open has neither the audio thread nor the closer, and its
    // copies of the locks may be held by threads it does not have.
    if (owner_ != getpid()) return;
    uint32_t device = 0;
    {
      std::lock_guard opening(deviceMutex_);
      std::lock_guard lock(mutex_);
      exiting_ = true;
      for (const auto& voice : voices_) voice->stopped_ = true;
      voices_.clear();
      changed_.notify_all();
      device = std::exchange(device_, 0);
    }
    if (device != 0) Sdl()->SDL_CloseAudioDevice(device);
    // Without the device lock, which a closer about to close may be waiting for.
    if (closer_.joinable()) closer_.join();
  }

  std::mutex deviceMutex_;  // opening and closing the stream
  std::mutex mutex_;        // everything below; the callback takes it
  std::condition_variable changed_;
  uint32_t device_ = 0;
  int holds_ = 0;
  std::vector<std::shared_ptr<SoundVoice>> voices_;
  bool lastOpenFailed_ = false;
  bool exiting_ = false;
  pid_t owner_ = 0;
  int lingerMs_ = 3000;
  std::thread closer_;
  std::function<void(const int16_t*, size_t)> tap_;
};

void SoundVoice::Queue(const int16_t* pcm, size_t frames) { SoundMix::Get().Queue(*this, pcm, frames); }
void SoundVoice::End() { SoundMix::Get().End(*this); }
void SoundVoice::Stop() { SoundMix::Get().Stop(*this); }
bool SoundVoice::WaitForRoom(size_t frames) { return SoundMix::Get().WaitForRoom(*this, frames); }
bool SoundVoice::WaitUntilPlayed() { return SoundMix::Get().WaitUntilPlayed(*this); }

std::shared_ptr<SoundVoice> StartSoundVoice(bool retry) { return SoundMix::Get().Start(retry); }
bool HoldSoundOutput() { return SoundMix::Get().Hold(); }
void ReleaseSoundOutput() { SoundMix::Get().Release(); }
bool SoundOutputOpen() { return SoundMix::Get().Open(); }
int SetSoundOutputLinger(int ms) { return SoundMix::Get().SetLinger(ms); }
void SetSoundOutputTap(std::function<void(const int16_t*, size_t)> tap) { SoundMix::Get().SetTap(std::move(tap)); }

bool SoundOutputReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    const SdlLibrary* sdl = Sdl();
    if (!sdl) return;
    // The main loop takes the termination signals itself.
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ready = sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  });
  return ready;
}

}  // namespace internal

bool SoundOutputPresent() {
  static std::mutex mutex;
  static int known = -1;  // -1 not yet found out, else 0 or 1
  std::lock_guard lock(mutex);
  if (known < 0) {
    // The stream opened to find out lingers for the sound that follows.
    known = internal::HoldSoundOutput();
    if (known == 1) internal::ReleaseSoundOutput();
  }
  return known == 1;
}

}  // namespace platform
