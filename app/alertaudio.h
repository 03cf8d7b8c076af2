// tvirtualalertaudio, the alert sounds page: the user picks the sound of one alert (none, a
// file of their own, a speaker pattern, a system sound or a built-in tune) from a drop list
// bound to an integer setting, and plays, stops or steps through the choices. The custom file
// is the text setting right after it. Plays are asked for by count and started by the
// once-a-second tick, so a request is heard within a second.
//
//   auto* page = new tvirtualalertaudio;
//   page->Create(form, "\nindex: beep2\n", settingsIndex);   // the factory's "ALERTAUDIO2"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/alertsound.h"
#include "toolkit/managed.h"

class tvirtualdropliststatic;

class tvirtualalertaudio : public tmanaged {
 public:
  // The entries before the built-in tunes: none, custom, six beeps and five system sounds.
  static constexpr int32_t kFirstTune = 13;
  static constexpr int32_t kPlayForever = -1;

  tvirtualalertaudio();
  ~tvirtualalertaudio() override;
  using tmanaged::Create;
  bool Create(tformlink* form, std::string_view descriptor, int32_t index) override;

  // Not added when the data is no sound, neither as it stands nor base64-decoded; an entry
  // without data (none, custom) is always added.
  void AddEntry(const std::string& caption, const std::string& key, const std::string& data);
  // Every entry's caption (with kinds: a tab and the kind name), each after the separator.
  void BuildItemsText(char separator, bool withKinds, std::string& text) const;
  // Plays the chosen sound count times (-1: until a request of 0), from the next tick on.
  void RequestPlay(int64_t count);
  void Command(const void* sender);
  void ListChanged();
  void UpdateLinks();

  void StorageEvent(uint8_t code) override;
  void Realign() override;
  void TimerTick() override;

  std::vector<std::string> Captions, Keys, Sounds;
  tmm Player;
  tvirtualdropliststatic* SoundList = nullptr;
  std::string CustomFile, TempMidiFile, TempWaveFile;
  int32_t Requested = 0;
  int32_t Remaining = 0;
  bool RequestPending = false;
  bool Loading = false;
  tvirtualcontrol *CustomLink = nullptr, *StopLink = nullptr, *PlayLink = nullptr, *NextLink = nullptr;
  // The play link's animation runs while the sound can be both played and stopped.
  bool PlayAnimating() const { return playAnimating_; }
  // The open-file dialog's filter for the custom sound.
  static std::string CustomFileFilter();

 private:
  void AddEntries();
  void BuildControls(int32_t defaultEntry);
  void PlaceKindColumn();
  int32_t EntryIndex() const;
  // Starts the entry's sound; whether a file went to the player (set) and whether anything
  // sounded at all.
  bool PlayEntry(int32_t entry, bool& fileStarted);
  bool PlayThroughTempFile(const std::string& path, const std::string& data);
  void RemoveTempFiles();
  void ChooseCustomFile();
  // The user asked to hear the chosen sound: on a machine without sound output, says so the
  // first time. What it shows may run the loop, so it comes last in a handler.
  void SayIfNoOutput();

  bool playAnimating_ = false;
  bool noOutputSaid_ = false;
};

// Registers the page's kind, "ALERTAUDIO2", with the control factory.
void AddAlertAudioKinds();
// Serves the program's beep with the sound output's beep.
void InstallSoundHooks();
