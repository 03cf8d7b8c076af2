// The file list page.
#include "app/filelist.h"

#include <algorithm>

#include "app/hooks.h"
#include "app/pageglyphs.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/io.h"
#include "foundation/storage.h"
#include "foundation/pathtext.h"
#include "foundation/programstate.h"
#include "foundation/shell.h"
#include "platform/strings.h"
#include "platform/text.h"
#include "toolkit/list.h"
#include "translation/multilingual.h"

namespace {

// Interval given to SetTimer in Create; the destructor stops the timer by setting it to 0.
constexpr int32_t kTickMs = 1000;
constexpr int32_t kQuestionSeconds = -60;  // counts down on Cancel

struct LinkSpec {
  FileListCommand command;
  const char* caption;
  PageGlyph glyph;
};
// Five commands, each filling the links_ slot of its FileListCommand; the links are added
// right-aligned in this order.
constexpr LinkSpec kLinks[] = {
    {FileListCommand::SaveAs, "save as", PageGlyph::Save},   {FileListCommand::Save, "save", PageGlyph::Save},
    {FileListCommand::Load, "load", PageGlyph::Load},        {FileListCommand::Folder, "folder", PageGlyph::Folder},
    {FileListCommand::Refresh, "refresh", PageGlyph::Refresh},
};

}  // namespace

tvirtualfilelist::tvirtualfilelist(std::string caption, std::string kindName)
    : KindName(std::move(kindName)), caption_(std::move(caption)) {}

// The timer is stopped and the list's handler, which captures this, is cleared before the page
// goes away.
tvirtualfilelist::~tvirtualfilelist() {
  SetTimer(0);
  if (list_) list_->ListEventSlots().OnIndexChange = nullptr;
}

bool tvirtualfilelist::Create(tformlink* form) {
  if (!tvirtualpage::Create(form)) return false;
  SetBoundsNoRepaint(0, 0, Width(), 300);
  SetBorderWidth(0);
  Placement().fill = 1;
  const ControlEvent command = [this](tvirtualcontrol* sender) { Command(sender); };

  ControlRequest grid;
  grid.kind = "titlegrid";
  grid.caption = caption_;
  grid.alignment = ControlAlignment::Row;
  if (tvirtualcontrol* title = AddChild(grid)) {
    for (const LinkSpec& entry : kLinks)
      links_[static_cast<size_t>(entry.command)] =
          title->AddLinkRight(TranslateTitle(entry.caption), PageGlyphText(entry.glyph), command, "");
  }
  ControlRequest list;
  list.kind = "list";
  list.alignment = ControlAlignment::Row;
  list_ = dynamic_cast<tvirtuallist*>(AddChild(list));
  if (list_) {
    list_->Look().numbered = true;
    list_->Placement().fill = 1;
    list_->SetItemGlyph(PageGlyphText(PageGlyph::FileRow));
    list_->ListEventSlots().OnIndexChange = [this](tvirtualbaselist*) { Command(list_); };
  }
  // Starts at the root folder and on the none row; the owner may then set Folder and Extension.
  Folder = "\\";
  SelectIndex(0);
  Refresh();
  UpdateLinks();
  SetTimer(kTickMs);
  return true;
}

void tvirtualfilelist::SetItemGlyph(const std::string& glyph) {
  if (list_ && !glyph.empty()) list_->SetItemGlyph(glyph);
}

// OnChange is preferred; OnClick fires only when no OnChange handler is set.
void tvirtualfilelist::Changed() {
  if (Events().OnChange) Fire(Events().OnChange);
  else Fire(Events().OnClick);
}

// ---- Names and rows ----------------------------------------------------------------------------

std::string tvirtualfilelist::FolderPath() const {
  // Each call makes the folder when it is missing, so every path built from it can be written to.
  const std::string path = AddTrailingBackslash(Folder);
  ForceFolders(path);
  return path;
}

