// The picture and animation browser: its controls, the folder rules, the listing and the
// preview.
#include "app/animationviewer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/pageglyphs.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "foundation/storage.h"
#include "foundation/pathtext.h"
#include "foundation/programstate.h"
#include "foundation/shell.h"
#include "imaging/dispatch.h"
#include "imaging/formats.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/text.h"
#include "toolkit/button.h"
#include "toolkit/commondialogs.h"
#include "toolkit/list.h"
#include "toolkit/pagevsplit.h"
#include "toolkit/widgets.h"
#include "translation/multilingual.h"

namespace {

// Builds a picture browser page: a title row of folder links, a folder link kept hidden, and a
// split pane holding a preview button and a numbered file list. SetFolder normalises the path,
// creates the folder if needed and calls RefreshList. RefreshList lists the acceptable files under
// a leading "(none)" row and reselects the previous name. A row change reaches ShowSelected, which
// loads the file into the preview, stores its path in the page's setting and fires
// OnPictureChanged. Storage events save the chosen path or restore it.
constexpr int32_t kPageHeight = 200;
constexpr int32_t kTickMs = 1000;

// Cursors are read but never written, so the saveable list leaves them out; the cursors
// folder the browser leads to holds little else.
bool IsCursorFile(const std::string& name) {
  const std::string ext = ExtractExt(name, true);
  return ext == "CUR" || ext == "ANI";
}

tvirtualcontrol* AddRowChild(tvirtualcontrol* parent, const char* kind, const std::string& caption,
                             const std::string& hint) {
  // A null parent gives null, so a failed title or pane adds nothing.
  if (!parent) return nullptr;
  ControlRequest request;
  request.kind = kind;
  request.caption = caption;
  request.hint = hint;
  request.alignment = ControlAlignment::Row;
  return parent->AddChild(std::move(request));
}

}  // namespace

std::string AnimationsSupportFolder() { return GetDataFolder("Files\\Animations\\"); }
std::string PicturesSupportFolder() { return GetDataFolder("Files\\Pictures\\"); }
std::string CursorsSupportFolder() { return GetDataFolder("Files\\Cursors\\"); }

tvirtualanimationviewer::tvirtualanimationviewer(std::string caption) : caption_(std::move(caption)) {}

tvirtualanimationviewer::~tvirtualanimationviewer() {
  // The list and the links must not call back into a browser that is going.
  SetTimer(0);
  if (list_) {
    // Empty event sets drop the handlers that hold this.
    list_->ListEventSlots() = ListEvents();
    list_->Events() = ControlEvents();
  }
}

bool tvirtualanimationviewer::Create(tformlink* form) {
  if (!tvirtualpage::Create(form)) return false;
  SetHeightMode(HeightMode::Fixed);
  SetHeight(kPageHeight);
  SetBorderWidth(0);
  FilesLabel = TranslateTitle("files");
  FolderLabel = TranslateTitle("folder");
  BuildTitle();
  BuildPanes();
  // The browser opens on a folder of its own, listed, rather than on the process's working
  // folder, which holds no pictures of the program's and offers none of its folder commands:
  // the first of them that lists something (a fresh home's animations folder is empty while
  // its pictures and cursors are not), else the first.
  SetFolder(FirstListingFolder());
  // The none row exists only now that the list has its rows.
  if (list_) list_->SetItemIndex(0);
  UpdateLinks();
  SetTimer(kTickMs);
  return true;
}

