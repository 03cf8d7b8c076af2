// The contacts page.
#include "app/contacts.h"

#include "app/hooks.h"
#include "app/pageglyphs.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/io.h"
#include "foundation/shell.h"
#include "platform/clipboard.h"
#include "platform/strings.h"
#include "toolkit/list.h"
#include "toolkit/pagevsplit.h"
#include "translation/multilingual.h"

namespace {

// Relative to the data folder; GetDataFolder turns it into the path that every list file is read
// from and written to.
constexpr char kContactsFolder[] = "Files\\Contacts\\";
// The header label and the entries list get the same tab layout, so the address and name columns
// line up.
constexpr char kEntryTabs[] = "TABS:S5,L0,L200";
constexpr int32_t kListsWidth = -220;  // the lists pane's width in pixels

// One title link: the command whose slot in links_ it fills, its caption before translation, its
// glyph, and the gap set after it.
struct LinkSpec {
  ContactCommand command;
  const char* caption;
  PageGlyph glyph;
  int32_t afterGap;  // 0: the link's own
};
// Each ContactCommand appears once, so with a title bar every links_ slot is offered a link; the
// links are added right-aligned in this order.
constexpr LinkSpec kLinks[] = {
    {ContactCommand::Refresh, "refresh", PageGlyph::Refresh, 0}, {ContactCommand::Folder, "folder", PageGlyph::Folder, 10},
    {ContactCommand::Connect, "connect", PageGlyph::Connect, 10}, {ContactCommand::Copy, "copy", PageGlyph::Copy, 0},
    {ContactCommand::Edit, "edit", PageGlyph::Edit, 0},          {ContactCommand::New, "new", PageGlyph::New, 0},
};

// Adds a numbered list that fills its row; it gives nullptr when the added child is not a
// tvirtuallist, and callers then skip it.
tvirtuallist* AddList(tvirtualcontrol* parent, const std::string& caption, const std::string& extra) {
  ControlRequest request;
  request.kind = "list";
  request.caption = caption;
  request.extra = extra;
  request.alignment = ControlAlignment::Row;
  auto* list = dynamic_cast<tvirtuallist*>(parent->AddChild(request));
  if (list) {
    list->Look().numbered = true;
    list->Placement().fill = 1;
  }
  return list;
}

}  // namespace

// rows keeps the whole text with each "=" made a TAB; addresses takes each non-empty line up to
// its first "=", so "a=b=c" gives "a", and a line without "=" is taken whole.
ContactEntries ReadContactEntries(const std::string& text) {
  ContactEntries shown;
  shown.rows = tgeneral::ReplaceCharCopy(text, '=', '\t');
  int32_t position = 1;
  std::string line;
  while (tgeneral::NextLine(position, text, line)) {
    if (line.empty()) continue;
    shown.addresses += tgeneral::TextBeforeCharOrAll(line, '=') + "\r\n";
  }
  return shown;
}

tvirtualcontacts::tvirtualcontacts(std::string caption) : caption_(std::move(caption)) {}

// The list's handler captures this, so it is cleared before the page goes away and the list cannot
// call back into it.
tvirtualcontacts::~tvirtualcontacts() {
  if (lists_) lists_->ListEventSlots().OnIndexChange = nullptr;
}

std::string tvirtualcontacts::ContactsFolder() { return GetDataFolder(kContactsFolder); }

