// MIDI files to PCM: FluidSynth plays the file on a General MIDI sound font, driven only by
// the frames we ask of it (no audio driver and no timer thread of its own).
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/internal/sound.h"
#include "platform/internal/sound_libs.h"

namespace platform {
namespace {

// What still sounds after the last event (the release of the last notes).
constexpr long kTailFrames = kSoundRate / 4;

uint32_t Be32(std::string_view d, size_t at) {
  return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
         uint8_t(d[at + 3]);
}

uint32_t Le32(std::string_view d, size_t at) {
  return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 | uint32_t(uint8_t(d[at + 2])) << 16 |
         uint32_t(uint8_t(d[at + 3])) << 24;
}

// The standard MIDI file inside RIFF "RMID": its "data" chunk. Empty when there is none.
std::string_view RmidPayload(std::string_view d) {
  size_t at = 12;
  while (at + 8 <= d.size()) {
    const uint32_t size = Le32(d, at + 4);
    if (d.compare(at, 4, "data") == 0) return size <= d.size() - at - 8 ? d.substr(at + 8, size) : std::string_view();
    at += 8 + size + (size & 1);
    if (size > d.size()) break;
  }
  return {};
}

bool ReadVarLen(std::string_view d, size_t& at, size_t end, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) return false;
    const uint8_t byte = uint8_t(d[at++]);
    value = value << 7 | (byte & 0x7F);
    if (!(byte & 0x80)) return true;
  }
  return false;
}

struct TempoChange {
  uint64_t tick;
  uint32_t microsPerQuarter;
};

// Walks one track's events: its length in ticks, and its tempo changes. False when the
// events do not fit the chunk.
bool WalkTrack(std::string_view d, size_t at, size_t end, uint64_t& ticks, std::vector<TempoChange>& tempos) {
  ticks = 0;
  uint8_t running = 0;
  while (at < end) {
    uint32_t delta = 0;
    if (!ReadVarLen(d, at, end, delta) || at >= end) return false;
    ticks += delta;
    uint8_t status = uint8_t(d[at]);
    if (status & 0x80) ++at;
    else if (running) status = running;
    else return false;
    if (status == 0xFF || status == 0xF0 || status == 0xF7) {
      uint8_t type = 0;
      if (status == 0xFF) {
        if (at >= end) return false;
        type = uint8_t(d[at++]);
      }
      uint32_t length = 0;
      if (!ReadVarLen(d, at, end, length) || length > end - at) return false;
      if (status == 0xFF && type == 0x51 && length == 3)
        tempos.push_back({ticks, uint32_t(uint8_t(d[at])) << 16 | uint32_t(uint8_t(d[at + 1])) << 8 | uint8_t(d[at + 2])});
      at += length;
      if (status == 0xFF && type == 0x2F) return true;
      continue;
    }
    if (status < 0x80 || status >= 0xF0) return false;
    running = status;
    const size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    if (data > end - at) return false;
    at += data;
  }
  return true;
}

// How long a standard MIDI file's music lasts, in frames; false when its chunks or events
// are malformed. The events themselves are FluidSynth's to play.
bool SmfLength(std::string_view d, uint64_t& frames) {
  if (d.size() < 14 || d.compare(0, 4, "MThd") != 0 || Be32(d, 4) < 6 || Be32(d, 4) > d.size() - 8) return false;
  const unsigned format = uint8_t(d[8]) << 8 | uint8_t(d[9]);
  const unsigned tracks = uint8_t(d[10]) << 8 | uint8_t(d[11]);
  const unsigned division = uint8_t(d[12]) << 8 | uint8_t(d[13]);
  if (format > 2 || tracks == 0 || division == 0) return false;
  std::vector<TempoChange> tempos;
  uint64_t lastTick = 0;
  size_t at = 8 + size_t(Be32(d, 4));
  for (unsigned t = 0; t < tracks; ++t) {
    if (at + 8 > d.size() || d.compare(at, 4, "MTrk") != 0) return false;
    const uint32_t size = Be32(d, at + 4);
    if (size > d.size() - at - 8) return false;
    uint64_t ticks = 0;
    if (!WalkTrack(d, at + 8, at + 8 + size, ticks, tempos)) return false;
    lastTick = std::max(lastTick, ticks);
    at += 8 + size;
  }
  double seconds = 0;
  if (division & 0x8000) {
    // Time code: frames a second times ticks a frame.
    const int fps = 256 - int(division >> 8);
    seconds = double(lastTick) / (std::max(fps, 1) * std::max(1u, division & 0xFF));
  } else {
    std::stable_sort(tempos.begin(), tempos.end(), [](auto& a, auto& b) { return a.tick < b.tick; });
    uint64_t tick = 0;
    uint32_t tempo = 500000;
    for (const TempoChange& change : tempos) {
      if (change.tick >= lastTick) break;
      seconds += double(change.tick - tick) * tempo / 1e6 / division;
      tick = change.tick;
      tempo = change.microsPerQuarter;
    }
    seconds += double(lastTick - tick) * tempo / 1e6 / division;
  }
  if (seconds > 3600) return false;
  frames = static_cast<uint64_t>(seconds * kSoundRate);
  return true;
}

