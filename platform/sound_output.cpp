// The audio output and the file player. Each player and the beeper has an output stream of
// its own (SDL mixes nothing, the sound server or the device does), fed from a queue, so no
// decoding ever runs inside SDL's audio callback.
#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/internal/sound.h"
#include "platform/internal/sound_libs.h"

namespace platform {
namespace {

// How far the feeder keeps ahead of the output, and how often it looks.
constexpr uint32_t kAheadFrames = kSoundRate / 4;
constexpr auto kFeedPause = std::chrono::milliseconds(10);
constexpr long kFeedChunk = 2048;
constexpr uint32_t kFrameBytes = kSoundChannels * 2;

// The output streams open now. Some drivers offer a single stream at a time, so while one is
// open another may not open, and the output is known to be there all the same.
std::atomic<int> openOutputs{0};

}  // namespace

namespace internal {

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

uint32_t OpenSoundOutput() {
  if (!SoundOutputReady()) return 0;
  SDL_AudioSpec want{};
  want.freq = kSoundRate;
  want.format = AUDIO_S16SYS;
  want.channels = kSoundChannels;
  want.samples = 1024;
  SDL_AudioSpec have{};
  const SdlLibrary* sdl = Sdl();  // there: the subsystem is ready
  const SDL_AudioDeviceID device = sdl->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device != 0) {
    sdl->SDL_PauseAudioDevice(device, 0);
    ++openOutputs;
  }
  return device;
}

void CloseSoundOutput(uint32_t device) {
  if (device == 0) return;
  const SdlLibrary* sdl = Sdl();  // there: a device was opened
  sdl->SDL_ClearQueuedAudio(device);
  sdl->SDL_CloseAudioDevice(device);
  --openOutputs;
}

}  // namespace internal

bool SoundOutputPresent() {
  static std::mutex mutex;
  static int known = -1;  // -1 not yet found out, else 0 or 1
  std::lock_guard lock(mutex);
  if (known < 0) {
    if (openOutputs > 0) {
      known = 1;
    } else {
      const uint32_t device = internal::OpenSoundOutput();
      known = device != 0;
      internal::CloseSoundOutput(device);
    }
  }
  return known == 1;
}

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer() { Close(); }

bool SoundPlayer::Open(const std::string& path, std::string& error) {
  Close();
  auto decoder = OpenSoundFile(path, error);
  if (!decoder) return false;
  return Open(std::move(decoder), error);
}

bool SoundPlayer::Open(std::unique_ptr<SoundDecoder> decoder, std::string& error) {
  Close();
  error = "Task failed";
  if (!decoder) return false;
  device_ = internal::OpenSoundOutput();
  if (device_ == 0) return false;
  decoder_ = std::move(decoder);
  error.clear();
  return true;
}

bool SoundPlayer::Play(std::string& error) {
  error = "Task failed";
  if (!decoder_ || device_ == 0 || thread_.joinable()) return false;
  stop_ = false;
  notified_ = false;
  thread_ = std::thread([this] { Feed(); });
  error.clear();
  return true;
}

void SoundPlayer::Close() {
  if (thread_.joinable()) {
    stop_ = true;
    thread_.join();
    Notify(kSoundNoticeAborted);
  }
  internal::CloseSoundOutput(device_);
  device_ = 0;
  decoder_.reset();
}

void SoundPlayer::Notify(uintptr_t code) {
  if (!notified_.exchange(true) && target_ != 0) Post(target_, message_, code, 0);
}

void SoundPlayer::Feed() {
  const internal::SdlLibrary* sdl = internal::Sdl();  // there: Play needs an open device
  std::vector<int16_t> buffer(size_t(kFeedChunk) * kSoundChannels);
  bool ended = false;
  while (!stop_) {
    const uint32_t queued = sdl->SDL_GetQueuedAudioSize(device_) / kFrameBytes;
    if (ended && queued == 0) {
      Notify(kSoundNoticeDone);
      return;
    }
    if (ended || queued >= kAheadFrames) {
      std::this_thread::sleep_for(kFeedPause);
      continue;
    }
    const long frames = decoder_->Read(buffer.data(), kFeedChunk);
    if (frames < 0) {
      Notify(kSoundNoticeFailed);
      return;
    }
    if (frames == 0) ended = true;
    else if (sdl->SDL_QueueAudio(device_, buffer.data(), static_cast<uint32_t>(frames) * kFrameBytes) != 0) {
      Notify(kSoundNoticeFailed);
      return;
    }
  }
}

}  // namespace platform