// Row 0 is the none row, so only rows 1 and up name a file: row "Night" with Extension "cfg" gives
// FolderPath() + "Night.cfg".
std::string tvirtualfilelist::SelectedFile() {
  if (!HasFolder() || !list_ || list_->ItemIndex() < 1 || list_->ItemIndex() >= list_->ItemCount()) return {};
  std::string row;
  list_->GetItemText(list_->ItemIndex(), row);
  return FolderPath() + row + "." + Extension;
}

std::string tvirtualfilelist::SelectedName() { return ExtractFileNamePart(SelectedFile()); }

// Clamps into the rows: with 3 rows, 7 selects row 2, and an empty list gets 0.
void tvirtualfilelist::SelectIndex(int32_t i) {
  if (!list_) return;
  list_->SetItemIndex(std::clamp(i, 0, std::max(list_->ItemCount() - 1, 0)));
}

// Folder and extension are dropped before searching; an empty name, or any found row below 1,
// selects the none row.
void tvirtualfilelist::SelectName(const std::string& name) {
  if (!list_) return;
  const std::string bare = tgeneral::StripExtension(ExtractFileNamePart(name));
  const int32_t row = bare.empty() ? 0 : list_->IndexOfText(bare);
  SelectIndex(row < 1 ? 0 : row);
}

// Typing "Report.CFG" with Extension "cfg" gives "Report" because the match ignores ASCII case;
// names of only dots and spaces, such as "..", are refused.
std::string tvirtualfilelist::NameFromInput(const std::string& typed) const {
  // Only the page's own extension is taken off: "v1.2 final" keeps its point.
  std::string name = tgeneral::SafeFileOrPath(typed, false);
  const std::string suffix = "." + Extension;
  if (name.size() > suffix.size() &&
      platform::AsciiSameText(std::string_view(name).substr(name.size() - suffix.size()), suffix))
    name.resize(name.size() - suffix.size());
  if (name.find_first_not_of(". ") == std::string::npos) return {};
  return tgeneral::HasVisibleText(name) ? name : std::string();
}

// The none row always comes first, followed by the files as title-cased names without extension in
// sorted order; the selection is then restored by name and Changed fires.
void tvirtualfilelist::RefreshList(const std::string& nameToSelect) {
  if (!list_) return;
  platform::TStringList names;
  if (HasFolder()) {
    std::string found;
    tgeneral::ListFiles(FolderPath() + "*." + Extension, false, found);
    platform::TStringList files;
    files.SetText(found);
    for (int32_t i = 0; i < files.Count(); ++i) names.Add(tgeneral::TitleCase(tgeneral::StripExtension(files[i])));
    names.Sort();
  }
  list_->SetAllText("(" + TranslateTitle("none") + ")\r\n" + names.Text());
  SelectName(nameToSelect);
  Changed();
}

// ---- Links -------------------------------------------------------------------------------------

bool tvirtualfilelist::CanSave() { return OnSaveFile && HasFolder() && !SelectedFile().empty(); }

// Each link is enabled by its own check; Refresh has no check and stays as created.
void tvirtualfilelist::UpdateLinks() {
  const auto enable = [this](FileListCommand c, bool on) {
    if (tvirtualcontrol* link = Control(c)) link->SetEnabled(on);
  };
  enable(FileListCommand::Folder, HasFolder());
  enable(FileListCommand::Load, CanLoad());
  enable(FileListCommand::Save, CanSave());
  enable(FileListCommand::SaveAs, CanSaveAs());
}

// Each command runs inside the try block; anything thrown is reported as "Unexpected error".
void tvirtualfilelist::Command(tvirtualcontrol* sender) {
  if (!sender) return;
  try {
    if (sender == list_) Changed();
    else if (sender == Control(FileListCommand::Refresh)) Refresh();
    else if (sender == Control(FileListCommand::Folder)) RunFileOrSay(FolderPath(), "");
    else if (sender == Control(FileListCommand::Load)) LoadSelected();
    else if (sender == Control(FileListCommand::Save)) SaveSelected();
    else if (sender == Control(FileListCommand::SaveAs)) SaveAs();
  } catch (...) {
    ShowResult("Unexpected error");
  }
}

// ---- Loading and saving ------------------------------------------------------------------------

