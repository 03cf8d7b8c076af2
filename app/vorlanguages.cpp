// The language page's logic: loading the carried languages and installing the chosen one.
#include "app/vorlanguages.h"

#include <utility>

#include "app/catalogue.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/io.h"
#include "foundation/namevalue.h"
#include "foundation/programstate.h"
#include "foundation/rootobject.h"
#include "imaging/virtualimage.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/text.h"
#include "translation/language.h"
#include "translation/multilingual.h"

tvoritem::tvoritem() = default;
tvoritem::~tvoritem() = default;
tvoritem::tvoritem(tvoritem&&) noexcept = default;
tvoritem& tvoritem::operator=(tvoritem&&) noexcept = default;

namespace {

constexpr char kLlfName[] = "language.llf";
constexpr char kLl2Name[] = "language.ll2";
// Under the system-folder stand-in and the application data, as the family looks there.
constexpr char kSettingsSubFolder[] = "Kestrum/Settings/";

void ShowError(const std::string& text) { FoundationHooksSlots().ShowError(text); }

bool LoadFlag(tvirtualbitmap& flag, const std::string& picture, std::string& error) {
  return flag.Assign(nullptr, &picture, error);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Both files of a language reach their temporaries, complete and on the disk, before either
// replaces its file; language.ll2, the one the family reads, is replaced last. A kill at any
// moment leaves the old pair, the new pair, or the new language.llf beside the old
// language.ll2, which the next start repairs.
bool WritePair(const std::string& llfPath, std::string_view llf, const std::string& ll2Path, std::string_view ll2,
               std::string& error) {
  platform::FileReplacer llfWriter, ll2Writer;
  platform::FileStatus status = llfWriter.Begin(llfPath, int64_t(llf.size()));
  if (status == platform::FileStatus::Ok) status = ll2Writer.Begin(ll2Path, int64_t(ll2.size()));
  if (status == platform::FileStatus::Ok) status = llfWriter.Write(llf);
  if (status == platform::FileStatus::Ok) status = ll2Writer.Write(ll2);
  if (status == platform::FileStatus::Ok) status = llfWriter.Commit();
  if (status == platform::FileStatus::Ok) status = ll2Writer.Commit();
  error = FileStatusText(status, "File in use");
  return status == platform::FileStatus::Ok;
}

// language.ll2 goes first: a kill between the two leaves a lone language.llf, which the
// family does not read and the next start removes.
void RemovePair(const std::string& llfPath, const std::string& ll2Path) {
  if (!ll2Path.empty()) DeleteFileForced(ll2Path);
  if (!llfPath.empty()) DeleteFileForced(llfPath);
}

// The name of the language a file of the pair holds; empty when there is no such file or it
// cannot be read.
std::string LlfLanguage(const std::string& path) {
  std::string data;
  if (!platform::FileExists(path) || platform::ReadWholeFile(path, data) != platform::FileStatus::Ok) return {};
  TLanguage language;
  return language.LoadFromData(data) ? language.Name : std::string();
}

std::string Ll2Language(const std::string& path) {
  std::string data, error;
  if (!platform::FileExists(path) || platform::ReadWholeFile(path, data) != platform::FileStatus::Ok) return {};
  auto table = CreatePlain<tmultilingual>();
  return table->LoadFromText(data, error) ? table->Name : std::string();
}

}  // namespace

tvorlanguages::tvorlanguages() {
  const std::string language = GetDataFolder("System\\Critical\\Language");
  llfTargets_[0] = language + kLlfName;
  ll2Targets_[0] = language + kLl2Name;
  if (StandaloneRoot.empty()) {
    const std::string folders[] = {GetWindowsFolder(), GetAppDataFolder()};
    for (int i = 1; i < kTargetCount; ++i) {
      const std::string& base = folders[i - 1];
      if (base.empty()) continue;
      const std::string folder = AddTrailingBackslash(base) + kSettingsSubFolder;
      llfTargets_[i] = folder + kLlfName;
      ll2Targets_[i] = folder + kLl2Name;
    }
  }
}

tvorlanguages::~tvorlanguages() {
  if (LanguagePageSlot() == this) LanguagePageSlot() = nullptr;
}

bool tvorlanguages::LoadLanguages(const std::string& catalogue) {
  items_.clear();
  std::string error = "Unexpected error";
  bool success = false;
  try {
    if (catalogue.empty()) {
      ShowError(Translate(error));
      return false;
    }
    tvoritem english;
    english.Flag = std::make_unique<tvirtualbitmap>();
    const std::string englishFlag = EnglishFlagTep();
    if (!LoadFlag(*english.Flag, englishFlag, error)) {
      ShowError(Translate(error));
      return false;
    }
    english.Name = "English";
    items_.push_back(std::move(english));

    tnamevalue store;
    if (!store.LoadFromData(LayerContainer, catalogue, error)) {
      ShowError(Translate(error));
      return false;
    }
    platform::TStringList names;
    for (int i = 0; i < store.Count(); ++i) {
      std::string name = store.NameAt(i);
      if (!name.empty() && name[0] != '|') names.Add(std::move(name));
    }
    names.Sort();

    // A language that does not load is left out; the others still come. The user hears of
    // the first problem once.
    std::string firstError;
    for (int i = 0; i < names.Count(); ++i) {
      if (Count() >= kMaxEntries) {
        if (firstError.empty()) firstError = "Capacity reached";
        break;
      }
      std::string entryError;
      if (!LoadEntry(store.ValueByName(names[i]), entryError) && firstError.empty())
        firstError = entryError;
    }
    success = firstError.empty();
    error = firstError;
  } catch (...) {
    error = "Out of memory";
    success = false;
  }
  if (!success) ShowError(Translate(error));
  return success;
}

bool tvorlanguages::LoadEntry(const std::string& value, std::string& error) {
  tio* codec = GetIo();
  if (!codec) {
    error = "Out of memory";
    return false;
  }
  tvoritem item;
  item.Llf = value;
  // The codec names a broken stream "Out of memory"; to the user it is a damaged language.
  if (!codec->UnpackCompressed(item.Llf, error)) {
    error = "Data corrupt";
    return false;
  }

  auto language = std::make_unique<TLanguage>();
  if (!language->LoadFromData(item.Llf)) {
    error = language->Error.empty() ? "Data corrupt" : language->Error;
    return false;
  }
  item.Name = tgeneral::TitleCase(language->Name);
  item.Notes = language->Notes;
  item.Flag = std::make_unique<tvirtualbitmap>();
  if (!LoadFlag(*item.Flag, language->Picture, error)) return false;

  auto table = CreatePlain<tmultilingual>();
  table->Reset();
  table->Name = language->Name;
  table->Notes = language->Notes;
  table->Picture = language->Picture;
  table->Spare1.clear();
  table->Spare2.clear();
  table->KeyA = language->KeyA;
  table->KeyB = language->KeyB;
  for (int i = 0; i < language->ItemCount(); ++i)
    table->AddText(language->Item(i).Original, language->Item(i).Translation);
  if (!table->SaveToText(item.Ll2, error)) return false;

  items_.push_back(std::move(item));
  return true;
}

std::string tvorlanguages::ItemCaption(int index) const {
  if (index < 0 || index >= Count()) return "?";
  return Item(index).Name;
}

const tvirtualbitmap* tvorlanguages::ItemPicture(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Item(index).Flag.get();
}

int tvorlanguages::IndexOfCurrent() const {
  const tmultilingual* shared = GetMultilingual();
  if (!shared) return 0;
  for (int i = 0; i < Count(); ++i) {
    if (platform::AsciiSameText(Item(i).Name, shared->Name)) return i;
  }
  return 0;
}

int tvorlanguages::IndexOfName(const std::string& name) const {
  if (name.empty()) return -1;
  for (int i = 1; i < Count(); ++i) {
    if (platform::AsciiSameText(Item(i).Name, name)) return i;
  }
  return -1;
}

void tvorlanguages::RepairTargets() {
  for (int i = 0; i < kTargetCount; ++i) {
    const std::string& llfPath = llfTargets_[i];
    const std::string& ll2Path = ll2Targets_[i];
    if (llfPath.empty() || ll2Path.empty()) continue;
    const bool haveLlf = platform::FileExists(llfPath);
    const bool haveLl2 = platform::FileExists(ll2Path);
    if (!haveLlf && !haveLl2) continue;
    if (haveLl2) {
      // The language the family reads decides; one the catalogue does not know is left as
      // it is, whatever stands beside it.
      const int language = IndexOfName(Ll2Language(ll2Path));
      if (language < 0) continue;
      if (haveLlf && IndexOfName(LlfLanguage(llfPath)) == language) continue;
      std::string error;
      if (!WritePair(llfPath, Item(language).Llf, ll2Path, Item(language).Ll2, error)) RemovePair(llfPath, ll2Path);
    } else if (IndexOfName(LlfLanguage(llfPath)) >= 0) {
      // A language.llf alone is half a removal or half an install: the family reads nothing.
      DeleteFileForced(llfPath);
    }
  }
}

int tvorlanguages::Start() {
  RepairTargets();
  const int current = IndexOfCurrent();
  ShowNotes(current);
  // English here may only mean that the installed language is one the catalogue does not
  // know, or a file that could not be read: applying "English" for it at the first tick would
  // delete the user's files without being asked. Only a language the user picks is applied.
  lastApplied_ = current == 0 ? 0 : -1;
  return current;
}

void tvorlanguages::ShowNotes(int index) {
  const std::string notes = index >= 0 && index < Count() ? Item(index).Notes : std::string();
  if (OnNotes) OnNotes(notes);
}

void tvorlanguages::Tick(int listIndex, bool showing) {
  if (!showing || listIndex == lastApplied_) return;
  lastApplied_ = listIndex;
  ApplyLanguage(listIndex);
}

bool tvorlanguages::ApplyLanguage(int index) {
  error_.clear();
  failedFolder_.clear();
  if (index < 0 || index >= Count()) return true;
  bool success = true;
  try {
    const tvoritem& item = Item(index);
    // A language is written over the old one, the pair replaced whole, so a program of the
    // family that starts meanwhile finds the old language or the new one, never none.
    if (item.Llf.empty()) {
      for (int i = 0; i < kTargetCount; ++i) RemovePair(llfTargets_[i], ll2Targets_[i]);
    }
    ShowNotes(index);
    if (!item.Llf.empty()) {
      for (int i = 0; i < kTargetCount; ++i) {
        if (llfTargets_[i].empty()) continue;
        ForceFolders(FolderOf(llfTargets_[i]));
        std::string error = "Out of memory";
        if (WritePair(llfTargets_[i], item.Llf, ll2Targets_[i], item.Ll2, error)) continue;
        // A folder holds both files or neither: the family must not find half a language.
        RemovePair(llfTargets_[i], ll2Targets_[i]);
        if (success) {
          error_ = error;
          failedFolder_ = FolderOf(llfTargets_[i]);
        }
        success = false;
      }
    }
  } catch (...) {
    error_ = "Out of memory";
    success = false;
  }
  if (!success) {
    ShowError(failedFolder_.empty() ? Translate(error_)
                                    : Translate(error_) + "\r\n" + failedFolder_);
  }
  return success;
}

void tvorlanguages::AddOwnedFiles(platform::TStringList& list) const {
  for (int i = 0; i < kTargetCount; ++i) {
    if (!llfTargets_[i].empty()) list.Add(llfTargets_[i]);
    if (!ll2Targets_[i].empty()) list.Add(ll2Targets_[i]);
  }
}

tvorlanguages*& LanguagePageSlot() {
  static tvorlanguages* slot = nullptr;
  return slot;
}

void InstallLanguagePageHooks() {
  FoundationHooksSlots().AddLanguageFiles.Set([](platform::TStringList& list) {
    if (tvorlanguages* languages = LanguagePageSlot()) languages->AddOwnedFiles(list);
  });
}
