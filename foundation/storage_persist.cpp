// The settings store on disk and on the clipboard: the STORAGE block of name/value records,
// the settings file with its autosave, scheme files, restoring defaults, the colour upgrade of
// schemes from older versions and the scheme text.
#include <cstdlib>
#include <new>
#include <string>

#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "foundation/namevalue.h"
#include "foundation/hooks.h"
#include "foundation/programstate.h"
#include "foundation/scramble.h"
#include "foundation/storage.h"
#include "platform/byteorder.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/nothrow.h"

namespace {

constexpr char kSettingsFolder[] = "System\\Critical\\Settings\\";
constexpr int32_t kFileRetries = 20;
constexpr char kCrLf[] = "\r\n";

std::string Product() {
  return ProductName.empty() ? std::string(ProductNameConst) : ProductName;
}

std::string SettingKey(uint8_t type, int32_t index) {
  std::string key(1, static_cast<char>(type));
  platform::AppendLe32(key, static_cast<uint32_t>(index));
  return key;
}

bool IsSecretType(uint8_t type) { return (type & 0x7F) == SettingScrambled; }

// At least minimum apart in one of the three channels.
bool ColoursDiffer(uint32_t a, uint32_t b, int minimum) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) >= minimum) return true;
  }
  return false;
}

std::string PadLine(std::string line) {
  if (line.size() < static_cast<size_t>(kSchemeLineWidth)) line.resize(kSchemeLineWidth, '-');
  return line;
}

void ShowErrorText(const std::string& text) {
  FoundationHooksSlots().ShowError(text);
}

int AskUser(int kind, const std::string& text) {
  return FoundationHooksSlots().Ask ? FoundationHooksSlots().Ask(kind, text) : StorageAnswerCancel;
}

}  // namespace

std::string tvirtualstorage::GetFileName() {
  return GetDataFolder(kSettingsFolder) + Product() + ".SCHEME";
}

std::string tvirtualstorage::SchemeFileNameFor(const std::string& name) {
  return GetDataFolder(kSettingsFolder) + name + ".SCHEME";
}

// ---- Blocks ------------------------------------------------------------------------------------

bool tvirtualstorage::BuildBlock(std::string_view header, std::string& block, std::string& error,
                                 bool withSecrets) {
  error = "Out of memory";
  try {
    tnv nv;
    nv.Data = &block;
    if (!nv.BeginWrite(header, error)) return false;
    for (int32_t i = 0; i < SettingCount; ++i) {
      const uint8_t type = types_[i];
      if (type == SettingNone) continue;
      if (IsSecretType(type) && !withSecrets) continue;
      std::string text = GetText(i);
      if (IsSecretType(type)) {
        std::string scrambled;
        ScrambleTextCore(text, 1, 1, scrambled);
        text.swap(scrambled);
      }
      if (!nv.AddRecord(SettingKey(type, i), text, error)) return false;
    }
    return nv.AddRecord({}, {}, error);
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    return false;
  }
}

