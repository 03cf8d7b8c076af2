// The file chooser's logic and the open, save and folder windows.
#include "toolkit/dlgfiles.h"

#include <algorithm>

#include "foundation/programstate.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "toolkit/dlg.h"
#include "toolkit/dlgparts.h"
#include "toolkit/dropliststatic.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "translation/multilingual.h"

namespace {

// Splits at each '|'. An empty piece between two bars is kept and a trailing one is dropped: "Text
// (*.txt)|*.txt|" gives two pieces, "a||b" three.
std::vector<std::string> SplitBars(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text) {
    if (c == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Masks are separated by ';'. Empty patterns pass every name, and empty masks, such as the one
// after a trailing ';', are skipped. The loop runs while start <= size so the last mask is read,
// and it ends once start passes the end.
bool PassesPatterns(const std::string& name, const std::string& patterns) {
  if (patterns.empty()) return true;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    const std::string mask = patterns.substr(start, end - start);
    if (!mask.empty() && platform::MaskMatches(name, mask)) return true;
    start = end + 1;
  }
  return false;
}

std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

// ---- tfilebrowser -----------------------------------------------------------------------------

void tfilebrowser::SetFilter(const std::string& filterText) {
  // Pieces pair up as name then patterns, and an odd last piece is dropped. Setting the index
  // again clamps it to the new number of filters and relists.
  filters_.clear();
  const std::vector<std::string> parts = SplitBars(filterText);
  for (size_t i = 0; i + 1 < parts.size(); i += 2) filters_.push_back({parts[i], parts[i + 1]});
  SetFilterIndex(filterIndex_);
}

void tfilebrowser::SetFilterIndex(int32_t index) {
  // With no filters the index is 1 and Relist uses no patterns; otherwise it lies in 1..count, so
  // filters_[filterIndex_ - 1] is in range.
  filterIndex_ = std::clamp(index, 1, std::max(int32_t(filters_.size()), 1));
  Relist();
}

bool tfilebrowser::SetFolder(const std::string& folder) {
  std::string path = Slashes(folder);
  // An empty path means the root. The stored folder is resolved and ends with a separator, which
  // Accept, Activated and TryAccept rely on when they append a name to it.
  if (path.empty()) path = "/";
  if (!platform::FolderExists(path)) return false;
  folder_ = platform::AddTrailingSeparator(platform::ResolvePath(path));
  Relist();
  return true;
}

bool tfilebrowser::Up() {
  const std::string trimmed = platform::RemoveTrailingSeparator(folder_);
  // The root, or no folder set yet, has no parent.
  if (trimmed.empty() || trimmed == "/") return false;
  const std::string parent = platform::FolderPart(trimmed);
  return SetFolder(parent.empty() ? "/" : parent);
}

void tfilebrowser::Relist() {
  entries_.clear();
  // Before the first successful SetFolder there is nothing to list.
  if (folder_.empty()) return;
  const std::string patterns =
      filters_.empty() ? std::string() : filters_[size_t(filterIndex_ - 1)].patterns;
  for (platform::FolderEntry& e : platform::ListFolderEntries(folder_)) {
    // Folders are listed whatever the filter, so the user can still move through them.
    if (e.folder || PassesPatterns(e.shown, patterns)) entries_.push_back(std::move(e));
  }
}

std::string tfilebrowser::RowText(const platform::FolderEntry& entry) {
  return entry.folder ? "[" + entry.shown + "]" : entry.shown;
}

std::string tfilebrowser::PathName(const platform::FolderEntry& entry) {
  return entry.representable ? entry.shown : entry.native;
}

const platform::FolderEntry* tfilebrowser::FindShown(const std::string& shown) const {
  for (const platform::FolderEntry& e : entries_) {
    if (e.shown == shown) return &e;
  }
  return nullptr;
}

tfilebrowser::Outcome tfilebrowser::Accept(const std::string& typed, const FileWindowRequest& rules,
                                           std::string& path, std::string& reason,
                                           const platform::FolderEntry* picked) {
  reason.clear();
  std::string name = Slashes(typed);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) {
    reason = Translate("Type a file name");
    return Outcome::Refused;
  }
  // A listed entry keeps the bytes the system spells it with, even where the code page cannot
  // show them.
  const platform::FolderEntry* e = picked && picked->shown == name ? picked : FindShown(name);
  // The picked entry counts only while the box still holds its shown name; otherwise the first
  // entry showing that name is used. A name the code page cannot show is joined with the system's
  // own bytes, and the default extension and folder checks below are skipped.
  if (e && !e->representable) {
    if (e->folder) return SetFolder(folder_ + e->native) ? Outcome::Navigated : Outcome::Refused;
    path = folder_ + e->native;
    // Saving, or opening without the must-exist rule, chooses the entry outright.
    if (rules.save || !rules.fileMustExist || platform::FileExists(path)) return Outcome::Chosen;
    reason = Translate("File not found") + PunctuationMark(':') + " " + name;
    return Outcome::Refused;
  }
  // A name starting with '/' is a full path; any other is relative to the current folder, which
  // ends with a separator.
  const std::string full = name.front() == '/' ? name : folder_ + name;
  if (name == "..") return Up() ? Outcome::Navigated : Outcome::Refused;
  if (platform::FolderExists(full)) return SetFolder(full) ? Outcome::Navigated : Outcome::Refused;
  std::string chosen = full;
  // The default extension is added only to a name without one: "notes" with "txt" becomes
  // "notes.txt", while "notes.md" stays as typed.
  if (platform::ExtensionPart(chosen).empty() && !rules.defaultExtension.empty())
    chosen += "." + rules.defaultExtension;
  const std::string folder = platform::FolderPart(chosen);
  // The folder part of the full name is checked, so "sub/new.txt" is refused when sub does not
  // exist under the current folder.
  if (rules.pathMustExist && !folder.empty() && !platform::FolderExists(folder)) {
    reason = Translate("Folder not found") + PunctuationMark(':') + " " + folder;
    return Outcome::Refused;
  }
  if (rules.fileMustExist && !platform::FileExists(chosen)) {
    reason = Translate("File not found") + PunctuationMark(':') + " " + platform::FileNamePart(chosen);
    return Outcome::Refused;
  }
  path = chosen;
  return Outcome::Chosen;
}

// ---- The windows ------------------------------------------------------------------------------

namespace {

// The label over the name box starts with a capital in every language. It has a key of its
// own: "file name" is also written small inside sentences and lists.
std::string NameBoxLabel() {
  std::string label = TranslatePhrase("file name label", Translate("File name"));
  // Only the first byte is raised, in the code page the program's text uses.
  if (!label.empty()) label[0] = platform::Cp1252Upper(label[0]);
  return label;
}

// The chooser window: the folder, the list of its entries, the name, the filter and the two
// buttons. Only the accept button's check ends the run with OK.
class tdlgchooser : public tvirtualdlg {
 public:
  tdlgchooser(const FileWindowRequest& rules, bool foldersOnly) : rules_(rules), foldersOnly_(foldersOnly) {
    // Enter does not end the run here; the name box's Enter handler calls TryAccept, which closes
    // only when a path is chosen.
    Flags().enterCloses = false;
  }

