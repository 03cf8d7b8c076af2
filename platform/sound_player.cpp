// The file player: a thread of its own decodes ahead into the player's voice in the mix, so no
// decoding ever runs on the audio thread.
#include "platform/internal/sound.h"

namespace platform {
namespace {

// How far the feeder keeps ahead of the output, and how much it decodes at a time.
constexpr size_t kAheadFrames = kSoundRate / 4;
constexpr long kFeedChunk = 2048;

}  // namespace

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
  holdsOutput_ = internal::HoldSoundOutput();
  if (!holdsOutput_) return false;
  decoder_ = std::move(decoder);
  error.clear();
  return true;
}

bool SoundPlayer::Play(std::string& error) {
  error = "Task failed";
  if (!decoder_ || !holdsOutput_ || thread_.joinable()) return false;
  voice_ = internal::StartSoundVoice();
  if (!voice_) return false;
  notified_ = false;
  thread_ = std::thread([this] { Feed(); });
  error.clear();
  return true;
}

void SoundPlayer::Close() {
  if (thread_.joinable()) {
    voice_->Stop();
    thread_.join();
    Notify(kSoundNoticeAborted);
  }
  voice_.reset();
  if (holdsOutput_) internal::ReleaseSoundOutput();
  holdsOutput_ = false;
  decoder_.reset();
}

void SoundPlayer::Notify(uintptr_t code) {
  if (!notified_.exchange(true) && target_ != 0) Post(target_, message_, code, 0);
}

void SoundPlayer::Feed() {
  std::vector<int16_t> buffer(size_t(kFeedChunk) * kSoundChannels);
  // A stopped voice ends the feed without a notice: Close reports the play aborted.
  while (voice_->WaitForRoom(kAheadFrames)) {
    const long frames = decoder_->Read(buffer.data(), kFeedChunk);
    if (frames < 0) {
      voice_->Stop();
      Notify(kSoundNoticeFailed);
      return;
    }
    if (frames == 0) {
      voice_->End();
      if (voice_->WaitUntilPlayed()) Notify(kSoundNoticeDone);
      return;
    }
    voice_->Queue(buffer.data(), static_cast<size_t>(frames));
  }
}

}  // namespace platform