bool tvirtualstorage::ApplyBlock(std::string_view header, std::string_view block, bool entire,
                                 bool keep, std::string& error, bool withSecrets) {
  error = "Out of memory";
  try {
    tnv nv;
    if (!nv.BeginReadView(block, header, error)) return false;
    // The whole block is read before anything changes: a block cut inside a record leaves
    // every setting as it was, not reset and half applied.
    {
      tnv check;
      check.BeginReadView(block, header, error);
      std::string_view name, value;
      while (check.HasMore()) {
        if (!check.ReadRecordView(name, value, error)) return false;
      }
    }
    if (!keep) {
      ResetToDefaults(entire, !withSecrets);
      SetInteger(kSettingSchemeVersion, 0);
    }
    while (nv.HasMore()) {
      std::string_view name, value;
      if (!nv.ReadRecordView(name, value, error)) return false;
      if (name.empty()) continue;
      const uint8_t type = static_cast<uint8_t>(name[0]);
      int32_t index = 0;
      if (name.size() >= 5) {
        index = static_cast<int32_t>(platform::LoadLe32(name.data() + 1));
      }
      if (index < 0 || index > kHighestStoredSetting || type == SettingNone ||
          type > SettingScrambled) {
        continue;
      }
      if (!entire && !IsAppearance(index)) continue;
      // A scheme is outside data: it never reaches a secret, whatever type its record claims.
      if (!withSecrets && (IsSecretType(type) || (IsValidIndex(index) && IsSecretType(types_[index])))) {
        continue;
      }
      if (index >= SettingCount) Define(index, type);
      if (type == SettingScrambled) {
        std::string clear;
        ScrambleTextCore(value, 0, 1, clear);
        SetText(index, clear);
      } else {
        SetText(index, std::string(value));
      }
    }
    if (GetInteger(kSettingSchemeVersion) < kCurrentSchemeVersion) UpgradeColours();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Schemes from before version 3 lack the hover, disabled and title colours they now need;
// they are derived from the colours the scheme does have.
void tvirtualstorage::UpgradeColours() {
  auto colour = [this](int32_t n) { return static_cast<uint32_t>(GetInteger(n)); };
  auto shifted = [&](int32_t target, int32_t source, int32_t amount) {
    SetInteger(target, static_cast<int32_t>(tgeneral::ShiftColour(colour(source), amount)));
  };
  constexpr int32_t s = kSettingStandardColours, t = kSettingTitleColours;
  SetInteger(kSettingSchemeVersion, kCurrentSchemeVersion);
  if (!ColoursDiffer(colour(s + kColourBackground), colour(s + kColourBorder), 35))
    shifted(s + kColourBorder, s + kColourBackground, -40);
  shifted(s + kColourHover, s + kColourHighlight, 5);
  SetInteger(t + kColourHover, GetInteger(t + kColourFontHighlight));
  shifted(s + kColourDisabledBorder, s + kColourBorder, -20);
  shifted(t + kColourDisabledBorder, t + kColourBorder, -20);
  shifted(s + kColourDisabled, s + kColourBackground, -20);
  shifted(t + kColourDisabled, t + kColourBackground, -20);
  shifted(s + kColourDisabledFont, s + kColourFont, -50);
  shifted(t + kColourDisabledFont, t + kColourFont, -50);
}

// ---- Files -------------------------------------------------------------------------------------

bool tvirtualstorage::SaveToFile(const std::string& path, std::string& error, bool withSecrets) {
  std::string block;
  if (!BuildBlock(kStorageHeader, block, error, withSecrets)) return false;
  tio* io = GetIo();
  if (!io) return false;
  // The settings file holds the secrets; scheme files are meant to be shared.
  const unsigned mode = withSecrets ? platform::kPrivateFileMode : platform::kDefaultFileMode;
  return io->SaveToFileRetry(path, block, kFileRetries, error, mode);
}

bool tvirtualstorage::LoadFromFile(const std::string& path, bool entire, std::string& error,
                                   bool withSecrets) {
  bool ok = false;
  try {
    std::string data;
    tio* io = GetIo();
    error = "Out of memory";
    ok = io && io->LoadFromFileRetry(path, data, kFileRetries, error) &&
         ApplyBlock(kStorageHeader, data, entire, false, error, withSecrets);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  CountChange();
  ApplyChanges();
  return ok;
}

bool tvirtualstorage::Save() {
  std::string error;
  const int32_t counter = ChangeCounter;
  const bool ok = SaveToFile(GetFileName(), error, true);
  // A failed write stays due: the next check tries again.
  if (ok) SavedCounter = counter;
  return ok;
}

bool tvirtualstorage::Load(bool entire) {
  std::string error;
  const bool ok = LoadFromFile(GetFileName(), entire, error, true);
  SavedCounter = ChangeCounter;
  return ok;
}

bool tvirtualstorage::SaveIfChanged() {
  if (!SavingAllowed || !Loaded || SavedCounter == ChangeCounter) return false;
  return Save();
}

std::string tvirtualstorage::GetBlock() {
  std::string block, error;
  if (!BuildBlock(kStorageHeader, block, error)) block.clear();
  return block;
}

bool tvirtualstorage::SetBlock(std::string_view block, bool entire, std::string& error) {
  const bool ok = ApplyBlock(kStorageHeader, block, entire, false, error);
  CountChange();
  ApplyChanges();
  return ok;
}

// ---- Defaults ----------------------------------------------------------------------------------

void tvirtualstorage::ResetToDefaults(bool entire, bool keepSecrets) {
  for (int32_t i = 0; i < SettingCount; ++i) {
    if (!entire && !IsAppearance(i)) continue;
    if (keepSecrets && IsSecretType(types_[i])) continue;
    SetText(i, defaults_[i]);
  }
  CountChange();
}

void tvirtualstorage::RestoreDefaults(bool ask, bool entire) {
  if (ask) {
    // Each question is one sentence of its language, its question marks inside it (an opening
    // one in Spanish, a blank before it in French); a language without the sentence joins the
    // words as before.
    const std::string restore = TranslateTitleText("Restore Default") + " ";
    if (entire) {
      const std::string q = TranslatePhraseText("Restore the default options, settings and appearance?",
                                                restore + TranslateTitleText("Options, Settings and Appearance") + PunctuationMark('?'));
      if (AskUser(StorageAskConfirmTwice, q) != StorageAnswerYes) return;
    } else {
      const std::string q =
          TranslatePhraseText("Restore the default appearance (border, fonts, cursors and colors)?",
                              restore + TranslateTitleText("Appearance") + " (" +
                                  TranslateTitleText("Border, Fonts, Cursors and Colors") + ")" + PunctuationMark('?'));
      if (AskUser(StorageAskYesCancel, q) != StorageAnswerYes) return;
    }
  }
  ResetToDefaults(entire);
  ApplyChanges();
}

void tvirtualstorage::RestoreAllDefaults(bool ask) { RestoreDefaults(ask, true); }

// ---- Scheme text -------------------------------------------------------------------------------

std::string tvirtualstorage::GetSchemeText() {
  std::string lines;
  if (tio* io = GetIo()) io->Base64Encode(GetBlock(), kSchemeLineWidth, lines);
  // A block that fills its last line exactly comes back with a break after it.
  if (lines.size() >= 2 && lines.compare(lines.size() - 2, 2, kCrLf) == 0) {
    lines.resize(lines.size() - 2);
  }
  const std::string start = PadLine("-- Scheme start for \"" + Product() + "\" ");
  const std::string end = PadLine("-- Scheme end ");
  return start + kCrLf + lines + kCrLf + end + kCrLf;
}

bool tvirtualstorage::SetSchemeText(const std::string& text, bool ask, std::string& error) {
  error = "Unknown format";
  if (text.empty()) return false;
  // The question goes to the user through the window layer's hook.
  const bool ok = platform::NoThrow(
      [&] {
        error = "Out of memory";
        // Only what lies between the two marker lines is the scheme: a pasted message may
        // carry text before and after it.
        std::string collected, line;
        int markers = 0;
        int32_t position = 1;
        while (markers < 2 && tgeneral::NextLine(position, text, line)) {
          if (line.empty()) continue;
          if (line.size() >= 2 && line[0] == '-' && line[1] == '-') {
            ++markers;
            continue;
          }
          if (markers == 1) collected += line;
        }
        if (markers < 2) {
          error = "Unknown format";
          return false;
        }
        bool entire = true;
        if (ask) {
          const std::string q = TranslateTitleText("yes") + " = " +
                                TranslateText("Paste entire scheme") + ", " + TranslateText("or") +
                                kCrLf + TranslateTitleText("no") + " = " +
                                TranslateText("Paste appearance only") + ".";
          const int answer = AskUser(StorageAskYesNoCancel, q);
          if (answer == StorageAnswerCancel) return true;
          if (answer == StorageAnswerNo) entire = false;
        }
        std::string block;
        tio* io = GetIo();
        return io && io->Base64DecodeCore(collected, block, error) && SetBlock(block, entire, error);
      },
      false);
  if (!ok && ask) ShowErrorText(TranslateText(error));
  return ok;
}

// The clipboard is served by the window layer through its hook.
void tvirtualstorage::CopySchemeToClipboard() {
  const bool ok = platform::NoThrow([&] { return platform::SetClipboardText(GetSchemeText()); }, false);
  if (!ok) ShowErrorText(TranslateText("Task failed"));
}

bool tvirtualstorage::ClipboardHasText() { return platform::ClipboardHasText(); }

void tvirtualstorage::PasteSchemeFromClipboard() {
  if (!ClipboardHasText()) return;
  std::string text, error;
  const bool ok = platform::NoThrow(
      [&] { return platform::GetClipboardText(text) && SetSchemeText(text, true, error); }, false);
  if (!ok) ShowErrorText(TranslateText("Task failed"));
}
