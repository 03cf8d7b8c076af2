// The alert sounds page: its entries, links, play counting and the custom file.
#include "app/alertaudio.h"

#include <algorithm>
#include <limits>

#include "app/alerttunes.h"
#include "app/pageglyphs.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/io.h"
#include "foundation/misc.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "platform/nothrow.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "toolkit/button.h"
#include "toolkit/commondialogs.h"
#include "toolkit/dropliststatic.h"
#include "toolkit/factory.h"
#include "toolkit/fontmap.h"
#include "translation/multilingual.h"

namespace {

// Builds the alert sound page's entry list, its four links and its drop list, and plays the chosen
// entry. Create fills Captions, Keys and Sounds in step through AddEntries. BuildControls then
// binds the drop list to the integer setting, and binds a hidden control to the next setting,
// which holds the custom file path. Play, Stop, Next and list changes only record a count through
// RequestPlay. The one-second TimerTick stops the player, takes that count into Remaining and
// starts one play per tick while the player is idle. Built-in MIDI and wave data go through
// per-page temp files, which are deleted when the player reports the end of a play.
const char* const kSpeakerScripts[] = {"PCS1#1,50,60", "PCS1#2,50,60", "PCS1#3,50,50",
                                       "PCS1#1,50,50", "PCS1#1,100,60|2,200,60", "PCS1#10,50,50"};
// label feeds the entry's translated caption; data is already sound in the SSD form, so AddEntry
// keeps it as text without decoding.
struct SystemEntry {
  const char* label;
  const char* data;
};
const SystemEntry kSystemSounds[] = {{"asterisk", "SSD1#asterisk"},
                                     {"exclamation", "SSD1#exclamation"},
                                     {"critical stop", "SSD1#criticalstop"},
                                     {"question", "SSD1#question"},
                                     {"default sound", "SSD1#defaultsound"}};

// Path of one page's temp sound file in the data folder; the settings index keeps pages apart,
// e.g. index 3 with "-alert.wav" gives a name ending "-System-3-alert.wav".
std::string TempSoundFile(int32_t index, const char* ending) {
  return GetDataFolder("System\\Critical\\Temp\\") + ProductName + "-System-" + std::to_string(index) + ending;
}

}  // namespace

tvirtualalertaudio::tvirtualalertaudio() = default;

tvirtualalertaudio::~tvirtualalertaudio() {
  // Nothing may run while the page goes: the detached page answers no handler, and the play
  // is ended without the wait that would pump the loop.
  Detach();
  // Cleared before Abandon, so no end of play can reach Command on a page being destroyed.
  Player.OnDone = nullptr;
  Player.Abandon();
  // The page is detached by now, so RemoveTempFiles abandons the player rather than stopping it
  // before each delete.
  RemoveTempFiles();
}

// Fails only when the base creation fails. The descriptor's "index" value, lower-cased, is looked
// up among the entry keys to pick the default entry; with no match the default is 0, "none".
bool tvirtualalertaudio::Create(tformlink* form, std::string_view descriptor, int32_t index) {
  if (!tmanaged::Create(form, descriptor, index)) return false;
  SetHeightMode(HeightMode::FitChildren);
  SetBorderWidth(1);
  Behaviour().helpLine1 = RecordHelpText("Multimedia audio player");
  // Both temp names depend on the settings index, so two pages never share a file.
  TempMidiFile = TempSoundFile(index, "-alert.mid");
  TempWaveFile = TempSoundFile(index, "-alert.wav");
  // The player's end of play comes back through Command with the player as sender.
  Player.OnDone = [this](tmm& sender) { Command(&sender); };
  AddEntries();
  int32_t defaultEntry = 0;
  if (tdynamictext* d = Descriptor()) {
    d->Vars().ReportMissing = false;
    // E.g. "index: beep2" matches key "beep2" at position 3 (none, custom, beep1, beep2), so 3
    // becomes the list's default.
    const std::string key = platform::AsciiLowerCase(d->GetValue("index"));
    if (const auto it = std::find(Keys.begin(), Keys.end(), key); it != Keys.end())
      defaultEntry = static_cast<int32_t>(it - Keys.begin());
  }
  BuildControls(defaultEntry);
  // The tick is what starts and counts plays; a request waits for it.
  SetTimer(1000);
  FreeDescriptor();
  return true;
}