void tvirtualanimationviewer::BuildTitle() {
  tvirtualcontrol* grid =
      AddRowChild(this, "titlegrid", caption_.empty() ? TranslateTitle("images") : caption_, "");
  heading_ = grid;
  if (grid) {
    auto link = [&](const char* caption, PageGlyph glyph, const char* hint) {
      return grid->AddLinkRight(TranslateTitle(caption), PageGlyphText(glyph),
                                [this](tvirtualcontrol* s) { Command(s); }, RecordHelpText(hint));
    };
    animationsLink_ = link("animations", PageGlyph::Animations, "Load Animations Support Folder");
    picturesLink_ = link("pictures", PageGlyph::Pictures, "Load Pictures Support Folder");
    cursorsLink_ = link("cursors", PageGlyph::Cursors, "Load Cursors Support Folder");
    refreshLink_ = link("refresh", PageGlyph::Refresh, "Update list");
    openFolderLink_ = link("folder", PageGlyph::Folder, "View current Folder");
  }
  // The factory would put a link on the title just made; this one belongs to the page.
  folderLink_ = NewControl<tvirtuallink>(Form());
  if (folderLink_) {
    folderLink_->Attach(this, ControlAlignment::Row);
    // A placeholder; UpdateLabels sets the real caption with the folder.
    folderLink_->SetCaption("#");
    folderLink_->Behaviour().helpLine2 = RecordHelpText("Change current Folder");
    folderLink_->Events().OnClick = [this](tvirtualcontrol* s) { Command(s); };
    folderLink_->SetVisible(false);
  }
  if (Form()) Form()->SetCurrentTitle(nullptr);
}

void tvirtualanimationviewer::BuildPanes() {
  auto* split = dynamic_cast<tvirtualpagevsplit*>(AddRowChild(this, "pagehsplit", "", ""));
  if (!split) return;
  split->CreatePanes(false, false);
  split->SetSplitPercent(50);
  const std::string previewHint = RecordHelpText("View of current animation/image");
  AddRowChild(split->Pane(0), "label", TranslateTitle("preview"), previewHint);
  preview_ = dynamic_cast<tvirtualbutton*>(AddRowChild(split->Pane(0), "button", "", previewHint));
  if (preview_) {
    // The preview only shows the picture: no interaction and no state background.
    preview_->SetInteractionFlags(0);
    preview_->SetCursorKind(0);
    preview_->Look().stateBackground = false;
    preview_->Look().doubleBuffered = true;
    preview_->Look().glyphMode = 1;
    preview_->Look().transparentPictures = false;
    preview_->Placement().fill = 1;
    preview_->Events().OnClick = [this](tvirtualcontrol* s) { Command(s); };
  }
  nameLink_ = dynamic_cast<tvirtuallink*>(AddRowChild(
      split->Pane(1), "labellink", FilesLabel,
      RecordHelpText("Name of current animation/image. Click to scroll name into view.")));
  if (nameLink_) nameLink_->Events().OnClick = [this](tvirtualcontrol* s) { Command(s); };
  list_ = dynamic_cast<tvirtuallist*>(
      AddRowChild(split->Pane(1), "list", "", RecordHelpText("List of available animations/images")));
  if (list_) {
    list_->Look().numbered = true;
    list_->Placement().fill = 1;
    // Every row change goes through Command with the list as sender, which shows the row.
    list_->ListEventSlots().OnIndexChange = [this](tvirtualbaselist*) { Command(list_); };
    // A click on the list is passed on as OnPictureClicked.
    list_->Events().OnClick = [this](tvirtualcontrol*) { Fire(OnPictureClicked); };
  }
}

tvirtualcontrol* tvirtualanimationviewer::TitleLink(const std::string& name) const {
  if (name == "animations") return animationsLink_;
  if (name == "pictures") return picturesLink_;
  if (name == "cursors") return cursorsLink_;
  if (name == "refresh") return refreshLink_;
  if (name == "folder") return openFolderLink_;
  return nullptr;
}

void tvirtualanimationviewer::Command(tvirtualcontrol* sender) {
  Guarded([&] {
    if (!sender) return;
    if (sender == folderLink_) {
      std::string folder = CurrentFolder();
      // Browsing starts at the current folder; a cancel changes nothing.
      if (!BrowseFolder(FolderLabel, folder)) return;
      SetFolder(folder);
      // The store is told of the new folder only when the page has a setting.
      if (SettingsIndex() >= 0)
        if (tvirtualstorage* store = GetStorage()) store->NotifyChanged();
    } else if (sender == animationsLink_) {
      SetFolder(AnimationsSupportFolder());
    } else if (sender == picturesLink_) {
      SetFolder(PicturesSupportFolder());
    } else if (sender == cursorsLink_) {
      SetFolder(CursorsSupportFolder());
    } else if (sender == nameLink_) {
      // Scrolls the chosen row to the top of the list.
      if (list_) list_->SetTopIndex(list_->ItemIndex());
    } else if (sender == refreshLink_) {
      RefreshList();
    } else if (sender == openFolderLink_) {
      if (const std::string folder = CurrentFolder(); !folder.empty()) RunFileOrSay(folder, "");
    } else if (sender == list_) {
      ShowSelected();
    }
  });
}

