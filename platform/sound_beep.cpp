// The beep and the system sounds: short tones, each a voice in the output's mix over whatever
// else plays. A new one replaces the one of them still sounding.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/internal/sound.h"

namespace platform {
namespace {

// A sine tone with a soft attack and release, mixed into pcm from frame `at`.
void AddTone(std::vector<int16_t>& pcm, size_t at, double hz, double seconds, double level) {
  const size_t frames = static_cast<size_t>(seconds * kSoundRate);
  const size_t ramp = kSoundRate / 200;  // 5 ms, so the tone does not click
  if (pcm.size() < (at + frames) * kSoundChannels) pcm.resize((at + frames) * kSoundChannels, 0);
  constexpr double kTwoPi = 6.283185307179586;
  for (size_t i = 0; i < frames; ++i) {
    const double edge = std::min({1.0, double(i) / ramp, double(frames - i) / ramp});
    // A gentle decay makes the chimes ring rather than drone.
    const double envelope = edge * std::exp(-2.5 * double(i) / kSoundRate);
    const double value = level * envelope * std::sin(kTwoPi * hz * double(i) / kSoundRate) * 32767.0;
    for (int c = 0; c < kSoundChannels; ++c) {
      int16_t& sample = pcm[(at + i) * kSoundChannels + c];
      sample = static_cast<int16_t>(std::clamp(sample + value, -32768.0, 32767.0));
    }
  }
}

const std::vector<int16_t>& BeepTone() {
  static const std::vector<int16_t> tone = [] {
    std::vector<int16_t> pcm;
    AddTone(pcm, 0, 880.0, 0.08, 0.3);
    return pcm;
  }();
  return tone;
}

class Beeper {
 public:
  void Sound(const std::vector<int16_t>& pcm) {
    std::lock_guard lock(mutex_);
    if (sounding_) sounding_->Stop();
    sounding_ = internal::StartSoundVoice(false);
    if (!sounding_) return;
    sounding_->Queue(pcm.data(), pcm.size() / kSoundChannels);
    sounding_->End();
  }

  const std::vector<int16_t>& System(SystemSound sound) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(sound);
    if (it == cache_.end()) {
      std::vector<int16_t> pcm;
      std::string error;
      const std::string file = SystemSoundFile(sound);
      if (file.empty() || !RenderSoundFile(file, pcm, error, size_t(kSoundRate) * 5) || pcm.empty())
        pcm = SystemChime(sound);
      it = cache_.emplace(sound, std::move(pcm)).first;
    }
    return it->second;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<internal::SoundVoice> sounding_;  // the last one, maybe played out
  std::map<SystemSound, std::vector<int16_t>> cache_;
};

Beeper& TheBeeper() {
  static Beeper* beeper = new Beeper;  // lives to the end: sounds may be asked for at exit
  return *beeper;
}

std::atomic<uint64_t> beepCount{0};

}  // namespace

void SoundBeep() {
  ++beepCount;
  TheBeeper().Sound(BeepTone());
}

uint64_t SoundBeepCount() { return beepCount; }

void PlaySystemSoundOf(SystemSound sound) {
  if (sound == SystemSound::Beep) return SoundBeep();
  TheBeeper().Sound(TheBeeper().System(sound));
}

std::string SystemSoundFile(SystemSound sound) {
  std::vector<const char*> names;
  switch (sound) {
    case SystemSound::Information: names = {"dialog-information"}; break;
    case SystemSound::Warning: names = {"dialog-warning"}; break;
    case SystemSound::Error: names = {"dialog-error"}; break;
    case SystemSound::Question: names = {"dialog-question", "window-question", "dialog-information"}; break;
    case SystemSound::Default: names = {"bell"}; break;
    case SystemSound::Beep: return {};
  }
  std::string dirs = "/usr/local/share:/usr/share";
  if (const char* xdg = std::getenv("XDG_DATA_DIRS"); xdg && *xdg) dirs = xdg;
  for (const char* name : names) {
    size_t start = 0;
    while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      const std::string path = dirs.substr(start, end - start) + "/sounds/freedesktop/stereo/" + name + ".oga";
      std::error_code ignored;
      if (end > start && std::filesystem::is_regular_file(path, ignored)) return path;
      start = end + 1;
    }
  }
  return {};
}

std::vector<int16_t> SystemChime(SystemSound sound) {
  // Each chime is a few notes (Hz), a tenth of a second apart.
  static const std::map<SystemSound, std::vector<double>> chimes = {
      {SystemSound::Information, {660.0, 880.0}},         {SystemSound::Warning, {880.0, 660.0}},
      {SystemSound::Error, {440.0, 330.0, 220.0}},        {SystemSound::Question, {660.0, 990.0, 880.0}},
      {SystemSound::Default, {1046.5}},                   {SystemSound::Beep, {880.0}}};
  std::vector<int16_t> pcm;
  const auto& notes = chimes.at(sound);
  for (size_t i = 0; i < notes.size(); ++i) AddTone(pcm, i * kSoundRate / 10, notes[i], 0.35, 0.25);
  return pcm;
}

}  // namespace platform