// The order fixes the positions PlayEntry relies on: 0 is none and 1 is custom. It also fixes the
// keys: beep1..beep6, system1..system5, then sound1 onwards.
void tvirtualalertaudio::AddEntries() {
  AddEntry(TranslateTitle("none"), "none", "");
  AddEntry(TranslateTitle("custom"), "custom", "");
  for (int i = 0; i < 6; ++i)
    AddEntry(TranslateTitle("beep") + " " + std::to_string(i + 1), "beep" + std::to_string(i + 1), kSpeakerScripts[i]);
  for (int i = 0; i < 5; ++i)
    AddEntry(TranslateTitlePhrase(std::string("system ") + kSystemSounds[i].label,
                                  TranslateTitle("system") + " " + TranslateTitle(kSystemSounds[i].label)),
             "system" + std::to_string(i + 1), kSystemSounds[i].data);
  // Built-in tunes are base64 text; AddEntry decodes them and drops any that do not decode to a
  // known sound kind.
  for (int i = 0; i < kAlertTuneCount; ++i)
    AddEntry(TranslateTitle("sound") + " " + std::to_string(i + 1), "sound" + std::to_string(i + 1), kAlertTunes[i]);
}

// Data that is already sound is kept as it stands; otherwise it is base64-decoded and kept only if
// the result is sound. The three vectors always grow together, so one index names caption, key and
// sound alike.
void tvirtualalertaudio::AddEntry(const std::string& caption, const std::string& key, const std::string& data) {
  std::string sound = data;
  if (!data.empty() && GetSound()->SoundKindOf(sound).empty()) {
    GetIo()->Base64Decode(data, sound);
    if (GetSound()->SoundKindOf(sound).empty()) return;
  }
  Captions.push_back(caption);
  Keys.push_back(key);
  Sounds.push_back(std::move(sound));
}

// Each caption follows the separator, and with kinds it also gets a tab and the translated kind
// name ("-" for no data). The drop list then splits its items at the separator, and
// PlaceKindColumn splits each item at the tab.
void tvirtualalertaudio::BuildItemsText(char separator, bool withKinds, std::string& text) const {
  text.clear();
  for (size_t i = 0; i < Captions.size(); ++i) {
    text += separator;
    text += Captions[i];
    if (!withKinds) continue;
    std::string name;
    GetSound()->SoundKindName(GetSound()->SoundKindOf(Sounds[i]), name);
    text += '\t' + name;
  }
}

void tvirtualalertaudio::BuildControls(int32_t defaultEntry) {
  const ControlEvent command = [this](tvirtualcontrol* sender) { Command(sender); };
  // The links are added left to right: custom, stop, play, next.
  CustomLink = AddLinkLeft(TranslateTitle("custom"), PageGlyphText(PageGlyph::Custom), command,
                           RecordHelpText("Select custom sound file. An \"Open\" window will display, select sound "
                                          "and click \"Open\" button"));
  StopLink = AddLinkLeft(TranslateTitle("stop"), PageGlyphText(PageGlyph::Stop), command,
                         RecordHelpText("Halt current audio playback"));
  PlayLink = AddLinkLeft(TranslateTitle("play"), PageGlyphText(PageGlyph::Play), command,
                         RecordHelpText("Initiate audio playback"));
  // The play glyph animates while a sound can be played and stopped, so its link draws
  // double-buffered.
  if (PlayLink) PlayLink->Look().doubleBuffered = true;
  NextLink = AddLinkLeft(TranslateTitle("next"), PageGlyphText(PageGlyph::Next), command,
                         RecordHelpText("Play next sound"));
  // A gap of 5 separates the next link from the list that follows.
  if (NextLink) NextLink->Placement().afterGap = 5;

  ControlRequest list;
  list.kind = "dropliststatic";
  BuildItemsText('\x01', true, list.extra);
  list.hint = RecordHelpText("View list of sounds");
  list.alignment = ControlAlignment::Left;
  list.parent = this;
  list.settingsIndex = SettingsIndex();
  list.settingType = SettingInteger;
  // The descriptor's chosen entry becomes the setting's default.
  list.defaultText = std::to_string(defaultEntry);
  SoundList = dynamic_cast<tvirtualdropliststatic*>(CreateControl(Form(), list));
  if (SoundList) {
    SoundList->Placement().fillWidth = true;
    SoundList->Placement().fill = 1;
    SoundList->SetBorderWidth(0);
    PlaceKindColumn();
    // A stored choice replaces that default when the page has a setting.
    if (tvirtualstorage* store = GetStorage(); store && SettingsIndex() >= 0)
      SoundList->SetItemIndex(store->GetInteger(SettingsIndex()));
    // Set only after the initial SetItemIndex, so restoring the stored choice asks for no play.
    SoundList->Events().OnChange = [this](tvirtualcontrol*) { ListChanged(); };
  }

  ControlRequest hidden;
  hidden.kind = "hidden";
  hidden.parent = this;
  // The setting right after the list's holds the custom file path; without a settings index none
  // is bound (-1).
  hidden.settingsIndex = SettingsIndex() >= 0 ? SettingsIndex() + 1 : -1;
  hidden.settingType = SettingText;
  CreateControl(Form(), hidden);
  if (tvirtualstorage* store = GetStorage(); store && SettingsIndex() >= 0) CustomFile = store->GetText(SettingsIndex() + 1);
  UpdateLinks();
}