  void Build(const std::string& acceptCaption) {
    AddButton(TranslateTitle("&cancel"), "", ModalCancel);
    // With result 0, the accept button ends the run only through TryAccept's CloseModal.
    accept_ = AddButton(acceptCaption, "", 0);
    if (accept_) accept_->Events().OnClick = [this](tvirtualcontrol*) { TryAccept(); };
    place_ = AddLabel("", "");
    list_ = dynamic_cast<tvirtuallist*>(MakeDialogControl(this, "list", "", "", Container(), ControlAlignment::Row));
    // When the dialog maker gives nothing usable as a list, a plain list control is made and
    // attached instead.
    if (!list_) {
      list_ = NewControl<tvirtuallist>(this);
      if (list_) list_->Attach(Container(), ControlAlignment::Row);
    }
    if (list_) {
      list_->SetHeightMode(HeightMode::Fixed);
      list_->SetHeight(12 * 18);
      list_->ListEventSlots().OnIndexChange = [this](tvirtualbaselist*) { Picked(); };
      // One click picks a row, as in every file window of the desktop; a double click, Enter
      // or Space opens it. The list's own activation comes with every click.
      list_->ListEventSlots().OnActivate = [this](tvirtualbaselist*) {
        // Mouse activation is skipped here because the double-click handler below covers the
        // mouse.
        if (!IsMouseInput()) Activated();
      };
      list_->Events().OnDoubleClick = [this](tvirtualcontrol*) { Activated(); };
    }
    if (!foldersOnly_) {
      name_ = AddEdit(NameBoxLabel(), "");
      if (name_) name_->OnEnterKey = [this](tvirtualcontrol*) { TryAccept(); };
      if (!browser.Filters().empty()) {
        filter_ = NewControl<tvirtualdropliststatic>(this);
        if (filter_) {
          filter_->Attach(Container(), ControlAlignment::Row);
          std::string items;
          for (const tfilebrowser::Filter& f : browser.Filters()) items += f.name + "\r\n";
          filter_->SetItemsText(items);
          // The drop list counts from 0 and the browser's filters from 1.
          filter_->SetItemIndex(browser.FilterIndex() - 1);
          filter_->Events().OnChange = [this](tvirtualcontrol*) {
            browser.SetFilterIndex(filter_->ItemIndex() + 1);
            Fill();
          };
        }
      }
    }
    Fill();
    if (name_) SetFocusControl(name_);
    else if (list_) SetFocusControl(list_);
  }