bool tvirtualcontacts::Create(tformlink* form) {
  if (!tvirtualpage::Create(form)) return false;
  SetBoundsNoRepaint(0, 0, Width(), 300);
  Placement().fill = 1;
  // One handler serves every link; Command tells them apart by comparing the sender with the
  // stored links.
  const ControlEvent command = [this](tvirtualcontrol* sender) { Command(sender); };

  ControlRequest title;
  title.kind = "title";
  title.caption = caption_.empty() ? TranslateTitle("contacts") : caption_;
  title.alignment = ControlAlignment::Row;
  if (tvirtualcontrol* bar = AddChild(title)) {
    for (const LinkSpec& entry : kLinks) {
      tvirtualcontrol* link = bar->AddLinkRight(TranslateTitle(entry.caption), PageGlyphText(entry.glyph), command, "");
      // A link that could not be added leaves its slot nullptr, so Control gives nullptr and
      // UpdateLinks and Command skip it.
      links_[static_cast<size_t>(entry.command)] = link;
      if (link && entry.afterGap) link->Placement().afterGap = entry.afterGap;
    }
  }
  ControlRequest split;
  split.kind = "pagehsplit";
  split.alignment = ControlAlignment::Row;
  auto* panes = dynamic_cast<tvirtualpagevsplit*>(AddChild(split));
  if (panes) {
    panes->Placement().fill = 1;
    panes->CreatePanes(false, false);
    panes->SetSplitSize(kListsWidth);
  }
  // Both lists need both panes; without them lists_ and entries_ stay nullptr and the page shows
  // only its title.
  if (panes && panes->Pane(0) && panes->Pane(1)) {
    lists_ = AddList(panes->Pane(0), TranslateTitle("contacts"), "");
    if (lists_) {
      lists_->SetItemGlyph(PageGlyphText(PageGlyph::Contact));
      // Changing the selected row reloads the entries through Command, which calls ShowSelected.
      lists_->ListEventSlots().OnIndexChange = [this](tvirtualbaselist*) { Command(lists_); };
    }
    ControlRequest header;
    header.kind = "label";
    header.caption = TranslateTitle("address") + "\t" + TranslateTitle("name");
    header.extra = kEntryTabs;
    header.alignment = ControlAlignment::Row;
    panes->Pane(1)->AddChild(header);
    entries_ = AddList(panes->Pane(1), "", kEntryTabs);
    if (entries_) entries_->SetItemGlyph(PageGlyphText(PageGlyph::Entry));
  }
  // The page opens with no list selected, so RefreshLists has no name to keep and shows empty
  // entries.
  if (lists_) lists_->SetItemIndex(-1);
  RefreshLists();
  UpdateLinks();
  return true;
}

// ---- Lists -------------------------------------------------------------------------------------

std::string tvirtualcontacts::RowFile(int32_t row) {
  // Any row outside the list, including -1 for no selection, has no file and gives an empty path.
  if (!lists_ || row < 0 || row >= lists_->ItemCount()) return {};
  std::string name;
  lists_->GetItemText(row, name);
  return ContactsFolder() + name;
}

void tvirtualcontacts::SelectFile(const std::string& fileName) {
  if (!lists_) return;
  // The row of exactly that file: a row that only begins with its name is another list.
  lists_->SetItemIndex(fileName.empty() ? -1 : lists_->IndexOfText(fileName));
}

void tvirtualcontacts::RefreshLists() {
  if (!lists_) return;
  // The selection follows its file, not its row number, when lists come and go.
  std::string selected;
  // The name is read before the rows are replaced, so the same file is selected again even when
  // its row number moves.
  if (lists_->ItemIndex() >= 0 && lists_->ItemIndex() < lists_->ItemCount()) lists_->GetItemText(lists_->ItemIndex(), selected);
  std::string found;
  // Only the ".TXT" files of the contacts folder are lists; the names are sorted before they
  // replace the rows.
  tgeneral::ListFiles(ContactsFolder() + "*.TXT", false, found);
  platform::TStringList names;
  names.SetText(found);
  names.Sort();
  lists_->SetAllText(names.Text());
  SelectFile(selected);
  ShowSelected();
}

// text is cleared first, so false for an unselected row, a missing io service or a failed read
// always leaves it empty.
bool tvirtualcontacts::LoadList(int32_t row, std::string& text) {
  text.clear();
  const std::string file = RowFile(row);
  std::string error;
  tio* io = GetIo();
  return !file.empty() && io && io->LoadFromFile(file, text, error);
}

void tvirtualcontacts::ShowSelected() {
  std::string text;
  // Whenever loading fails, the entries are emptied rather than left showing the previous list.
  if (lists_ && !LoadList(lists_->ItemIndex(), text)) text.clear();
  ShowText(text);
}

