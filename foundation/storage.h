// tvirtualstorage, the settings store: the program's whole configuration as an indexed table
// of typed values with a default, a constraint and an appearance flag each, converted between
// types on every read and write, counted when changed and broadcast to the controls. Also its
// persistence (the settings file, autosave, schemes as files and as clipboard text) and the
// built-in settings every store starts with.
//
//   tvirtualstorage* s = GetStorage();
//   s->SetInteger(kSettingFontSize, 100);        // constrained to 6..72: stores 72
//   int size = s->GetInteger(kSettingFontSize);  // 72
//
// Setting types (the low seven bits of a type byte; the top bit is carried along, and such a
// setting is written to blocks but never read back from them):
//   0 none, 1 text, 2 extended, 3 fixed (Fixed4), 4 integer, 5 boolean, 6 scrambled text.
// Type 6 holds secrets: in clear in memory, scrambled in the settings file, and left out of
// scheme text and scheme files altogether.
//
// Constraints are short binary strings, numbers little-endian:
//   "b" + char          boolean forced ("0" false, anything else true)
//   "i" + min + max     int32 clamp
//   "c" + min + max     Fixed4 raw (int64) clamp
//   "e" + min + max     extended (10 bytes each) clamp on a grid of four decimals
//   "sf"                font name: an empty text reads as "MS Sans Serif"
//   "sl" + max length   text cut to that many characters
// Anything else (a shorter string included) is no rule.
//
// Main thread only. Listeners run inside the broadcasting call and read EventCode.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/hooks.h"
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dynamictypes.h"
#include "foundation/dynamicvars.h"
#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "foundation/rootobject.h"
#include "foundation/settingids.h"

enum : uint8_t {
  SettingNone = 0,
  SettingText = 1,
  SettingExtended = 2,
  SettingFixed = 3,
  SettingInteger = 4,
  SettingBoolean = 5,
  SettingScrambled = 6,
};

// Why the listeners are being called (EventCode); 0 when no broadcast is under way.
enum : uint8_t {
  StorageEventNone = 0,
  StorageEventSave = 1,        // controls write their values into the store
  StorageEventLoad = 2,        // controls read their values from the store
  StorageEventAppearance = 3,  // the appearance changed
};

// The scheme version the store writes (setting kSettingSchemeVersion).
inline constexpr int32_t kCurrentSchemeVersion = 3;
// Blocks never hold settings above this index.
inline constexpr int32_t kHighestStoredSetting = 2548;

inline constexpr char kDefaultFontName[] = "MS Sans Serif";
inline constexpr char kStorageHeader[] = "STORAGE";
inline constexpr int kSchemeLineWidth = 72;

// What the store asks of the layers above it is in FoundationHooks (foundation/hooks.h):
// ApplyScheme, MarkMainTabs, RefreshHostWindows, Ask, ShowError, DefineProgramSettings.

enum : int {
  StorageAskYesCancel = 1,     // Yes/Cancel, Cancel presses itself after 60 s
  StorageAskConfirmTwice = 2,  // the two-step confirmation
  StorageAskYesNoCancel = 3,   // Yes/No/Cancel, Cancel presses itself after 60 s
};
enum : int { StorageAnswerCancel = 0, StorageAnswerYes = 1, StorageAnswerNo = 2 };

class tvirtualstorage : public trootobject {
 public:
  tvirtualstorage() = default;
  ~tvirtualstorage() override;
  void Create() override;
  // Defines the built-in settings and, while AppState is 0, loads the settings file.
  void CreateSingleton(trootobject** slot) override;

  uint8_t EventCode = StorageEventNone;
  int32_t SettingCount = 0;
  TimerHandle AutosaveTimer = 0;
  int32_t ChangeCounter = 1;
  int32_t SavedCounter = 1;
  bool SavingAllowed = false;
  bool Loaded = false;
  bool StartingUp = true;

  // ---- Structure and metadata --------------------------------------------------------------
  bool IsValidIndex(int32_t n) const { return n >= 0 && n < SettingCount; }
  // The whole type byte; 1 for an invalid index.
  uint8_t GetType(int32_t n) const;
  // Makes setting n exist with a type; a value set before survives through its text form.
  bool Define(int32_t n, uint8_t type);
  void DefineWithDefault(int32_t n, uint8_t type, const std::string& constraint,
                         const std::string& defaultText);
  void DefineAppearance(int32_t n, uint8_t type, bool appearance, const std::string& constraint,
                        const std::string& defaultText);
  void SetCount(int32_t n);
  std::string GetDefaultText(int32_t n) const;
  // Stores the default; a setting never set also takes it as its value.
  void SetDefaultText(int32_t n, const std::string& text);
  void SetConstraint(int32_t n, const std::string& constraint);
  std::string GetConstraint(int32_t n) const;
  bool IsAppearance(int32_t n) const;
  void SetAppearance(int32_t n, bool appearance);
  bool IsValueSet(int32_t n) const { return IsValidIndex(n) && valueSet_[n]; }

