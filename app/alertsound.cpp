// tass and tmm: sound kinds, speaker patterns, system sounds and the file player.
#include "app/alertsound.h"

#include <algorithm>

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "platform/clock.h"
#include "platform/nothrow.h"
#include "platform/text.h"
#include "translation/multilingual.h"

namespace {

// Recognises sound data by its first bytes, sounds speaker scripts and system sounds, and drives
// the file player. tass upper-cases at most the first 20 bytes to pick a kind, and each play call
// checks the kind before it skips the five-character prefix. tmm opens and starts a file through
// the platform player, which posts its completion to a message target, so it arrives through the
// main loop. Notified then clears Busy, finishes the stop and fires OnDone. Stop waits for that
// notice by pumping the loop in 100 ms steps, and the shared alive flag lets it return if the
// player was destroyed meanwhile.
constexpr uint32_t kSoundNotice = platform::WM_USER + 0x136;
// Stop waits for the notice the player posts when it closes; should the notice never come,
// it gives up rather than hang.
constexpr uint32_t kStopWaitLimitMs = 2000;

bool StartsWith(std::string_view upper, std::string_view prefix) { return upper.substr(0, prefix.size()) == prefix; }

}  // namespace

// ---- tass ---------------------------------------------------------------------------------

bool tass::DetectSoundType(std::string_view data, std::string& kind) const {
  // Upper-casing lets "mthd" or a lower-case "riff" header match too. RIFF needs 12 bytes, since
  // the form type is read at offset 8.
  const std::string head = platform::AsciiUpperCase(std::string(data.substr(0, 20)));
  kind.clear();
  if (StartsWith(head, "MTHD")) kind = "MID";
  else if (StartsWith(head, "RIFF") && head.size() >= 12 && head.compare(8, 4, "RMID") == 0) kind = "RMI";
  else if (StartsWith(head, "RIFF") && head.size() >= 12 && head.compare(8, 4, "WAVE") == 0) kind = "WAV";
  else if (StartsWith(head, "PCS1#")) kind = "PCS";
  else if (StartsWith(head, "SSD1#")) kind = "SSD";
  return !kind.empty();
}

std::string tass::SoundKindOf(std::string_view data) const {
  std::string kind;
  DetectSoundType(data, kind);
  return kind;
}

bool tass::IsSoundKind(const std::string& kind) {
  return kind == "MID" || kind == "RMI" || kind == "WAV" || kind == "PCS" || kind == "SSD";
}

void tass::SoundKindName(const std::string& kind, std::string& name) const {
  if (kind == "MID" || kind == "RMI") name = TranslateTitle("midi");
  else if (kind == "WAV") name = TranslateTitle("wave");
  else if (kind == "PCS") name = TranslateTitle("pc speaker");
  else if (kind == "SSD") name = TranslateTitle("system sound");
  else name = "-";
}

