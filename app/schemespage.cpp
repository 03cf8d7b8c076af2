// The schemes page.
#include "app/schemespage.h"

#include <algorithm>

#include "app/hooks.h"
#include "app/pageglyphs.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/io.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "foundation/pathtext.h"
#include "foundation/shell.h"
#include "platform/clock.h"
#include "platform/loop.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/text.h"
#include "toolkit/button.h"
#include "toolkit/commondialogs.h"
#include "toolkit/list.h"
#include "translation/multilingual.h"

namespace {

constexpr char kSchemesFolder[] = "Files\\Schemes\\";
constexpr int32_t kTickMs = 1000;
constexpr int32_t kQuestionSeconds = -60;  // counts down on Cancel
constexpr int32_t kButtonGap = 5;

struct CommandSpec {
  SchemeCommand command;
  const char* caption;
  const char* hint;
  PageGlyph glyph;
};

constexpr CommandSpec kLinks[] = {
    {SchemeCommand::DefaultAppearance, "default appearance", "Restore default appearance settings", PageGlyph::Defaults},
    {SchemeCommand::LoadAppearance, "load appearance", "Implement selected Scheme appearance settings", PageGlyph::Load},
    {SchemeCommand::Paste, "paste",
     "Paste Scheme (plain text) from Clipboard. A query Window will display - click \"Yes\" to paste entire Scheme, "
     "\"No\" to paste appearance settings only (border, fonts, cursors, colors), or \"Cancel\"",
     PageGlyph::Paste},
    {SchemeCommand::Copy, "copy", "Copy all options, settings, appearance to Clipboard as plain text Scheme", PageGlyph::Copy},
    {SchemeCommand::Group, "group", "Toggle between all Schemes (default)/Program specific", PageGlyph::Group},
};

constexpr CommandSpec kButtons[] = {
    {SchemeCommand::Load, "loa&d", "Implement selected Scheme, to replace current options/settings/appearance",
     PageGlyph::Load},
    {SchemeCommand::LoadFrom, "load &from...", "Load Scheme from disk, to replace current options/settings/appearance",
     PageGlyph::LoadFrom},
    {SchemeCommand::SaveAs, "save &as...", "Prompt and save current Scheme to disk", PageGlyph::Save},
    {SchemeCommand::Save, "&save", "Save current Scheme to disk", PageGlyph::Save},
    {SchemeCommand::Refresh, "&refresh", "Update Schemes' list", PageGlyph::Refresh},
    {SchemeCommand::Folder, "fold&er", "Display Schemes' Folder. Delete, copy, manage Schemes", PageGlyph::Folder},
    {SchemeCommand::Defaults, "defa&ults", "Restore Program defaults", PageGlyph::Defaults},
};

}  // namespace

tvirtualschemes::tvirtualschemes() = default;

tvirtualschemes::~tvirtualschemes() { SetTimer(0); }

bool tvirtualschemes::Create(tformlink* form) {
  if (!tvirtualpagevsplit::Create(form)) return false;
  Behaviour().helpLine2 =
      RecordHelpText("Load/save all Program options, settings, appearances in single \"Scheme\" file");
  SetBorderWidth(0);
  SchemeExtension = "SCHEME";
  Build();
  SetTimer(kTickMs);
  SetBoundsNoRepaint(0, 0, 250, 100);
  RefreshList();
  return true;
}

void tvirtualschemes::Build() {
  CreatePanes(false, false);
  tvirtualcontrol* top = Pane(0);
  tvirtualcontrol* bottom = Pane(1);
  if (!top || !bottom) return;
  const ControlEvent command = [this](tvirtualcontrol* sender) { Command(sender); };

  ControlRequest grid;
  grid.kind = "titlegrid";
  grid.caption = TranslateTitle("schemes");
  grid.alignment = ControlAlignment::Row;
  if (tvirtualcontrol* title = top->AddChild(grid)) {
    for (const CommandSpec& entry : kLinks)
      controls_[static_cast<size_t>(entry.command)] =
          title->AddLinkRight(TranslateTitle(entry.caption), PageGlyphText(entry.glyph), command, RecordHelpText(entry.hint));
    // Group stays down while only this program's schemes are listed, and looks it.
    if (auto* group = dynamic_cast<tvirtualbutton*>(Control(SchemeCommand::Group))) group->toggle = true;
  }

  ControlRequest list;
  list.kind = "list";
  list.hint = RecordHelpText("Available Schemes");
  list.alignment = ControlAlignment::Row;
  list_ = dynamic_cast<tvirtuallist*>(top->AddChild(list));
  if (list_) {
    list_->Look().numbered = true;
    list_->Placement().fill = 1;
    list_->Events().OnDoubleClick = command;
    // The commands follow the chosen scheme at once, not with the next tick: a click on
    // "save" half a second after the choice found it still greyed and did nothing.
    list_->ListEventSlots().OnIndexChange = [this, earlier = list_->ListEventSlots().OnIndexChange](
                                                tvirtualbaselist* sender) {
      if (earlier) earlier(sender);
      UpdateCommands();
    };
  }

  bottom->SetHeightMode(HeightMode::FitChildren);
  for (const CommandSpec& entry : kButtons) {
    ControlRequest button;
    button.kind = "button";
    button.caption = TranslateTitle(entry.caption);
    button.extra = PageGlyphText(entry.glyph);
    button.hint = RecordHelpText(entry.hint);
    button.alignment = ControlAlignment::Left;
    button.onClick = command;
    tvirtualcontrol* made = bottom->AddChild(button);
    controls_[static_cast<size_t>(entry.command)] = made;
    if (!made) continue;
    // The doubled gaps part the row into load to save, refresh and folder, and defaults.
    const bool groupEnd = entry.command == SchemeCommand::Save || entry.command == SchemeCommand::Folder;
    made->Placement().afterGap = groupEnd ? 2 * kButtonGap : kButtonGap;
  }
}