  void Fill() {
    // The old pick pointed into the previous listing.
    picked_ = {};
    if (place_) place_->SetCaption(browser.Folder());
    if (!list_) return;
    // Row 0 is always the parent row, so entry rows are offset by one; Current undoes this
    // mapping.
    std::string text = "[..]\r\n";
    for (const platform::FolderEntry& e : browser.Entries()) {
      if (!foldersOnly_ || e.folder) text += tfilebrowser::RowText(e) + "\r\n";
    }
    list_->Items().SetText(text);
  }

  // The entry under the list's cursor; nullptr for the parent row.
  const platform::FolderEntry* Current() {
    if (!list_) return nullptr;
    // Rows after the parent count only the entries the list shows, so in folder mode files are
    // skipped here as in Fill. An ItemIndex of 0 (the parent row) or -1 (no row) gives nullptr.
    int32_t row = list_->ItemIndex() - 1;
    if (row < 0) return nullptr;
    for (const platform::FolderEntry& e : browser.Entries()) {
      if (foldersOnly_ && !e.folder) continue;
      if (row-- == 0) return &e;
    }
    return nullptr;
  }

  void Picked() {
    const platform::FolderEntry* e = Current();
    // Only files fill the name box; a folder row opens on activation instead. The copy in picked_
    // lets Accept tell apart entries that show the same name.
    if (!e || e->folder || !name_) return;
    picked_ = *e;
    name_->SetText(e->shown);
  }

  void Activated() {
    const platform::FolderEntry* e = Current();
    if (!e) {
      if (browser.Up()) Fill();
      return;
    }
    if (e->folder) {
      // PathName gives the system's bytes for a name the code page cannot show, so such folders
      // still open.
      if (browser.SetFolder(browser.Folder() + tfilebrowser::PathName(*e))) Fill();
      return;
    }
    TryAccept();
  }

  void TryAccept() {
    if (foldersOnly_) {
      const platform::FolderEntry* e = Current();
      // The folder under the cursor is chosen if there is one; otherwise, as on the parent row,
      // the folder being shown is chosen.
      chosen = e && e->folder ? browser.Folder() + tfilebrowser::PathName(*e) : browser.Folder();
      CloseModal(ModalOk);
      return;
    }
    std::string reason;
    const std::string typed = name_ ? name_->GetText() : std::string();
    switch (browser.Accept(typed, rules_, chosen, reason, picked_.shown.empty() ? nullptr : &picked_)) {
      case tfilebrowser::Outcome::Navigated:
        // After moving to another folder the box is cleared, so the folder's name is not taken as
        // a file name on the next accept.
        if (name_) name_->SetText("");
        Fill();
        break;
      case tfilebrowser::Outcome::Chosen:
        CloseModal(ModalOk);
        break;
      case tfilebrowser::Outcome::Refused:
        // A refusal keeps the chooser open and shows the reason in its own error window.
        if (!reason.empty()) ShowError(reason);
        break;
    }
  }

