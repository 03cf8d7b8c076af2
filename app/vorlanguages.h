// The language page's logic: the languages the program carries (English first, then the
// catalogue's languages in name order, each with its flag, notes and the two language files
// the family reads), the six places those files are installed, and applying the highlighted
// language there. The page itself only binds a list and a notes control to it:
//
//   tvorlanguages languages;               // builds the six target paths
//   languages.OnNotes = [&](const std::string& notes) { notesControl.SetText(notes); };
//   languages.LoadLanguages(DecodedCatalogue());
//   list.SetItemCount(languages.Count());  // captions: ItemCaption, pictures: ItemPicture
//   list.SetItemIndex(languages.Start());  // the current language, its notes shown
//   every 500 ms: languages.Tick(list.ItemIndex(), page.IsShowing());
//
// Problems are told to the user through FoundationHooks::ShowError: one box for the whole
// catalogue (the good languages stay usable) and one for each apply that could not write
// every file. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class TStringList;
}
class tvirtualbitmap;

struct tvoritem {
  tvoritem();
  ~tvoritem();
  tvoritem(tvoritem&&) noexcept;
  tvoritem& operator=(tvoritem&&) noexcept;

  std::string Name;
  std::string Llf;  // language.llf bytes; empty for English
  std::string Ll2;  // language.ll2 bytes; empty for English
  std::string Notes;
  std::unique_ptr<tvirtualbitmap> Flag;
};

class tvorlanguages {
 public:
  // English and at most 99 catalogue languages.
  static constexpr int kMaxEntries = 100;
  // Target folders: 0 the data folder, 1 the system-folder stand-in, 2 the application data.
  static constexpr int kTargetCount = 3;

  // Builds the target paths for the current data root (standalone mode: the first only).
  tvorlanguages();
  ~tvorlanguages();
  tvorlanguages(const tvorlanguages&) = delete;
  tvorlanguages& operator=(const tvorlanguages&) = delete;

  // Fills the table from the decoded catalogue. A catalogue entry that cannot be read is left
  // out and the rest still load; the first such problem is shown once. False when anything
  // was left out (or the catalogue is empty: then not even English is listed).
  bool LoadLanguages(const std::string& catalogue);

  int Count() const { return static_cast<int>(items_.size()); }
  const tvoritem& Item(int index) const { return items_[static_cast<size_t>(index)]; }
  // The list's callbacks: "?" and nullptr outside 0..Count()-1.
  std::string ItemCaption(int index) const;
  const tvirtualbitmap* ItemPicture(int index) const;

  // The entry named like the shared translation table's language; 0 (English) when none is.
  int IndexOfCurrent() const;
  // Repairs the targets, shows the current language's notes and returns its index for the
  // list. The first tick then writes a catalogue language again; English (also what an
  // unknown or unreadable installed language shows as) is left alone until the user picks a
  // language.
  int Start();
  // Leaves each target folder holding both files of one language or neither, after a run that
  // ended between the two files: a language.ll2 of a catalogue language gets that language's
  // language.llf beside it (replacing another language's), and a lone language.llf of one is
  // removed. A folder whose language.ll2, or lone language.llf, holds a language the catalogue
  // does not know (or cannot be read) is left as it is.
  void RepairTargets();
  // Hands the entry's notes (empty outside the table) to OnNotes.
  void ShowNotes(int index);
  std::function<void(const std::string& notes)> OnNotes;

  // The page timer's work: while the page shows, a highlight other than the last applied one
  // is applied.
  void Tick(int listIndex, bool showing);
  // English deletes the six files, each folder's language.ll2 before its language.llf; any
  // other entry writes both files into each target folder before either replaces the old
  // one, language.ll2 last. A folder where either file cannot be written is left without both,
  // the others are still written, and the failure is shown. False with Error when a file could
  // not be written; an index outside the table does nothing.
  bool ApplyLanguage(int index);
  const std::string& Error() const { return error_; }
  // The first folder that could not be written by the last apply.
  const std::string& FailedFolder() const { return failedFolder_; }
  int LastApplied() const { return lastApplied_; }

  // The non-empty targets in the order llf 0, ll2 0, llf 1, ll2 1, llf 2, ll2 2.
  void AddOwnedFiles(platform::TStringList& list) const;
  const std::array<std::string, kTargetCount>& LlfTargets() const { return llfTargets_; }
  const std::array<std::string, kTargetCount>& Ll2Targets() const { return ll2Targets_; }

 private:
  bool LoadEntry(const std::string& value, std::string& error);
  // The catalogue language (never English) of that name; -1 for none.
  int IndexOfName(const std::string& name) const;

  std::vector<tvoritem> items_;
  std::array<std::string, kTargetCount> llfTargets_;
  std::array<std::string, kTargetCount> ll2Targets_;
  int lastApplied_ = -1;
  std::string error_;
  std::string failedFolder_;
};

// The language-page slot: the page's languages while the page lives (AddLanguageFiles of the
// self-delete asks it for the six files), else nullptr.
tvorlanguages*& LanguagePageSlot();
// Fills FoundationHooks::AddLanguageFiles with the slot's AddOwnedFiles.
void InstallLanguagePageHooks();