void tvirtualcontacts::ShowText(const std::string& text) {
  // ListText keeps the raw file text that Copy, Edit and Connect use; rows and Addresses are
  // derived from it.
  ListText = text;
  ContactEntries shown = ReadContactEntries(text);
  if (entries_) entries_->SetAllText(shown.rows);
  Addresses = std::move(shown.addresses);
  UpdateLinks();
}

void tvirtualcontacts::SaveList(int32_t row) {
  // The error is preset so that a missing file or io service still reports a failure; after a save
  // the list is read back from disk.
  std::string error = "Task failed";
  const std::string file = RowFile(row);
  tio* io = GetIo();
  if (!file.empty() && io && io->SaveToFile(file, ListText, error)) {
    error.clear();
    ShowSelected();
  }
  if (!error.empty()) FoundationHooksSlots().ShowError(Translate(error));
}

void tvirtualcontacts::EditList() {
  if (!lists_ || lists_->ItemIndex() < 0) return;
  const int32_t row = lists_->ItemIndex();
  std::string name;
  lists_->GetItemText(row, name);
  const std::string help = Translate("One domain/IP address and name label (optional) set per line") + "\r\n" +
                           Translate("Example 1: 127.0.0.1=A Friend") + "\r\n" + Translate("Example 2: 127.0.0.1");
  std::string text = ListText;
  // The editor works on a copy, so cancelling leaves ListText untouched and nothing is saved.
  if (!AppHooksSlots().EditText(TranslateTitle("edit") + " - " + name, help, text)) return;
  ListText = text;
  // The row read before editing is saved, not whatever is selected after the dialog.
  SaveList(row);
}

void tvirtualcontacts::NewList() {
  // Asks again until the user cancels, a new empty file is made, or the write fails; an empty or
  // taken name reports an error and repeats.
  for (;;) {
    std::string typed;
    if (!AppHooksSlots().InputText(typed, TranslateTitle("new contact"), Translate("Type a name for new contact"),
                                   TranslateTitle("c&reate")))
      return;
    const std::string name = tgeneral::SafeFileName(typed);
    const std::string file = ContactsFolder() + name + ".txt";
    if (!name.empty() && !FileExistsDos(file)) {
      std::string error;
      tio* io = GetIo();
      if (!io || !io->SaveToFile(file, "", error)) {
        FoundationHooksSlots().ShowError(Translate(error.empty() ? "Task failed" : error));
        return;
      }
      // The new file is listed, selected and loaded before the editor opens on it.
      RefreshLists();
      SelectFile(name + ".txt");
      ShowSelected();
      EditList();
      return;
    }
    FoundationHooksSlots().ShowError(Translate("Name already exists, use another."));
  }
}

// Edit needs a selected row in range, Copy needs any text, and Connect needs an OnConnect handler
// and some visible text in the list.
void tvirtualcontacts::UpdateLinks() {
  const auto enable = [this](ContactCommand c, bool on) {
    if (tvirtualcontrol* link = Control(c)) link->SetEnabled(on);
  };
  enable(ContactCommand::Edit, lists_ && lists_->ItemIndex() >= 0 && lists_->ItemIndex() < lists_->ItemCount());
  enable(ContactCommand::Copy, !ListText.empty());
  enable(ContactCommand::Connect, OnConnect && tgeneral::HasVisibleText(ListText));
}

void tvirtualcontacts::Command(tvirtualcontrol* sender) {
  // A null sender is refused first because absent links are nullptr and would otherwise match it.
  if (!sender) return;
  // Whatever a command throws ends here and leaves the page as it is.
  try {
    if (sender == lists_) ShowSelected();
    else if (sender == Control(ContactCommand::Refresh)) RefreshLists();
    else if (sender == Control(ContactCommand::Folder)) RunFileOrSay(ContactsFolder(), "");
    else if (sender == Control(ContactCommand::Copy)) platform::SetClipboardText(ListText);
    else if (sender == Control(ContactCommand::Connect)) Fire(OnConnect);
    else if (sender == Control(ContactCommand::Edit)) EditList();
    else if (sender == Control(ContactCommand::New)) NewList();
  } catch (...) {
  }
}