// ---- Names -------------------------------------------------------------------------------------

std::string tvirtualschemes::SchemeFileName(const std::string& name) const {
  // Spelt as the shipped schemes are ("Blue.scheme"). The extension is compared ignoring case
  // everywhere, so a scheme saved as "My Red.SCHEME" before is still listed, loaded and
  // replaced in place.
  return GetDataFolder(kSchemesFolder) + name + "." + platform::AsciiLowerCase(SchemeExtension);
}

std::string tvirtualschemes::DisplayName(const std::string& fileName) const {
  // The extension goes once: "Dark.Blue.SCHEME" is the scheme "Dark.Blue".
  std::string name = tgeneral::StripExtension(ExtractFileNamePart(fileName));
  if (!SchemePrefix.empty()) name.erase(0, std::min(SchemePrefix.size(), name.size()));
  return name;
}

std::string tvirtualschemes::SelectedFileName() {
  if (!list_ || listsNone_ || list_->ItemIndex() < 0 || list_->ItemIndex() >= list_->ItemCount()) return {};
  std::string row;
  list_->GetItemText(list_->ItemIndex(), row);
  // The file as it stands on disk, so that a message names it as the folder shows it.
  return platform::ResolvePath(SchemeFileName(SchemePrefix + row));
}

std::string tvirtualschemes::SchemeNameFromInput(const std::string& typed) {
  // A typed name names a file of the schemes folder and nothing else: separators and the
  // characters no file name may hold become "-", and a name of points alone is refused.
  std::string name = tgeneral::SafeFileOrPath(typed, false);
  if (!tgeneral::HasVisibleText(name)) return {};
  if (name.find_first_not_of(". ") == std::string::npos) return {};
  return name;
}

void tvirtualschemes::RefreshList() {
  if (!list_) return;
  std::string names;
  tgeneral::ListFiles(GetDataFolder(kSchemesFolder) + SchemePrefix + "*." + SchemeExtension, false, names);
  platform::TStringList rows;
  rows.SetText(names);
  platform::TStringList shown;
  for (int32_t i = 0; i < rows.Count(); ++i) shown.Add(DisplayName(rows[i]));
  shown.Sort();
  // An empty list says so, as the other lists of files do: with the group down it is how the
  // user learns that this program has no schemes of its own yet.
  listsNone_ = shown.Count() == 0;
  list_->SetAllText(listsNone_ ? "(" + TranslateTitle("none") + ")\r\n" : shown.Text());
}

// ---- State -------------------------------------------------------------------------------------

bool tvirtualschemes::CanLoad() {
  const std::string file = SelectedFileName();
  return !file.empty() && FileExistsDos(file);
}

bool tvirtualschemes::CanPaste() { return tvirtualstorage::ClipboardHasText(); }

void tvirtualschemes::TimerTick() {
  if (AppState != AppRunning || !IsShowing()) return;
  UpdateCommands();
}

void tvirtualschemes::UpdateCommands() {
  if (AppState != AppRunning || Detached()) return;
  const bool load = CanLoad();
  if (tvirtualcontrol* c = Control(SchemeCommand::Load)) c->SetEnabled(load);
  if (tvirtualcontrol* c = Control(SchemeCommand::LoadAppearance)) c->SetEnabled(load);
  if (tvirtualcontrol* c = Control(SchemeCommand::Save)) c->SetEnabled(CanSave());
  if (tvirtualcontrol* c = Control(SchemeCommand::Paste)) c->SetEnabled(CanPaste());
}

// ---- Loading and saving ------------------------------------------------------------------------

bool tvirtualschemes::LoadSelected(std::string& error, bool entire) {
  error = "Unexpected error";
  tvirtualstorage* store = GetStorage();
  if (!store || !CanLoad()) return false;
  return store->LoadFromFile(SelectedFileName(), entire, error);
}

bool tvirtualschemes::SaveToFile(const std::string& fileName, std::string& error) {
  error = "Unexpected error";
  tvirtualstorage* store = GetStorage();
  if (fileName.empty() || !store) return false;
  const bool existed = FileExistsDos(fileName);
  if (existed) {
    // The name stands on a line of its own, wherever the language puts it in its question.
    const std::string question = PutOnItsOwnLine(
        TranslatePhrase("Replace the scheme: *?", AskingAbout(Translate("Replace Scheme"))),
        DisplayName(fileName));
    if (!AppHooksSlots().QueryDialog("", question, kQuestionSeconds)) return true;
  }
  const bool ok = store->SaveToFile(fileName, error);
  if (ok && !existed) RefreshList();
  return ok;
}