// Reached only for a tune OpenMidiData found the library for.
const internal::FluidSynthLibrary& Fluid() { return *internal::FluidSynth(); }

void QuietFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      Fluid().fluid_set_log_function(level, nullptr, nullptr);
  });
}

// A synthesiser with its sound font loaded. Loading the font takes longer than a short tune
// plays, so the last one freed is kept for the next tune.
struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  std::string soundFont;

  void Free() {
    if (synth) Fluid().delete_fluid_synth(synth);
    if (settings) Fluid().delete_fluid_settings(settings);
    synth = nullptr;
    settings = nullptr;
  }
  bool Make(const std::string& font) {
    QuietFluidSynth();
    soundFont = font;
    settings = Fluid().new_fluid_settings();
    if (!settings) return false;
    Fluid().fluid_settings_setnum(settings, "synth.sample-rate", kSoundRate);
    Fluid().fluid_settings_setstr(settings, "player.timing-source", "sample");
    Fluid().fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    synth = Fluid().new_fluid_synth(settings);
    return synth && Fluid().fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED;
  }
};

std::mutex spareMutex;
Synth spare;  // the synthesiser kept for the next tune, if any

Synth TakeSynth(const std::string& soundFont) {
  {
    std::lock_guard lock(spareMutex);
    if (spare.synth && spare.soundFont == soundFont) return std::exchange(spare, Synth{});
  }
  Synth made;
  if (!made.Make(soundFont)) made.Free();
  return made;
}

void GiveBackSynth(Synth synth) {
  if (!synth.synth) return;
  Fluid().fluid_synth_system_reset(synth.synth);  // silent, with every controller and program back
  std::lock_guard lock(spareMutex);
  spare.Free();
  spare = synth;
}

class MidiDecoder final : public SoundDecoder {
 public:
  ~MidiDecoder() override {
    if (player_) Fluid().delete_fluid_player(player_);
    GiveBackSynth(std::exchange(synth_, Synth{}));
  }

  bool Open(std::string smf, const std::string& soundFont, uint64_t musicFrames) {
    smf_ = std::move(smf);
    remaining_ = musicFrames + kTailFrames;
    synth_ = TakeSynth(soundFont);
    if (!synth_.synth) return false;
    player_ = Fluid().new_fluid_player(synth_.synth);
    if (!player_ || Fluid().fluid_player_add_mem(player_, smf_.data(), smf_.size()) != FLUID_OK) return false;
    return Fluid().fluid_player_play(player_) == FLUID_OK;
  }

  // The music ends by its own events plus the tail; the player's own end would wait for
  // every voice to die away, which takes seconds on some instruments.
  long Read(int16_t* out, long frames) override {
    if (Fluid().fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING)
      remaining_ = std::min<uint64_t>(remaining_, tail_);
    frames = static_cast<long>(std::min<uint64_t>(uint64_t(std::max(frames, 0L)), remaining_));
    remaining_ -= uint64_t(frames);
    if (frames <= 0) return 0;
    if (Fluid().fluid_synth_write_s16(synth_.synth, static_cast<int>(frames), out, 0, 2, out, 1, 2) != FLUID_OK)
      return -1;
    return frames;
  }

 private:
  std::string smf_;
  Synth synth_;
  fluid_player_t* player_ = nullptr;
  uint64_t tail_ = kTailFrames;
  uint64_t remaining_ = 0;
};

}  // namespace

std::string SoundFontPath() {
  if (const char* chosen = std::getenv("VORANTIS_SOUNDFONT"); chosen && *chosen) return chosen;
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) return path;
  }
  return {};
}

namespace internal {

bool IsMidiData(std::string_view data) {
  if (data.size() >= 4 && data.compare(0, 4, "MThd") == 0) return true;
  return data.size() >= 12 && data.compare(0, 4, "RIFF") == 0 && data.compare(8, 4, "RMID") == 0;
}

std::unique_ptr<SoundDecoder> OpenMidiData(std::string data, std::string& error) {
  error = "Task failed";
  if (data.compare(0, 4, "RIFF") == 0) data = std::string(RmidPayload(data));
  const std::string soundFont = SoundFontPath();
  uint64_t musicFrames = 0;
  if (!SmfLength(data, musicFrames) || soundFont.empty() || !FluidSynth()) return nullptr;
  auto decoder = std::make_unique<MidiDecoder>();
  if (!decoder->Open(std::move(data), soundFont, musicFrames)) return nullptr;
  error.clear();
  return decoder;
}

}  // namespace internal
}  // namespace platform