void tvirtualfilelist::ShowResult(const std::string& error) {
  // Passes the message on to the general service when there is one; the callers clear it after a
  // success.
  if (tgeneral* general = GetGeneral()) general->ShowResult(error);
}

bool tvirtualfilelist::WriteFile(const std::string& file, const std::string& data, std::string& error) {
  tio* io = GetIo();
  return io && io->SaveToFile(file, data, error);
}

// A missing file may always be written; an existing one needs the user's answer, and with KindName
// set the question is built from "replace" and the kind name.
bool tvirtualfilelist::MayReplace(const std::string& file) {
  if (!FileExistsDos(file)) return true;
  const std::string name = tgeneral::StripExtension(ExtractFileNamePart(file));
  // A kind the owner names stands in no catalogued phrase: its question joins the words.
  const std::string question = PutOnItsOwnLine(
      KindName.empty() ? TranslatePhrase("Replace the file: *?", AskingAbout(TranslateTitle("replace")))
                       : AskingAbout(TranslateTitle("replace") + " " + KindName),
      name);
  return AppHooksSlots().QueryDialog("", question, kQuestionSeconds);
}

// The error is preset, so a handler that fails without setting one still reports something; when
// CanLoad fails, the method returns with no message.
void tvirtualfilelist::LoadSelected() {
  std::string error = "Unexpected error";
  if (!CanLoad()) return;
  std::string file = SelectedFile();
  std::string data;
  tio* io = GetIo();
  // The file is read only when a path is set; a failed read is reported and the handler is not
  // called.
  if (!file.empty() && (!io || !io->LoadFromFile(file, data, error))) {
    ShowResult(error);
    return;
  }
  if (OnLoadFile(this, file, error, data)) {
    Fire(Events().OnChange);
    error.clear();
  }
  ShowResult(error);
}

// The handler fills the data before the replace question, so a handler refusal reports its error
// and asks nothing.
void tvirtualfilelist::SaveSelected() {
  std::string error = "Unexpected error";
  if (!CanSave()) return;
  std::string file = SelectedFile();
  std::string data;
  if (!OnSaveFile(this, file, error, data)) {
    ShowResult(error);
    return;
  }
  // Declining the replacement returns without a message.
  if (!MayReplace(file)) return;
  if (WriteFile(file, data, error)) {
    Fire(Events().OnChange);
    error.clear();
  }
  ShowResult(error);
}

void tvirtualfilelist::SaveAs() {
  std::string error = "Unexpected error";
  if (!CanSaveAs()) return;
  const std::string label = KindName.empty() ? TranslateTitle("file name") : KindName + " " + TranslateTitle("name");
  std::string name;
  // Asks again after each bad name until a usable one is typed or the dialog is cancelled.
  for (;;) {
    std::string typed;
    if (!AppHooksSlots().InputText(typed, TranslateTitle("save as"), label, TranslateTitle("&save"))) return;
    name = NameFromInput(typed);
    if (!name.empty()) break;
    FoundationHooksSlots().ShowErrorBox(Translate("Bad file name"));
  }
  std::string file = FolderPath() + name + "." + Extension;
  std::string data;
  if (!OnSaveFile(this, file, error, data)) {
    ShowResult(error);
    return;
  }
  // An existing file is replaced only when the user agrees, as "save" asks.
  if (!MayReplace(file)) return;
  if (!WriteFile(file, data, error)) {
    ShowResult(error);
    return;
  }
  // RefreshList selects the saved file by stripping its folder and extension, so the new name
  // shows as selected.
  RefreshList(file);
  Fire(Events().OnChange);
}

// Needs a storage object and a settings index of 0 or more; it saves the selected file's name, or
// empty for the none row, and on load selects that name again.
void tvirtualfilelist::StorageEvent(uint8_t code) {
  tvirtualstorage* store = GetStorage();
  if (!store || SettingsIndex() < 0) return;
  if (code == StorageEventSave) store->SetText(SettingsIndex(), SelectedName());
  else if (code == StorageEventLoad) SelectName(store->GetText(SettingsIndex()));
}