// Each sound's kind (a sound file, the PC speaker) stands in a column just after the longest
// name, so it moves with the names as the language or the font size makes them longer. Where
// the list is too narrow for both, the kinds keep their room at its right while the chosen
// name still shows whole beside them (a longer one in the list ends with an ellipsis), and
// are left out where even that name needs the room.
void tvirtualalertaudio::PlaceKindColumn() {
  if (!SoundList) return;
  // The last column ends a spacing short of the list's edge.
  constexpr int32_t kSpacing = 5;
  const tfontmap* map = SoundList->Colors().fontMap;
  if (!map) return;
  // Width of text in the list's current font, used for every name and kind below.
  const auto width = [map](const std::string& text) { return tfontmap::CaptionWidth(*map, text, '&', 1, 1 << 30); };
  // A row's name as drawn: the list prefix, its number when numbered (row 0 shows "1. "), and the
  // caption before the tab.
  const auto name = [this](int32_t i) {
    const std::string& item = SoundList->Items()[i];
    std::string shown = SoundList->Prefix();
    if (SoundList->Look().numbered) shown += tgeneral::IntToStrGrouped(int64_t(i) + 1) + ". ";
    return shown + item.substr(0, item.find('\t'));
  };
  int32_t names = 0, kinds = 0;
  for (int32_t i = 0; i < SoundList->ItemCount(); ++i) {
    names = std::max(names, width(name(i)));
    const std::string& item = SoundList->Items()[i];
    if (const size_t tab = item.find('\t'); tab != std::string::npos) kinds = std::max(kinds, width(item.substr(tab + 1)));
  }
  // E.g. names 120 wide: stop is 135. With a list 200 wide and kinds 80, 135+80+5 exceeds 200, so
  // stop becomes 200-5-80 = 115. That is kept only while the chosen name is at most 105 wide;
  // otherwise stop = 200.
  int32_t stop = names + 3 * kSpacing;
  // A list not laid out yet (width 0) keeps the column right after the names.
  if (const int32_t w = SoundList->ClientWidth(); w > 0 && stop + kinds + kSpacing > w) {
    const int32_t chosen = SoundList->ItemCount() > 0 ? width(name(SoundList->ItemIndex())) : 0;
    stop = w - kSpacing - kinds;
    if (stop < chosen + 2 * kSpacing) stop = w;  // a column from the control's edge is not drawn
  }
  // In pixels of the font as it is now: placed again when the font, the list's width or the
  // choice changes.
  const std::string tabs = "TABS:S" + std::to_string(kSpacing) + ",L0,L" + std::to_string(stop);
  // GetTabs reports the set with a trailing comma; when nothing changed, the reset and repaint are
  // skipped.
  if (SoundList->GetTabs() == tabs + ",") return;
  SoundList->SetTabs(tabs, false);
  SoundList->Invalidate();
}

void tvirtualalertaudio::Realign() {
  tmanaged::Realign();
  // A new width may move or drop the kind column.
  PlaceKindColumn();
}

void tvirtualalertaudio::RequestPlay(int64_t count) {
  if (Detached()) return;
  // Counts above the 32-bit range are cut to its maximum, and any count below -1 becomes -1,
  // forever. Only the last request before a tick counts, and the tick stops the player before
  // taking it.
  Requested = static_cast<int32_t>(std::clamp<int64_t>(count, kPlayForever, std::numeric_limits<int32_t>::max()));
  RequestPending = true;
  UpdateLinks();
}

void tvirtualalertaudio::ListChanged() {
  PlaceKindColumn();
  // The column is placed even while loading, since the chosen name's width can move it; plays are
  // asked for only outside a settings load or save.
  if (Loading || Detached()) return;
  RequestPlay(0);  // stop, then play: a new choice is heard at once
  RequestPlay(1);
  SayIfNoOutput();
}

