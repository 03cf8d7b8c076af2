// The alert sounds' two service pieces: tass tells sound data by its first bytes and sounds
// the speaker patterns and system sounds; tmm plays one sound file and reports its end.
//
// Sound data is a byte string: a MIDI file ("MID"), MIDI or wave audio in RIFF ("RMI",
// "WAV"), "PCS1#" and a speaker script ("PCS"), or "SSD1#" and a system sound keyword ("SSD").
// A speaker script is numbers taken in threes, "bursts,pause ms,beeps per burst", separated
// by "," or "|": "PCS1#1,100,60|2,200,60".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/rootobject.h"
#include "platform/loop.h"
#include "platform/sound.h"

class tass : public trootobject {
 public:
  struct SpeakerBurst {
    int32_t bursts = 0;
    int32_t pauseMs = 0;
    int32_t beepsPerBurst = 0;
    bool operator==(const SpeakerBurst&) const = default;
  };

  bool DetectSoundType(std::string_view data, std::string& kind) const;
  // The kind, or empty when the data is no sound.
  std::string SoundKindOf(std::string_view data) const;
  static bool IsSoundKind(const std::string& kind);
  // The kind as the list shows it, translated and title-cased; "-" for no kind.
  void SoundKindName(const std::string& kind, std::string& name) const;

  // The bursts of a script (the text after "PCS1#"), clamped; "2,50,60" when it holds fewer
  // than three numbers.
  static std::vector<SpeakerBurst> ParseSpeakerScript(std::string_view script);
  // The message-beep code of a keyword (the text after "SSD1#"): 64, 48, 16, 32, 0, or -1
  // for the simple beep.
  static int32_t SystemSoundCode(std::string_view keyword);

  // Each does nothing unless the data is of its kind.
  void PlaySpeakerScript(std::string_view data);
  void PlaySystemSound(std::string_view data);
};

inline ServiceSlot<tass> SoundSlot;
inline tass* GetSound() { return GetSingleton(SoundSlot); }

// Plays one file at a time. State: 0 idle, 1 opening, 2 opened, 3 playing. The end of a play
// (done 1, aborted 4, failed 8) arrives through the main loop and fires OnDone.
class tmm {
 public:
  tmm();
  ~tmm();
  tmm(const tmm&) = delete;
  tmm& operator=(const tmm&) = delete;

  uint8_t State = 0;
  bool Busy = false;  // a play is under way: cleared by its completion notice
  bool Closing = false;
  std::string FileName;
  std::function<void(tmm& sender)> OnDone;

  // True when playing started; else the error text: "File not found", "Task failed" or
  // "Unexpected error".
  bool Play(const std::string& fileName, std::string& error);
  // Ends the play and waits for its completion notice, pumping the loop meanwhile. Whatever
  // runs meanwhile may free the player's owner, and with it the player: Stop then returns at
  // once without touching it again.
  void Stop();
  // Ends the play at once without waiting or pumping, for an owner that is going away: the
  // device is closed before this returns, and the notice that follows reaches nobody.
  void Abandon();
  bool CanPlay() const { return State == 0 || State == 3; }
  bool IsActive() const { return State != 0 || Busy; }
  bool CanStop() const { return State != 0 && !Closing; }

 private:
  class NotifyWindow;
  void Notified(uintptr_t code);

  std::unique_ptr<NotifyWindow> notify_;  // made on first use
  platform::SoundPlayer player_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