  static std::string MakeIntRangeConstraint(int32_t minimum, int32_t maximum);
  static std::string MakeFixedRangeConstraint(Fixed4 minimum, Fixed4 maximum);
  static std::string FontNameConstraint() { return "sf"; }
  // Both 0 unless the constraint is an "i" longer than 8 characters.
  static void ParseIntRangeConstraint(std::string_view constraint, int32_t& minimum,
                                      int32_t& maximum);

  // ---- Values ------------------------------------------------------------------------------
  // An invalid index gives the empty text, 0 or false and changes nothing.
  std::string GetText(int32_t n) const;
  // An empty text stands for the setting's default text.
  void SetText(int32_t n, const std::string& text);
  int32_t GetInteger(int32_t n) const;
  void SetInteger(int32_t n, int32_t value);
  bool GetBoolean(int32_t n) const;
  void SetBoolean(int32_t n, bool value) { SetInteger(n, value ? 1 : 0); }
  Fixed4 GetFixed(int32_t n) const;
  // Raises ChangeCounter (past the int32 range it starts again at 1).
  void CountChange();

  // ---- Listeners and broadcasts ------------------------------------------------------------
  int AddListener(TNotifyEvent event) { return listeners_.Add(std::move(event)); }
  void RemoveListener(int& index) { listeners_.Remove(index); }
  int ListenerCount() const { return listeners_.Count(); }
  // Controls hand their values to the store, then everything is re-applied.
  void NotifyChanged();
  // Values go to the controls, the scheme is re-applied, the host windows refreshed.
  void ApplyChanges();
  // Stops all saving for the rest of the run (before the program deletes itself).
  void DisableSaving();
  // Ends the start-up hold: from now on changes are applied and broadcast.
  void EndStartup() { StartingUp = false; }

  // ---- Persistence -------------------------------------------------------------------------
  // The settings file: the data folder's System/Critical/Settings/ + product name + ".SCHEME".
  static std::string GetFileName();
  static std::string SchemeFileNameFor(const std::string& name);

  // The block of name/value records. withSecrets writes the settings of the scrambled kind
  // (scrambled); without it they are left out, as in every block that leaves the program.
  bool BuildBlock(std::string_view header, std::string& block, std::string& error,
                  bool withSecrets = false);
  // Reads a block: entire or only the appearance group; keep skips the reset to defaults.
  // withSecrets lets the block set settings of the scrambled kind; without it they are
  // neither read nor reset.
  bool ApplyBlock(std::string_view header, std::string_view block, bool entire, bool keep,
                  std::string& error, bool withSecrets = false);

  // A scheme file (the settings file with withSecrets).
  bool SaveToFile(const std::string& path, std::string& error, bool withSecrets = false);
  // Reads and applies a file; CountChange and ApplyChanges follow whether or not it was read.
  bool LoadFromFile(const std::string& path, bool entire, std::string& error,
                    bool withSecrets = false);
  // The settings file. A failed write leaves the counters apart, so the next check retries.
  bool Save();
  bool Load(bool entire);
  bool SaveIfChanged();
  void AutosaveTick();

  // The scheme block (no secrets) and reading one (entire or appearance only).
  std::string GetBlock();
  bool SetBlock(std::string_view block, bool entire, std::string& error);

  // Every setting (entire) or every appearance setting back to its default.
  void ResetToDefaults(bool entire, bool keepSecrets = false);
  void RestoreDefaults(bool ask, bool entire);
  void RestoreAllDefaults(bool ask);

  // The scheme as clipboard text: a start line, the block in base64 lines of 72, an end line.
  std::string GetSchemeText();
  // Reads the lines between the start and the end line; with ask, the user chooses entire or
  // appearance only (Cancel: success, nothing applied) and failures are shown.
  bool SetSchemeText(const std::string& text, bool ask, std::string& error);
  void CopySchemeToClipboard();
  static bool ClipboardHasText();
  void PasteSchemeFromClipboard();

 private:
  struct Value {
    std::string text;
    long double extended = 0;
    int64_t fixed = 0;  // Fixed4 raw
    int32_t integer = 0;
    bool boolean = false;
  };

  void DefineBuiltins();
  void StoreText(int32_t n, const std::string& text);
  void Stored(int32_t n);
  void UpgradeColours();
  void Broadcast(uint8_t code);

  std::vector<Value> values_;
  std::vector<std::string> defaults_;
  std::vector<std::string> constraints_;
  std::vector<uint8_t> types_;
  std::vector<bool> valueSet_;
  std::vector<bool> appearance_;
  tnotifylist listeners_;
};

inline ServiceSlot<tvirtualstorage> StorageSlot;
inline tvirtualstorage* GetStorage() { return GetSingleton(StorageSlot); }

// The agent text, the default of setting 132.
extern const char kAgentText[];

// Installs the store's steps of the start-up (create, release the hold) and the close
// request's save.
void InstallStorageHooks();

// The platform's float text, locale-free ("." point, up to 15 significant digits).
std::string StorageFloatText(long double value);