bool tvirtualschemes::SaveAs(std::string& error) {
  error = "Unexpected error";
  std::string typed;
  if (!AppHooksSlots().InputText(typed, Translate("Save As"), TranslatePhrase("Scheme Name", Translate("Scheme") + " " + Translate("Name")),
                                 Translate("&Save")))
    return true;
  const std::string name = SchemeNameFromInput(typed);
  if (name.empty()) {
    error = "Bad file name";
    return false;
  }
  return SaveToFile(SchemeFileName(SchemePrefix + name), error);
}

void tvirtualschemes::LoadFromDialog() {
  tvirtualstorage* store = GetStorage();
  if (!store) return;
  int32_t filterIndex = 1;
  const std::string filter = TranslateTitle("schemes") + " (*.scheme)|*.scheme";
  std::string chosen = LastLoadFile;
  const std::string start = chosen.empty() ? GetDataFolder(kSchemesFolder) : std::string();
  if (!OpenFileDialog("scheme", filter, chosen, filterIndex, start)) return;
  LastLoadFile = chosen;
  std::string error;
  const bool ok = store->LoadFromFile(chosen, true, error);
  // The list no longer shows the scheme chosen before as the one in use: the loaded file's
  // row where the list has one, else none.
  if (ok && list_) {
    list_->SetItemIndex(RowOf(chosen));
    UpdateCommands();
  }
  ShowFailure(ok, error, chosen);
}

int32_t tvirtualschemes::RowOf(const std::string& fileName) {
  const std::string wanted = platform::ResolvePath(fileName);
  for (int32_t i = 0; list_ && !listsNone_ && i < list_->ItemCount(); ++i) {
    std::string row;
    list_->GetItemText(i, row);
    if (platform::ResolvePath(SchemeFileName(SchemePrefix + row)) == wanted) return i;
  }
  return -1;
}

void tvirtualschemes::ShowFailure(bool ok, const std::string& error, const std::string& fileName) {
  if (ok) return;
  std::string text = Translate(error.empty() ? "Unexpected error" : error);
  if (!fileName.empty()) text += "\r\n" + fileName;
  FoundationHooksSlots().ShowError(text);
}

// ---- Commands ----------------------------------------------------------------------------------

void tvirtualschemes::Command(tvirtualcontrol* sender) {
  if (!sender) return;
  try {
    tvirtualstorage* store = GetStorage();
    std::string error;
    const auto is = [&](SchemeCommand c) { return sender == Control(c); };
    if (sender == list_) {
      // A double click on no scheme (the none row, or below the rows) loads nothing.
      if (SelectedFileName().empty()) return;
      // The pressed link shows what the double click does while the appearance loads.
      // Each pump may run a close that frees the page: nothing of it is touched after one.
      const std::shared_ptr<const bool> alive = AliveFlag();
      auto* link = dynamic_cast<tvirtualbutton*>(Control(SchemeCommand::LoadAppearance));
      if (link) link->SetDown(true);
      platform::Pump();
      if (!*alive || Detached()) return;
      const std::string file = SelectedFileName();
      const bool ok = LoadSelected(error, false);
      if (link) link->SetDown(false);
      platform::Pump();
      if (!*alive || Detached()) return;
      platform::SleepMs(100);
      ShowFailure(ok, error, file);
    } else if (is(SchemeCommand::LoadAppearance) || is(SchemeCommand::Load)) {
      const std::string file = SelectedFileName();
      const bool ok = LoadSelected(error, is(SchemeCommand::Load));
      ShowFailure(ok, error, file);
    } else if (is(SchemeCommand::LoadFrom)) {
      LoadFromDialog();
    } else if (is(SchemeCommand::Save)) {
      ShowFailure(SaveToFile(SelectedFileName(), error), error);
    } else if (is(SchemeCommand::SaveAs)) {
      ShowFailure(SaveAs(error), error);
    } else if (is(SchemeCommand::Refresh)) {
      RefreshList();
    } else if (is(SchemeCommand::Folder)) {
      RunFileOrSay(GetDataFolder(kSchemesFolder), "");
    } else if (is(SchemeCommand::DefaultAppearance)) {
      if (store) store->RestoreDefaults(true, false);
    } else if (is(SchemeCommand::Defaults)) {
      if (store) store->RestoreAllDefaults(true);
    } else if (is(SchemeCommand::Copy)) {
      if (store) store->CopySchemeToClipboard();
    } else if (is(SchemeCommand::Paste)) {
      if (store) store->PasteSchemeFromClipboard();
    } else if (is(SchemeCommand::Group)) {
      auto* link = dynamic_cast<tvirtualbutton*>(sender);
      const bool down = link && !link->Down();
      if (link) link->SetDown(down);
      SchemePrefix = down ? kGroupPrefix : "";
      RefreshList();
    }
  } catch (...) {
    ShowFailure(false, "Unexpected error");
  }
}