void tvirtualalertaudio::SayIfNoOutput() {
  // Without a sound output every sound falls silent, the fallback beep too: the user is told
  // once, rather than left pressing Play to no effect.
  if (noOutputSaid_ || EntryIndex() <= 0 || platform::SoundOutputPresent()) return;
  noOutputSaid_ = true;
  FoundationHooksSlots().ShowError(Translate("No sound output on this computer"));
}

void tvirtualalertaudio::Command(const void* sender) {
  if (!sender || Detached()) return;
  if (sender == NextLink) {
    // The stop is recorded before the choice moves, so the old sound is not heard again.
    RequestPlay(0);
    // The new choice may say that nothing can be heard, and what runs meanwhile may free the page.
    const std::shared_ptr<const bool> alive = AliveFlag();
    if (SoundList) {
      const int32_t next = SoundList->ItemIndex() + 1;
      // Past the last entry the choice wraps to 0, none.
      SoundList->SetItemIndex(next >= SoundList->ItemCount() ? 0 : next);
    }
    if (!*alive) return;
    RequestPlay(1);
    SayIfNoOutput();
  } else if (sender == PlayLink) {
    RequestPlay(1);
    SayIfNoOutput();
  } else if (sender == StopLink) {
    RequestPlay(0);
  } else if (sender == &Player) {
    RemoveTempFiles();
    if (Remaining > 0) --Remaining;
  } else if (sender == CustomLink) {
    ChooseCustomFile();
  }
}

// The player is stopped before each existing file is deleted, so a file still playing is closed
// first. A detached page abandons the player instead, so nothing pumps the loop.
void tvirtualalertaudio::RemoveTempFiles() {
  for (const std::string& path : {TempWaveFile, TempMidiFile}) {
    if (!FileExistsDos(path)) continue;
    if (Detached()) Player.Abandon();
    else Player.Stop();
    DeleteFileWait(path, 1000);
  }
}

std::string tvirtualalertaudio::CustomFileFilter() {
  const std::string wave = "*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff", mp3 = "*.mp3", wma = "*.wma",
                    midi = "*.mid;*.midi;*.rmi";
  // Pairs of "caption|patterns|"; the first pair joins all four pattern groups, and the dialog
  // opens on it (filter index 1).
  return TranslateTitle("all audio formats") + "|" + wave + ";" + mp3 + ";" + wma + ";" + midi + ";|" +
         TranslateTitle("wave") + " (*.wav,*.snd,*.au,*.aif,*.aifc,*.aiff)|" + wave + "|" +
         platform::Cp1252UpperCase(Translate("MP3")) + " (*.mp3)|" + mp3 + "|" + TranslateTitle("windows media audio") +
         " (*.wma)|" + wma + "|" + TranslateTitle("midi") + " (*.mid,*.midi,*.rmi)|" + midi + "|";
}

void tvirtualalertaudio::ChooseCustomFile() {
  std::string fileName = CustomFile;
  int32_t filterIndex = 1;
  // The dialog starts in the current custom file's folder; a cancel changes nothing.
  if (!OpenFileDialog("", CustomFileFilter(), fileName, filterIndex, platform::FolderPart(CustomFile))) return;
  tvirtualstorage* store = GetStorage();
  if (!store || SettingsIndex() < 0) return;
  // Choosing a file also selects entry 1, custom. CustomFile itself is read back from the store in
  // StorageEvent, not set here.
  store->SetInteger(SettingsIndex(), 1);
  store->SetText(SettingsIndex() + 1, fileName);
  store->ApplyChanges();
}

int32_t tvirtualalertaudio::EntryIndex() const {
  const int32_t count = static_cast<int32_t>(Captions.size());
  // Clamped to the entries, so a stored index past the end plays the last entry; a negative one,
  // or no list, gives 0.
  return std::clamp(SoundList ? SoundList->ItemIndex() : 0, 0, std::max(count - 1, 0));
}