void tvirtualanimationviewer::SetFolder(const std::string& path) {
  Guarded([&] {
    // A stored path may come with "\" separators and a drive letter.
    std::string folder = path.empty() ? std::string() : AddTrailingBackslash(platform::NormalizePath(path));
    bool rebuild = true;
    if (SupportFoldersOnly) {
      const std::string allowed[] = {AnimationsSupportFolder(), PicturesSupportFolder(), CursorsSupportFolder()};
      const bool isSupport = std::any_of(std::begin(allowed), std::end(allowed),
                                         [&](const std::string& f) { return platform::AsciiSameText(f, folder); });
      // With SupportFoldersOnly, any other folder is replaced by the animations folder, and the
      // list is rebuilt even when the folder is unchanged.
      if (!isSupport) folder = allowed[0];
    } else {
      // Otherwise a rebuild is needed only when the folder or the name mask changed since the last
      // listing.
      rebuild = folder != folder_ || NameMask != ListedMask;
    }
    if (!rebuild) return;
    // A missing folder is created before it is listed.
    if (!folder.empty() && !IsDirectory(folder)) ForceFolders(folder);
    folder_ = folder;
    RefreshList();
  });
}

std::string tvirtualanimationviewer::CurrentFolder() {
  // A folder removed since it was chosen is made again.
  if (!folder_.empty() && !IsDirectory(folder_)) ForceFolders(folder_);
  return folder_;
}

std::string tvirtualanimationviewer::SelectedName() {
  // Row 0 is the none row, so it and no selection both give an empty name.
  if (!list_ || list_->ItemIndex() <= 0) return {};
  std::string name;
  list_->GetItemText(list_->ItemIndex(), name);
  return name;
}

void tvirtualanimationviewer::SelectPath(const std::string& path) {
  // No path chosen yet: the browser stays on the folder it shows.
  if (path.empty()) return SelectName({}, false);
  SetFolder(ExtractFolder(path));
  SelectName(ExtractFileNamePart(path), false);
}

std::string tvirtualanimationviewer::FirstListingFolder() {
  const std::string folders[] = {AnimationsSupportFolder(), PicturesSupportFolder(), CursorsSupportFolder()};
  // Looked into, never made: only the folder the browser opens on is created.
  for (const std::string& folder : folders) {
    if (!IsDirectory(folder)) continue;
    // A missing or empty folder is skipped; when none lists anything, the animations folder is
    // used.
    if (!ListedNames(folder).empty()) return folder;
  }
  return folders[0];
}

bool tvirtualanimationviewer::Accepts(const std::string& name) {
  // A name is left out when it is longer than MaxNameLength, is neither saveable nor a cursor, is
  // refused by OnAcceptName, or falls outside NameMask. An empty mask accepts every remaining
  // name.
  if (static_cast<int64_t>(name.size()) > MaxNameLength) return false;
  if (!imaging::IsSaveableExtension(name) && !IsCursorFile(name)) return false;
  if (OnAcceptName && !OnAcceptName(this, name)) return false;
  return NameMask.empty() || tgeneral::MatchesMaskList(name, NameMask);
}

std::vector<std::string> tvirtualanimationviewer::ListedNames(const std::string& folder) {
  // The folder's files come sorted ignoring case, and dropping names keeps that order.
  std::vector<std::string> names = platform::ListFolder(folder, "*", platform::ListKind::Files);
  std::erase_if(names, [&](const std::string& name) { return !Accepts(name); });
  return names;
}