  // Public so the Run routines can set up the browser before Build and read the outcome after the
  // run.
  tfilebrowser browser;
  std::string chosen;
  tvirtuallist* list_ = nullptr;
  tvirtualedit* name_ = nullptr;

 private:
  FileWindowRequest rules_;
  bool foldersOnly_;
  tvirtualcontrol* accept_ = nullptr;
  tvirtualcontrol* place_ = nullptr;
  tvirtualdropliststatic* filter_ = nullptr;
  platform::FolderEntry picked_;
};

// Tries the given folder, then the folder of the file name, then HOME converted from UTF-8, then
// the root. HOME is not checked for existence; both callers fall back to "/" when SetFolder
// refuses it.
std::string StartFolder(const std::string& initial, const std::string& fileName) {
  std::string folder = Slashes(initial);
  if (folder.empty()) folder = platform::FolderPart(Slashes(fileName));
  if (folder.empty() || !platform::FolderExists(folder)) {
    const char* home = std::getenv("HOME");
    folder = home ? platform::Utf8ToCp1252(home) : "/";
  }
  return folder;
}

}  // namespace

bool RunFileWindow(FileWindowRequest& request) {
  try {
    tdlgchooser dialog(request, false);
    dialog.SetCaption(!request.title.empty() ? request.title
                                             : TranslateTitle(request.save ? "save" : "open"));
    // The filters go in before the index, so the index is clamped against them. The folder is set
    // before Build, which fills the list from it.
    dialog.browser.SetFilter(request.filter);
    dialog.browser.SetFilterIndex(request.filterIndex);
    if (!dialog.browser.SetFolder(StartFolder(request.initialFolder, request.fileName))) dialog.browser.SetFolder("/");
    dialog.Build(TranslateTitle(request.save ? "&save" : "&open"));
    // The name box exists only after Build, and only a save window starts with the old file name
    // in it.
    if (request.save && dialog.name_) dialog.name_->SetText(platform::FileNamePart(Slashes(request.fileName)));
    // The request changes only on OK with a chosen path; cancelling or an exception leaves it as
    // it was.
    if (NormaliseModalResult(dialog.ShowModal()) != ModalOk || dialog.chosen.empty()) return false;
    request.fileName = dialog.chosen;
    request.filterIndex = dialog.browser.FilterIndex();
    return true;
  } catch (...) {
    return false;
  }
}

bool RunFolderWindow(const std::string& title, const std::string& start, std::string& folder) {
  try {
    // These are default rules; in folder mode the chooser never calls Accept, so they are not
    // read.
    FileWindowRequest rules;
    tdlgchooser dialog(rules, true);
    dialog.SetCaption(title.empty() ? Translate("Select Folder") : title);
    if (!dialog.browser.SetFolder(StartFolder(start, ""))) dialog.browser.SetFolder("/");
    dialog.Build(TranslateTitle("&select"));
    if (NormaliseModalResult(dialog.ShowModal()) != ModalOk || dialog.chosen.empty()) return false;
    // The folder handed back always ends with a separator.
    folder = platform::AddTrailingSeparator(dialog.chosen);
    return true;
  } catch (...) {
    return false;
  }
}

namespace {

// Passes the platform's dialog calls on to the windows of this file.
class tdialogwindows : public platform::Dialogs {
 public:
  bool ChooseColour(platform::Colour& colour, platform::CustomColours& custom) override {
    return RunColourWindow(colour, custom);
  }
  bool BrowseFolder(const std::string& title, const std::string& start, std::string& folder) override {
    return RunFolderWindow(title, start, folder);
  }
  bool FileDialog(platform::FileDialogRequest& request) override { return RunFileWindow(request); }
};

}  // namespace

void InstallDialogWindows() {
  // The static instance lives until the program ends, so the pointer handed to the platform stays
  // valid; repeated calls install the same instance.
  static tdialogwindows windows;
  platform::SetCurrentDialogs(&windows);
}