void tvirtualalertaudio::TimerTick() {
  if (Detached()) return;
  if (RequestPending) {
    // Stopping pumps the loop, and what it runs may free the page.
    const std::shared_ptr<const bool> alive = AliveFlag();
    Player.Stop();
    if (!*alive || Detached()) return;
    // The pending request replaces what was left: 0 stops, -1 plays until stopped.
    Remaining = Requested;
    RequestPending = false;
  }
  // While a file plays, or nothing is left to play, only the links are updated.
  if (Player.IsActive() || Remaining == 0) return UpdateLinks();
  bool fileStarted = false;
  // A failed start beeps twice instead and still counts as one play.
  if (!PlayEntry(EntryIndex(), fileStarted)) tgeneral::BeepTimes(2, 50, 60);
  // Sounds that finish at once are counted here; a started file is counted when its end reaches
  // Command. E.g. a request of 3 for a beep sounds on three ticks and leaves Remaining 0. With -1
  // nothing is counted, so each idle tick plays again.
  if (Remaining >= 1 && !fileStarted) --Remaining;
  UpdateLinks();
}

bool tvirtualalertaudio::PlayEntry(int32_t entry, bool& fileStarted) {
  std::string error;
  fileStarted = false;
  if (entry <= 0) return true;  // "none" plays nothing, and that is no failure
  if (entry == 1) {
    // Custom with no file chosen fails, so the tick beeps.
    if (CustomFile.empty()) return false;
    fileStarted = Player.Play(GetMisc()->FixDriveLetter(CustomFile), error);
    return fileStarted;
  }
  // Here entry is at least 2 and, through EntryIndex, within Sounds.
  const std::string& sound = Sounds[static_cast<size_t>(entry)];
  const std::string kind = GetSound()->SoundKindOf(sound);
  // Plain and RIFF MIDI share the MIDI temp file.
  if (kind == "MID" || kind == "RMI") return fileStarted = PlayThroughTempFile(TempMidiFile, sound);
  if (kind == "WAV") return fileStarted = PlayThroughTempFile(TempWaveFile, sound);
  if (kind == "PCS") GetSound()->PlaySpeakerScript(sound);
  else if (kind == "SSD") GetSound()->PlaySystemSound(sound);
  // Speaker and system sounds count as heard once sent; data of no kind fails.
  return !kind.empty();
}

bool tvirtualalertaudio::PlayThroughTempFile(const std::string& path, const std::string& data) {
  std::string error;
  // The data is written anew on each play, over any earlier copy.
  if (!GetIo()->SaveToFile(path, data, error)) return false;
  if (Player.Play(path, error)) return true;
  DeleteFileWait(path, 1000);  // a file that did not play is not left behind
  return false;
}

void tvirtualalertaudio::UpdateLinks() {
  if (Detached()) return;
  // Play needs a chosen entry other than none. Stop stays on while plays remain, including
  // forever, or while the player can stop.
  const bool canPlay = SoundList && SoundList->ItemIndex() > 0;
  const bool canStop = Remaining != 0 || Player.CanStop();
  if (PlayLink) PlayLink->SetEnabled(canPlay);
  if (StopLink) StopLink->SetEnabled(canStop);
  playAnimating_ = canPlay && canStop;
  if (auto* play = dynamic_cast<tvirtualbutton*>(PlayLink))
    if (tvirtualbitmapanimated* glyph = play->Glyph()) glyph->SetAnimate(playAnimating_);
}

void tvirtualalertaudio::StorageEvent(uint8_t code) {
  if (Detached()) return;
  // Save and load mark the page as loading, which keeps list changes from asking for plays until
  // the appearance event clears it.
  if (code == StorageEventSave || code == StorageEventLoad) {
    Loading = true;
    return;
  }
  if (code != StorageEventAppearance) return;
  Loading = false;
  PlaceKindColumn();
  if (tvirtualstorage* store = StorageSlot.Get(); store && SettingsIndex() >= 0)
    CustomFile = store->GetText(SettingsIndex() + 1);
  // A play under way is restarted with the count left, or once when none was left.
  if (Player.IsActive()) RequestPlay(Remaining == 0 ? 1 : Remaining);
}

// Each created page takes the request's extra text as its descriptor, along with its settings
// index. A failed Create frees the page and yields null.
void AddAlertAudioKinds() {
  RegisterControlKind("ALERTAUDIO2", {[](FactoryCall& call) -> tvirtualcontrol* {
                                        auto* page = new tvirtualalertaudio;
                                        if (!page->Create(call.form, call.request.extra, call.request.settingsIndex)) {
                                          delete page;
                                          return nullptr;
                                        }
                                        // The page binds its own settings.
                                        call.request.settingsIndex = -1;
                                        return page;
                                      },
                                      true, false});
}

void InstallSoundHooks() {
  FoundationHooks& h = FoundationHooksSlots();
  // An earlier beep hook is kept; only an unset one is filled.
  if (!h.Beep) h.Beep.Set([] { platform::SoundBeep(); });
}