void tvirtualanimationviewer::RefreshList() {
  if (!list_) return;
  Guarded([&] {
    const std::string remembered = SelectedName();
    // Recorded so SetFolder can tell whether the mask changed since this listing.
    ListedMask = NameMask;
    std::vector<std::string> names = ListedNames(folder_.empty() ? "." : folder_);
    platform::TStringList& items = list_->Items();
    // EndUpdate runs even when adding throws, and the exception is passed on.
    items.BeginUpdate();
    try {
      items.Clear();
      items.Add("(" + TranslateTitle("none") + ")");
      for (std::string& name : names) items.Add(std::move(name));
    } catch (...) {
      items.EndUpdate();
      throw;
    }
    items.EndUpdate();
    // A list held in an update by SelectName's reload is not reselected here, since SelectName
    // selects afterwards.
    if (!list_->IsUpdating()) SelectName(remembered, false);
    UpdateLabels();
  });
}

void tvirtualanimationviewer::SelectName(const std::string& name, bool reload) {
  if (!list_) return;
  Guarded([&] {
    const std::string fileName = ExtractFileNamePart(name);
    // The same name again without a reload changes nothing.
    if (!reload && platform::AsciiSameText(fileName, SelectedName())) return;
    if (reload) {
      list_->BeginUpdate();
      RefreshList();
    }
    int32_t index = fileName.empty() ? 0 : list_->IndexOfText(fileName);
    // A name not in the list falls back to row 0, none.
    if (index < 0) index = 0;
    const bool alreadySelected = list_->ItemIndex() == index;
    list_->SetItemIndex(index);
    list_->SetTopIndex(index);
    // The list's change event stays quiet for the row it already has.
    if (alreadySelected && index != 0) ShowSelected();
    if (reload) list_->EndUpdate();
  });
}

void tvirtualanimationviewer::ShowSelected() {
  Guarded([&] {
    const std::string path = SelectedPath();
    std::string data;
    if (!SelectedName().empty()) {
      // A file past the pictures' data limit could never decode: it is not even read.
      const int64_t size = tgeneral::FileSizeIfExists(path);
      std::string error;
      if (size >= 0 && size <= static_cast<int64_t>(imaging::kMaxPictureData) &&
          !GetIo()->LoadFromFile(path, data, error))
        data.clear();
    }
    // The setting follows every shown row, none included.
    if (SettingsIndex() >= 0)
      if (tvirtualstorage* store = GetStorage()) store->SetText(SettingsIndex(), path);
    if (preview_) preview_->SetGlyph(data);
    UpdateLabels();
    UpdateLinks();
    Fire(OnPictureChanged);
  });
}

void tvirtualanimationviewer::UpdateLabels() {
  if (nameLink_) {
    std::string caption = FilesLabel;
    const std::string name = SelectedName();
    if (ShowIndex && !name.empty())
      caption += " - " + tgeneral::IntToStrGrouped(list_->ItemIndex()) + ". " + name;
    nameLink_->SetCaption(caption);
  }
  // CurrentFolder here may recreate a folder removed meanwhile.
  if (folderLink_) folderLink_->SetCaption(FolderLabel + PunctuationMark(':') + " " + CurrentFolder());
  if (heading_) heading_->SetCaption(HeadingCaption());
}

std::string tvirtualanimationviewer::HeadingCaption() const {
  const std::pair<std::string, const char*> support[] = {{AnimationsSupportFolder(), "animations"},
                                                         {PicturesSupportFolder(), "pictures"},
                                                         {CursorsSupportFolder(), "cursors"}};
  for (const auto& [folder, name] : support)
    if (platform::AsciiSameText(folder, folder_)) return TranslateTitle(name);
  return caption_.empty() ? TranslateTitle("images") : caption_;
}

void tvirtualanimationviewer::UpdateLinks() {
  // Opening and refreshing need a folder; an empty one lists only the working folder.
  const bool hasFolder = !folder_.empty();
  if (openFolderLink_) openFolderLink_->SetEnabled(hasFolder);
  if (refreshLink_) refreshLink_->SetEnabled(hasFolder);
}

void tvirtualanimationviewer::StorageEvent(uint8_t code) {
  if (SettingsIndex() < 0) return;
  tvirtualstorage* store = GetStorage();
  if (!store) return;
  // Code 1 writes the selected path to the setting; code 2 reads it back and selects that path.
  if (code == 1) store->SetText(SettingsIndex(), SelectedPath());
  else if (code == 2) SelectPath(store->GetText(SettingsIndex()));
}