std::vector<tass::SpeakerBurst> tass::ParseSpeakerScript(std::string_view script) {
  std::vector<int32_t> numbers;
  size_t start = 0;
  while (start < script.size()) {
    size_t end = script.find_first_of(",|\n", start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view item = script.substr(start, end - start);
    // Leading blanks are cut before the number is read, so " 60" reads as 60.
    item.remove_prefix(std::min(item.find_first_not_of(" \t\r"), item.size()));
    numbers.push_back(StrToIntLoose(item));
    start = end + 1;
  }
  // With fewer than three numbers the script falls back to 2,50,60.
  if (numbers.size() < 3) numbers = {2, 50, 60};
  std::vector<SpeakerBurst> bursts;
  // Numbers past the last full three are ignored, e.g. "1,100,60|2,200" gives one burst.
  for (size_t i = 0; i + 2 < numbers.size(); i += 3)
    bursts.push_back({std::clamp(numbers[i], 0, 20), std::clamp(numbers[i + 1], 0, 500), std::clamp(numbers[i + 2], 0, 100)});
  return bursts;
}

int32_t tass::SystemSoundCode(std::string_view keyword) {
  std::string key;
  // Spaces and line breaks are dropped and case is ignored, so "Critical Stop" matches.
  for (char c : keyword)
    if (c != ' ' && c != '\r' && c != '\n') key += c;
  key = platform::AsciiLowerCase(key);
  if (key == "asterisk") return 64;
  if (key == "exclamation") return 48;
  if (key == "criticalstop") return 16;
  if (key == "question") return 32;
  if (key == "defaultsound") return 0;
  return -1;
}

void tass::PlaySpeakerScript(std::string_view data) {
  if (SoundKindOf(data) != "PCS") return;
  // E.g. "PCS1#1,100,60|2,200,60" plays one burst with 100 ms pauses, then two bursts with 200 ms
  // pauses, 60 beeps each.
  for (const SpeakerBurst& b : ParseSpeakerScript(data.substr(5))) tgeneral::BeepTimes(b.bursts, b.pauseMs, b.beepsPerBurst);
}

void tass::PlaySystemSound(std::string_view data) {
  if (SoundKindOf(data) != "SSD") return;
  using S = platform::SystemSound;
  switch (SystemSoundCode(data.substr(5))) {
    case 64: return platform::PlaySystemSoundOf(S::Information);
    case 48: return platform::PlaySystemSoundOf(S::Warning);
    case 16: return platform::PlaySystemSoundOf(S::Error);
    case 32: return platform::PlaySystemSoundOf(S::Question);
    case 0: return platform::PlaySystemSoundOf(S::Default);
    // A keyword that is not known (-1) plays the plain beep.
    default: return platform::PlaySystemSoundOf(S::Beep);
  }
}

// ---- tmm ----------------------------------------------------------------------------------

class tmm::NotifyWindow final : public platform::MessageTarget {
 public:
  explicit NotifyWindow(tmm& owner) : owner_(owner) {}
  intptr_t HandleMessage(const platform::Message& m) override {
    // NoThrow keeps any exception from leaving the message handler.
    if (m.message == kSoundNotice) platform::NoThrow([&] { owner_.Notified(m.wparam); });
    return 0;
  }

 private:
  tmm& owner_;
};

tmm::tmm() = default;

tmm::~tmm() {
  *alive_ = false;
  OnDone = nullptr;
  Abandon();
}

bool tmm::Play(const std::string& fileName, std::string& error) {
  error = "Unexpected error";
  if (!CanPlay()) return false;
  // A play in progress is stopped first, which may pump the loop.
  Stop();
  if (!notify_) {
    notify_ = std::make_unique<NotifyWindow>(*this);
    // The notice target is made once, on the first play, and serves every later one.
    player_.SetNotifyTarget(notify_->Id(), kSoundNotice);
  }
  State = 1;
  Busy = true;
  FileName = fileName;
  bool started = false;
  if (!FileExistsDos(fileName)) {
    error = "File not found";
  } else if (!player_.Open(fileName, error)) {
    error = "Task failed";
  } else {
    State = 2;
    started = player_.Play(error);
    if (started) State = 3;
  }
  // Any failure leaves the player idle, with error holding its text.
  if (!started) {
    Busy = false;
    Stop();
  }
  return started;
}

void tmm::Stop() {
  // Nothing happens when idle or already closing.
  if (!CanStop()) return;
  Closing = true;
  player_.Close();
  const std::shared_ptr<const bool> alive = alive_;
  for (uint32_t waited = 0; Busy && waited < kStopWaitLimitMs; waited += 100) {
    platform::Pump();
    // What the pump ran destroyed the player, so none of its members are touched again.
    if (!*alive) return;
    if (Busy) platform::SleepMs(100);
  }
  // After the wait limit, the play is taken as ended even without the notice.
  Busy = false;
  State = 0;
  Closing = false;
}

void tmm::Abandon() {
  player_.Close();
  Busy = false;
  State = 0;
  Closing = false;
}

void tmm::Notified(uintptr_t code) {
  if (code != platform::kSoundNoticeDone && code != platform::kSoundNoticeAborted &&
      code != platform::kSoundNoticeFailed)
    return;
  // Cleared first, so Stop does not wait for the notice that just came.
  Busy = false;
  Stop();
  if (OnDone) OnDone(*this);
}
