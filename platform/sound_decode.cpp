// Sound data to PCM: sampled formats through libsndfile, resampled to the output rate;
// MIDI goes to the synthesiser (sound_midi.cpp).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "platform/internal/sound.h"
#include "platform/internal/sound_libs.h"

namespace platform {
using internal::IsMidiData;
using internal::OpenMidiData;
namespace {

constexpr char kTaskFailed[] = "Task failed";
// MIDI files are read whole; larger ones are refused.
constexpr size_t kMaxMidiFileBytes = size_t(16) << 20;

// libsndfile reads the data from memory through these.
struct MemoryFile {
  std::string data;
  sf_count_t position = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data.size()); }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(file->data.size());
  sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? size : 0;
  file->position = std::clamp<sf_count_t>(base + offset, 0, size);
  return file->position;
}

sf_count_t MemRead(void* out, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(file->data.size());
  const sf_count_t n = std::clamp<sf_count_t>(size - file->position, 0, std::max<sf_count_t>(count, 0));
  std::memcpy(out, file->data.data() + file->position, static_cast<size_t>(n));
  file->position += n;
  return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Reads through libsndfile and brings the frames to the output format: the first two
// channels (a mono file on both), resampled by linear interpolation, which is plenty for
// alert sounds.
class SampledDecoder final : public SoundDecoder {
 public:
  ~SampledDecoder() override {
    if (file_) sndfile_->sf_close(file_);
  }

  bool OpenMemory(std::string data) {
    if (!sndfile_) return false;
    memory_.data = std::move(data);
    static SF_VIRTUAL_IO io = {MemLength, MemSeek, MemRead, MemWrite, MemTell};
    file_ = sndfile_->sf_open_virtual(&io, SFM_READ, &info_, &memory_);
    return Setup();
  }

  // Read as it plays, never whole.
  bool OpenFile(const std::string& nativePath) {
    if (!sndfile_) return false;
    file_ = sndfile_->sf_open(nativePath.c_str(), SFM_READ, &info_);
    return Setup();
  }

  long Read(int16_t* out, long frames) override {
    if (step_ == 1.0 && info_.channels == kSoundChannels && stereo_.empty()) return ReadDirect(out, frames);
    long made = 0;
    while (made < frames) {
      const size_t index = static_cast<size_t>(position_);
      if (index + 1 >= stereo_.size() / 2 && !ended_) {
        if (!Refill()) return -1;
        continue;
      }
      if (index >= stereo_.size() / 2) break;
      const double frac = position_ - double(index);
      const size_t next = std::min(index + 1, stereo_.size() / 2 - 1);
      for (int c = 0; c < 2; ++c) {
        const double a = stereo_[index * 2 + c], b = stereo_[next * 2 + c];
        out[made * 2 + c] = static_cast<int16_t>(std::lround(a + (b - a) * frac));
      }
      ++made;
      position_ += step_;
    }
    return made;
  }

 private:
  bool Setup() {
    if (!file_ || info_.channels < 1 || info_.channels > 64 || info_.samplerate < 1000 ||
        info_.samplerate > 384000)
      return false;
    // Float data beyond full scale is clipped rather than wrapped.
    sndfile_->sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    step_ = double(info_.samplerate) / kSoundRate;
    return true;
  }

  // A file already in the output format needs no conversion.
  long ReadDirect(int16_t* out, long frames) {
    const sf_count_t n = sndfile_->sf_readf_short(file_, out, frames);
    if (n < frames && sndfile_->sf_error(file_) != SF_ERR_NO_ERROR) return -1;
    return static_cast<long>(n);
  }

  // Drops the frames already passed (keeping the one the next output still needs) and reads
  // the next chunk.
  bool Refill() {
    const size_t keep = std::min(static_cast<size_t>(position_), stereo_.size() / 2);
    stereo_.erase(stereo_.begin(), stereo_.begin() + static_cast<long>(keep * 2));
    position_ -= double(keep);
    constexpr sf_count_t kChunk = 4096;
    input_.resize(static_cast<size_t>(kChunk * info_.channels));
    const sf_count_t n = sndfile_->sf_readf_short(file_, input_.data(), kChunk);
    for (sf_count_t i = 0; i < n; ++i) {
      const int16_t* frame = &input_[static_cast<size_t>(i * info_.channels)];
      stereo_.push_back(frame[0]);
      stereo_.push_back(info_.channels > 1 ? frame[1] : frame[0]);
    }
    if (n < kChunk) {
      ended_ = true;
      return sndfile_->sf_error(file_) == SF_ERR_NO_ERROR;
    }
    return true;
  }

  const internal::SndfileLibrary* sndfile_ = internal::Sndfile();  // nullptr: no sampled files
  MemoryFile memory_;
  SF_INFO info_{};
  SNDFILE* file_ = nullptr;
  std::vector<int16_t> input_;
  std::vector<int16_t> stereo_;  // input frames, two channels
  double position_ = 0;          // of the next output frame, in input frames
  double step_ = 1;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenSoundData(std::string data, std::string& error) {
  error = kTaskFailed;
  if (IsMidiData(data)) return OpenMidiData(std::move(data), error);
  auto decoder = std::make_unique<SampledDecoder>();
  if (!decoder->OpenMemory(std::move(data))) return nullptr;
  error.clear();
  return decoder;
}

std::unique_ptr<SoundDecoder> OpenSoundFile(const std::string& path, std::string& error) {
  error = kTaskFailed;
  std::string head;
  const FileStatus status = ReadFileRange(path, 0, 12, head);
  if (status == FileStatus::NotFound) error = "File not found";
  if (status != FileStatus::Ok) return nullptr;
  if (IsMidiData(head)) {
    std::string data;
    if (ReadWholeFile(path, data) != FileStatus::Ok || data.size() > kMaxMidiFileBytes) return nullptr;
    return OpenMidiData(std::move(data), error);
  }
  auto decoder = std::make_unique<SampledDecoder>();
  if (!decoder->OpenFile(NativePath(path))) return nullptr;
  error.clear();
  return decoder;
}

bool RenderSoundFile(const std::string& path, std::vector<int16_t>& pcm, std::string& error, size_t maxFrames) {
  pcm.clear();
  auto decoder = OpenSoundFile(path, error);
  if (!decoder) return false;
  constexpr long kChunk = 4096;
  std::vector<int16_t> buffer(kChunk * kSoundChannels);
  while (pcm.size() / kSoundChannels < maxFrames) {
    const long n = decoder->Read(buffer.data(), kChunk);
    if (n < 0) {
      error = kTaskFailed;
      return false;
    }
    if (n == 0) break;
    pcm.insert(pcm.end(), buffer.begin(), buffer.begin() + n * kSoundChannels);
  }
  pcm.resize(std::min(pcm.size(), maxFrames * kSoundChannels));
  return true;
}

}  // namespace platform
